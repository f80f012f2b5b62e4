/*
 * Turns mouse, keyboard and cursor-device input into board moves and pauses. A click picks the
 * square under the pointer and resolves the level's main or alternate move type; when that type is
 * a slide, dragging keeps resolving slides until a button is released. Typed keys are matched
 * against three fixed words. Once one is typed whole during open play, it ends the level, fills
 * the clock or speeds up animations. Mouse-down, drag and typed keys mark the board's changes as
 * they return, through a scope guard.
 */
#include "puzzle/Board.h"

#include "platform/files/AsciiCase.h"
#include "puzzle/BoardHost.h"
#include "puzzle/TutorialRow.h"
#include "rules/GameRulesConfig.h"
#include "rules/RulesFlags.h"
#include "widgets/MouseButton.h"

#include <algorithm>
#include <cstdlib>

namespace Kavo
{

namespace
{

constexpr int kSpaceKey = 32;
constexpr int kEscapeKey = 27;
constexpr const char* kFinishLevelWord = "quillbend";
constexpr const char* kFillTimeWord = "frostlamp";
constexpr const char* kFastWord = "pebbleshine";

// Whether text is word's beginning (or all of it), without regard to case.
bool IsPrefixOf(const std::string& text, const std::string& word)
{
    // Longer text can never be a prefix. Only the typed text is lowered, so a word matches only
    // when it is written in lowercase.
    if (text.size() > word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (platform::AsciiLower(text[i]) != word[i]) return false;
    return true;
}

// The frame after the player's input may come before the next update: what the input changed
// is marked when it has been handled.
struct MarkChangesAfter
{
    Board* board;
    ~MarkChangesAfter() { board->MarkChanges(); }
};

} // namespace

void Board::MouseDown(int x, int y, int clickCount)
{
    MarkChangesAfter marks{this};
    // The sign is dropped for this test; ButtonOfClick still receives the signed count.
    int count = std::abs(clickCount);
    bool leftOrRight = count == 1 || count == 2;
    // A click on a paused board only unpauses it and plays no move.
    if (leftOrRight && mPaused)
    {
        Unpause(std::string());
        return;
    }
    if (GetPlayState() != kPlayOpen || mGameOver) return;
    int step = CurrentTutorialStep();
    // A tutorial row with text that continues on click is advanced by any click in open play, even
    // one outside the grid.
    if (step >= 0 && TutorialRowAt(step).textId != 0 && TutorialRowAt(step).clickContinues) AdvanceTutorial();
    int squareX, squareY;
    if (!leftOrRight || !HitTest(x, y, squareX, squareY)) return;
    const LevelSpecificConfig& config = LevelConfig();
    int moveType = ButtonOfClick(clickCount) == kRightButton ? config.AlternateMoveType : config.MainMoveType;
    MatchGroupList groups;
    int outX, outY;
    // An illegal move is only logged.
    if (!ResolveMove(moveType, squareX, squareY, outX, outY, groups)) LogBoardEvent("Illegal Move");
    // The drag flag is set even when the first move was illegal, so dragging can still slide from
    // later squares.
    if (moveType == mtSlide) mSlideDrag = true;
}

void Board::MouseDrag(int x, int y)
{
    MarkChangesAfter marks{this};
    if (!mSlideDrag || mPaused || GetPlayState() != kPlayOpen || mGameOver) return;
    int squareX, squareY;
    if (!HitTest(x, y, squareX, squareY)) return;
    MatchGroupList groups;
    int outX, outY;
    ResolveMove(mtSlide, squareX, squareY, outX, outY, groups);
}

void Board::MouseUp(int x, int y, int clickCount)
{
    (void)x;
    (void)y;
    (void)clickCount;
    // Any button's release ends the slide drag.
    mSlideDrag = false;
}

void Board::KeyDown(int keyCode)
{
    // Space and Escape toggle the pause and never reach the typed text.
    if (keyCode == kSpaceKey || keyCode == kEscapeKey)
    {
        if (mPaused)
            Unpause(std::string());
        else
            Pause(std::string());
        MarkDirty();
        return;
    }
    MarkChangesAfter marks{this};
    TypeKey(keyCode);
}

void Board::TypeKey(int keyCode)
{
    std::string key(1, char(keyCode));
    mTypedText += key;
    // The finishing word is offered only when the level has a winning requirement, and the time
    // word only outside the weekly challenge.
    const bool finishWord = rules.nWinningLevelRequirement > 0;
    const bool fillWord = rules.GameMode != kGameModeWeeklyChallenge;
    const char* words[3] = {finishWord ? kFinishLevelWord : nullptr, fillWord ? kFillTimeWord : nullptr,
                            kFastWord};
    const char* match = nullptr;
    for (const char* word : words)
        if (word != nullptr && IsPrefixOf(mTypedText, word))
        {
            match = word;
            break;
        }
    // When no offered word starts with the text, it restarts from the last key alone, so the key
    // that broke one word can begin another. For example, "qf" fails and leaves "f", which can go
    // on to "frostlamp".
    if (match == nullptr)
    {
        mTypedText = key;
        return;
    }
    // A whole word typed outside open play is kept but not acted on; the next key makes it too
    // long and resets it.
    if (mTypedText.size() != std::string(match).size() || GetPlayState() != kPlayOpen) return;
    mTypedText.clear();
    // Comparing pointers works because match always points to one of the three constants.
    if (match == kFinishLevelWord)
    {
        levelComplete = true;
        mMoveSettled = true;
        SetScore(0);
    }
    else if (match == kFillTimeWord)
    {
        SetScore(0);
        SetTimeLeft(1e9f);
    }
    else
    {
        mFastAnimations = true;
    }
}

void Board::PollCursorDevice()
{
    int dirX = 0, dirY = 0, buttons = 0;
    if (!GetBoardHost().ReadCursorDevice(dirX, dirY, buttons)) return;
    // Any direction moves the cursor by at most one cell per poll, however large the device's
    // value.
    auto step = [](int direction) { return direction > 0 ? 1 : direction < 0 ? -1 : 0; };
    // The max with 0 keeps the clamp range valid on an empty board.
    mCellCursorX = std::clamp(mCellCursorX + step(dirX), 0, std::max(Width() - 1, 0));
    mCellCursorY = std::clamp(mCellCursorY + step(dirY), 0, std::max(Height() - 1, 0));
    const LevelSpecificConfig& config = LevelConfig();
    MatchGroupList groups;
    int outX, outY;
    // Bit 1 plays the main move and bit 2 the alternate; both run when both bits are set.
    if (buttons & 1) ResolveMove(config.MainMoveType, mCellCursorX, mCellCursorY, outX, outY, groups);
    if (buttons & 2) ResolveMove(config.AlternateMoveType, mCellCursorX, mCellCursorY, outX, outY, groups);
}

int Board::CurrentTutorialStep()
{
    // The tutorial applies only on level 1 with the tutorial flag set; a step outside 0 to
    // kTutorialRows - 1 means none.
    if (level == 1 && (LevelConfig().GeneralConfigFlags & gcfDoInteractiveTutorial) && mTutorialStep >= 0 &&
        mTutorialStep < kTutorialRows)
        return mTutorialStep;
    return -1;
}

void Board::AdvanceTutorial()
{
    const bool timed = (LevelConfig().GeneralConfigFlags & gcfElapseRealTime) != 0;
    // Skips rows meant only for the other timing mode. It can leave mTutorialStep at
    // kTutorialRows, which CurrentTutorialStep treats as finished.
    for (++mTutorialStep; mTutorialStep < kTutorialRows; ++mTutorialStep)
    {
        const TutorialRow& row = TutorialRowAt(mTutorialStep);
        if (!(row.untimedOnly && timed) && !(row.timedOnly && !timed)) break;
    }
}

} // namespace Kavo
