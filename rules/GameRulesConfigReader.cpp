// Reading a rules file into a GameRulesConfig: section elements choose levels, every other
// element is a key named after a field of the rules, with its value in attribute "value".
#include "base/StringTable.h"
#include "base/StringUtils.h"
#include "base/TextHelpers.h"
#include "base/XMLParser.h"
#include "platform/files/AsciiCase.h"
#include "rules/GameRulesConfig.h"
#include "rules/RulesNames.h"

#include <algorithm>
#include <functional>

namespace Kavo
{

namespace
{

using Attributes = std::map<std::string, std::string>;

// A missing attribute gives an empty string, so callers cannot tell an absent attribute from an
// empty one.
std::string Attribute(const Attributes& attributes, const char* name)
{
    auto found = attributes.find(name);
    return found == attributes.end() ? std::string() : found->second;
}

// Turns a space-separated list of flag names into their OR. Each word is looked up with -1 as the
// not-found result, and unknown words are skipped, so one misspelt name drops only its own bits.
// An empty value gives 0, and repeating a name changes nothing.
int FlagList(RulesNameTable table, const std::string& value)
{
    int flags = 0;
    for (const std::string& word : SplitIntoWords(value, ' '))
    {
        int bits = ParseFlagWord(table, word, -1);
        if (bits != -1) flags |= bits;
    }
    return flags;
}

// The value is a decimal string-table number, not the text itself. The ID keys, such as
// sWinMessageID, store the text found under that number.
std::string TextByNumber(const std::string& value)
{
    return StringTable::GetString(StringToIntBase10(value));
}

// What one key does: per-level keys are applied to each selected level's record, rules-wide
// keys once to the rules record.
struct Key
{
    // Chooses which of the two functions ParseKey calls. The other is left empty, and calling an
    // empty std::function throws std::bad_function_call.
    bool perLevel;
    // Per-level functions also receive all of the element's attributes. PieceRatio and the chain
    // keys need this, because they read a second attribute besides value.
    std::function<void(LevelSpecificConfig&, const std::string&, const Attributes&)> level;
    std::function<void(GameRulesConfig&, const std::string&)> rules;
};

using KeyTable = std::map<std::string, Key, std::less<>>;

Key LevelKey(std::function<void(LevelSpecificConfig&, const std::string&, const Attributes&)> apply)
{
    return Key{true, std::move(apply), nullptr};
}

Key RulesKey(std::function<void(GameRulesConfig&, const std::string&)> apply)
{
    return Key{false, nullptr, std::move(apply)};
}

// Each helper binds a pointer to member, so one lambda shape serves every field of that type, and
// the key table names each field once.
Key LevelInt(int LevelSpecificConfig::*field)
{
    return LevelKey([field](LevelSpecificConfig& l, const std::string& v, const Attributes&)
                    { l.*field = StringToIntBase10(v); });
}

Key LevelFloat(float LevelSpecificConfig::*field)
{
    return LevelKey([field](LevelSpecificConfig& l, const std::string& v, const Attributes&)
                    { l.*field = StringToFloatText(v); });
}

Key LevelText(std::string LevelSpecificConfig::*field, bool byNumber)
{
    return LevelKey([field, byNumber](LevelSpecificConfig& l, const std::string& v, const Attributes&)
                    { l.*field = byNumber ? TextByNumber(v) : v; });
}

Key LevelFlags(int LevelSpecificConfig::*field, RulesNameTable table)
{
    return LevelKey([field, table](LevelSpecificConfig& l, const std::string& v, const Attributes&)
                    { l.*field = FlagList(table, v); });
}

// Unlike FlagList, this does not skip an unknown move name: ParseFlagWord's -1 is stored in the
// field as is.
Key LevelMoveType(int LevelSpecificConfig::*field)
{
    return LevelKey([field](LevelSpecificConfig& l, const std::string& v, const Attributes&)
                    { l.*field = ParseFlagWord(RulesNameTable::MoveTypes, v, -1); });
}

Key LevelChain(int (LevelSpecificConfig::*field)[LevelSpecificConfig::kChainEntries])
{
    return LevelKey(
        [field](LevelSpecificConfig& l, const std::string& v, const Attributes& a)
        {
            // idx is 1-based, so idx 3 writes element 2. An idx outside 1..kChainEntries leaves
            // the array untouched.
            int index = StringToIntBase10(Attribute(a, "idx"));
            if (index >= 1 && index <= LevelSpecificConfig::kChainEntries)
                (l.*field)[index - 1] = StringToIntBase10(v);
        });
}

Key RulesInt(int GameRulesConfig::*field)
{
    return RulesKey([field](GameRulesConfig& r, const std::string& v) { r.*field = StringToIntBase10(v); });
}

// Board sizes are kept inside the 20 x 20 grid the rules engine holds.
Key RulesBoardSize(int GameRulesConfig::*field)
{
    // Out-of-range values are clamped rather than rejected, so 25 becomes 20 and 0 becomes 1. A
    // loaded board therefore passes HasValidBoardSize, which SerializeFields checks when reading.
    return RulesKey([field](GameRulesConfig& r, const std::string& v)
                    { r.*field = std::clamp(StringToIntBase10(v), 1, GameRulesConfig::kMaxBoardSize); });
}

Key RulesFloat(float GameRulesConfig::*field)
{
    return RulesKey([field](GameRulesConfig& r, const std::string& v) { r.*field = StringToFloatText(v); });
}

Key RulesText(std::string GameRulesConfig::*field, bool byNumber)
{
    return RulesKey([field, byNumber](GameRulesConfig& r, const std::string& v)
                    { r.*field = byNumber ? TextByNumber(v) : v; });
}

const KeyTable& Keys()
{
    // Built once, on the first call, as a function-local static that C++ initializes only once
    // even across threads. Every later call returns the same table.
    static const KeyTable keys = []
    {
        using L = LevelSpecificConfig;
        using R = GameRulesConfig;
        KeyTable k;
        // Per-level keys.
        k["PieceRatio"] = LevelKey(
            [](L& l, const std::string& v, const Attributes& a)
            {
                // The type attribute names the piece kind through the PieceRatioKinds table. An
                // unknown name (-1) or a kind at or above kPieceKinds writes nothing.
                int kind = ParseFlagWord(RulesNameTable::PieceRatioKinds, Attribute(a, "type"), -1);
                if (kind >= 0 && kind < L::kPieceKinds) l.PieceRatio[kind] = StringToIntBase10(v);
            });
        k["nBackgroundID"] = LevelInt(&L::nBackgroundID);
        k["nSongID"] = LevelInt(&L::nSongID);
        k["nPiecesInLevel"] = LevelInt(&L::nPiecesInLevel);
        k["nExtraPointsForCompletingLevel"] = LevelInt(&L::nExtraPointsForCompletingLevel);
        k["nStartingBonus"] = LevelInt(&L::nStartingBonus);
        k["nLargestBonus"] = LevelInt(&L::nLargestBonus);
        k["nBonusesBetweenSizeIncreases"] = LevelInt(&L::nBonusesBetweenSizeIncreases);
        k["nBonusBaseImmediateBoost"] = LevelInt(&L::nBonusBaseImmediateBoost);
        k["nBonusImmediateBoostIncrement"] = LevelInt(&L::nBonusImmediateBoostIncrement);
        k["fBonusMultiplier"] = LevelFloat(&L::fBonusMultiplier);
        k["fBonusBaseTimeBoost"] = LevelFloat(&L::fBonusBaseTimeBoost);
        k["fBonusTimeBoostIncrement"] = LevelFloat(&L::fBonusTimeBoostIncrement);
        k["nPieceBoostPerBonus"] = LevelInt(&L::nPieceBoostPerBonus);
        k["fInitialTimeLeft"] = LevelFloat(&L::fInitialTimeLeft);
        k["fRolloverTimeModifier"] = LevelFloat(&L::fRolloverTimeModifier);
        k["fMaxTimeLeft"] = LevelFloat(&L::fMaxTimeLeft);
        k["fTimeLostPerSecond"] = LevelFloat(&L::fTimeLostPerSecond);
        k["fTimeBoostPerPiece"] = LevelFloat(&L::fTimeBoostPerPiece);
        k["fTimeBoostForLargeGroups"] = LevelFloat(&L::fTimeBoostForLargeGroups);
        k["nLargeGroupSizeRequirement"] = LevelInt(&L::nLargeGroupSizeRequirement);
        k["fWarningBellStartTimePercent"] = LevelFloat(&L::fWarningBellStartTimePercent);
        k["fTimeBoostPerSupernova"] = LevelFloat(&L::fTimeBoostPerSupernova);
        k["fTimeModWhileSupernovasExist"] = LevelFloat(&L::fTimeModWhileSupernovasExist);
        k["fScorePerSecondRemainingAfterLevel"] = LevelFloat(&L::fScorePerSecondRemainingAfterLevel);
        k["fTimeModForExplosionsEntirelyOnLitTiles"] =
            LevelFloat(&L::fTimeModForExplosionsEntirelyOnLitTiles);
        k["fPieceBoostBonusForLargeGroups"] = LevelFloat(&L::fPieceBoostBonusForLargeGroups);
        k["fScoreModifier"] = LevelFloat(&L::fScoreModifier);
        k["fSupernovaPieceWeight"] = LevelFloat(&L::fSupernovaPieceWeight);
        k["nSupernovaPieceImmediateBoost"] = LevelInt(&L::nSupernovaPieceImmediateBoost);
        k["LongChainLength"] = LevelChain(&L::LongChainLength);
        k["LongChainImmediateBoost"] = LevelChain(&L::LongChainImmediateBoost);
        k["fChanceForBlackHolesToGrow"] = LevelFloat(&L::fChanceForBlackHolesToGrow);
        k["fChanceForBlackHolesToGrowModPerBlackHole"] =
            LevelFloat(&L::fChanceForBlackHolesToGrowModPerBlackHole);
        k["fTimeBeforeBlackHolesMature"] = LevelFloat(&L::fTimeBeforeBlackHolesMature);
        k["fTimePenaltyPerMainMoveType"] = LevelFloat(&L::fTimePenaltyPerMainMoveType);
        k["fTimePenaltyPerAlternateMoveType"] = LevelFloat(&L::fTimePenaltyPerAlternateMoveType);
        k["fScorePenaltyPerMainMoveType"] = LevelFloat(&L::fScorePenaltyPerMainMoveType);
        k["fScorePenaltyPerAlternateMoveType"] = LevelFloat(&L::fScorePenaltyPerAlternateMoveType);
        k["nPiecePenaltyPerMainMoveType"] = LevelInt(&L::nPiecePenaltyPerMainMoveType);
        k["nPieceCountNeededToAvoidBlackHoleWave"] = LevelInt(&L::nPieceCountNeededToAvoidBlackHoleWave);
        k["sStartLevelStoryText"] = LevelText(&L::sStartLevelStoryText, false);
        // Each story text has two keys for the same field: the plain key takes the text itself,
        // the ID key a string-table number. Whichever comes later in the file wins.
        k["sStartLevelStoryTextID"] = LevelText(&L::sStartLevelStoryText, true);
        k["sEndLevelStoryText"] = LevelText(&L::sEndLevelStoryText, false);
        k["sEndLevelStoryTextID"] = LevelText(&L::sEndLevelStoryText, true);
        k["sLevelLayout"] = LevelText(&L::sLevelLayout, false);
        k["sTileLayout"] = LevelText(&L::sTileLayout, false);
        k["GeneralConfigFlags"] = LevelFlags(&L::GeneralConfigFlags, RulesNameTable::GeneralConfigFlags);
        k["TileConfigFlags"] = LevelFlags(&L::TileConfigFlags, RulesNameTable::TileConfigFlags);
        k["MainMoveType"] = LevelMoveType(&L::MainMoveType);
        k["AlternateMoveType"] = LevelMoveType(&L::AlternateMoveType);
        k["fAnimationMod"] = LevelFloat(&L::fAnimationMod);
        k["HintsToShow"] = LevelFlags(&L::HintsToShow, RulesNameTable::Hints);
        k["fScoreModPerCombo"] = LevelFloat(&L::fScoreModPerCombo);
        k["fTimeBonusPerCombo"] = LevelFloat(&L::fTimeBonusPerCombo);
        k["fMaxScoreModFromCombos"] = LevelFloat(&L::fMaxScoreModFromCombos);
        k["nPieceBoostPerCombo"] = LevelInt(&L::nPieceBoostPerCombo);
        k["fTimeBoostPerExtraValueTile"] = LevelFloat(&L::fTimeBoostPerExtraValueTile);
        k["fTimeLostAcceleration"] = LevelFloat(&L::fTimeLostAcceleration);

        // Rules-wide keys.
        k["GameMode"] = RulesKey(
            [](R& r, const std::string& v)
            {
                // Matching is exact and case-sensitive. The two hard modes accept two spellings
                // each, and a name not in this list leaves GameMode unchanged.
                static const std::pair<const char*, int> kModes[] = {
                    {"untimed", kGameModeUntimed},
                    {"timed", kGameModeTimed},
                    {"untimedhard", kGameModeMastermind},
                    {"untimed_hard", kGameModeMastermind},
                    {"timedhard", kGameModeSpeedblitz},
                    {"timed_hard", kGameModeSpeedblitz},
                    {"crazy", kGameModeCrazy},
                    {"challenge", kGameModeChallenge},
                    {"internet", kGameModeWeeklyChallenge},
                };
                for (const auto& [name, mode] : kModes)
                    if (v == name) r.GameMode = mode;
            });
        k["sChallengeModeID"] = RulesText(&R::sChallengeModeID, false);
        k["nWidth"] = RulesBoardSize(&R::nWidth);
        k["nHeight"] = RulesBoardSize(&R::nHeight);
        k["SpecialButtonFlags"] =
            RulesKey([](R& r, const std::string& v)
                     { r.SpecialButtonFlags = FlagList(RulesNameTable::SpecialButtonFlags, v); });
        k["nWinningScoreRequirementAfterGame"] = RulesInt(&R::nWinningScoreRequirementAfterGame);
        k["nWinningLevelRequirement"] = RulesInt(&R::nWinningLevelRequirement);
        k["nWinningGroupSizeRequirement"] = RulesInt(&R::nWinningGroupSizeRequirement);
        k["nWinningLongChainLength"] = RulesInt(&R::nWinningLongChainLength);
        k["nWinningSimultaneousGroupClearRequirement"] =
            RulesInt(&R::nWinningSimultaneousGroupClearRequirement);
        k["nLosingLevelRequirement"] = RulesInt(&R::nLosingLevelRequirement);
        k["nLosingMinGroupSizeRequirement"] = RulesInt(&R::nLosingMinGroupSizeRequirement);
        k["fMinTimeBetweenBlackHoleGrowChecks"] = RulesFloat(&R::fMinTimeBetweenBlackHoleGrowChecks);
        k["nStartingScore"] = RulesInt(&R::nStartingScore);
        k["fScoreLossPerSecond"] = RulesFloat(&R::fScoreLossPerSecond);
        k["nScrambleButtonUsesPerLevel"] = RulesInt(&R::nScrambleButtonUsesPerLevel);
        k["nScrambleButtonPointCostPerUse"] = RulesInt(&R::nScrambleButtonPointCostPerUse);
        k["fScrambleButtonEnergyCostPerUse"] = RulesFloat(&R::fScrambleButtonEnergyCostPerUse);
        k["sNameOfChallenge"] = RulesText(&R::sNameOfChallenge, false);
        k["sWinMessage"] = RulesText(&R::sWinMessage, false);
        k["sWinMessageID"] = RulesText(&R::sWinMessage, true);
        k["sLoseMessage"] = RulesText(&R::sLoseMessage, false);
        k["sLoseMessageID"] = RulesText(&R::sLoseMessage, true);
        k["sStartupMessage"] = RulesText(&R::sStartupMessage, false);
        k["sStartupMessageID"] = RulesText(&R::sStartupMessage, true);
        // Builds the ten keys sDisplayLine1 to sDisplayLine10. n is captured by value, so each
        // lambda writes its own line, and it stays within 1..10, so DisplayLine never returns
        // nullptr here.
        for (int n = 1; n <= 10; ++n)
            k[StrFormat("sDisplayLine%d", n)] =
                RulesKey([n](R& r, const std::string& v) { *r.DisplayLine(n) = v; });
        k["RandomSeed"] = RulesKey(
            [](R& r, const std::string& v)
            {
                // The generator is reseeded as soon as the key is read, so pieces drawn later
                // follow this seed. Because LoadFromFile works on a copy, the new seed reaches the
                // record only if the whole file loads.
                r.RandomSeed = StringToIntBase10(v);
                r.Random().Seed(uint32_t(r.RandomSeed));
            });
        return k;
    }();
    return keys;
}

// Compares only the first length(prefix) characters without regard to case, so "Level_3" and
// "LEVEL_3" both count as level sections.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return StrCaseEqualN(text.c_str(), prefix, int(std::char_traits<char>::length(prefix)));
}

} // namespace

bool GameRulesConfig::ParseKey(const std::string& name, const Attributes& attributes, int firstLevel,
                               int lastLevel)
{
    // An unknown key name returns false before any range checks. LoadFromFile ignores that result,
    // so unknown elements are skipped without notice.
    auto found = Keys().find(name);
    if (found == Keys().end()) return false;
    const Key& key = found->second;
    const std::string value = Attribute(attributes, "value");

    // No file can write record 41, because a last level outside 1..40 becomes 40. So general (0,
    // 0) covers levels 1 to 40, and min 5 with max 0 covers 5 to 40.
    const int lastRecord = kLevelRecords - 1; // record 41 keeps the built-in defaults
    if (firstLevel < 1) firstLevel = 1;
    if (lastLevel > lastRecord || lastLevel < 1) lastLevel = lastRecord;
    // An empty range writes nothing. This check comes before the rules-wide branch, so a
    // rules-wide key is dropped too inside a section such as level_45, where first is 45 and last
    // is clamped to 40.
    if (firstLevel > lastLevel) return true;

    // Outside that case, a rules-wide key is applied once whatever the range; the chosen levels
    // matter only for per-level keys.
    if (!key.perLevel)
    {
        key.rules(*this, value);
        return true;
    }
    // Levels are applied first to last, and level n writes levels[n - 1], so level 3 writes
    // levels[2].
    for (int level = firstLevel; level <= lastLevel; ++level)
        key.level(levels[level - 1], value, attributes);
    return true;
}

bool GameRulesConfig::LoadFromFile(XMLParser& parser)
{
    // Working on a copy lets every key, including RandomSeed's reseeding, run freely. The copy
    // starts from the current values, so anything the file leaves out keeps its current value.
    GameRulesConfig loaded(*this);
    std::string root; // the root element's name; its end tag ends the rules
    bool firstChildSeen = false;
    int firstLevel = 0, lastLevel = 0;
    bool finished = false;
    XMLElement element;
    // The level range lasts across elements: a section's end tag does not reset it. Keys therefore
    // stay aimed at the last section's levels until the next section element.
    while (!finished && parser.NextElement(element))
    {
        if (element.type == XMLElement::TYPE_END)
        {
            // Only the end tag named like the root finishes the rules; the end tags of sections
            // and keys are passed over.
            finished = !root.empty() && element.section == root;
            continue;
        }
        if (element.type != XMLElement::TYPE_START) continue;
        if (root.empty())
        {
            root = element.value; // the first start tag is the root's, at the top level
            continue;
        }
        if (!firstChildSeen)
        {
            // The root's first child only marks where the rules begin: it is neither a section
            // nor a key, so a level section there applies its keys to every level. Rules files
            // begin with their general section, which chooses the same levels as none.
            firstChildSeen = true;
            continue;
        }

        const std::string& name = element.value;
        // level_12 selects level 12 alone. level_50 selects 50, which ParseKey turns into an empty
        // range, so that section's keys are dropped.
        if (StartsWithNoCase(name, "level_"))
        {
            // Only the lower-case prefix is followed by a number; "LEVEL_3" selects 1 to 40.
            int level = name.starts_with("level_") ? StringToIntBase10(name.substr(6)) : 0;
            firstLevel = lastLevel = level;
        }
        else if (platform::EqualIgnoringCase(name, "levelrange") ||
                 platform::EqualIgnoringCase(name, "level"))
        {
            // levelrange and level choose the levels from their min and max attributes. For
            // example, min 3 with max 7 applies the keys that follow to levels 3 to 7, and a min
            // above max selects nothing.
            firstLevel = StringToIntBase10(Attribute(element.attributes, "min"));
            lastLevel = StringToIntBase10(Attribute(element.attributes, "max"));
        }
        else if (platform::EqualIgnoringCase(name, "general") ||
                 platform::EqualIgnoringCase(name, "defaults"))
            firstLevel = lastLevel = 0;
        else
            loaded.ParseKey(name, element.attributes, firstLevel, lastLevel);
    }
    // finished is set only by the root's end tag. The loop also stops whenever NextElement returns
    // false, and then this branch runs. Fail is skipped when the parser has already failed, so the
    // parser's own error text and line are kept.
    if (!finished)
    {
        // A file cut short is never taken for the whole rules.
        if (!parser.HasFailed()) parser.Fail("Unexpected End of File");
        return false;
    }
    *this = loaded;
    return true;
}

} // namespace Kavo
