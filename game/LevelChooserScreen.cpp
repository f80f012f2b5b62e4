/*
 * Shows the level chooser: twelve planets on a background, where the planets reached so far are
 * image buttons and the others are drawn as empty spots. When it is added to a manager, it counts
 * the unlocked planets from the app's top level reached. It then adds that many planet buttons and
 * a main-menu button, each in front of the one before, and fades in from black. Pressing a planet
 * preloads the background of its first level, fades out to black and starts that level. The
 * main-menu button calls StartGame with 0 and does not fade. The fade itself is drawn in
 * DrawOverlay.
 */
#include "game/LevelChooserScreen.h"

#include "base/Logger.h"
#include "base/Point.h"
#include "base/StringTable.h"
#include "game/GameApp.h"
#include "game/ScreenButtons.h"
#include "graphics/Graphics.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Kavo
{

namespace
{

// Number of fader steps used by both the fade in and the fade out.
constexpr int kFadeSteps = 20;

// One planet: where its button goes once it is unlocked, where its empty spot is drawn while it is
// locked (10 pixels up and left of the button), and the first level it holds.
struct Planet
{
    Point button;
    Point spot;
    int firstLevel;
};

// Rows are in rising order of first level, and PlanetCountForTopLevel depends on that order. Row i
// is the planet whose button id is kFirstPlanetId + i.
const Planet kPlanetTable[LevelChooserScreen::kPlanets] = {
    {{38, 84}, {28, 74}, 1},      {{82, 182}, {72, 172}, 3},    {{45, 293}, {35, 283}, 6},
    {{118, 389}, {108, 379}, 9},  {{277, 477}, {267, 467}, 11}, {{469, 508}, {459, 498}, 14},
    {{593, 426}, {583, 416}, 16}, {{648, 259}, {638, 249}, 19}, {{685, 159}, {675, 149}, 22},
    {{575, 93}, {565, 83}, 25},   {{406, 69}, {396, 59}, 28},   {{252, 113}, {242, 103}, 31},
};

// The planet's picture, or the empty spot that stands for it until it is reached.
Image* PlanetPicture(int index, bool spot)
{
    // Column 0 holds the planet and column 1 its spot. Callers pass only indices from loops
    // bounded by kPlanets or mUnlocked.
    Image* const planets[LevelChooserScreen::kPlanets][2] = {
        {IMAGE_LEVELCHOOSER_PLANET1, IMAGE_LEVELCHOOSER_PLANETSPOT1},
        {IMAGE_LEVELCHOOSER_PLANET2, IMAGE_LEVELCHOOSER_PLANETSPOT2},
        {IMAGE_LEVELCHOOSER_PLANET3, IMAGE_LEVELCHOOSER_PLANETSPOT3},
        {IMAGE_LEVELCHOOSER_PLANET4, IMAGE_LEVELCHOOSER_PLANETSPOT4},
        {IMAGE_LEVELCHOOSER_PLANET5, IMAGE_LEVELCHOOSER_PLANETSPOT5},
        {IMAGE_LEVELCHOOSER_PLANET6, IMAGE_LEVELCHOOSER_PLANETSPOT6},
        {IMAGE_LEVELCHOOSER_PLANET7, IMAGE_LEVELCHOOSER_PLANETSPOT7},
        {IMAGE_LEVELCHOOSER_PLANET8, IMAGE_LEVELCHOOSER_PLANETSPOT8},
        {IMAGE_LEVELCHOOSER_PLANET9, IMAGE_LEVELCHOOSER_PLANETSPOT9},
        {IMAGE_LEVELCHOOSER_PLANET10, IMAGE_LEVELCHOOSER_PLANETSPOT10},
        {IMAGE_LEVELCHOOSER_PLANET11, IMAGE_LEVELCHOOSER_PLANETSPOT11},
        {IMAGE_LEVELCHOOSER_PLANET12, IMAGE_LEVELCHOOSER_PLANETSPOT12},
    };
    return planets[index][spot ? 1 : 0];
}

// Guards ButtonDepress against the updates its blocking fade runs.
bool sChooserBusy = false;

} // namespace

LevelChooserScreen::LevelChooserScreen(GameApp* app) : Fader(this), mApp(app)
{
    for (int i = 0; i < kPlanets; ++i)
        mPlanetButtons[i] = new ButtonWidget(kFirstPlanetId + i, this);
    mMainMenuButton = new ButtonWidget(kMainMenuId, this);
}

LevelChooserScreen::~LevelChooserScreen()
{
    for (ButtonWidget* button : mPlanetButtons)
        delete button;
    delete mMainMenuButton;
}

// Returns 0 for an index outside the table, such as -1 or kPlanets.
int LevelChooserScreen::FirstLevelOfPlanet(int index)
{
    if (index < 0 || index >= kPlanets) return 0;
    return kPlanetTable[index].firstLevel;
}

int LevelChooserScreen::PlanetCountForTopLevel(int topLevel)
{
    // The planet that holds the top level; levels beyond the last planet count as its last.
    const int level = std::min(topLevel, kLastLevel);
    int count = 0;
    // Counts the leading planets whose first level is within reach. For top level 10, the planets
    // starting at 1, 3, 6 and 9 count and the one at 11 stops the loop, so the result is 4. Top
    // level 0 gives 0.
    while (count < kPlanets && kPlanetTable[count].firstLevel <= level)
        ++count;
    return count;
}

int LevelChooserScreen::UnlockedPlanetCount()
{
    return PlanetCountForTopLevel(mApp->GetTopLevelReached());
}

void LevelChooserScreen::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    // Counted only here, so a newly reached planet appears only after the screen is added again.
    // Draw uses the same count to decide which spots to draw.
    mUnlocked = UnlockedPlanetCount();
    // Its widgets lie directly in front of it, so a dialog over it stays over them.
    Widget* below = this;
    for (int i = 0; i < mUnlocked; ++i)
    {
        PlaceImageButton(mPlanetButtons[i], PlanetPicture(i, false), kPlanetTable[i].button.mX,
                         kPlanetTable[i].button.mY);
        manager->AddWidgetInfront(mPlanetButtons[i], below);
        below = mPlanetButtons[i];
    }
    PlaceMainMenuButton(mMainMenuButton);
    // The main-menu button ends the chain. It sits in front of the last unlocked planet, or in
    // front of the screen itself when no planet is unlocked.
    manager->AddWidgetInfront(mMainMenuButton, below);
    (void)FadeIn(kFadeSteps, Color::Black);
}

void LevelChooserScreen::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    // Removes all twelve planet buttons, including locked ones that were never added.
    for (ButtonWidget* button : mPlanetButtons)
        manager->RemoveWidget(button);
    manager->RemoveWidget(mMainMenuButton);
}

bool LevelChooserScreen::IsOpaque()
{
    // Opaque only when the background image covers the screen's full width and height.
    return CoversOpaquely(IMAGE_LEVELCHOOSER_BACKGROUND, mWidth, mHeight);
}

void LevelChooserScreen::Draw(Graphics* g)
{
    // The fade is not drawn here. DrawOverlay draws it, so it also covers the child buttons.
    Fader::DeferOverlay();
    g->DrawImage(IMAGE_LEVELCHOOSER_BACKGROUND, 0, 0);
    DrawScreenFrame(g, mWidth, mHeight, StringTable::GetString(kTextLevelChooserTitle),
                    kFrameTitle | kFrameSides | kFrameMainMenuLeft);
    // Only locked planets get a spot; unlocked ones are drawn by their buttons.
    for (int i = mUnlocked; i < kPlanets; ++i)
        g->DrawImage(PlanetPicture(i, true), kPlanetTable[i].spot.mX, kPlanetTable[i].spot.mY);
}

void LevelChooserScreen::DrawOverlay(Graphics* g)
{
    Fader::Draw(g, 0, 0, mWidth, mHeight);
}

void LevelChooserScreen::ButtonDepress(int id)
{
    if (sChooserBusy || fading) return; // a click inside the frames of the chooser's own fade
    sChooserBusy = true;
    Logger* log = Logger::Instance();
    // Only the buttons of unlocked planets were added, so only their ids arrive here.
    if (id >= kFirstPlanetId && id < kFirstPlanetId + kPlanets)
    {
        const int level = FirstLevelOfPlanet(id - kFirstPlanetId);
        // The background is preloaded before the fade. FadeOut's result decides whether the choice
        // is logged and the level started; when it returns false, neither happens.
        mApp->PreloadBackgroundOfLevel(level);
        const bool goOn = FadeOut(kFadeSteps, Color::Black);
        if (goOn && log != nullptr) log->LogControl("levelchooser_chooselevel", std::to_string(level));
        if (goOn) mApp->StartGame(level);
    }
    else if (id == kMainMenuId)
    {
        if (log != nullptr) log->LogControl("levelchooser_mainmenu", std::string());
        // No fade on this path, unlike a planet press.
        mApp->StartGame(0);
    }
    // Cleared on every path, including ids that match no button.
    sChooserBusy = false;
}

} // namespace Kavo
