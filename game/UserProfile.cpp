/*
 * Keeps one player's profile (display name, GUI flags, disabled hints, viewed tips, unlocked grid
 * pages, top levels reached and challenge scores) and moves it to and from the app's registry
 * under the path UserRegistryPath gives for the name. Load reads every value there, with missing
 * integers read as 0, and refuses a profile whose DisplayName is absent or blank. Save writes all
 * values inside one SettingsWriteGroup and can record the user as the one LoadDefault reads back.
 * Top levels share the ModeKeyName keys between RaiseTopLevelReached and GetTopLevelReached and
 * only ever rise, and each challenge key keeps its best score.
 */
#include "game/UserProfile.h"

#include "app/KavoAppBase.h"
#include "app/SettingsWriteGroup.h"
#include "base/TextHelpers.h"
#include "game/UserKeyName.h"
#include "platform/files/AsciiCase.h"
#include "rules/GameRulesConfig.h"

#include <string>
#include <vector>

namespace Kavo
{

namespace
{

// Resets value to fallback after a failed read as well, so the result never depends on what
// RegistryReadInteger leaves behind when it fails.
int ReadIntegerOr(const std::string& path, int fallback)
{
    int value = fallback;
    if (!gKavoApp->RegistryReadInteger(path, &value)) value = fallback;
    return value;
}

// The flags of a GuiFlags value as stored (UserProfile::kStoredFlagsMark).
int32_t FlagsFromStore(int32_t stored)
{
    // A value carrying the mark is already in the current layout and only loses the mark. An
    // unmarked value is in the old layout: its won bits are cleared and turned into the matching
    // open flags. For example, an unmarked 20 (4 | 16) becomes kMastermindOpen | kSpeedblitzOpen,
    // and every other bit is kept.
    if (stored & UserProfile::kStoredFlagsMark) return stored & ~UserProfile::kStoredFlagsMark;
    constexpr int32_t kOldUntimedWon = 4, kOldTimedWon = 16;
    int32_t flags = stored & ~(kOldUntimedWon | kOldTimedWon);
    if (stored & kOldUntimedWon) flags |= UserProfile::kMastermindOpen;
    if (stored & kOldTimedWon) flags |= UserProfile::kSpeedblitzOpen;
    return flags;
}

} // namespace

// Nothing is written here; the profile reaches the registry only through Save.
void UserProfile::CreateNew(const std::string& name)
{
    mDisplayName = TrimWhitespace(name);
    mGuiFlags = 0;
    mDisabledHints = 0;
    mViewedTips = 0;
    mUnlockedGridPages = 0;
    mChallengeScores.clear();
    mTopLevelReached.clear();
    mLastWeeklyMessageSeen.clear();
}

bool UserProfile::Load(const std::string& name)
{
    // Every check comes before any field is assigned, so a failed Load leaves the profile as it
    // was.
    if (gKavoApp == nullptr) return false;
    const std::string path = UserRegistryPath(name);
    std::string displayName;
    if (!gKavoApp->RegistryReadString(path + "\\DisplayName", &displayName) ||
        TrimWhitespace(displayName).empty())
        return false;

    // Stored untrimmed. GetName trims on the way out, and Save writes it back as read.
    mDisplayName = displayName;
    mGuiFlags = FlagsFromStore(ReadIntegerOr(path + "\\GuiFlags", 0));
    mDisabledHints = ReadIntegerOr(path + "\\DisabledHints", 0);
    // Cleared first, so a missing value leaves an empty string rather than the previous profile's
    // text.
    mLastWeeklyMessageSeen.clear();
    gKavoApp->RegistryReadString(path + "\\LastWeeklyMessageSeen", &mLastWeeklyMessageSeen);
    mViewedTips = ReadIntegerOr(path + "\\ViewedTips", 0);
    mUnlockedGridPages = ReadIntegerOr(path + "\\UnlockedGridPages", 0);

    // Levels by mode key; values named by a mode number (0 to 4) also raise that mode's entry,
    // and stay in the map as they were read.
    mTopLevelReached.clear();
    std::vector<std::string> names;
    if (gKavoApp->RegistryGetValues(path + "\\TopLevelReached", &names))
    {
        for (const std::string& valueName : names)
        {
            int level = 0;
            if (gKavoApp->RegistryReadInteger(path + "\\TopLevelReached\\" + valueName, &level))
                mTopLevelReached[platform::AsciiLowerCopy(valueName)] = level;
        }
    }
    // Example: a value named by a mode number that reads 7, while that mode's key entry read 5,
    // raises the entry to 7. If the entry had read 9, it stays 9.
    for (int mode = kGameModeUntimed; mode < kGameModeChallenge; ++mode)
    {
        int level = 0;
        if (gKavoApp->RegistryReadInteger(path + "\\TopLevelReached\\" + std::to_string(mode), &level))
            RaiseTopLevelReached(mode, std::string(), level);
    }

    // Unlike the level keys, challenge keys are used exactly as stored, with no change of case.
    mChallengeScores.clear();
    if (gKavoApp->RegistryGetValues(path + "\\ChallengeGridScores", &names))
    {
        for (const std::string& valueName : names)
        {
            std::string text;
            // ScoreEntry::FromText parses the text that Save wrote with ToText.
            if (gKavoApp->RegistryReadString(path + "\\ChallengeGridScores\\" + valueName, &text))
                mChallengeScores[valueName] = ScoreEntry::FromText(text);
        }
    }
    return true;
}

bool UserProfile::LoadDefault()
{
    if (gKavoApp == nullptr) return false;
    std::string name;
    if (!gKavoApp->RegistryReadString("Users\\DefaultName", &name)) return false;
    return Load(name);
}

bool UserProfile::Save(bool makeDefault)
{
    // A profile with an empty name is never saved, because its name is also its registry path.
    if (gKavoApp == nullptr || mDisplayName.empty()) return false;
    const std::string path = UserRegistryPath(mDisplayName);
    // The group spans every write. The result is true only when End succeeds and each single write
    // succeeded.
    SettingsWriteGroup group(gKavoApp);
    bool ok = true;
    ok &= gKavoApp->RegistryWriteString(path + "\\DisplayName", mDisplayName);
    // The mark tells FlagsFromStore that these flags are already in the current layout.
    ok &= gKavoApp->RegistryWriteInteger(path + "\\GuiFlags", mGuiFlags | kStoredFlagsMark);
    ok &= gKavoApp->RegistryWriteInteger(path + "\\DisabledHints", mDisabledHints);
    ok &= gKavoApp->RegistryWriteString(path + "\\LastWeeklyMessageSeen", mLastWeeklyMessageSeen);
    ok &= gKavoApp->RegistryWriteInteger(path + "\\ViewedTips", mViewedTips);
    ok &= gKavoApp->RegistryWriteInteger(path + "\\UnlockedGridPages", mUnlockedGridPages);
    for (const auto& [modeKey, level] : mTopLevelReached)
        ok &= gKavoApp->RegistryWriteInteger(path + "\\TopLevelReached\\" + modeKey, level);
    for (const auto& [challengeKey, entry] : mChallengeScores)
        ok &= gKavoApp->RegistryWriteString(path + "\\ChallengeGridScores\\" + challengeKey, entry.ToText());
    if (makeDefault) ok &= gKavoApp->RegistryWriteString("Users\\DefaultName", UserKeyName(mDisplayName));
    // End is the left operand, so it runs even when a write failed.
    return group.End() && ok;
}

std::string UserProfile::GetName() const
{
    // Trimmed because Load stores the name exactly as it was read.
    return TrimWhitespace(mDisplayName);
}

int UserProfile::GetTopLevelReached(int mode, const std::string& key) const
{
    // A mode or key never reached gives 0.
    auto found = mTopLevelReached.find(ModeKeyName(mode, key));
    return found == mTopLevelReached.end() ? 0 : found->second;
}

void UserProfile::RaiseTopLevelReached(int mode, const std::string& key, int level)
{
    // A new key takes level. An existing one keeps the larger value: stored 5 with level 3 stays
    // 5, with level 8 becomes 8.
    auto [entry, inserted] = mTopLevelReached.emplace(ModeKeyName(mode, key), level);
    if (!inserted && entry->second < level) entry->second = level;
}

int UserProfile::GetChallengeScore(const std::string& challengeKey) const
{
    auto found = mChallengeScores.find(challengeKey);
    // An unknown key gives 0.
    return found == mChallengeScores.end() ? 0 : found->second.score;
}

void UserProfile::RecordChallengeScore(int mode, const std::string& challengeKey, int score, int level)
{
    // Scores of modes that are not challenge modes are ignored.
    if (!IsChallengeMode(mode)) return;
    auto found = mChallengeScores.find(challengeKey);
    // Only a strictly higher score replaces an entry. A tie keeps the earlier entry, with its name
    // and level.
    if (found == mChallengeScores.end() || found->second.score < score)
        mChallengeScores[challengeKey] = ScoreEntry(mDisplayName, score, level);
}

std::string UserProfile::ModeKeyName(int mode, const std::string& key)
{
    // Both challenge modes map to the lowercased key, so their levels share one key space. An
    // unknown mode gives "unknown (" + key + ")" with the key left unchanged.
    switch (mode)
    {
    case kGameModeUntimed:
        return "untimed";
    case kGameModeTimed:
        return "timed";
    case kGameModeMastermind:
        return "untimed_hard";
    case kGameModeSpeedblitz:
        return "timed_hard";
    case kGameModeCrazy:
        return "crazy";
    case kGameModeChallenge:
    case kGameModeWeeklyChallenge:
        return platform::AsciiLowerCopy(key);
    default:
        return "unknown (" + key + ")";
    }
}

} // namespace Kavo
