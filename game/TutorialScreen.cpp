/*
 * Plays the tutorial's scripted actors in a loop, with an OK button and, in game-start form, a
 * "skip next time" checkbox. Both controls report to the listener. CreateControls must run before
 * AddedToManager so the controls exist to be placed. Each Update advances the script one step and
 * restarts it after kLastTime. MarkChangedActors compares each actor's look with the one last
 * shown and dirties only the old and new areas of actors that changed.
 */
#include "game/TutorialScreen.h"

#include "base/Logger.h"
#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "game/ScreenButtons.h"
#include "game/TutorialScreenListener.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/FancyButton.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "widgets/Checkbox.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Kavo
{

namespace
{

constexpr int kOkWidth = 100;

} // namespace

TutorialScreen::TutorialScreen(TutorialScreenListener* listener, bool gameStartForm)
    : mListener(listener), mGameStartForm(gameStartForm)
{
}

TutorialScreen::~TutorialScreen()
{
    // Both controls are owned here. RemovedFromManager only takes them out of the manager.
    delete mOkButton;
    delete mSkipCheckbox;
}

void TutorialScreen::CreateControls()
{
    // The button is created once, but its label is set again on every call to match the form.
    if (mOkButton == nullptr) mOkButton = new FancyButton(kOkButtonId, this, FancyButton::kDialogStyle);
    mOkButton->mLabel = StringTable::GetString(mGameStartForm ? kTextLetsPlay : kTextOk);
    // The checkbox is created in either form, but only the game-start form adds it to the manager.
    if (mSkipCheckbox == nullptr) mSkipCheckbox = NewPictureCheckbox(kSkipCheckboxId, this);
}

void TutorialScreen::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    // This static flag is cleared on entry and set by Update when the script starts over.
    TutorialActor::sTutorialLooped = false;
    if (mOkButton != nullptr)
    {
        mOkButton->SetVisible(true);
        manager->AddWidgetInfront(mOkButton, this); // directly in front of the screen
        // 100 wide, right edge 45 from the screen's; wider when the label needs it.
        int width = kOkWidth;
        // A label 90 pixels wide needs 114, so the button becomes 114 wide, with its right edge
        // still 45 from the screen's.
        if (FONT_LABEL != nullptr) width = std::max(width, FONT_LABEL->StringWidth(mOkButton->mLabel) + 24);
        mOkButton->Resize(mWidth - 45 - width, mHeight - 46, width, 36);
    }
    if (mGameStartForm && mSkipCheckbox != nullptr)
    {
        Image* image = IMAGE_CHECKBOX;
        // The checkbox is half the checkbox image's width and its full height, or 20 by 20 without
        // the image.
        mSkipCheckbox->Resize(45, mHeight - 45, image != nullptr ? image->GetWidth() / 2 : 20,
                              image != nullptr ? image->GetHeight() : 20);
        // Placed in front of the OK button, or in front of the screen when there is none.
        manager->AddWidgetInfront(mSkipCheckbox,
                                  mOkButton != nullptr ? static_cast<Widget*>(mOkButton) : this);
    }
    mActors = TutorialScript::Build();
    mShownActors.clear();
    mScriptTime = 0;
    // This first Update places the actors at script time 0 and records their looks before anything
    // is drawn.
    Update();
}

void TutorialScreen::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    if (mOkButton != nullptr) manager->RemoveWidget(mOkButton);
    if (mGameStartForm && mSkipCheckbox != nullptr) manager->RemoveWidget(mSkipCheckbox);
    mActors.clear();
}

void TutorialScreen::Update()
{
    Widget::Update();
    // Rebuilding the actors and clearing the shown records makes the next MarkChangedActors redraw
    // everything.
    if (mScriptTime > TutorialScript::kLastTime)
    {
        mScriptTime = 0;
        mActors = TutorialScript::Build();
        mShownActors.clear();
        TutorialActor::sTutorialLooped = true;
    }
    for (auto& actor : mActors)
        actor->Update(mScriptTime);
    ++mScriptTime;
    MarkChangedActors();
}

void TutorialScreen::UpdateF(float fraction)
{
    for (auto& actor : mActors)
        actor->Move(fraction);
    MarkChangedActors();
}

void TutorialScreen::MarkChangedActors()
{
    // A count mismatch, as after a rebuild, resets every record to empty. Each actor then differs
    // from its record and is marked.
    if (mShownActors.size() != mActors.size())
    {
        // New actors: all of them, and whatever the old ones left.
        mShownActors.assign(mActors.size(), ShownActor());
        MarkDirty();
    }
    // One look is read at a time, into storage kept from call to call: a changed look changes
    // places with the shown one, whose storage the next actor's look then takes.
    std::vector<float>& look = mLookNow;
    for (size_t i = 0; i < mActors.size(); ++i)
    {
        const TutorialActor& actor = *mActors[i];
        ShownActor& shown = mShownActors[i];
        look.clear();
        actor.AddLook(look);
        if (look == shown.look) continue;
        // The old area is dirtied before the record is replaced, so whatever the actor left behind
        // is repainted as well as where it now is.
        if (shown.visible) MarkDirtyRect(shown.area);
        shown.visible = actor.mVisible;
        shown.area = actor.Area();
        shown.look.swap(look);
        if (shown.visible) MarkDirtyRect(shown.area);
    }
}

bool TutorialScreen::IsOpaque()
{
    return CoversOpaquely(IMAGE_TUTORIAL, mWidth, mHeight);
}

void TutorialScreen::Draw(Graphics* g)
{
    g->DrawImage(IMAGE_TUTORIAL, 0, 0);
    DrawScreenFrame(g, mWidth, mHeight, StringTable::GetString(kTextTutorialTitle),
                    kFrameTitle | kFrameSides);
    if (mGameStartForm && FONT_LABEL != nullptr)
    {
        g->SetFont(FONT_LABEL);
        g->SetColor(Color::White);
        g->DrawString(StringTable::GetString(kTextSkipNextTime), 80, mHeight - 20);
    }
    for (auto& actor : mActors)
        if (actor->mVisible) actor->Draw(g);
}

void TutorialScreen::ButtonDepress(int id)
{
    if (id != kOkButtonId) return;
    if (Logger* log = Logger::Instance()) log->LogControl("tutorial_ok", std::string());
    if (mListener != nullptr) mListener->OnTutorialFinished();
}

void TutorialScreen::CheckboxChecked(int id, bool checked)
{
    if (id != kSkipCheckboxId) return;
    if (Logger* log = Logger::Instance())
        log->LogControl("tutorial_dontshowagain", ToPaddedText(checked ? 1 : 0, 0));
    if (mListener != nullptr)
    {
        if (checked)
            mListener->SetSkipTutorial();
        else
            mListener->ClearSkipTutorial();
    }
    MarkDirty();
}

} // namespace Kavo
