/*
 * Keeps one game mode's rules: the rules-wide values, a record per level, defaults, level lookup,
 * piece drawing and the saved-game layout. Every level-dependent query goes through
 * GetLevelConfig, which clamps the level into records 1 to 41, so callers may pass any level. New
 * pieces come from the record's own generator, and Serialize stores and restores that generator's
 * words so that a reloaded game keeps drawing the same sequence. Reading and writing share
 * SerializeFields, so both use one field order. Reading fills a copy that replaces the record only
 * on success.
 */
#include "rules/GameRulesConfig.h"

#include "base/Serializer.h"
#include "base/StringUtils.h"
#include "base/TextHelpers.h"
#include "rules/Pieces.h"

#include <algorithm>
#include <ctime>

namespace Kavo
{

// Maps a ratio index to a piece code. Indices 0 to 9 give 1 to 10, and 10 to 13 give the four
// special pieces. Indices 14 to 23 give the supernova flag joined with 1 to 10, so index 16 gives
// PieceSupernovaFlag | 3. Any other index, including a negative one, gives PieceNone.
int PieceFromRatioIndex(int index)
{
    if (index >= 0 && index <= 9) return index + 1;
    switch (index)
    {
    case 10:
        return PieceBlackHole;
    case 11:
        return PieceWild;
    case 12:
        return PieceWall;
    case 13:
        return PieceGap;
    default:
        break;
    }
    if (index >= 14 && index <= 23) return PieceSupernovaFlag | (index - 13);
    return PieceNone;
}

GameRulesConfig::GameRulesConfig() : mRandom(uint32_t(std::time(nullptr)))
{
    SetDefaults();
}

void GameRulesConfig::SetDefaults()
{
    GameMode = kGameModeUntimed;
    sChallengeModeID.clear();
    nWidth = 7;
    nHeight = 8;
    SpecialButtonFlags = 0;
    nWinningScoreRequirementAfterGame = 0;
    nWinningLevelRequirement = 0;
    nWinningGroupSizeRequirement = 0;
    nWinningLongChainLength = 0;
    nWinningSimultaneousGroupClearRequirement = 0;
    nLosingLevelRequirement = 0;
    nLosingMinGroupSizeRequirement = 0;
    fMinTimeBetweenBlackHoleGrowChecks = 1.0f;
    nStartingScore = 0;
    fScoreLossPerSecond = 0.0f;
    nScrambleButtonUsesPerLevel = 0;
    nScrambleButtonPointCostPerUse = 0;
    fScrambleButtonEnergyCostPerUse = 0.0f;
    DestroyMembers();
    nNextMedalTarget = 0;
    RandomSeed = 0;
    // Covers all 41 records, including record 41, which the rules file never writes. Level n's
    // background defaults to n, so level 7 shows background 7.
    for (int n = 1; n <= kLevelRecords; ++n)
    {
        levels[n - 1].SetDefaults();
        levels[n - 1].nBackgroundID = n;
    }
}

void GameRulesConfig::DestroyMembers()
{
    sChallengeModeID.clear();
    sNameOfChallenge.clear();
    sWinMessage.clear();
    sLoseMessage.clear();
    sStartupMessage.clear();
    for (int n = 1; n <= 10; ++n)
        DisplayLine(n)->clear();
    sNextMedalName.clear();
    for (LevelSpecificConfig& level : levels)
    {
        level.sStartLevelStoryText.clear();
        level.sEndLevelStoryText.clear();
        level.sLevelLayout.clear();
        level.sTileLayout.clear();
    }
}

std::string* GameRulesConfig::DisplayLine(int n)
{
    std::string* lines[10] = {&sDisplayLine1, &sDisplayLine2, &sDisplayLine3, &sDisplayLine4,
                              &sDisplayLine5, &sDisplayLine6, &sDisplayLine7, &sDisplayLine8,
                              &sDisplayLine9, &sDisplayLine10};
    // Returns nullptr outside 1..10. Every loop in these files passes only 1 to 10 and
    // dereferences the result.
    return n >= 1 && n <= 10 ? lines[n - 1] : nullptr;
}

LevelSpecificConfig& GameRulesConfig::GetLevelConfig(int level)
{
    // Clamping makes any level valid. Level 0 or -3 reads record 1, and level 55 reads record 41
    // (levels[40]).
    return levels[std::clamp(level, 1, kLevelRecords) - 1];
}

const LevelSpecificConfig& GameRulesConfig::GetLevelConfig(int level) const
{
    return levels[std::clamp(level, 1, kLevelRecords) - 1];
}

float GameRulesConfig::GetMaxTimeLeft(int level) const
{
    // From level 40 on, this reads record 41. So level 40's limit comes from record 41, while
    // GetLevelConfig(40) returns record 40; level 39 still uses record 39.
    return GetLevelConfig(level >= 40 ? kLevelRecords : level).fMaxTimeLeft;
}

float GameRulesConfig::ClampToMaxTimeLeft(float time, int level) const
{
    return std::min(time, GetMaxTimeLeft(level));
}

// Draws from the record's shared generator, so every call advances it. These are the draws whose
// state Serialize saves.
int GameRulesConfig::PickRandomPiece(int kindSet, int level)
{
    return GetLevelConfig(level).PickWeightedPiece(kindSet, mRandom);
}

int GameRulesConfig::CountWeightedPieceKinds(int level) const
{
    return GetLevelConfig(level).CountWeightedKinds();
}

std::string GameRulesConfig::GetModeKeyName() const
{
    return IsChallengeMode(GameMode) ? sChallengeModeID : std::string("Classic");
}

bool GameRulesConfig::Serialize(Serializer& serializer)
{
    if (!serializer.IsReading())
    {
        // Restarting the generator at the end of its block keeps the words and drops the
        // position, exactly as a reader will find it.
        std::string state = mRandom.SerializeState();
        mRandom.Seed(1);
        mRandom.SetStateFromString(state);
        return SerializeFields(serializer);
    }
    // The copy starts with every current value, including record 41 and the generator. *this
    // changes only after the whole read has succeeded.
    GameRulesConfig loaded(*this);
    if (!loaded.SerializeFields(serializer)) return false;
    *this = loaded;
    return true;
}

bool GameRulesConfig::SerializeFields(Serializer& s)
{
    s.SerializeInt(GameMode);
    s.SerializeString(sChallengeModeID);
    s.SerializeInt(nWidth);
    s.SerializeInt(nHeight);
    s.SerializeInt(SpecialButtonFlags);
    // Stores records 1 to 40 only, since n stops below 41. On reading, record 41 keeps what the
    // copy already held, which is the current record's.
    for (int n = 1; n < kLevelRecords; ++n)
        levels[n - 1].Serialize(s);
    s.SerializeInt(nWinningScoreRequirementAfterGame);
    s.SerializeInt(nWinningLevelRequirement);
    s.SerializeInt(nWinningGroupSizeRequirement);
    s.SerializeInt(nWinningLongChainLength);
    s.SerializeInt(nWinningSimultaneousGroupClearRequirement);
    s.SerializeInt(nLosingLevelRequirement);
    s.SerializeInt(nLosingMinGroupSizeRequirement);
    s.SerializeFloat(fMinTimeBetweenBlackHoleGrowChecks);
    s.SerializeInt(nStartingScore);
    s.SerializeFloat(fScoreLossPerSecond);
    s.SerializeInt(nScrambleButtonUsesPerLevel);
    s.SerializeInt(nScrambleButtonPointCostPerUse);
    s.SerializeFloat(fScrambleButtonEnergyCostPerUse);
    s.SerializeString(sNameOfChallenge);
    s.SerializeString(sWinMessage);
    s.SerializeString(sLoseMessage);
    s.SerializeString(sStartupMessage);
    for (int n = 1; n <= 10; ++n)
        s.SerializeString(*DisplayLine(n));
    s.SerializeString(sNextMedalName);
    s.SerializeInt(nNextMedalTarget);
    s.SerializeInt(RandomSeed);

    // Writing sends the generator's words. Reading starts from an empty string that
    // SerializeString fills.
    std::string state = s.IsReading() ? std::string() : mRandom.SerializeState();
    s.SerializeString(state);
    if (s.Failed()) return false;
    if (s.IsReading())
    {
        // These checks run only after every field has been read. Returning false here means
        // Serialize never copies the half-checked copy back.
        if (!HasValidBoardSize() || state.size() != MersenneTwister::kStateBytes) return false;
        mRandom.Seed(1); // the block position: the next number starts a fresh block
        mRandom.SetStateFromString(state);
    }
    return true;
}

std::string GameModeName(const GameRulesConfig& rules)
{
    switch (rules.GameMode)
    {
    case kGameModeUntimed:
        return "Untimed";
    case kGameModeTimed:
        return "Timed";
    case kGameModeMastermind:
        return "Mastermind";
    case kGameModeSpeedblitz:
        return "Speedblitz";
    case kGameModeCrazy:
        return "Crazy";
    case kGameModeChallenge:
        return "Challenge";
    case kGameModeWeeklyChallenge:
        return "Weekly Challenge";
    default:
        // Any value outside the enum, such as 9, gives "unknown (9)" instead of failing.
        return StrFormat("unknown (%d)", rules.GameMode);
    }
}

std::string IntToStringPadded(int value, int width)
{
    return ToPaddedText(value, width);
}

} // namespace Kavo
