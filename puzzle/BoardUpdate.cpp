/*
 * Drives the board through time. Update runs once per tick and handles popups, the level's start
 * and finish, running out of time, wins, losses and the end-of-game sequence; UpdateF advances
 * animations and effects by a fractional step. In UpdateF, slides move first, and only when none
 * remain do explosions step, then the level-start or level-finish progress, and then a settled
 * move on a finished level starts the finishing sequence. UpdateF records in mMoveSettled whether
 * explosions stepped, so finishing begins on the frame after the last explosion step. Both do
 * nothing while the board is paused.
 */
#include "puzzle/Board.h"

#include "base/Logger.h"
#include "base/Random.h"
#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "graphics/Font.h"
#include "puzzle/BoardHintBox.h"
#include "puzzle/BoardHost.h"
#include "puzzle/BoardPopup.h"
#include "puzzle/BoardQuickMessage.h"
#include "puzzle/BoardTextOverlay.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "puzzle/WantRetryPrompt.h"
#include "rules/GameRulesConfig.h"
#include "rules/Pieces.h"
#include "rules/RulesFlags.h"
#include "widgets/ButtonWidget.h"

#include <algorithm>

namespace Kavo
{

namespace
{

constexpr float kFastAnimationSpeed = 5.0f;
// Finishing progress at which the board moves on, or queues the end story.
constexpr float kFinishedProgress = 1.8f;
constexpr int kRetryPromptUpdate = 100;
// Game-over update counts: the retry prompt is considered at count 100, and the level-over report
// runs from count 150 on.
constexpr int kLevelOverUpdate = 149;
constexpr int kMinExplosionDelay = 20;
constexpr int kCheckpointLevels[] = {2, 5, 8, 10, 13, 15, 18, 21, 24, 27, 30};

// A random share 0 to 1 in steps of 0.00001 (effects only: the global generator).
float RandomShare()
{
    // For example, a Rand() result of 123456 gives 23456 * 0.00001 = 0.23456; the result is always
    // below 1.
    return float(Rand() % 100000) * 0.00001f;
}

} // namespace

float Board::AnimationSpeed() const
{
    // The fast-animation switch replaces the level's modifier entirely.
    return mFastAnimations ? kFastAnimationSpeed : LevelConfig().fAnimationMod;
}

void Board::Update()
{
    Widget::Update();
    if (mPaused) return;
    const LevelSpecificConfig& config = LevelConfig();

    // A meter star is added on odd updates, or on every update when the shown fill lags the target
    // by more than 0.06, and only in 3D drawing with the remaining-pieces display on.
    if (mShownCompletion < mTargetCompletion &&
        (mUpdatesSinceStart % 2 == 1 || mTargetCompletion - mShownCompletion > 0.06f) &&
        (config.GeneralConfigFlags & gcfDisplayPiecesRemaining) && Is3DDrawing())
    {
        MeterStar star;
        star.xOffset = float(Lerp(-6.0, 12.0, RandomShare()));
        star.speed = float(Lerp(1.0, 50.0, RandomShare()));
        star.position = mShownCompletion;
        mMeterStars.push_back(star);
    }
    // A popup without kBoardGoesOn stops the starfield here and, in UpdateF, all animation.
    bool popupStopsBoard =
        mCurrentPopup != nullptr && !(mCurrentPopup->GetShowFlags() & BoardPopup::kBoardGoesOn);
    if (mUpdatesSinceStart % 2 == 1 && !popupStopsBoard) SpawnStar(mStars, this);

    bool skipToEnd = false;
    if (!mGameOver)
    {
        // At counter values 25, 75, 125 and so on, the supernova sound plays if any square carries
        // the supernova flag.
        if (mUpdateCounter % 50 == 25 && (config.GeneralConfigFlags & gcfEarnNoPointsWhileSupernovasPresent))
        {
            bool supernova = false;
            for (int y = 0; y < Height() && !supernova; ++y)
                for (int x = 0; x < Width() && !supernova; ++x)
                    supernova = (Square(x, y).piece & PieceSupernovaFlag) != 0;
            if (supernova) PlaySound(SOUND_SUPERNOVA);
        }
        // ShowNextPopup's result skips the rest of this update's play logic.
        skipToEnd = ShowNextPopup();
    }
    if (!mGameOver && !skipToEnd)
    {
        if (mCursorDeviceOn && mUpdateCounter % 10 == 0) PollCursorDevice();
        if (mLevelStartEffect && mLevelStartProgress > 1.0f)
        {
            // Once the start effect's progress passes 1, the challenge's startup message is
            // queued, but only on the game's first level.
            if (!rules.sStartupMessage.empty() && level == mStartLevel)
                QueuePopup(new BoardQuickMessage(this, kMessagePopup, rules.sNameOfChallenge,
                                                 rules.sStartupMessage));
            mLevelStartEffect = false;
        }
        if (mLevelFinishing)
        {
            // The checkpoint notice runs while the finishing progress is still exactly 0, before
            // UpdateF has advanced it.
            if (mLevelFinishingProgress == 0.0f) CheckpointNotice();
            if (mLevelFinishingProgress >= kFinishedProgress)
            {
                // With an end story, only the overlay is queued here, and mLevelFinishing stays
                // set.
                if (!LevelConfig().sEndLevelStoryText.empty())
                {
                    QueuePopup(new BoardTextOverlay(this, kEndStoryPopup, LevelConfig().sEndLevelStoryText,
                                                    mBackground, true));
                }
                else
                {
                    mLevelFinishing = false;
                    AdvanceToNextLevel();
                }
            }
        }
        if (!mLevelStartEffect && !mLevelFinishing)
        {
            // Game time and the clock run only between the level's start and finish effects.
            TimeStep();
            const int flags = LevelConfig().GeneralConfigFlags;
            if (GetPlayState() == kPlayOpen)
            {
                if (flags & gcfGrowBlackHolesInRealtime) AdvanceBlackHoleTimers(0.01f);
                // New black holes are checked for only while no popup is queued.
                if ((flags & gcfCheckForNewBlackHolesInRealtime) && mPopupQueue.empty())
                    CheckForNewBlackHoles();
            }
            if (timeLeft > 0.0f)
            {
                float maxTime = LevelConfig().fMaxTimeLeft;
                // The tick-tock plays every 100 updates once timeLeft / fMaxTimeLeft is at or
                // below fWarningBellStartTimePercent; for example, 30 left of 100 gives 0.3.
                if (mUpdateCounter % 100 == 0 && maxTime > 0.0f &&
                    timeLeft / maxTime <= LevelConfig().fWarningBellStartTimePercent)
                    PlaySound(SOUND_TICKTOCK);
            }
            else if (rules.nWinningScoreRequirementAfterGame >= 1 &&
                     score >= rules.nWinningScoreRequirementAfterGame)
            {
                EndLevel("ran out of time, but had minimum score for a win", true);
            }
            else
            {
                EndLevel("ran out of time", false);
            }
        }
        const BoardPlayState state = GetPlayState();
        // The special loss is checked first and only in open play; a special win also counts at
        // the level's end state.
        if (state == kPlayOpen && !mGameOver && IsSpecialLoss())
        {
            EndLevel("special loss-condition met", false);
        }
        else if ((state == kPlayOpen || state == kPlayLevelEnd) && !mGameOver && IsSpecialWin())
        {
            int bonus = LevelCompletionBonus();
            // The completion bonus is added and floated only when IsLevelOver(true) also holds and
            // the bonus is nonzero.
            if (IsLevelOver(true) && bonus != 0)
            {
                SetScore(score + bonus);
                FloatCentredText(StringTable::GetString(kTextPoints, std::to_string(bonus)));
            }
            EndLevel("special win-objective completed", true);
        }
    }
    // The game-over count runs only while no popup is current, so a shown prompt holds it.
    if (mGameOver && mCurrentPopup == nullptr)
    {
        ++mGameOverCounter;
        // At exactly count 100, a lost level whose rules ask for it queues the retry prompt. The
        // report follows from count 150 on and repeats each update, but ReportLevelOver acts only
        // once.
        if (mGameOverCounter == kRetryPromptUpdate &&
            (LevelConfig().GeneralConfigFlags & gcfShowRetryBoxWhenGameEnds) && !mLevelWon)
            QueuePopup(new WantRetryPrompt(this, kRetryPopup));
        else if (mGameOverCounter > kLevelOverUpdate)
            ReportLevelOver();
    }

    // The buttons follow the play state (they hide while the level starts or ends).
    if (const BoardPlayState state = GetPlayState(); state != mShownPlayState)
    {
        mShownPlayState = state;
        UpdateScrambleButton();
    }
    ++mUpdateCounter;
    ++mUpdatesSinceStart;
    // The fade-in sound plays once, on the second update, and only for a cross-faded background
    // with no popup.
    if (mUpdatesSinceStart == 2 && mCurrentPopup == nullptr && mBackgroundCrossFade) PlaySound(SOUND_FADEIN);
    // The previous background is freed once the cross-fade's updates have passed.
    if (mUpdatesSinceStart > kCrossFadeUpdates)
    {
        DeletePreviousBackground();
    }
    MarkChanges();
}

void Board::ReportLevelOver()
{
    // Once per end of a game: the host may leave the board where it is.
    if (mLevelOverReported) return;
    // ResumeFromSaveFile clears the flag again.
    mLevelOverReported = true;
    GetBoardHost().LevelOver(rules.GameMode, rules.sChallengeModeID, score, level, int(mGameStartTime),
                             mRetryRequested);
}

void Board::UpdateF(float fraction)
{
    if (mPaused) return;
    // A board-stopping popup freezes the meter and every animation.
    if (mCurrentPopup != nullptr && !(mCurrentPopup->GetShowFlags() & BoardPopup::kBoardGoesOn)) return;

    mTargetCompletion = CompletionFraction();
    if (mShownCompletion < mTargetCompletion)
        mShownCompletion = std::min(mShownCompletion + fraction / 500.0f, mTargetCompletion);

    for (MeterStar& star : mMeterStars)
        star.phase += fraction * 0.01f;
    // A star is dropped once its phase passes 1, that is, after a total fraction of about 100.
    std::erase_if(mMeterStars, [](const MeterStar& star) { return star.phase > 1.0f; });
    UpdateStarField(mStars, fraction, this);

    const float speed = AnimationSpeed();
    for (BoardAnimation& slide : mSlideAnimations)
        slide.progress += speed * 0.1f * fraction;

    bool explosionsRan = false;
    if (mSlideAnimations.empty())
    {
        if (!mExplosionAnimations.empty())
        {
            for (size_t i = 0; i < mExplosionAnimations.size(); ++i)
                StepAnimations(mExplosionAnimations[i], fraction);
            explosionsRan = true;
        }
        else if (mLevelStartEffect)
        {
            // With a cross-fade, the start effect waits until the fade's updates are over; the
            // level-up sound plays once, when the effect first moves.
            if (!mBackgroundCrossFade || mUpdatesSinceStart >= kCrossFadeUpdates + 1)
            {
                if (!mLevelStartSoundPlayed)
                {
                    mLevelStartSoundPlayed = true;
                    PlaySound(SOUND_LEVELUP);
                }
                // 3D drawing runs the start effect more slowly, 0.013 against 0.025 per unit.
                mLevelStartProgress += fraction * (Is3DDrawing() ? 0.013f : 0.025f);
            }
        }
        else if (mLevelFinishing)
        {
            mLevelFinishingProgress += fraction * (Is3DDrawing() ? 0.015f : 0.025f);
        }
        else if (mMoveSettled && IsLevelOver(false) && !mGameOver)
        {
            mLevelFinishingProgress = 0.0f;
            mLevelFinishing = true;
            PlaySound(SOUND_LEVELFINISHED);
        }
    }
    // True only on frames where explosions stepped, so the finishing check above sees the previous
    // frame's value.
    mMoveSettled = explosionsRan;

    for (FloatingText& text : mFloatingTexts)
        text.phase += fraction * 0.008f;
    MarkChanges();
}

void Board::StepAnimations(BoardAnimation& animation, float fraction)
{
    if (animation.delay > 0.0f)
    {
        animation.delay -= fraction;
        if (animation.delay >= 0.0f) return;
        // The part of the step that overshot the delay is spent on progress: a delay of 2 with
        // fraction 5 leaves 3.
        fraction = -animation.delay;
        animation.delay = 0.0f;
    }
    if (fraction <= 0.0f) return;
    // The label floats up once, when the explosion first moves, centred across its cell with the
    // font's height centred down it.
    if (animation.progress == 0.0f && !animation.label.empty())
    {
        int height = FONT_FLOATYNUMBER != nullptr ? FONT_FLOATYNUMBER->GetHeight() : 0;
        mFloatingTexts.push_back({mGridOriginX + kCellPitch * animation.fromX + kCellWidth / 2,
                                  mGridOriginY + kCellPitch * animation.fromY + (kCellHeight - height) / 2,
                                  0.0f, animation.label, true});
    }
    // A blank piece's explosion finishes at once.
    if (animation.piece == PieceBlank)
        animation.progress = 1.0f;
    else
        animation.progress += AnimationSpeed() * 0.035f * fraction;
}

void Board::AddExplosionAnimation(int x, int y, int maskValue)
{
    static constexpr int kDelays[] = {15, 30, 39, 48, 57};
    // Masks 1 to 5 use the table, 6 and below zero give 66, and each step above 6 adds 9 (mask 8
    // gives 84). The floor of 20 below then makes mask 1 wait 20 rather than 15.
    int delay = maskValue >= 1 && maskValue <= 5 ? kDelays[maskValue - 1]
                : maskValue > 6                  ? 66 + 9 * (maskValue - 6)
                                                 : 66;
    BoardSquareInfo& square = Square(x, y);
    square.boardFlagB = true;
    BoardAnimation explosion;
    explosion.fromX = x;
    explosion.fromY = y;
    explosion.delay = float(std::max(delay, kMinExplosionDelay));
    explosion.shownPiece = square.explodedPiece;
    explosion.piece = square.piece;
    if (square.pointsLabel != 0)
    {
        explosion.label = StringTable::GetString(kTextPoints, std::to_string(square.pointsLabel));
        // The points are cleared from the square once they are on the explosion's label.
        square.pointsLabel = 0;
    }
    mExplosionAnimations.push_back(explosion);
}

void Board::CheckpointNotice()
{
    // Only the listed checkpoint levels show the notice.
    if (std::find(std::begin(kCheckpointLevels), std::end(kCheckpointLevels), level) ==
        std::end(kCheckpointLevels))
        return;
    FloatCentredText(StringTable::GetString(kTextCheckpoint), 0, 0.1f);
    // The checkpoint hint is queued only at level 2, and only when it isn't disabled or already
    // queued.
    if (level == 2 && !(GetBoardHost().GetDisabledHints() & hintCheckpoint) && !mCheckpointHintQueued)
    {
        mCheckpointHintQueued = true;
        QueueHintBox(hintCheckpoint);
    }
}

void Board::EndLevel(const std::string& reason, bool win)
{
    // Every end is logged twice with the same reason: once as a win or fail, and once as
    // completed.
    LogBoardEvent(win ? "win" : "fail", reason);
    LogBoardEvent("completed", reason);
    mGameOver = true;
    if (!win)
    {
        if (!rules.sLoseMessage.empty()) FloatCentredText(rules.sLoseMessage);
        PlaySound(SOUND_GAMEOVER);
    }
    else
    {
        mLevelWon = true;
        if (!rules.sWinMessage.empty())
            FloatCentredText(rules.sWinMessage, IsLevelOver(true) && LevelCompletionBonus() != 0 ? 65 : 0);
        PlaySound(SOUND_YOUWIN);
        const std::string& story = LevelConfig().sEndLevelStoryText;
        if (!story.empty()) QueuePopup(new BoardTextOverlay(this, kEndStoryPopup, story, mBackground, true));
        BoardHost& host = GetBoardHost();
        int flags = host.GetGuiFlags();
        // Only the untimed and timed modes record a first win; the host flag lets the
        // congratulation show once per mode.
        int bit = rules.GameMode == kGameModeUntimed ? kGuiFlagUntimedWon
                  : rules.GameMode == kGameModeTimed ? kGuiFlagTimedWon
                                                     : 0;
        if (bit != 0 && !(flags & bit))
        {
            host.SetGuiFlags(flags | bit);
            QueuePopup(new BoardQuickMessage(this, kMessagePopup, StringTable::GetString(kTextWellDone),
                                             StringTable::GetString(rules.GameMode == kGameModeUntimed
                                                                        ? kTextUntimedBeaten
                                                                        : kTextTimedBeaten)));
        }
    }
    // The main menu button is taken off its parent, if it has one, at every end.
    if (mMainMenuButton->mParent != nullptr) mMainMenuButton->mParent->RemoveWidget(mMainMenuButton);
    MarkDirty();
}

} // namespace Kavo
