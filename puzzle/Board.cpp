/*
 * Presents the game board as a widget on top of GameBoardLogic: each overridden rule step calls
 * the base first, then adds the board's own animations, floating texts, sounds, popups and button
 * updates. The three buttons belong to the board: AddedToManager puts them into the widget manager
 * directly in front of it, and RemovedFromManager takes them out again. Backgrounds come from the
 * host's BackgroundLoader. The board keeps the previous image itself while it cross-fades from one
 * background to the next. The play state is worked out from the animation lists and level flags,
 * and the buttons' visibility follows it and the pause state.
 */
#include "puzzle/Board.h"

#include "app/KavoAppBase.h"
#include "base/Logger.h"
#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "platform/system/Clock.h"
#include "puzzle/BackgroundLoader.h"
#include "puzzle/BoardHintBox.h"
#include "puzzle/BoardHost.h"
#include "puzzle/BoardPopup.h"
#include "puzzle/BoardTextOverlay.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/FancyButton.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "puzzle/TutorialRow.h"
#include "rules/Pieces.h"
#include "rules/RulesFlags.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Kavo
{

namespace
{

// The board most recently constructed. Only that board's destructor clears it, so destroying an
// older board leaves a newer one in place.
Board* sCurrentBoard = nullptr;

// Base origin for grids narrower than 9 columns or shorter than 8 rows (see ComputeGridOrigin).
constexpr int kDefaultOriginX = 320;
constexpr int kDefaultOriginY = 71;
// Frames of the fade in when added to the manager and of the fade out towards the main menu.
constexpr int kFadeSteps = 20;
// GenerateBoard checks bits 0 to 24 of the level's HintsToShow.
constexpr int kHintBits = 25;

} // namespace

// The three buttons are owned here and deleted in the destructor.
Board::Board(KavoAppBase* app, const GameRulesConfig& newRules)
    : Fader(this), mApp(app), mMainMenuButton(new ButtonWidget(kMainMenuButtonId, this)),
      mScrambleButton(new FancyButton(kScrambleButtonId, this, FancyButton::kDialogStyle)),
      mResetButton(new FancyButton(kResetButtonId, this, FancyButton::kDialogStyle))
{
    // Set before SetRules and NewGame run, so Current already returns this board during them.
    sCurrentBoard = this;
    SetRules(newRules);
    mWantsFocus = true;
    // Resets for level 1 without generating a grid, so no grid origin is computed yet.
    NewGame(1, false);
}

Board::~Board()
{
    // Leave the widget manager while still a board, so the buttons and popups leave with it.
    if (mParent != nullptr) mParent->RemoveWidget(this);
    // Deletes the queued popups.
    DeletePopups();
    delete mMainMenuButton;
    delete mScrambleButton;
    delete mResetButton;
    // Frees the old background kept for a cross-fade, which the loader no longer owns.
    DeletePreviousBackground();
    if (sCurrentBoard == this) sCurrentBoard = nullptr;
}

Board* Board::Current()
{
    return sCurrentBoard;
}

void Board::PlaySound(int soundId)
{
    // Plays nothing when the board has no app.
    if (mApp != nullptr) mApp->PlaySample(soundId);
}

void Board::LogBoardEvent(const std::string& event, const std::string& detail)
{
    if (Logger* log = Logger::Instance()) log->LogBoardEvent(event, detail);
}

// ---- Life in the widget manager ----

void Board::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    mRetryRequested = false;
    mLevelWon = false;
    mMainMenuButton->mOverImage = IMAGE_MAINMENUBTN_HILIGHT;
    mMainMenuButton->mDownImage = IMAGE_MAINMENUBTN_HILIGHT;
    // A missing highlight image leaves the button with zero size.
    mMainMenuButton->Resize(
        11, 489, IMAGE_MAINMENUBTN_HILIGHT != nullptr ? IMAGE_MAINMENUBTN_HILIGHT->GetWidth() : 0,
        IMAGE_MAINMENUBTN_HILIGHT != nullptr ? IMAGE_MAINMENUBTN_HILIGHT->GetHeight() : 0);
    mScrambleButton->mLabel = StringTable::GetString(kTextScramble);
    mResetButton->mLabel = StringTable::GetString(kTextReset);
    // The scramble and reset buttons share one rectangle; UpdateScrambleButton decides which of
    // them shows.
    mScrambleButton->Resize(165, 546, 145, 35);
    mResetButton->Resize(165, 546, 145, 35);
    // Directly in front of the board, so a dialog over it stays over them.
    manager->AddWidgetInfront(mMainMenuButton, this);
    // Stacks them as board, main menu, scramble, reset, each directly in front of the one before.
    manager->AddWidgetInfront(mScrambleButton, mMainMenuButton);
    manager->AddWidgetInfront(mResetButton, mScrambleButton);
    // A game marked pending restarts the logging session and generates its start level now.
    if (mPendingNewGame)
    {
        mUpdateCounter = 0;
        if (Logger* log = Logger::Instance()) log->RestartSession(0);
        NewGame(mStartLevel, true);
    }
    GetBoardHost().PlayMusicTrack(LevelConfig().nSongID);
    LogBoardEvent("Game Board added to manager");
    // Clears a pause left from before the removal (the empty reason is only logged when a pause
    // was on) and refreshes the buttons.
    Unpause(std::string());
    UpdateScrambleButton();
    mSlideDrag = false;
    (void)FadeIn(kFadeSteps, Color::Black);
}

void Board::RemovedFromManager(WidgetManager* manager)
{
    if (BoardPopup* popup = mCurrentPopup)
    {
        // Cleared before Withdraw, so code run from it sees no current popup.
        mCurrentPopup = nullptr;
        popup->Withdraw();
    }
    DeletePopups();
    Widget::RemovedFromManager(manager);
    manager->RemoveWidget(mMainMenuButton);
    manager->RemoveWidget(mScrambleButton);
    manager->RemoveWidget(mResetButton);
    DeletePreviousBackground();
    // A finished game starts counting again when the board comes back.
    if (mGameOver) mUpdateCounter = 0;
}

void Board::DeletePreviousBackground()
{
    // Safe to call repeatedly: the pointer is nulled after the delete.
    delete mPreviousBackground;
    mPreviousBackground = nullptr;
}

void Board::DeletePopups()
{
    for (BoardPopup* popup : mPopupQueue)
        delete popup;
    mPopupQueue.clear();
}

void Board::OnLostFocus()
{
    if (!mPaused) Pause("lost focus");
    if (mCurrentPopup != nullptr) mCurrentPopup->OnLostFocus();
    // A drag cannot continue after focus has gone, even if the button is released elsewhere.
    mSlideDrag = false;
    MarkDirty();
}

void Board::OnRegainedFocus()
{
    if (mPaused) Unpause("regained focus");
    if (mCurrentPopup != nullptr) mCurrentPopup->OnRegainedFocus();
}

void Board::Pause(const std::string& reason)
{
    if (!mPaused)
    {
        mPaused = true;
        LogBoardEvent("pause", reason);
        MarkDirty(); // no grid and no pieces from now on
    }
    // Runs even when already paused, so the buttons follow the current state.
    UpdateScrambleButton();
}

void Board::Unpause(const std::string& reason)
{
    if (mPaused)
    {
        mPaused = false;
        LogBoardEvent("unpause", reason);
        MarkDirty();
    }
    UpdateScrambleButton();
}

void Board::DrawOverlay(Graphics* g)
{
    // The fade covers the whole widget.
    Fader::Draw(g, 0, 0, mWidth, mHeight);
}

std::string Board::GetModeName()
{
    return GameModeName(rules);
}

std::string Board::GetModeKeyName()
{
    return rules.GetModeKeyName();
}

// ---- Games and levels ----

void Board::ResetForLevel(int newLevel, bool generate)
{
    NewGame(newLevel, generate);
}

void Board::NewGame(int newLevel, bool generate)
{
    // The base is always told not to generate; when generate is true, this class's own
    // GenerateBoard and the grid origin follow below.
    GameBoardLogic::ResetForLevel(newLevel, false);
    mSlideAnimations.clear();
    mExplosionAnimations.clear();
    mFloatingTexts.clear();
    mMeterStars.clear();
    ClearTrivialList(mStars);
    mLevelStartEffect = mLevelFinishing = mPaused = false;
    mLevelStartProgress = mLevelFinishingProgress = 0.0f;
    mUpdateCounter = mGameOverCounter = 0;
    mGameOver = mPendingNewGame = mSlideDrag = mStuck = false;
    mLongestChain = 0;
    mMoveSettled = false;
    mUpdatesSinceStart = 0;
    mTutorialStep = 0;
    mShownCompletion = mTargetCompletion = 0.0f;
    mScrambleReminderQueued = mCheckpointHintQueued = mBackgroundCrossFade = false;
    mLevelStartSoundPlayed = mFastAnimations = false;
    mLevelOverReported = false;
    // An old background held for a cross-fade does not outlive the game.
    DeletePreviousBackground();
    MarkDirty(); // a game of its own texts and pieces
    mStartLevel = newLevel;
    mGameStartTime = platform::Clock::Get().Ticks();
    mTypedText.clear();
    // A challenge's display lines name the next medal to win.
    for (int n = 1; n <= 10; ++n)
    {
        std::string* line = rules.DisplayLine(n);
        *line = StringReplaceAll(*line, "$next_medal_name", rules.sNextMedalName);
        *line = StringReplaceAll(*line, "$next_medal_target", std::to_string(rules.nNextMedalTarget));
    }
    if (generate)
    {
        GenerateBoard(true, false);
        ComputeGridOrigin();
    }
}

void Board::GenerateBoard(bool newGame, bool keepState)
{
    GameBoardLogic::GenerateBoard(newGame, keepState);
    MarkDirty();
    // Clears each square's drawing state left from the grid before.
    for (BoardSquareInfo& square : squares)
    {
        square.explodedPiece = PieceNone;
        square.boardFlagA = square.boardFlagB = false;
    }
    BoardHost& host = GetBoardHost();
    const LevelSpecificConfig& config = LevelConfig();
    if (!keepState)
    {
        // The cell cursor starts mid-grid: a grid 8 wide puts it at column 4.
        mCellCursorX = Width() / 2;
        mCellCursorY = Height() / 2;
        mUpdatesSinceStart = 0;
        // The meter starts again from the new level's own progress: it only rises towards its
        // target, and would stay full after the level before.
        mShownCompletion = mTargetCompletion = CompletionFraction();
        mMeterStars.clear();
        if (BackgroundLoader* loader = host.GetBackgroundLoader())
        {
            // For a cross-fade the board takes the old image. Marking it not owned stops the
            // loader from deleting it when GetBackground replaces it.
            if (mBackground != nullptr && loader->GetCurrentId() != config.nBackgroundID && Is3DDrawing())
            {
                DeletePreviousBackground();
                mPreviousBackground = mBackground;
                loader->SetCurrentNotOwned(true);
            }
            mBackground = loader->GetBackground(config.nBackgroundID);
            int last = rules.nWinningLevelRequirement;
            // Preloads the next level's background unless this is the last level. With
            // nWinningLevelRequirement 10, level 8 preloads level 9's, and level 9 preloads
            // nothing. A requirement of 0 means there is no last level.
            if (last == 0 || level < last - 1) loader->Preload(rules.GetLevelConfig(level + 1).nBackgroundID);
        }
        host.RecordTopLevelReached(level);
    }
    mLevelStartEffect = true;
    mLevelStartProgress = 0.0f;
    mMoveSettled = false;
    mSlideAnimations.clear();
    UpdateScrambleButton();
    mStuck = false;
    // Cross-fades only when moving on within a game to a level whose background id differs from
    // the level before, and only under 3D drawing.
    mBackgroundCrossFade = !newGame && level > 1 &&
                           rules.GetLevelConfig(level - 1).nBackgroundID != config.nBackgroundID &&
                           Is3DDrawing();
    mLevelStartSoundPlayed = false;
    // Regenerating in place only restarts the music: it queues no story popup and no hints.
    if (keepState)
    {
        host.PlayMusicTrack(config.nSongID);
        return;
    }
    // Level 1 with a story text does not start its music here.
    if (level != 1 || config.sStartLevelStoryText.empty()) host.PlayMusicTrack(config.nSongID);
    if (!config.sStartLevelStoryText.empty())
        QueuePopup(
            new BoardTextOverlay(this, kStartStoryPopup, config.sStartLevelStoryText, mBackground, true));
    int disabled = host.GetDisabledHints();
    // Queues each hint the level shows that the host has not disabled. With HintsToShow 0b101 and
    // disabled 0b100, only hint 1 is queued.
    for (int bit = 0; bit < kHintBits; ++bit)
    {
        int hint = 1 << bit;
        if ((config.HintsToShow & hint) && !(disabled & hint)) QueueHintBox(hint);
    }
}

void Board::QueueHintBox(int hintBit)
{
    QueuePopup(new BoardHintBox(this, this, kMessagePopup, hintBit));
}

void Board::AdvanceToNextLevel()
{
    if (int bonus = LevelCompletionBonus(); bonus != 0)
        FloatCentredText(StringTable::GetString(kTextPoints, std::to_string(bonus)));
    LogBoardEvent("win");
    Logger* log = Logger::Instance();
    // The log closes the level before the base advances and opens the next one after.
    if (log != nullptr) log->EndLevel("completed");
    GameBoardLogic::AdvanceToNextLevel();
    if (log != nullptr) log->BeginLevel();
}

bool Board::ResolveMove(int moveType, int x, int y, int& outX, int& outY, MatchGroupList& groups)
{
    mLongestChain = 0;
    int step = CurrentTutorialStep();
    // During a tutorial step only the row's square may be played; -1 in squareX or squareY allows
    // any column or row.
    const TutorialRow* row = step >= 0 ? &TutorialRowAt(step) : nullptr;
    if (row != nullptr &&
        ((row->squareX != -1 && row->squareX != x) || (row->squareY != -1 && row->squareY != y)))
        return false;
    if (!GameBoardLogic::ResolveMove(moveType, x, y, outX, outY, groups)) return false;
    // The tutorial advances only after a move the base accepted, and only when the row needs no
    // match or the move made one.
    if (row != nullptr && (!row->needsMatch || !groups.empty())) AdvanceTutorial();
    UpdateStuckState();
    return true;
}

void Board::AwardGroup(MatchGroup& group)
{
    GameBoardLogic::AwardGroup(group);
    mLongestChain = std::max(mLongestChain, group.chainLength);
    const LevelSpecificConfig& config = LevelConfig();
    int boosts = 0;
    // At most kMaxChainBoosts boosts are counted. Each one labels its square and is added to the
    // total taken off the floating score below.
    for (int i = 0; i < std::min(group.chainBoosts, MatchGroup::kMaxChainBoosts); ++i)
    {
        const SquarePos& p = group.chainSquares[i];
        if (InArea(p.x, p.y)) Square(p.x, p.y).pointsLabel = config.LongChainImmediateBoost[i];
        boosts += config.LongChainImmediateBoost[i];
    }
    // The texts start one cell's size past the anchor cell's top-left corner.
    int x = mGridOriginX + kCellPitch * group.anchorX + kCellWidth;
    int y = mGridOriginY + kCellPitch * group.anchorY + kCellHeight;
    bool combo = group.comboMod >= 0.0001f;
    if (combo)
    {
        PlaySound(SOUND_BONUS);
        // With a bonus, the "+" sits 110 pixels up so it clears the "*" at 50.
        mFloatingTexts.push_back({x, y - (group.isBonus ? 110 : 50), 0.0f, "+", false});
    }
    if (group.isBonus)
    {
        mFloatingTexts.push_back({x, y - 50, 0.0f, "*", false});
        // Plays the bonus sound once even when the group is both a combo and a bonus.
        if (!combo) PlaySound(SOUND_BONUS);
    }
    // Shows the points without the immediate boosts: 150 points with boosts 20 and 30 float "100".
    int points = group.points - boosts;
    if (points != 0 || !(config.GeneralConfigFlags & gcfDontShowScoresOfZero))
    {
        int height = FONT_FLOATYNUMBER != nullptr ? FONT_FLOATYNUMBER->GetHeight() : 0;
        mFloatingTexts.push_back({x, y - height / 2, 0.0f, std::to_string(points), false});
    }
    for (const SquarePos& p : group.wilds)
        if (InArea(p.x, p.y)) Square(p.x, p.y).piece = group.colour;
}

void Board::StartBlackHoleAt(int x, int y)
{
    GameBoardLogic::StartBlackHoleAt(x, y);
    PlaySound(SOUND_BLACKHOLE_GROW);
}

void Board::OnBlackHoleMatured(int x, int y)
{
    GameBoardLogic::OnBlackHoleMatured(x, y);
    UpdateStuckState();
}

void Board::OnPieceMoved(int x, int y, int dx, int dy)
{
    GameBoardLogic::OnPieceMoved(x, y, dx, dy);
    // The base still sees moves that leave the area; only the animation is skipped.
    if (!InArea(x, y) || !InArea(x + dx, y + dy)) return;
    BoardSquareInfo& square = Square(x, y);
    // Moving a maturing black hole stops it: the flag and the timer are cleared.
    if (square.piece & PieceMaturingFlag)
    {
        square.piece &= ~PieceMaturingFlag;
        square.matureTimer = 0.0f;
        PlaySound(SOUND_BLACKHOLE_STOPPED);
    }
    BoardAnimation slide;
    slide.fromX = x;
    slide.fromY = y;
    slide.toX = x + dx;
    slide.toY = y + dy;
    // dx is checked first, so a diagonal move animates as horizontal.
    slide.direction = dx < 0   ? BoardAnimation::kLeft
                      : dx > 0 ? BoardAnimation::kRight
                      : dy > 0 ? BoardAnimation::kDown
                      : dy < 0 ? BoardAnimation::kUp
                               : BoardAnimation::kNone;
    slide.piece = square.piece;
    slide.shownPiece = square.tile;
    mSlideAnimations.push_back(slide);
    // Both ends of the slide are flagged for drawing.
    square.boardFlagA = true;
    Square(x + dx, y + dy).boardFlagA = true;
}

void Board::ReplenishExploded(int colour, int mask[kSquares])
{
    GameBoardLogic::ReplenishExploded(colour, mask);
    bool over = IsLevelOver(true);
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
        {
            // The mask's rows are kGridSize apart, not Width() apart. A value of 0 means the
            // square did not explode.
            int value = mask[x + kGridSize * y];
            if (value == 0) continue;
            // Once the level is over, squares with positive values are left blank; every nonzero
            // value still gets an explosion.
            if (over && value > 0) Square(x, y).piece = PieceBlank;
            AddExplosionAnimation(x, y, value);
        }
}

// ---- Stuck state and buttons ----

void Board::UpdateStuckState()
{
    // Only rules with a stuck button or stuck reminder track the stuck state.
    if (!(rules.SpecialButtonFlags & (sbfShowScrambleButtonWhenStuck | sbfShowScrambleReminderWhenStuck)))
        return;
    // A finished level never counts as stuck.
    bool stuck = IsLevelOver(false) ? false : IsStuck();
    // Refreshes the buttons only when the stuck state changes.
    if (stuck == mStuck) return;
    mStuck = stuck;
    UpdateScrambleButton();
}

void Board::UpdateScrambleButton()
{
    const BoardPlayState state = GetPlayState();
    // A current popup hides the buttons unless its show flags let the board go on.
    bool popupHides = mCurrentPopup != nullptr && !(mCurrentPopup->GetShowFlags() & BoardPopup::kBoardGoesOn);
    if (mPaused || IsLevelTransition(state) || popupHides)
    {
        for (FancyButton* button : {mScrambleButton, mResetButton})
        {
            button->SetVisible(false);
            button->SetDisabled(true);
        }
        return;
    }
    int flags = rules.SpecialButtonFlags;
    bool show = (flags & sbfShowScrambleButton) || ((flags & sbfShowScrambleButtonWhenStuck) && mStuck);
    // The stuck reminder is queued once, until NewGame clears mScrambleReminderQueued. A hint the
    // host has disabled is skipped, but the flag is still set.
    if (mStuck && (flags & (sbfShowScrambleButtonWhenStuck | sbfShowScrambleReminderWhenStuck)) &&
        !mScrambleReminderQueued)
    {
        mScrambleReminderQueued = true; // before queueing: showing the box comes back here
        int hint = (flags & sbfShowScrambleReminderWhenStuck) ? hintScrambleButton2 : hintScrambleButton;
        if (!(GetBoardHost().GetDisabledHints() & hint)) QueueHintBox(hint);
    }
    mScrambleButton->SetVisible(show);
    // Disabled while hidden or while the rules cannot scramble now.
    mScrambleButton->SetDisabled(!(show && CanScramble()));
    bool reset = (flags & sbfShowResetButton) != 0;
    mResetButton->SetVisible(reset);
    mResetButton->SetDisabled(!reset);
}

void Board::ButtonDepress(int id)
{
    if (fading) return; // a click inside the frames of the board's own fade
    switch (id)
    {
    case kMainMenuButtonId:
        LogBoardEvent("board_mainmenu");
        if (FadeOut(kFadeSteps, Color::White)) OnMainMenuAnswer(true);
        break;
    case kScrambleButtonId:
        LogBoardEvent("board_scramble");
        // Scrambles only in open play, not during an animation or a level change.
        if (GetPlayState() == kPlayOpen && CanScramble())
        {
            Scramble();
            mStuck = false;
            UpdateScrambleButton();
            MarkChanges(); // shown in the frame after the click
        }
        break;
    case kResetButtonId:
        LogBoardEvent("board_reset");
        // Restarts the level last given to NewGame, again only in open play.
        if (GetPlayState() == kPlayOpen) NewGame(mStartLevel, true);
        break;
    default:
        break;
    }
}

void Board::OnMainMenuAnswer(bool yes)
{
    if (yes)
    {
        Pause("Returning to main screen");
        GetBoardHost().ShowMainMenu();
    }
    else
    {
        Unpause("closed Main Menu confirmation dialog");
    }
}

// ---- State and layout ----

BoardPlayState Board::GetPlayState()
{
    // Checked in priority order: slides, explosions, level end, background cross-fade, level
    // start. The cross-fade lasts kCrossFadeUpdates + 1 updates.
    if (!mSlideAnimations.empty()) return kPlaySliding;
    if (!mExplosionAnimations.empty()) return kPlayExploding;
    if (mLevelFinishing || IsLevelOver(false)) return kPlayLevelEnd;
    if (mUpdatesSinceStart < kCrossFadeUpdates + 1 && mBackgroundCrossFade) return kPlayCrossFade;
    if (mLevelStartEffect) return kPlayLevelStart;
    return kPlayOpen;
}

void Board::ComputeGridOrigin()
{
    const int w = Width(), h = Height();
    // Grids 9 or more wide are centred. A narrower one is shifted from the default by the pitch
    // times max(w - 7, -1): width 7 gives 320, width 8 gives 320 minus one pitch, and width 6 or
    // less gives 320 plus one pitch.
    mGridOriginX =
        w >= 9 ? (mWidth - kCellPitch * w) / 2 : kDefaultOriginX - kCellPitch * std::max(w - 7, -1);
    // Grids 8 or more high are centred 24 pixels lower. For any height below 8 the max gives -1,
    // so the origin is kDefaultOriginY plus one pitch.
    mGridOriginY =
        h >= 8 ? (mHeight - kCellPitch * h) / 2 + 24 : kDefaultOriginY - kCellPitch * std::max(h - 8, -1);
}

bool Board::HitTest(int px, int py, int& x, int& y) const
{
    int dx = px - mGridOriginX, dy = py - mGridOriginY;
    // Negative offsets are rejected before dividing, because integer division rounds toward zero
    // and would put them in cell 0.
    if (dx < 0 || dy < 0) return false;
    int cx = dx / kCellPitch, cy = dy / kCellPitch;
    if (cx >= Width() || cy >= Height()) return false;
    // A point in the gap past a cell's width or height hits nothing. A remainder exactly equal to
    // kCellWidth or kCellHeight still counts as inside.
    if (dx % kCellPitch > kCellWidth || dy % kCellPitch > kCellHeight) return false;
    x = cx;
    y = cy;
    return true;
}

void Board::FloatCentredText(const std::string& text, int yOffset, float phase)
{
    // yOffset moves the text up from the widget's centre.
    mFloatingTexts.push_back({mWidth / 2, mHeight / 2 - yOffset, phase, text, false});
}

} // namespace Kavo
