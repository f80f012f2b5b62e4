/*
 * Keeps five mode score lists and one best entry per challenge key, and stores them as registry
 * strings through gKavoApp. Load reads kStoredPerList entries per mode list, then every value
 * under the challenge key. Save writes them back inside a SettingsWriteGroup, together with the
 * program path. AddScore pushes every mode score, while a challenge keeps only its best. Trimming
 * to kStoredPerList happens when a list is saved.
 */
#include "game/TopScores.h"

#include "app/KavoAppBase.h"
#include "app/SettingsWriteGroup.h"
#include "platform/files/Files.h"
#include "rules/GameRulesConfig.h"

#include <vector>

namespace Kavo
{

namespace
{

constexpr const char* kChallengeKey = "TopScores\\ChallengeGridScores";
constexpr size_t kMaxExecPath = 300;

} // namespace

std::string TopScores::ListPrefix(int mode)
{
    static const char* const kPrefixes[kModeLists] = {
        "TopScores\\UntimedModeScores\\",     "TopScores\\TimedModeScores\\",
        "TopScores\\UntimedHardModeScores\\", "TopScores\\TimedHardModeScores\\",
        "TopScores\\CrazyModeScores\\",
    };
    // Modes outside 0 to kModeLists - 1 give an empty prefix.
    return mode >= 0 && mode < kModeLists ? kPrefixes[mode] : std::string();
}

bool TopScores::ParseEntry(ScoreEntry& entry, const std::string& path)
{
    entry.Clear();
    std::string text;
    // The entry is cleared first, so a failed read leaves an empty entry, not an earlier one.
    if (gKavoApp == nullptr || !gKavoApp->RegistryReadString(path, &text)) return false;
    entry = ScoreEntry::FromText(text);
    return true;
}

bool TopScores::FormatEntry(const ScoreEntry& entry, const std::string& path)
{
    return gKavoApp != nullptr && gKavoApp->RegistryWriteString(path, entry.ToText());
}

// The list arrives by value, so popping leaves the member intact. Entries are written from the top
// down, and empty entries pad the list to exactly kStoredPerList slots. Writing stops at the first
// failed write.
bool TopScores::SaveModeList(const std::string& prefix, ScoreList list)
{
    for (int i = 0; i < kStoredPerList; ++i)
    {
        ScoreEntry entry;
        if (!list.empty())
        {
            entry = list.top();
            list.pop();
        }
        if (!FormatEntry(entry, prefix + std::to_string(i))) return false;
    }
    return true;
}

bool TopScores::Load()
{
    for (int i = 0; i < kStoredPerList; ++i)
        for (int mode = 0; mode < kModeLists; ++mode)
        {
            ScoreEntry entry;
            // Missing values still push empty entries. Load does not clear the lists, so each one
            // grows by kStoredPerList entries.
            ParseEntry(entry, ListPrefix(mode) + std::to_string(i));
            mLists[mode].push(entry);
        }
    std::vector<std::string> names;
    // Returns false when the challenge values cannot be listed, by which point the mode lists are
    // already filled.
    if (gKavoApp == nullptr || !gKavoApp->RegistryGetValues(kChallengeKey, &names)) return false;
    for (const std::string& name : names)
    {
        ScoreEntry entry;
        ParseEntry(entry, std::string(kChallengeKey) + "\\" + name);
        mChallengeScores[name] = entry;
    }
    return true;
}

bool TopScores::Save()
{
    if (gKavoApp == nullptr) return false;
    SettingsWriteGroup group(gKavoApp);
    bool ok = true;
    for (int mode = 0; mode < kModeLists; ++mode)
        ok &= SaveModeList(ListPrefix(mode), mLists[mode]);
    for (const auto& [key, entry] : mChallengeScores)
        ok &= FormatEntry(entry, std::string(kChallengeKey) + "\\" + key);
    std::string program = platform::ProgramPath();
    // The stored path is cut to at most 300 characters.
    if (program.size() > kMaxExecPath) program.resize(kMaxExecPath);
    gKavoApp->RegistryWriteString("LastExecPath", program);
    return group.End() && ok;
}

void TopScores::AddScore(int mode, const std::string& challengeKey, int score, int level,
                         const std::string& name)
{
    if (mode >= 0 && mode < kModeLists)
    {
        mLists[mode].push(ScoreEntry(name, score, level));
    }
    else if (mode == kGameModeChallenge)
    {
        auto found = mChallengeScores.find(challengeKey);
        // A challenge score replaces the stored one only when it is strictly higher, so a tie
        // keeps the older entry. Other modes are ignored.
        if (found == mChallengeScores.end() || found->second.score < score)
            mChallengeScores[challengeKey] = ScoreEntry(name, score, level);
    }
}

const ScoreList* TopScores::List(int mode) const
{
    return mode >= 0 && mode < kModeLists ? &mLists[mode] : nullptr;
}

} // namespace Kavo
