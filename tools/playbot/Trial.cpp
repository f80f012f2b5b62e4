/*
 * Runs automated play trials of the game engine under a simulated clock. A thread-local
 * microsecond counter serves as game time through TrialClock, and Table bundles the engine, the
 * player and the pace of play. Table plays a level move by move, and between moves it advances the
 * engine in 10 ms steps until the pace is used up or the game ends. Each PlayLevel and PlayGame
 * call builds a fresh Table, which resets the calling thread's time, so RunJobs can spread trials
 * over threads without their game times mixing. Helpers derive the pace, seeded rules, the level
 * where a game ends, and rules loaded from XML.
 */
#include "tools/playbot/Trial.h"

#include "base/XMLParser.h"
#include "rules/GameRulesConfig.h"
#include "rules/RulesFlags.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace PlayBot
{

using namespace Kavo;

namespace
{

// Game time of the thread's trial, in microseconds. It starts far from 0, as the program's own
// clock does, so that the first growth check of a trial is due at once.
thread_local uint64_t tGameMicroseconds = 0;
// One hour, in microseconds.
constexpr uint64_t kStartMicroseconds = 3600ull * 1000 * 1000;

} // namespace

// Installs itself as the clock and keeps the clock it replaced; the destructor puts that one back,
// so nested TrialClocks must be destroyed in reverse order.
TrialClock::TrialClock() : mPrevious(platform::Clock::Install(this)) {}

TrialClock::~TrialClock()
{
    platform::Clock::Install(mPrevious);
}

uint32_t TrialClock::Ticks()
{
    // Milliseconds, truncated to 32 bits here; Counter returns the same value in 64 bits.
    return uint32_t(tGameMicroseconds / 1000);
}

uint64_t TrialClock::Counter()
{
    return tGameMicroseconds / 1000;
}

void TrialClock::Start()
{
    // Resets only the calling thread's game time.
    tGameMicroseconds = kStartMicroseconds;
}

void TrialClock::Advance(uint32_t ms)
{
    tGameMicroseconds += uint64_t(ms) * 1000;
}

const char* EndName(End end)
{
    switch (end)
    {
    case End::Won:
        return "won";
    case End::OutOfTime:
        return "out of time";
    case End::Lost:
        return "lost";
    case End::Stuck:
        return "stuck";
    case End::MoveCap:
        return "move limit";
    }
    // Reached only for values outside the listed ends.
    return "?";
}

namespace
{

// One trial: the engine, the player and the game time, turn by turn.
class Table
{
public:
    // The player's seed is the trial seed mixed with a constant, so its random stream differs from
    // the rules' stream. A positive pace option overrides the mode's default pace.
    Table(const GameRulesConfig& rules, uint32_t seed, const PlayerOptions& options)
        : mPlayer(options, seed ^ 0x5bd1e995u),
          mPace(options.pace > 0 ? options.pace : ModePace(rules, options.style))
    {
        // The clock is reset before the rules are set, so any time read during setup sees the
        // start value.
        TrialClock::Start();
        mEngine.SetRules(SeededRules(rules, seed));
    }

    Engine& Board() { return mEngine; }

    // Plays the current level until it ends or moveCap moves were made.
    LevelTrial PlayLevel(int moveCap)
    {
        LevelTrial t;
        t.level = mEngine.level;
        // Records whether the board was stuck before any move. The stuck check inside the loop
        // runs on the first pass only in that case.
        t.startStuck = Stuck();
        for (bool first = true;; first = false)
        {
            if (!first || t.startStuck)
            {
                if (Stuck())
                {
                    // becameStuck counts only stuckness that follows a move, not a board that
                    // starts stuck.
                    t.becameStuck = t.becameStuck || !first;
                    if (!mEngine.CanScramble()) return Finish(t, End::Stuck);
                    // Scrambles count against the move cap together with moves: with moveCap 50,
                    // 48 moves and 2 scrambles end the level as MoveCap.
                    if (t.moves + t.scrambles >= moveCap) return Finish(t, End::MoveCap);
                    mEngine.Scramble();
                    t.scrambles += 1;
                    // A false result means Finish has already been called, so t is returned as it
                    // is.
                    if (!PassTime(t)) return t;
                    continue;
                }
            }
            if (t.moves >= moveCap) return Finish(t, End::MoveCap);
            Click c;
            // A player that finds no move ends the level as Stuck, on any level type.
            if (!mPlayer.Choose(mEngine, c)) return Finish(t, End::Stuck);
            MatchGroupList groups;
            int ox, oy;
            mEngine.ResolveMove(c.type, c.x, c.y, ox, oy, groups);
            t.moves += 1;
            // Special wins and losses are checked before ordinary level completion.
            if (GameEnds(t)) return t;
            if (mEngine.IsLevelOver(false)) return Finish(t, End::Won);
            if (!PassTime(t)) return t;
        }
    }

private:
    // Only levels whose main move type is a slide can count as stuck here.
    bool Stuck() const { return IsSlide(mEngine.LevelConfig().MainMoveType) && mEngine.IsStuck(); }

    LevelTrial& Finish(LevelTrial& t, End end)
    {
        t.end = end;
        t.score = mEngine.score;
        return t;
    }

    // Ends the trial as the board screen ends the game on a special win or loss; true when it ended.
    bool GameEnds(LevelTrial& t)
    {
        if (mEngine.IsSpecialLoss())
        {
            Finish(t, End::Lost);
            return true;
        }
        if (!mEngine.IsSpecialWin()) return false;
        // A special win that also completes the level adds the completion bonus to the score
        // before it is recorded.
        if (mEngine.IsLevelOver(true) && mEngine.LevelCompletionBonus() != 0)
            mEngine.SetScore(mEngine.score + mEngine.LevelCompletionBonus());
        Finish(t, End::Won);
        return true;
    }

    // The player's pace of game time after a move; false when the game ended meanwhile.
    bool PassTime(LevelTrial& t)
    {
        const int flags = mEngine.LevelConfig().GeneralConfigFlags;
        // Converts the pace in seconds into 10 ms engine updates, at least one: pace 1.5 gives 150
        // updates, or 1.5 s of game time.
        const int updates = std::max(1, int(std::lround(mPace * 100)));
        for (int u = 0; u < updates; ++u)
        {
            mEngine.TimeStep();
            t.seconds += 0.01;
            if (flags & gcfGrowBlackHolesInRealtime) mEngine.AdvanceBlackHoleTimers(0.01f);
            TrialClock::Advance(10);
            if (flags & gcfCheckForNewBlackHolesInRealtime) mEngine.CheckForNewBlackHoles();
            // When time runs out, a positive after-game score requirement that the score meets
            // counts as a win; any other case is out of time.
            if (mEngine.timeLeft <= 0.0f)
            {
                const int needed = mEngine.rules.nWinningScoreRequirementAfterGame;
                Finish(t, needed >= 1 && mEngine.score >= needed ? End::Won : End::OutOfTime);
                return false;
            }
            if (GameEnds(t)) return false;
        }
        return true;
    }

    Engine mEngine;
    Player mPlayer;
    double mPace;
};

} // namespace

double ModePace(const GameRulesConfig& rules, Style style)
{
    // Speedblitz played in any style other than Greedy gets 1 s per move; every other case gets
    // 1.5 s.
    return rules.GameMode == kGameModeSpeedblitz && style != Style::Greedy ? 1.0 : 1.5;
}

GameRulesConfig SeededRules(const GameRulesConfig& rules, uint32_t seed)
{
    GameRulesConfig seeded = rules;
    // Seeds a copy, so the caller's rules keep their own random state.
    seeded.Random().Seed(seed);
    return seeded;
}

bool StartsStuck(const GameRulesConfig& rules, int level, uint32_t seed)
{
    Engine engine;
    engine.SetRules(SeededRules(rules, seed));
    engine.ResetForLevel(level, true);
    // A level starts stuck when a slide level is stuck or when no click move exists.
    return (IsSlide(engine.LevelConfig().MainMoveType) && engine.IsStuck()) || !AnyClickMoves(engine);
}

LevelTrial PlayLevel(const GameRulesConfig& rules, int level, uint32_t seed, const PlayerOptions& options,
                     int moveCap)
{
    Table table(rules, seed, options);
    table.Board().ResetForLevel(level, true);
    return table.PlayLevel(moveCap);
}

GameTrial PlayGame(const GameRulesConfig& rules, uint32_t seed, const PlayerOptions& options, int moveCap)
{
    Table table(rules, seed, options);
    Engine& e = table.Board();
    e.ResetForLevel(1, true);
    GameTrial game;
    const int end = EndLevel(rules);
    for (;;)
    {
        LevelTrial t = table.PlayLevel(moveCap);
        game.levels.push_back(t);
        game.moves += t.moves;
        game.seconds += t.seconds;
        // The game score is the last played level's recorded score.
        game.score = t.score;
        // The game stops on any level that is not won, on a special win, or when the next level
        // would reach the end level. With end 10, winning level 9 stops the game.
        const bool gameOver = t.end != End::Won || e.IsSpecialWin() || e.level + 1 >= end;
        if (gameOver)
        {
            game.end = t.end;
            return game;
        }
        e.AdvanceToNextLevel();
    }
}

void RunJobs(int count, int threads, const std::function<void(int)>& job)
{
    std::atomic<int> next{0};
    auto work = [&]
    {
        // Each worker takes the next index atomically, so every index from 0 to count-1 runs
        // exactly once.
        for (int i = next++; i < count; i = next++)
            job(i);
    };
    std::vector<std::thread> pool;
    // The calling thread is one of the workers, so threads of 1 or less runs every job on the
    // caller.
    for (int t = 1; t < std::max(1, threads); ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

int EndLevel(const GameRulesConfig& rules)
{
    int end = GameRulesConfig::kLevelRecords;
    // The end is the smallest positive level requirement, capped at kLevelRecords.
    for (int requirement : {rules.nWinningLevelRequirement, rules.nLosingLevelRequirement})
        if (requirement > 0) end = std::min(end, requirement);
    return end;
}

bool LoadRules(const std::string& path, GameRulesConfig& rules)
{
    XMLParser parser;
    // Opening, loading and a parser that reports a failure each make the load fail.
    return parser.OpenFile(path) && rules.LoadFromFile(parser) && !parser.HasFailed();
}

} // namespace PlayBot
