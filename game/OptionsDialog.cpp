/*
 * Options dialog with music and sound sliders, checkboxes for 3D acceleration, full screen and
 * twinkling stars, and How to Play, Credits and Done buttons. Volume changes and the stars box
 * take effect at once. The 3D and full-screen boxes take effect only when OK calls
 * SwitchScreenMode. Checking 3D, or unchecking full screen where windowed mode is not allowed,
 * opens a notice and may undo the box. How to Play opens a TutorialScreen over the dialog, which
 * reports back through OnTutorialFinished. Credits closes the dialog and opens a CreditsDialog.
 * While the dialog is in a manager, the logger's current screen is "options".
 */
#include "game/OptionsDialog.h"

#include "base/Logger.h"
#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "game/CreditsDialog.h"
#include "game/GameApp.h"
#include "game/GameDialogLook.h"
#include "game/ScreenButtons.h"
#include "game/TutorialScreen.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/FancyButton.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "puzzle/YesNoDialog.h"
#include "widgets/Checkbox.h"
#include "widgets/Slider.h"
#include "widgets/WidgetManager.h"

namespace Kavo
{

namespace
{

// Left and right inset for the sliders, the checkboxes and the OK button.
constexpr int kInsetX = 65;
constexpr int kButtonHeight = 35;
constexpr int kButtonGap = 10;
// Narrower than kInsetX, so the How to Play and Credits row reaches further out.
constexpr int kButtonRowInsetX = 45;
constexpr int kBelowRule = 7; // between the title's rule and the music slider's thumb
// Id under which ShowNotice gives its notice dialog to the app.
constexpr int kNoticeId = 104;

void Log(const char* event, const std::string& detail = std::string())
{
    if (Logger* log = Logger::Instance()) log->LogControl(event, detail);
}

std::string StateText(bool checked)
{
    // Detail text logged with a checkbox change.
    return checked ? "1" : "0";
}

} // namespace

OptionsDialog::OptionsDialog(GameApp* app)
    : Dialog(IMAGE_DIALOG_BOX, IMAGE_DIALOG_BUTTON, kDialogId, true, std::string(), std::string(),
             std::string(), BUTTONS_NONE),
      mApp(app), mMusicSlider(new Slider(IMAGE_SLIDER_TRACK, IMAGE_SLIDER_THUMB, kMusicSlider, this)),
      mSoundSlider(new Slider(IMAGE_SLIDER_TRACK, IMAGE_SLIDER_THUMB, kSoundSlider, this)),
      m3DBox(NewPictureCheckbox(k3DBox, this)), mFullScreenBox(NewPictureCheckbox(kFullScreenBox, this)),
      mStarsBox(NewPictureCheckbox(kStarsBox, this)),
      mHelpButton(new FancyButton(kHelpButton, this, FancyButton::kDialogStyle)),
      mCreditsButton(new FancyButton(kCreditsButton, this, FancyButton::kDialogStyle)),
      mOkButton(new FancyButton(ID_OK, this, FancyButton::kDialogStyle))
{
    ApplyGameDialogLook(*this, kInsetX);
    // The sliders start at the app's current volumes. Later moves come back through SliderVal.
    mMusicSlider->SetValue(app->GetMusicVolume());
    mSoundSlider->SetValue(app->GetSfxVolume());
    mHelpButton->mLabel = StringTable::GetString(kTextHowToPlay);
    mCreditsButton->mLabel = StringTable::GetString(kTextCredits);
    mOkButton->mLabel = StringTable::GetString(kTextDone);
    // Resize places every child, so it runs last, once the labels are set.
    Resize(199, 100, 402, 402);
}

OptionsDialog::~OptionsDialog()
{
    delete mMusicSlider;
    delete mSoundSlider;
    delete m3DBox;
    delete mFullScreenBox;
    delete mStarsBox;
    delete mHelpButton;
    delete mCreditsButton;
    delete mOkButton;
    // mHelpScreen is non-null only while a help screen is open.
    delete mHelpScreen;
}

// ---------------------------------------------------------------- life in the widget manager

void OptionsDialog::AddedToManager(WidgetManager* manager)
{
    if (Logger* log = Logger::Instance())
    {
        // Pushed before the dialog joins the manager and popped only after it leaves, so
        // everything logged while it is open falls under "options".
        log->PushScreen();
        log->SetScreen("options");
    }
    Dialog::AddedToManager(manager);
    manager->AddWidget(mMusicSlider);
    manager->AddWidget(mSoundSlider);
    // The boxes show the settings as they are; nobody is told, nothing is logged.
    m3DBox->SetChecked(mApp->Is3DAccelerated(), false);
    mFullScreenBox->SetChecked(!mApp->mIsWindowed, false);
    mStarsBox->SetChecked(mApp->mTwinklingStars, false);
    for (Widget* widget : {static_cast<Widget*>(m3DBox), static_cast<Widget*>(mFullScreenBox),
                           static_cast<Widget*>(mStarsBox), static_cast<Widget*>(mHelpButton),
                           static_cast<Widget*>(mCreditsButton), static_cast<Widget*>(mOkButton)})
        manager->AddWidget(widget);
}

void OptionsDialog::RemovedFromManager(WidgetManager* manager)
{
    Dialog::RemovedFromManager(manager);
    for (Widget* widget : {static_cast<Widget*>(mMusicSlider), static_cast<Widget*>(mSoundSlider),
                           static_cast<Widget*>(m3DBox), static_cast<Widget*>(mFullScreenBox),
                           static_cast<Widget*>(mStarsBox), static_cast<Widget*>(mHelpButton),
                           static_cast<Widget*>(mCreditsButton), static_cast<Widget*>(mOkButton)})
        manager->RemoveWidget(widget);
    if (Logger* log = Logger::Instance()) log->PopScreen();
}

void OptionsDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    const int left = x + kInsetX;
    const int inner = width - 2 * kInsetX;
    // Each slider is as tall as its thumb image.
    const int sliderHeight = ImageHeight(IMAGE_SLIDER_THUMB);
    mMusicSlider->Resize(left, y + GameDialogBelowRule(height) + kBelowRule, inner, sliderHeight);
    // Leaves 28 pixels under the music slider, room for its label drawn 10 below it.
    mSoundSlider->Resize(left, mMusicSlider->mY + sliderHeight + 28, inner, sliderHeight);

    // Each box takes half the checkbox image's width.
    const int boxWidth = ImageWidth(IMAGE_CHECKBOX) / 2;
    const int boxHeight = ImageHeight(IMAGE_CHECKBOX);
    m3DBox->Resize(left, mSoundSlider->mY + sliderHeight + 26, boxWidth, boxHeight);
    // The full-screen box sits 138 pixels right of the 3D box, leaving room for the 3D label. The
    // stars box goes on the next row, 60 pixels in.
    mFullScreenBox->Resize(m3DBox->mX + boxWidth + 138, m3DBox->mY, boxWidth, boxHeight);
    mStarsBox->Resize(m3DBox->mX + 60, m3DBox->mY + boxHeight + 12, boxWidth, boxHeight);

    // How to Play and Credits share the row under the boxes, which reaches further out than the
    // other controls: half of their width would not hold the label "How to Play".
    const int buttonTop = mStarsBox->mY + boxHeight + 20;
    const int row = width - 2 * kButtonRowInsetX;
    // With width 402 the row is 312 and each half is 151. How to Play starts at x+45 and Credits
    // at x+206, leaving the 10-pixel gap.
    const int half = (row - kButtonGap) / 2;
    mHelpButton->Resize(x + kButtonRowInsetX, buttonTop, half, kButtonHeight);
    mCreditsButton->Resize(x + width - kButtonRowInsetX - half, buttonTop, half, kButtonHeight);
    // OK spans the inner width (272 at width 402) and ends 22 pixels above the bottom.
    mOkButton->Resize(left, y + height - 22 - kButtonHeight, inner, kButtonHeight);
}

// ---------------------------------------------------------------- drawing

void OptionsDialog::Draw(Graphics* g)
{
    DrawGameDialog(g, 0, 0, mWidth, mHeight, StringTable::GetString(kTextOptions));
    // Without the text font only the frame and title are drawn.
    if (FONT_TEXT == nullptr) return;
    g->SetFont(FONT_TEXT);
    g->SetColor(Color::White);
    auto underSlider = [&](Slider* slider, int text)
    {
        const std::string label = StringTable::GetString(text);
        // Children hold manager coordinates, so mX and mY are subtracted. Each label is centred 10
        // pixels under its slider.
        g->DrawString(label, slider->mX - mX + (slider->mWidth - g->StringWidth(label)) / 2,
                      slider->mY - mY + slider->mHeight + 10);
    };
    underSlider(mMusicSlider, kTextMusicVolume);
    underSlider(mSoundSlider, kTextSoundVolume);
    auto besideBox = [&](Checkbox* box, int text)
    {
        // Each label sits 5 pixels right of its box, with its baseline 5 above the box's bottom.
        g->DrawString(StringTable::GetString(text), box->mX - mX + box->mWidth + 5,
                      box->mY - mY + box->mHeight - 5);
    };
    besideBox(m3DBox, kText3DAcceleration);
    besideBox(mFullScreenBox, kTextFullScreen);
    besideBox(mStarsBox, kTextTwinklingStars);
}

// ---------------------------------------------------------------- controls

void OptionsDialog::SliderVal(int id, double value)
{
    if (id == kMusicSlider)
    {
        // While the thumb is dragged, the volume still changes but is not logged. Only a value set
        // without dragging is logged.
        if (!mMusicSlider->mDragging) Log("options_musicvolume", ToPaddedText(value, 0));
        mApp->SetMusicVolume(value);
    }
    else if (id == kSoundSlider)
    {
        const bool dragging = mSoundSlider->mDragging;
        if (!dragging) Log("options_soundvolume", ToPaddedText(value, 0));
        mApp->SetSfxVolume(value);
        // The test sound plays only when not dragging, so a drag does not play it on every step.
        if (!dragging) mApp->PlaySample(SOUND_GOODMOVE1);
    }
}

void OptionsDialog::ShowNotice(int header, int text)
{
    auto* notice =
        new YesNoDialog(StringTable::GetString(header), StringTable::GetString(text), mApp, true, kNoticeId);
    mApp->AddDialogWithId(kNoticeId, notice);
}

void OptionsDialog::CheckboxChecked(int id, bool checked)
{
    MarkDirty();
    switch (id)
    {
    case k3DBox:
        Log("options_3d", StateText(checked));
        // Unchecking 3D needs nothing more here; OK applies it.
        if (!checked) break;
        if (!mApp->Is3DAccelerationSupported())
        {
            // Telling the change re-enters this method with false, which logs "0" and stops at the
            // break above.
            m3DBox->SetChecked(false, true);
            ShowNotice(kText3DNotAvailableHeader, kText3DNotAvailable);
        }
        else if (!mApp->Is3DAccelerationRecommended())
        {
            // The box stays checked; the player is only warned.
            ShowNotice(kText3DNotRecommendedHeader, kText3DNotRecommended);
        }
        break;
    case kFullScreenBox:
        Log("options_fullscreen", StateText(checked));
        if (mApp->mWindowedNotAllowed && !checked)
        {
            // Re-enters with true, which logs "1" and passes the test above without a second
            // notice.
            mFullScreenBox->SetChecked(true, true);
            ShowNotice(kTextFullScreenOnlyHeader, kTextFullScreenOnly);
        }
        break;
    case kStarsBox:
        // The stars setting applies at once and is not logged. The whole screen is redrawn only
        // when the value actually changes.
        if (mApp->mTwinklingStars != checked && mApp->mWidgetManager != nullptr)
            mApp->mWidgetManager->MarkAllDirty(); // the screens' stars come or go
        mApp->mTwinklingStars = checked;
        break;
    default:
        break;
    }
}

void OptionsDialog::SetFullScreenChecked(bool checked)
{
    // Also reached from OK, which switches to what the box shows: only a change is told.
    if (mFullScreenBox->IsChecked() != checked) mFullScreenBox->SetChecked(checked, true);
}

void OptionsDialog::ButtonDepress(int id)
{
    Dialog::ButtonDepress(id);
    WidgetManager* manager = mApp->mWidgetManager;
    switch (id)
    {
    case ID_OK:
        Log("options_ok");
        // Full screen checked means windowed is false. The dialog then closes and the current
        // screen gets focus.
        mApp->SwitchScreenMode(!mFullScreenBox->IsChecked(), m3DBox->IsChecked(), false);
        mApp->KillDialogPtr(this);
        mApp->FocusCurrentScreen();
        break;
    case kHelpButton:
        Log("options_help");
        // Only one help screen at a time; a press while one is open does nothing more than log.
        if (mHelpScreen != nullptr) break;
        mHelpScreen = new TutorialScreen(this, false);
        mHelpScreen->CreateControls();
        // The help screen covers the whole window.
        mHelpScreen->Resize(0, 0, mApp->mWidth, mApp->mHeight);
        manager->AddWidget(mHelpScreen);
        manager->SetFocus(mHelpScreen);
        break;
    case kCreditsButton:
    {
        Log("options_credits");
        // Kept in a local so the next calls read no member of this dialog once it is killed.
        GameApp* app = mApp;
        app->KillDialogPtr(this);
        app->AddDialogWithId(CreditsDialog::kDialogId, new CreditsDialog());
        break;
    }
    default:
        break;
    }
}

void OptionsDialog::OnTutorialFinished()
{
    // Does nothing when no help screen is open, for example on a second call.
    if (mHelpScreen == nullptr) return;
    // Out of the manager first: it must not be drawn or reached once it is on its way out.
    mApp->mWidgetManager->RemoveWidget(mHelpScreen);
    mApp->SafeDeleteWidget(mHelpScreen);
    mHelpScreen = nullptr;
}

} // namespace Kavo
