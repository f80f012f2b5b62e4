/*
 * Answers one challenge's medal questions from its four score thresholds and a player's stored
 * best. Every score question takes a negative score to mean that best.
 */
#include "game/ChallengeRecord.h"

#include "base/Color.h"
#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "game/ChallengeList.h"
#include "game/UserProfile.h"
#include "puzzle/TextIds.h"

namespace Kavo
{

int ChallengeRecord::ScoreOrBest(const UserProfile& profile, int score) const
{
    // For example, GetMedalLevel(profile, nullptr, -1) grades the player's stored score for this
    // challenge.
    return score < 0 ? profile.GetChallengeScore(ID) : score;
}

bool ChallengeRecord::IsUnlocked(const UserProfile& profile, const ChallengeList& page) const
{
    bool counted = false;
    // Requirements is a ';'-separated list of challenge IDs. Meeting the bronze score of any one
    // listed challenge unlocks this one.
    for (const std::string& id : SplitIntoWords(Requirements, ';'))
    {
        const ChallengeRecord* required = page.FindById(id);
        // IDs that name no challenge in the page are skipped. They neither lock nor unlock.
        if (required == nullptr) continue;
        if (profile.GetChallengeScore(required->ID) >= required->BronzeScoreRequirement) return true;
        counted = true;
    }
    // Locked only when at least one listed challenge was found and none reached bronze.
    return !counted;
}

int ChallengeRecord::GetMedalLevel(const UserProfile& profile, const ChallengeList* page, int score) const
{
    // Only a given page can make the result -1 (locked); with a null page, the level comes from
    // the score alone.
    if (page != nullptr && !IsUnlocked(profile, *page)) return -1;
    const int s = ScoreOrBest(profile, score);
    // Thresholds are tested from the top down. With bronze 1000, silver 2000, gold 3000 and ultra
    // 4000, a score of 2500 gives 2.
    if (s >= UltraScoreRequirement) return 4;
    if (s >= GoldScoreRequirement) return 3;
    if (s >= SilverScoreRequirement) return 2;
    if (s >= BronzeScoreRequirement) return 1;
    return 0;
}

int ChallengeRecord::GetNextMedalScore(const UserProfile& profile, int score) const
{
    const int s = ScoreOrBest(profile, score);
    // Gold and anything above it both answer the ultra threshold, so a player already at ultra is
    // pointed at the score they have.
    if (s >= GoldScoreRequirement) return UltraScoreRequirement;
    if (s >= SilverScoreRequirement) return GoldScoreRequirement;
    if (s < BronzeScoreRequirement) return BronzeScoreRequirement;
    return SilverScoreRequirement;
}

std::string ChallengeRecord::GetMedalText(const UserProfile& profile, int score) const
{
    const int s = ScoreOrBest(profile, score);
    // Four texts follow kTextFirstMedal. Gold and ultra scores share the last, so ultra has no
    // text of its own here.
    if (s >= GoldScoreRequirement) return StringTable::GetString(kTextFirstMedal + 3);
    if (s >= SilverScoreRequirement) return StringTable::GetString(kTextFirstMedal + 2);
    if (s >= BronzeScoreRequirement) return StringTable::GetString(kTextFirstMedal + 1);
    return StringTable::GetString(kTextFirstMedal);
}

std::string ChallengeRecord::Title() const
{
    Color colour;
    bool tagged = false;
    // The colour tags are stripped from Name and what remains is trimmed. The parsed colour and
    // tag flag are discarded.
    return TrimWhitespace(ParseColorTaggedText(Name, colour, tagged));
}

} // namespace Kavo
