/*
 * Shows one challenge's description, the player's best score and the next medal's target in a
 * fixed 402-pixel box with two buttons (play or play again, cancel or done). When no new medal was
 * won since the earlier best, the box first grows from its centre over kZoomUpdates updates with
 * the buttons hidden. When one was won, it opens at once with the buttons showing. mUpdateCounter,
 * reset on each adding to a manager, drives both that growth and the medal's pulse. The two
 * buttons belong to the dialog and are separate widgets, so they join and leave the manager
 * alongside it.
 */
#include "game/ChallengeInfoDialog.h"

#include "app/KavoAppBase.h"
#include "base/Logger.h"
#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "game/ChallengeInfoText.h"
#include "game/ChallengeList.h"
#include "game/GameDialogLook.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "puzzle/FancyButton.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "widgets/WidgetManager.h"

namespace Kavo
{

namespace
{

constexpr int kInsetX = 45;
constexpr int kButtonHeight = 35;
constexpr int kBodyTop = 50;
constexpr int kScoreTop = 170;

} // namespace

ChallengeInfoDialog::ChallengeInfoDialog(const ChallengeList* page, int index, int earlierBest, int best,
                                         bool showResult, DialogListener* listener)
    : Dialog(IMAGE_DIALOG_BOX, IMAGE_DIALOG_BUTTON, kDialogId, true, std::string(), std::string(),
             std::string(), BUTTONS_NONE),
      mPage(page), mIndex(index), mEarlierBest(earlierBest), mBest(best),
      mPlayButton(new FancyButton(ID_OK, this, FancyButton::kDialogStyle)),
      mCancelButton(new FancyButton(ID_CANCEL, this, FancyButton::kDialogStyle))
{
    // A null listener keeps whatever listener the base dialog set up rather than clearing it.
    if (listener != nullptr) mDialogListener = listener;
    ApplyGameDialogLook(*this, kInsetX);
    mPlayButton->mLabel = StringTable::GetString(showResult ? kTextPlayAgain : kTextPlay);
    mCancelButton->mLabel = StringTable::GetString(showResult ? kTextDone : kTextCancel);
    // Called from the constructor body, so this class's Resize runs and places the two buttons,
    // which already exist here.
    Resize(199, 100, 402, 402);
}

ChallengeInfoDialog::~ChallengeInfoDialog()
{
    delete mPlayButton;
    delete mCancelButton;
}

bool ChallengeInfoDialog::EarnedNewMedal() const
{
    // Any change in medal level between the two scores counts. The level comes from the page, not
    // from the record directly.
    return mPage->GetMedalLevel(mIndex, mEarlierBest) != mPage->GetMedalLevel(mIndex, mBest);
}

void ChallengeInfoDialog::AddedToManager(WidgetManager* manager)
{
    Dialog::AddedToManager(manager);
    if (EarnedNewMedal())
    {
        if (gKavoApp != nullptr) gKavoApp->PlaySample(SOUND_LONGCHAIN);
        // A new medal skips the opening growth: the box is drawn whole from the first frame and
        // both buttons can be pressed at once.
        mZoom = false;
        mPlayButton->SetVisible(true);
        mCancelButton->SetVisible(true);
    }
    else
    {
        if (gKavoApp != nullptr) gKavoApp->PlaySample(SOUND_ZOOMOUT);
        mPlayButton->SetVisible(false);
        mCancelButton->SetVisible(false);
        mZoom = true;
    }
    manager->AddWidget(mPlayButton);
    manager->AddWidget(mCancelButton);
    // Restarted on every adding, so the growth and the pulse start over each time the dialog is
    // shown.
    mUpdateCounter = 0;
}

void ChallengeInfoDialog::RemovedFromManager(WidgetManager* manager)
{
    Dialog::RemovedFromManager(manager);
    manager->RemoveWidget(mPlayButton);
    manager->RemoveWidget(mCancelButton);
}

void ChallengeInfoDialog::Update()
{
    Dialog::Update();
    ++mUpdateCounter;
    // The buttons appear on the update that ends the growth, the same one on which Draw stops
    // drawing the growing empty frame.
    if (mZoom && mUpdateCounter == kZoomUpdates)
    {
        mPlayButton->SetVisible(true);
        mCancelButton->SetVisible(true);
    }
    // The box grows while it opens; then only a medal just won moves.
    if ((mZoom && mUpdateCounter <= kZoomUpdates) ||
        OutlinedNumberTextPulses(*mPage, mIndex, mEarlierBest, mBest))
        MarkDirty();
}

void ChallengeInfoDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    const int content = width - mContentInsets.mLeft - mContentInsets.mRight;
    const int fifth = content / 5;
    // Both buttons sit on the content area's bottom edge, kButtonHeight high.
    const int top = y + height - mContentInsets.mBottom - kButtonHeight;
    // The content width splits into fifths: play takes two at the left, one is left as a gap, and
    // cancel takes two. For content 300 the fifth is 60, so play spans 0–120, cancel 180–300.
    // Pixels lost to integer division fall at the right.
    mPlayButton->Resize(x + mContentInsets.mLeft, top, 2 * fifth, kButtonHeight);
    mCancelButton->Resize(mPlayButton->mX + mPlayButton->mWidth + fifth, top, 2 * fifth, kButtonHeight);
}

void ChallengeInfoDialog::Draw(Graphics* g)
{
    if (mZoom && mUpdateCounter < kZoomUpdates)
    {
        // t runs from 0 toward, but never reaching, 1. The inset shrinks from half the size toward
        // 0, so the frame grows out of the centre.
        const double t = mUpdateCounter / double(kZoomUpdates);
        // Insets rounded up to whole pixels.
        const int ix = -int(-Lerp(mWidth / 2, 0, t));
        const int iy = -int(-Lerp(mHeight / 2, 0, t));
        DrawGameDialog(g, ix, iy, mWidth - 2 * ix, mHeight - 2 * iy, std::string());
        // While growing, only the untitled frame is drawn, without the body text.
        return;
    }
    const ChallengeRecord* record = mPage->At(mIndex);
    // A missing record still draws the frame, with an empty title. DrawOutlinedNumberText then
    // draws nothing.
    DrawGameDialog(g, 0, 0, mWidth, mHeight, record != nullptr ? record->Title() : std::string());
    const Insets& in = mContentInsets;
    const Rect content(in.mLeft, in.mTop + kBodyTop, mWidth - in.mLeft - in.mRight,
                       mHeight - in.mTop - in.mBottom);
    // The counter is passed on so the pulsing star and number stay in step with Update's redraws.
    DrawOutlinedNumberText(g, content, *mPage, mIndex, mEarlierBest, mBest, mUpdateCounter, kScoreTop);
}

void ChallengeInfoDialog::ButtonDepress(int id)
{
    if (Logger* log = Logger::Instance())
        log->LogControl(id == ID_OK ? "challengeinfo_ok" : "challengeinfo_cancel", std::string());
    if (id != ID_OK && id != ID_CANCEL) return;
    // Both buttons are disabled so a second press cannot reach the base dialog again before the
    // dialog is gone.
    mPlayButton->SetDisabled(true);
    mCancelButton->SetDisabled(true);
    // Closed before the grid hears of the choice, which may fade the grid out and show the board
    // (beneath any open dialog). Deleted only once this call has returned.
    if (gKavoApp != nullptr) gKavoApp->KillDialogPtr(this);
    Dialog::ButtonDepress(id);
}

} // namespace Kavo
