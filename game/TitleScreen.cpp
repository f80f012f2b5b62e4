/*
 * Runs the title and loading screen. Up to three splash images show first, each within its own
 * window of update counts. After them comes a loading view with a star field, a black veil that
 * lightens as loading progresses, and a progress badge. An invisible full-screen continue button
 * is enabled once SetLoaded has been called and enough updates have passed for the splashes
 * present. A click fades to white, removes and deletes the screen and its button, and asks the
 * application for the other screens. Draw and Update both compute the next smoothed progress step,
 * and only FrameDrawn stores it.
 */
#include "game/TitleScreen.h"

#include "base/Logger.h"
#include "base/StringTable.h"
#include "base/StringUtils.h"
#include "game/GameApp.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

#include <cmath>

namespace Kavo
{

namespace
{

constexpr int kFadeSteps = 30;
constexpr int kDarkestAlpha = 160; // of the black over the loading view at no progress

bool IsPresent(Image* image)
{
    // Null, or an image at most one pixel wide, counts as absent. Splash timing then skips it.
    return image != nullptr && image->GetWidth() > 1;
}

} // namespace

TitleScreen::TitleScreen(GameApp* app) : Fader(this), mApp(app) {}

TitleScreen::~TitleScreen()
{
    // The button is owned here until ButtonDepress hands it to SafeDeleteWidget and nulls the
    // pointer. In that case this delete does nothing.
    delete mContinueButton;
}

void TitleScreen::CreateContinueButton()
{
    // Creates the button only once. It must exist before AddedToManager, or the screen has no
    // button to continue with.
    if (mContinueButton == nullptr) mContinueButton = new ButtonWidget(kContinueButtonId, this);
}

void TitleScreen::SetLoaded()
{
    mLoaded = true;
}

void TitleScreen::AddedToManager(WidgetManager* manager)
{
    if (Logger* log = Logger::Instance()) log->SetScreen("titlescreen");
    Widget::AddedToManager(manager);
    mMinUpdates = 0;
    // Each splash that is present adds kUpdatesPerSplash to the minimum number of updates before
    // the button may be enabled.
    for (Image* splash : {IMAGE_SPLASH1, IMAGE_SPLASH2, IMAGE_SPLASH3})
        if (IsPresent(splash)) mMinUpdates += kUpdatesPerSplash;
    if (mContinueButton == nullptr) return;
    mContinueButton->SetVisible(false);
    mContinueButton->SetDisabled(true);
    // The button is not drawn and covers the whole screen, so a click anywhere continues. It stays
    // hidden and disabled until Update enables it.
    mContinueButton->mNoDraw = true;
    mContinueButton->mHandCursor = true;
    mContinueButton->Resize(0, 0, mWidth, mHeight);
    manager->AddWidgetInfront(mContinueButton, this);
}

void TitleScreen::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    if (mContinueButton != nullptr) manager->RemoveWidget(mContinueButton);
}

void TitleScreen::Update()
{
    Widget::Update();
    // The splash is read before the counter moves and compared with the splash after it at the
    // end. This way the update where a splash changes or ends is redrawn.
    Image* splash = SplashAt(mUpdateCount);
    ++mUpdateCount;
    // A star is spawned on every other update, when the count is odd.
    if (mUpdateCount % 2 == 1) SpawnStar(mStars, this);
    if (mLoaded && mUpdateCount >= mMinUpdates && mContinueButton != nullptr)
    {
        mContinueButton->SetVisible(true);
        mContinueButton->SetDisabled(false);
    }
    // Without an application the progress reads 0, which keeps the veil at its darkest.
    mLoadingProgress = mApp != nullptr ? mApp->GetLoadingThreadProgress() : 0.0;
    // The whole view darkens with the shown progress; the badge moves on a little after it.
    const bool progressMoves = SmoothProgress(mShownProgress, mLoadingProgress) != mShownProgress ||
                               (std::fabs(1.0 - mShownProgress) < 0.001 &&
                                mShownProgress + 0.001 * double(mDrawsAfterLoaded / 2) < 1.0);
    // While a splash shows, only a change of splash redraws. On the loading view, a redraw is
    // requested only when the shown progress or the badge would move.
    if (splash != SplashAt(mUpdateCount) || (splash == nullptr && progressMoves)) MarkDirty();
}

void TitleScreen::UpdateF(float fraction)
{
    UpdateStarField(mStars, fraction, this);
}

// Each splash's window lasts until update 100, 200 or 300. An absent splash is skipped, so without
// SPLASH1, SPLASH2 shows from update 0 to 199. Null means the loading view.
Image* TitleScreen::SplashAt(int updateCount)
{
    const struct
    {
        Image* image;
        int until;
    } splashes[] = {{IMAGE_SPLASH1, 100}, {IMAGE_SPLASH2, 200}, {IMAGE_SPLASH3, 300}};
    for (const auto& splash : splashes)
        if (updateCount < splash.until && IsPresent(splash.image)) return splash.image;
    return nullptr;
}

// The gap closes in steps. With shown 0.2 and p 0.8, d is 0.6, giving 0.23. With shown 0.75 and p
// 0.8, d is 0.05, giving 0.76. A gap of 0.01 or less, or a negative one, jumps straight to p.
double TitleScreen::SmoothProgress(double shown, double p)
{
    double d = p - shown;
    if (d > 0.1) return shown + 0.03;
    if (d > 0.01) return shown + 0.01;
    return p;
}

std::string TitleScreen::BadgeText(double p)
{
    // Only p * 100 equal to exactly 100 gives the ready text. Otherwise the percentage is
    // truncated to two digits, so 0.057 shows "05".
    if (p * 100.0 == 100.0) return StringTable::GetString(kTextReady);
    return StringTable::GetString(kTextLoading, StrFormat("%02d", int(p * 100.0)));
}

bool TitleScreen::IsOpaque()
{
    Image* splash = SplashAt(mUpdateCount);
    // The splash, or during loading the background, decides whether the screen hides what lies
    // behind it.
    return CoversOpaquely(splash != nullptr ? splash : IMAGE_LOADER_BACKGROUND, mWidth, mHeight);
}

void TitleScreen::Draw(Graphics* g)
{
    if (Image* splash = SplashAt(mUpdateCount))
    {
        g->DrawImage(splash, 0, 0);
        Fader::DeferOverlay();
        return;
    }

    g->DrawImage(IMAGE_LOADER_BACKGROUND, 0, 0);
    DrawStarField(mStars, g);

    // The progress this frame shows (FrameDrawn keeps it once the frame is drawn).
    const double p = mLoadingProgress;
    const double shown = SmoothProgress(mShownProgress, p);
    // The veil's alpha runs from 160 at shown 0, through 80 at 0.5, to 0 at 1.
    g->SetColor(Color(0, 0, 0, int((1.0 - shown) * kDarkestAlpha)));
    g->FillRect(0, 0, mWidth, mHeight);
    g->DrawImage(IMAGE_LOADER_LOGO, 65, 39);

    const std::string text = BadgeText(p);
    double fraction = shown;
    // Once full, the badge's fraction grows by 0.001 for every two draws counted in FrameDrawn.
    // For example, mDrawsAfterLoaded 3 gives 0.002.
    if (std::fabs(1.0 - shown) < 0.001) fraction = shown + 0.001 * double((mDrawsAfterLoaded + 1) / 2);
    DrawProgressBadge(g, 401.0f, 420.0f, float(fraction), text);

    g->DrawImage(IMAGE_VELQUIS, 55, 485);
    if (IsPresent(IMAGE_PUBLISHER)) g->DrawImage(IMAGE_PUBLISHER, 550, 510);
    Fader::DeferOverlay();
}

void TitleScreen::FrameDrawn()
{
    // During splashes the shown progress does not advance. It starts smoothing when the loading
    // view first appears.
    if (SplashAt(mUpdateCount) != nullptr) return;
    mShownProgress = SmoothProgress(mShownProgress, mLoadingProgress);
    if (std::fabs(1.0 - mShownProgress) < 0.001) ++mDrawsAfterLoaded;
}

void TitleScreen::DrawOverlay(Graphics* g)
{
    Fader::Draw(g, 0, 0, mWidth, mHeight);
}

void TitleScreen::ButtonDepress(int id)
{
    // Each update readies the button again, also during the fade: the later clicks of a double
    // click arrive here while the first one's fade runs, and are not taken.
    if (id != kContinueButtonId || mContinueButton == nullptr || fading) return;
    if (Logger* log = Logger::Instance()) log->LogControl("titlescreen_ok", std::string());
    mApp->PlaySample(SOUND_LONGCHAIN);
    mContinueButton->SetDisabled(true);
    // If the fade does not start, or the application is shutting down, the button stays disabled
    // here and the next Update enables it again.
    if (!FadeOut(kFadeSteps, Color::White) || mApp->mShutdown) return;

    // Both go between frames; the application builds the other screens at once.
    if (mManager != nullptr)
    {
        // A local copy keeps the same manager for both removals.
        WidgetManager* manager = mManager;
        manager->RemoveWidget(this);
        manager->RemoveWidget(mContinueButton);
    }
    mApp->SafeDeleteWidget(this);
    mApp->SafeDeleteWidget(mContinueButton);
    // Nulled so the destructor does not delete what SafeDeleteWidget now holds.
    mContinueButton = nullptr;
    mApp->CreateScreens();
}

} // namespace Kavo
