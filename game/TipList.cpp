/*
 * Loads tips from an XML file, each tip a text plus a bit mask of the game situations it suits,
 * and picks one for a given mode and level. Load fills the current tip from start elements and
 * appends it when a "tips/tip" section ends. ChooseTip turns the mode and level into one bit with
 * TipChooserFlagsFor, and prefers matching tips whose bit in mViewed is still clear. The caller
 * must set mViewed before ChooseTip and read it back afterwards to keep that record.
 */
#include "game/TipList.h"

#include "base/Random.h"
#include "base/TextHelpers.h"
#include "base/XMLParser.h"
#include "rules/GameRulesConfig.h"

namespace Kavo
{

namespace
{

// Every bit is set, so a tip marked with all flags matches any mask that TipChooserFlagsFor
// returns.
constexpr uint32_t kAllFlags = 0xFFFFFFFFu;
// Levels up to and including 16 count as early. An untimed game at level 16 gives mask 1, and at
// level 17 it gives 64.
constexpr int kLastEarlyLevel = 16;

const struct
{
    const char* name;
    uint32_t bit;
} kFlagNames[] = {
    {"tcfUntimedGame", 1},      {"tcfTimedGame", 2},       {"tcfUntimedHardGame", 4},
    {"tcfTimedHardGame", 8},    {"tcfChallengeGrid", 16},  {"tcfInternetChallenge", 32},
    {"tcfLateUntimedGame", 64}, {"tcfLateTimedGame", 128},
};

std::string ValueOf(const XMLElement& element)
{
    auto found = element.attributes.find("value");
    return found != element.attributes.end() ? found->second : std::string();
}

} // namespace

// An unknown name gives the fallback. Load passes 0, so a misspelt flag word adds nothing to the
// tip.
uint32_t TipChooserFlagValue(const std::string& name, uint32_t fallback)
{
    for (const auto& flag : kFlagNames)
        if (name == flag.name) return flag.bit;
    return fallback;
}

uint32_t TipChooserFlagsFor(int mode, int level)
{
    switch (mode)
    {
    case kGameModeUntimed:
        return level <= kLastEarlyLevel ? 1 : 64;
    case kGameModeTimed:
        return level <= kLastEarlyLevel ? 2 : 128;
    case kGameModeMastermind:
        return 4;
    case kGameModeSpeedblitz:
    case kGameModeCrazy:
        return 8;
    case kGameModeChallenge:
        return 16;
    case kGameModeWeeklyChallenge:
        return 32;
    default:
        return 1;
    }
}

// Tips are appended to mTips and never cleared, so a second Load adds to the first. Only a file
// that fails to open returns false. The loop simply ends when the parser yields no more elements.
bool TipList::Load(const std::string& fileName)
{
    XMLParser parser;
    if (!parser.OpenFile(fileName)) return false;
    Tip tip;
    XMLElement element;
    while (parser.NextElement(element))
    {
        if (element.type == XMLElement::TYPE_END)
        {
            if (element.section != "tips/tip") continue;
            mTips.push_back(tip);
            tip = Tip();
            continue;
        }
        if (element.type != XMLElement::TYPE_START) continue;
        if (element.value == "Text")
        {
            tip.text = ValueOf(element);
        }
        else if (element.value == "TipChooserFlags_All")
        {
            tip.flags = kAllFlags;
        }
        else if (element.value == "TipChooserFlags")
        {
            // This replaces earlier flags, including an all-flags setting read before it in the
            // same tip.
            tip.flags = 0;
            for (const std::string& name : SplitIntoWords(ValueOf(element), ' '))
                tip.flags |= TipChooserFlagValue(name, 0);
        }
    }
    return true;
}

std::string TipList::ChooseTip(int mode, int level)
{
    const uint32_t mask = TipChooserFlagsFor(mode, level);
    std::vector<int> candidates;
    std::vector<int> unseen;
    for (int i = 0; i < Count(); ++i)
    {
        if (!(mTips[size_t(i)].flags & mask)) continue;
        candidates.push_back(i);
        // Only the first kMarkable indices can be recorded as viewed. Later tips are never
        // preferred, and they are picked only once every markable matching tip has been seen.
        if (i < kMarkable && !(mViewed & (1u << i))) unseen.push_back(i);
    }
    // When no tip matches the mask, the result is an empty string and mViewed is left unchanged.
    if (candidates.empty()) return std::string();
    const uint32_t r = Rand();
    int pick;
    if (!unseen.empty())
    {
        // For example, unseen {3, 7} and r = 5 give 5 % 2 = 1, so tip 7 is picked and bit 7 is
        // set.
        pick = unseen[r % unseen.size()];
        mViewed |= 1u << pick;
    }
    else
    {
        pick = candidates[r % candidates.size()];
    }
    return mTips[size_t(pick)].text;
}

} // namespace Kavo
