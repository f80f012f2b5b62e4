/*
 * Runs the main menu screen: an intro slide-in, then a column of game-mode buttons whose hover
 * zooms a planet in and shows that button's description, plus a bottom row of buttons. UpdateF
 * drives a state machine (intro, idle, zooming in, planet shown, zooming out) from mTimer.
 * MarkChanges compares a Look snapshot of what Draw would show with the previous one, so only the
 * changed areas are marked dirty. The buttons are created in kMenuButtons order, so mButtons and
 * the table share indexes. A click either runs its action in HandleMenuButton, mostly behind a
 * blocking fade, or first asks whether to discard a running or saved game.
 */
#include "game/GameChooserScreen.h"

#include "base/Logger.h"
#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "game/GameApp.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "puzzle/BoardHintBox.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/FancyButton.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "puzzle/YesNoDialog.h"
#include "rules/GameRulesConfig.h"
#include "widgets/HyperlinkWidget.h"
#include "widgets/WidgetManager.h"

namespace Kavo
{

namespace
{

// The welcome with the player's name, as much of it as the frame's title plate holds: a name too
// long for it is cut and ends in "...".
std::string WelcomeTitle(const std::string& name)
{
    Font* font = FONT_LABEL;
    const std::string whole = StringTable::GetString(kTextWelcome, name);
    // The full welcome is returned when it fits, or when there is no font to measure it with.
    if (font == nullptr || font->StringWidth(whole) <= kFrameTitleWidth) return whole;
    auto cut = [&](size_t keep)
    { return StringTable::GetString(kTextWelcome, TrimWhitespace(name.substr(0, keep)) + "..."); };
    // The longest start of the name that fits, found by halves.
    size_t fits = 0, tooLong = name.size();
    // Binary search: fits holds a length whose cut form is taken as fitting, and tooLong holds one
    // taken as too wide. For a 20-character name, keep tries 10, then 5 or 15, and so on until the
    // two differ by one.
    while (tooLong - fits > 1)
    {
        const size_t keep = (fits + tooLong) / 2;
        (font->StringWidth(cut(keep)) <= kFrameTitleWidth ? fits : tooLong) = keep;
    }
    // If fits is still 0, the result is the welcome with only "..." as the name.
    return cut(fits);
}

// One row of kMenuButtons: label and both descriptions are string table ids for
// StringTable::GetString, and eventName is what ButtonDepress logs.
struct MenuButton
{
    int id;
    int label;
    int description;       // 0: none
    int greyedDescription; // 0: the same as description
    const char* eventName;
};

// In the order they are made (and laid out).
constexpr MenuButton kMenuButtons[GameChooserScreen::kButtonCount] = {
    {GameChooserScreen::kResume, 177, 258, 0, "mainmenu_resume"},
    {GameChooserScreen::kUntimed, 178, 259, 0, "mainmenu_untimed"},
    {GameChooserScreen::kTimed, 179, 260, 0, "mainmenu_timed"},
    {GameChooserScreen::kChallengeGrid, 182, 265, 0, "mainmenu_challengegrid"},
    {GameChooserScreen::kMastermind, 180, 261, 262, "mainmenu_mastermind"},
    {GameChooserScreen::kSpeedblitz, 181, 263, 264, "mainmenu_speedblitz"},
    {GameChooserScreen::kCrazy, 288, 290, 289, "mainmenu_crazy"},
    {GameChooserScreen::kOptions, 184, 0, 0, "mainmenu_options"},
    {GameChooserScreen::kTopTen, 185, 0, 0, "mainmenu_toptenlist"},
    {GameChooserScreen::kChoosePlayer, 186, 0, 0, "mainmenu_chooseuser"},
    {GameChooserScreen::kQuit, 187, 0, 0, "mainmenu_quit"},
};

// Indexes into kMenuButtons: 1 to 6 form the left column, which includes ChallengeGrid at index 3,
// index 0 is Resume, and 7 to 10 are the bottom row.
constexpr int kFirstModeButton = 1; // Untimed; the mode column runs to Crazy
constexpr int kLastModeButton = 6;
constexpr int kColumnX = 53;
constexpr int kColumnWidth = 220;
constexpr int kRowHeight = 39;
constexpr int kResumeY = 164;
// Without Resume the column starts at 178. With Resume placed at 164 it moves down to 203, so
// Crazy (index 6) lands at 203 + 5 * 39 = 398.
constexpr int kColumnTop = 178;
constexpr int kColumnTopWithResume = 203;
// Rectangles for indexes 7 to 10, in order: Options, TopTen, ChoosePlayer, Quit.
const Rect kBottomButtons[4] = {
    {83, 555, 140, 60}, {241, 555, 170, 60}, {429, 555, 180, 60}, {627, 555, 100, 60}};

// Durations in the units that UpdateF adds to mTimer on each call: the intro, the planet growing
// and the planet shrinking.
constexpr float kIntroUnits = 25.0f;
constexpr float kZoomInUnits = 50.0f;
constexpr float kZoomOutUnits = 40.0f;
constexpr int kFadeSteps = 20;
// Crazy stays greyed until the player has unlocked at least this many grid pages.
constexpr int kCrazyGridPages = 3;

// HandleMenuButton indexes this with id - kUntimed for the four other mode buttons and with
// kGameModeCrazy for Crazy, so each entry's position must match that value.
const std::string kModeRules[] = {"properties/untimed_config.xml", "properties/timed_config.xml",
                                  "properties/untimed_hard_config.xml", "properties/timed_hard_config.xml",
                                  "properties/crazy_config.xml"};

// Guards HandleMenuButton against the updates its blocking fade runs.
bool sMenuBusy = false;

// Linear search of the table; ids outside it, such as the links and the weekly challenge, give
// nullptr.
const MenuButton* FindButton(int id)
{
    for (const MenuButton& button : kMenuButtons)
        if (button.id == id) return &button;
    return nullptr;
}

// Tints the image with white at the given alpha, then restores the previous colorize flag and
// color so that later drawing is unaffected.
void DrawModulated(Graphics* g, Image* image, int x, int y, int alpha)
{
    if (image == nullptr) return;
    bool colorize = g->GetColorizeImages();
    Color saved = g->GetColor();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    g->DrawImage(image, x, y);
    g->SetColorizeImages(colorize);
    g->SetColor(saved);
}

// Where the overlay and the description are drawn.
constexpr int kOverlayY = 92;
// The same rectangle both measures the wrapped description for dirty marking and draws it, which
// keeps the two in step.
const Rect kDescriptionRect(552, 327, 200, 170);
// Overlay alpha while no planet is shown; zooming fades between this value and 255.
constexpr int kIdleOverlayAlpha = 128;

} // namespace

// Planet image scaled by scale and centred on (cx, cy): a 200 by 100 image at 0.5 centred on (650,
// 365) gives (600, 340, 100, 50). An empty Rect is returned if the image is missing or the size
// rounds to zero.
Rect GameChooserScreen::PlanetArea(double scale, double cx, double cy)
{
    Image* planet = IMAGE_MENU_PLANET;
    if (planet == nullptr || scale <= 0.0) return Rect();
    int w = int(planet->GetWidth() * scale);
    int h = int(planet->GetHeight() * scale);
    if (w <= 0 || h <= 0) return Rect();
    return Rect(int(cx - w / 2.0), int(cy - h / 2.0), w, h);
}

Rect GameChooserScreen::PlanetAreaNow() const
{
    switch (mState)
    {
    case kZoomingIn:
    {
        // mTimer can pass the duration before UpdateF changes state, so t is clamped to 1. The
        // planet grows from nothing at (250, 250) to full size at (650, 365).
        double t = std::min(mTimer, kZoomInUnits) / kZoomInUnits;
        return PlanetArea(t, Lerp(250, 650, t), Lerp(250, 365, t));
    }
    case kZoomingOut:
    {
        double t = std::min(mTimer, kZoomOutUnits) / kZoomOutUnits;
        return PlanetArea(1.0 - t, Lerp(650, 250, t), Lerp(365, 250, t));
    }
    case kPlanetShown:
        return PlanetArea(1.0, 650, 365);
    default:
        return Rect();
    }
}

Rect GameChooserScreen::OverlayArea()
{
    Image* overlay = IMAGE_MAINMENU_OVERLAY;
    // The visible area is cached per image pointer and measured again only when the image changes.
    // It is shifted by kOverlayY to match where Draw puts the overlay.
    if (overlay != mOverlayAreaOf)
    {
        mOverlayAreaOf = overlay;
        mOverlayArea = VisibleArea(overlay);
        mOverlayArea.mY += kOverlayY;
    }
    return mOverlayArea;
}

Rect GameChooserScreen::DescriptionArea(const std::string& description)
{
    return WordWrappedArea(FONT_EXCITED, kDescriptionRect, description, false);
}

// Snapshot of what Draw shows in the current state; MarkChanges compares it with mShownLook.
GameChooserScreen::Look GameChooserScreen::LookNow() const
{
    Look look;
    look.valid = true;
    look.state = mState;
    look.planet = PlanetAreaNow();
    switch (mState)
    {
    case kZoomingIn:
        look.overlayAlpha = int(Lerp(kIdleOverlayAlpha, 255, std::min(mTimer, kZoomInUnits) / kZoomInUnits));
        break;
    case kZoomingOut:
        look.overlayAlpha =
            int(Lerp(255, kIdleOverlayAlpha, std::min(mTimer, kZoomOutUnits) / kZoomOutUnits));
        break;
    case kPlanetShown:
        // -1 tells Draw to draw the overlay unmodulated, and only this state shows the
        // description.
        look.overlayAlpha = -1;
        look.description = mDescription;
        break;
    default:
        look.overlayAlpha = kIdleOverlayAlpha;
        break;
    }
    look.name = mApp->mPlayer.GetName();
    return look;
}

GameChooserScreen::GameChooserScreen(GameApp* app)
    : Fader(this), mApp(app), mSurveyLink(new HyperlinkWidget(kSurveyLink, this)),
      mReportBugLink(new HyperlinkWidget(kReportBugLink, this))
{
    // Made in table order, so mButtons[i] belongs to kMenuButtons[i]; Button and LayoutButtons
    // rely on this.
    for (int i = 0; i < kButtonCount; ++i)
        mButtons[i] = new FancyButton(kMenuButtons[i].id, this, FancyButton::kMenuStyle);
}

GameChooserScreen::~GameChooserScreen()
{
    for (FancyButton* button : mButtons)
        delete button;
    delete mSurveyLink;
    delete mReportBugLink;
}

FancyButton* GameChooserScreen::Button(int id)
{
    for (int i = 0; i < kButtonCount; ++i)
        if (kMenuButtons[i].id == id) return mButtons[i];
    return nullptr;
}

// The weekly challenge and the two links have no table row, so their event names are given here;
// an unknown id gives an empty name.
std::string GameChooserScreen::EventName(int id)
{
    if (id == kWeeklyChallenge) return "mainmenu_weeklychallenge";
    if (id == kSurveyLink) return "mainmenu_survey";
    if (id == kReportBugLink) return "mainmenu_reportbug";
    const MenuButton* button = FindButton(id);
    return button != nullptr ? button->eventName : std::string();
}

// ---------------------------------------------------------------- life in the widget manager

void GameChooserScreen::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    // Each time the menu is added it starts over, with no hover, the intro state and an empty star
    // field.
    mHoveredId = mShownId = mPendingId = 0;
    mUpdateCounter = 0;
    LayoutButtons(manager);
    SetState(kIntro);
    ClearTrivialList(mStars);
}

void GameChooserScreen::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    // The buttons are separate widgets, so they leave the manager together with the menu.
    RemoveButtons(manager);
}

void GameChooserScreen::RemoveButtons(WidgetManager* manager)
{
    for (FancyButton* button : mButtons)
        manager->RemoveWidget(button);
    manager->RemoveWidget(mSurveyLink);
    manager->RemoveWidget(mReportBugLink);
}

void GameChooserScreen::LayoutButtons(WidgetManager* manager)
{
    // Resume is laid out only when there is a running game or a saved one.
    const bool resume = mApp->mGameActive || mApp->mSavedGamePresent;
    const UserProfile& player = mApp->mPlayer;
    // Directly in front of the menu, also when it is laid out again under an open dialog.
    Widget* below = this;
    // Each widget goes in front of the previous one, so the buttons stack in table order directly
    // in front of the menu.
    auto add = [&](Widget* widget)
    {
        manager->AddWidgetInfront(widget, below);
        below = widget;
    };
    int top = kColumnTop;
    // Labels and greying are reset for every button before the player's flags grey some of them
    // again.
    for (int i = 0; i < kButtonCount; ++i)
    {
        FancyButton* button = mButtons[i];
        button->mLabel = StringTable::GetString(kMenuButtons[i].label);
        button->SetGreyed(false);
    }
    if (resume)
    {
        FancyButton* button = Button(kResume);
        button->Resize(kColumnX, kResumeY, kColumnWidth, kRowHeight);
        button->SetVisible(false);
        button->SetDisabled(false); // a failed resume disabled it
        add(button);
        top = kColumnTopWithResume;
    }
    for (int i = kFirstModeButton; i <= kLastModeButton; ++i)
    {
        FancyButton* button = mButtons[i];
        button->Resize(kColumnX, top + (i - kFirstModeButton) * kRowHeight, kColumnWidth, kRowHeight);
        // Column buttons stay hidden until the intro ends and UpdateF calls ShowButtons; the
        // bottom row is visible at once.
        button->SetVisible(false);
        add(button);
    }
    Button(kMastermind)->SetGreyed(!(player.mGuiFlags & UserProfile::kMastermindOpen));
    Button(kSpeedblitz)->SetGreyed(!(player.mGuiFlags & UserProfile::kSpeedblitzOpen));
    Button(kCrazy)->SetGreyed(player.mUnlockedGridPages < kCrazyGridPages);
    for (int i = 0; i < 4; ++i)
    {
        FancyButton* button = mButtons[kLastModeButton + 1 + i];
        button->Resize(kBottomButtons[i]);
        button->SetVisible(true);
        add(button);
    }
}

void GameChooserScreen::ShowButtons()
{
    for (FancyButton* button : mButtons)
        button->SetVisible(true);
}

// Whether Resume appears, and which buttons are greyed, depend on the player, so the buttons are
// removed, laid out again and shown at once.
void GameChooserScreen::RefreshForPlayer()
{
    WidgetManager* manager = mApp->mWidgetManager;
    RemoveButtons(manager);
    LayoutButtons(manager);
    ShowButtons();
    MarkDirty();
}

void GameChooserScreen::SetWeeklyResult(const std::string& text, int previousBest, int extra)
{
    mWeeklyResult = text;
    mWeeklyPreviousBest = previousBest;
    mWeeklyExtra = extra;
}

// ---------------------------------------------------------------- updates

void GameChooserScreen::SetState(int state)
{
    mState = state;
    // Each phase is timed from zero.
    mTimer = 0.0f;
}

void GameChooserScreen::Update()
{
    Widget::Update();
    // A star spawns on every second update, when the counter is odd before the increment: 1, 3, 5
    // and so on.
    if (mUpdateCounter++ % 2 == 1) SpawnStar(mStars, this);
}

void GameChooserScreen::UpdateF(float fraction)
{
    Widget::UpdateF(fraction);
    UpdateStarField(mStars, fraction, this);
    mTimer += fraction;
    // The branches form an else-if chain, so at most one transition happens per call.
    if (mState == kIntro && mTimer > kIntroUnits)
    {
        SetState(kIdle);
        ShowButtons();
        // What went wrong with the settings comes first; the player dialog follows its OK.
        if (mApp->ShowSettingsNotice()) return;
        if (mApp->mPlayer.GetName().empty())
        {
            mApp->OpenPlayerDialog();
        }
        else if (mApp->mGameActive && !(mApp->mPlayer.mDisabledHints & kMenuHintBit))
        {
            auto* hint = new BoardHintBox(this, nullptr, kMenuHintPopupId, kMenuHintBit);
            // A hint that fails to show is deleted here; one that shows is not.
            if (!hint->Show()) delete hint;
        }
    }
    else if (mState == kZoomingIn && mTimer > kZoomInUnits)
    {
        SetState(kPlanetShown);
        // The planet shows whatever is hovered when the zoom finishes; if nothing is hovered, the
        // next call zooms out again.
        mShownId = mHoveredId;
    }
    else if (mState == kZoomingOut && mTimer > kZoomOutUnits)
    {
        SetState(kIdle);
        mShownId = 0;
    }
    else if (mState == kPlanetShown && mHoveredId == 0)
    {
        mApp->PlaySample(SOUND_ZOOMOUT);
        SetState(kZoomingOut);
    }
    else if (mState == kIdle && mShownId != mHoveredId)
    {
        // After a zoom out mShownId is 0, so hovering any described button starts a new zoom.
        mApp->PlaySample(SOUND_ZOOMIN);
        SetState(kZoomingIn);
    }
    MarkChanges();
}

void GameChooserScreen::MarkChanges()
{
    Look look = LookNow();
    const Look& was = mShownLook;
    // A first look, the intro or a new name redraws everything. The description area and the
    // welcome title are worked out here so that Draw can reuse the title.
    if (!was.valid || look.state == kIntro || was.state == kIntro || look.name != was.name)
    {
        MarkDirty();
        look.descriptionArea = DescriptionArea(look.description);
        look.title = look.name.empty() ? std::string() : WelcomeTitle(look.name);
    }
    else
    {
        // Otherwise only the overlay, the old and new planet rectangles and the old and new
        // description areas are marked, so what was drawn there before gets cleared.
        if (look.overlayAlpha != was.overlayAlpha) MarkDirtyRect(OverlayArea());
        if (look.planet != was.planet)
        {
            MarkDirtyRect(was.planet);
            MarkDirtyRect(look.planet);
        }
        if (look.description != was.description)
        {
            look.descriptionArea = DescriptionArea(look.description);
            MarkDirtyRect(was.descriptionArea);
            MarkDirtyRect(look.descriptionArea);
        }
        else
        {
            // An unchanged description keeps its measured area without being wrapped again.
            look.descriptionArea = was.descriptionArea;
        }
        look.title = was.title;
    }
    mShownLook = std::move(look);
}

// ---------------------------------------------------------------- drawing

bool GameChooserScreen::IsOpaque()
{
    return CoversOpaquely(IMAGE_MAINMENU_BACKGROUND, mWidth, mHeight);
}

void GameChooserScreen::Draw(Graphics* g)
{
    g->DrawImage(IMAGE_MAINMENU_BACKGROUND, 0, 0);
    DrawStarField(mStars, g);

    const Look look = LookNow();
    if (look.overlayAlpha < 0)
        g->DrawImage(IMAGE_MAINMENU_OVERLAY, 0, kOverlayY);
    else
        DrawModulated(g, IMAGE_MAINMENU_OVERLAY, 0, kOverlayY, look.overlayAlpha);
    if (look.planet.mWidth > 0 && IMAGE_MENU_PLANET != nullptr)
        g->DrawImageStretched(IMAGE_MENU_PLANET, look.planet.mX, look.planet.mY, look.planet.mWidth,
                              look.planet.mHeight);
    if (!look.description.empty() && FONT_EXCITED != nullptr)
    {
        g->SetFont(FONT_EXCITED);
        g->SetColor(Color(kTitleYellow[0], kTitleYellow[1], kTitleYellow[2]));
        g->WriteWordWrapped(kDescriptionRect, look.description, -1, 0);
    }

    if (mState == kIntro)
        g->DrawImageF(IMAGE_MAINMENU_FLOAT, float(Lerp(-440, -83, mTimer / kIntroUnits)), 60.0f);
    else
        g->DrawImage(IMAGE_MAINMENU_FLOAT, -83, 60);

    // The welcome as the last marks set it out, unless the name changed since.
    const std::string title = mShownLook.valid && mShownLook.name == look.name ? mShownLook.title
                              : look.name.empty()                              ? std::string()
                                                                               : WelcomeTitle(look.name);
    DrawScreenFrame(g, mWidth, mHeight, title, kFrameTitle | kFrameSides | kFrameBottomBubble);
    if (mState == kIntro) DrawWhiteFlash(g, 0, 0, mWidth, mHeight, 1.0 - mTimer / kIntroUnits);
    // The fade is not drawn here but deferred to DrawOverlay.
    Fader::DeferOverlay();
}

void GameChooserScreen::DrawOverlay(Graphics* g)
{
    Fader::Draw(g, 0, 0, mWidth, mHeight);
}

// ---------------------------------------------------------------- buttons

void GameChooserScreen::ButtonMouseEnter(int id)
{
    const MenuButton* button = FindButton(id);
    mDescription.clear();
    if (button != nullptr && button->description != 0)
    {
        FancyButton* widget = Button(id);
        // A greyed button shows its own text only where the table gives one.
        int text = (widget->IsGreyed() && button->greyedDescription != 0) ? button->greyedDescription
                                                                          : button->description;
        mDescription = StringTable::GetString(text);
    }
    // Only buttons with a description count as hovered, so the bottom row never zooms the planet.
    mHoveredId = mDescription.empty() ? 0 : id;
    MarkChanges(); // a shown planet takes the new description at once
}

void GameChooserScreen::ButtonMouseLeave(int id)
{
    (void)id;
    // Clearing the hover makes the next UpdateF zoom out any shown planet.
    mHoveredId = 0;
}

void GameChooserScreen::ButtonDepress(int id)
{
    if (fading) return; // a click inside the frames of the menu's own fade
    if (Logger* log = Logger::Instance()) log->LogControl(EventName(id), std::string());
    // Starting a new mode while a game is running or saved first asks to discard it. The button is
    // kept in mPendingId until the answer comes.
    const bool oldGame = mApp->mGameActive || mApp->mSavedGamePresent;
    const bool startsSomethingNew = id == kUntimed || id == kTimed || id == kMastermind ||
                                    id == kSpeedblitz || id == kChallengeGrid || id == kCrazy ||
                                    id == kWeeklyChallenge;
    if (!oldGame || !startsSomethingNew)
    {
        HandleMenuButton(id);
        return;
    }
    mPendingId = id;
    const bool saved = mApp->mSavedGamePresent;
    auto* dialog = new YesNoDialog(
        StringTable::GetString(saved ? kTextSavedGameWaitsHeader : kTextGameRunningHeader),
        StringTable::GetString(saved ? kTextSavedGameWaitsQuestion : kTextGameRunningQuestion), this, false,
        kConfirmDialogId);
    mApp->AddDialogWithId(kConfirmDialogId, dialog);
}

void GameChooserScreen::DialogButtonDepress(int dialogId, int buttonId)
{
    if (dialogId == kConfirmDialogId)
    {
        Logger* log = Logger::Instance();
        if (buttonId == YesNoDialog::ID_YES)
        {
            if (log != nullptr) log->LogControl("confirm_discardoldgame_ok", std::string());
            // On yes, the saved game is deleted and the dialog closed before the pending action
            // runs.
            mApp->AbandonGame(true);
            mApp->KillDialog(dialogId);
            HandleMenuButton(mPendingId);
            return;
        }
        if (log != nullptr) log->LogControl("confirm_discardoldgame_cancel", std::string());
    }
    // Any other button, or any other dialog, just closes the dialog.
    mApp->KillDialog(dialogId);
}

void GameChooserScreen::OnPopupClosed(int popupId, int result)
{
    (void)popupId;
    (void)result;
}

void GameChooserScreen::HandleMenuButton(int id)
{
    // The fade runs updates while it blocks, which can bring another click here; this flag drops
    // it.
    if (sMenuBusy) return;
    sMenuBusy = true;
    // False when the menu has left the screen meanwhile: the action is no longer its own.
    auto fade = [this] { return FadeOut(kFadeSteps, Color::Black); };
    switch (id)
    {
    case kUntimed:
    case kTimed:
    case kMastermind:
    case kSpeedblitz:
    case kCrazy:
    {
        int mode = id == kCrazy ? kGameModeCrazy : id - kUntimed;
        // The first level's background is requested before the fade begins.
        mApp->PreloadFirstBackground(kModeRules[mode]);
        if (fade()) mApp->LoadRulesAndStart(kModeRules[mode]);
        break;
    }
    case kChallengeGrid:
        if (fade()) mApp->ShowChallengeGrid();
        break;
    case kResume:
        if (!mApp->mGameActive && mApp->mSavedGamePresent) mApp->PreloadSavedGameBackground();
        if (!fade()) break;
        if (mApp->mGameActive)
            mApp->ReturnToGame();
        else if (mApp->mSavedGamePresent && !mApp->ResumeSavedGame())
            Button(kResume)->SetDisabled(true);
        break;
    // Options, the player dialog, quitting and the survey link act without a fade.
    case kOptions:
        mApp->OpenOptionsDialog();
        break;
    case kTopTen:
        if (fade()) mApp->ShowTopTenList();
        break;
    case kChoosePlayer:
        mApp->OpenPlayerDialog();
        break;
    case kQuit:
        mApp->Shutdown();
        break;
    case kSurveyLink:
        mApp->OpenURL(kSurveyAddress);
        break;
    // Other ids, such as the weekly challenge and the bug report link, do nothing here.
    default:
        break;
    }
    // Cleared on every path, including those that did not fade.
    sMenuBusy = false;
}

} // namespace Kavo
