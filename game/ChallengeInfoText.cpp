/*
 * Draws the body of the challenge-info dialog and tells it whether that body is animating. The
 * challenge's description is word-wrapped at the top. Two rows follow at scoreTop: the best score
 * with its medal star and name, then the score needed for the next medal with that medal's star.
 * Both functions look up the record and the fonts the same way. Whenever the drawing draws
 * nothing, the pulse test answers false, so the dialog never redraws for nothing.
 */
#include "game/ChallengeInfoText.h"

#include "base/StringTable.h"
#include "base/StringUtils.h"
#include "base/TextHelpers.h"
#include "game/ChallengeList.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Transform2D.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"

#include <algorithm>
#include <cmath>

namespace Kavo
{

namespace
{

constexpr int kNumberLeft = 70;
constexpr int kNumberWidth = 90;
constexpr int kStarGap = 10; // between the number field and the star
constexpr int kNameGap = 8;
// Scores above this switch to the shorter label text, leaving room for the longer numbers.
constexpr int kLargestShortScore = 999999;

// The medal's star (cel medal - 1) centred on (cx, cy), scaled.
void DrawMedalStar(Graphics* g, int medal, int cx, int cy, float scale)
{
    Image* stars = IMAGE_CHALLENGEGRID_STARS;
    // Medals 1 to 4 use cels 0 to 3; 0 (no medal) and out-of-range values draw no star.
    if (stars == nullptr || medal < 1 || medal > 4) return;
    const Rect cel = stars->GetCelRect(medal - 1);
    // An unscaled star takes a plain blit, offset by half the cel so that (cx, cy) is its centre.
    if (scale == 1.0f)
    {
        g->DrawImageSrc(stars, cx - cel.mWidth / 2, cy - cel.mHeight / 2, cel);
        return;
    }
    Transform2D transform;
    transform.Scale(scale, scale);
    g->DrawImageTransformSrc(stars, transform, cel, cx, cy);
}

} // namespace

bool OutlinedNumberTextPulses(const ChallengeList& page, int index, int earlierBest, int best)
{
    const ChallengeRecord* record = page.At(index);
    // Same early return as DrawOutlinedNumberText, so no pulse is reported when nothing would be
    // drawn.
    if (record == nullptr || FONT_TEXT == nullptr) return false;
    const UserProfile& player = page.Profile();
    const int medal = std::max(0, record->GetMedalLevel(player, nullptr, best));
    // True only when best reaches a higher medal than earlierBest.
    return medal > record->GetMedalLevel(player, nullptr, earlierBest);
}

void DrawOutlinedNumberText(Graphics* g, const Rect& rect, const ChallengeList& page, int index,
                            int earlierBest, int best, int counter, int scoreTop)
{
    const ChallengeRecord* record = page.At(index);
    if (record == nullptr || FONT_TEXT == nullptr) return;
    const UserProfile& player = page.Profile();

    g->SetFont(FONT_TEXT);
    g->SetColor(Color::White);
    // The description gets a strip scoreTop high at the top of rect; the score rows start just
    // below it.
    g->WriteWordWrapped(Rect(rect.mX, rect.mY, rect.mWidth, scoreTop), record->Desc, -1, 2);

    const int medal = std::max(0, record->GetMedalLevel(player, nullptr, best));
    const bool newMedal = medal > record->GetMedalLevel(player, nullptr, earlierBest);
    const int needed = record->GetNextMedalScore(player, best);
    // The second row's star is the next medal, capped at 4. At ultra, both rows show the same
    // star.
    const int nextMedal = std::min(medal + 1, 4);
    const struct
    {
        int score;
        int medal;
        std::string name;
        bool pulse;
    } lines[2] = {{best, medal, MedalText(medal), newMedal},
                  {needed, nextMedal, record->GetMedalText(player, best), false}};

    // For example, a best of 1500000 or a target of 1000000 selects the short labels for both
    // rows.
    const bool longScores = best > kLargestShortScore || needed > kLargestShortScore;
    // The two labels are one text, split at its line break (written "\n" in the text table).
    const std::string labelText = StringReplaceAll(
        StringTable::GetString(longScores ? kTextBestAndNextMedalShort : kTextBestAndNextMedal), "\\n", "\n");
    const std::vector<std::string> labels = SplitIntoWords(labelText, '\n');
    Font* numbers = FONT_NUMBER != nullptr ? FONT_NUMBER : FONT_TEXT;
    const int labelHeight = FONT_TEXT->GetHeight();
    // Each row is 6 pixels taller than the taller of the two fonts, and its label line comes above
    // it.
    const int rowHeight = std::max(numbers->GetHeight(), labelHeight) + 6;
    // The scale swings between 0.75 and 1.25, one cycle about every 42 updates (2π / 0.15).
    const float pulse = 1.0f + 0.25f * float(std::sin(counter * 0.15));

    int y = rect.mY + scoreTop;
    for (int i = 0; i < 2; ++i)
    {
        g->SetFont(FONT_TEXT);
        g->SetColor(Color(kTitleYellow[0], kTitleYellow[1], kTitleYellow[2]));
        // A label text with fewer than two lines leaves the later rows without a label, but they
        // keep their spacing.
        if (size_t(i) < labels.size()) g->DrawString(labels[size_t(i)], rect.mX, y + FONT_TEXT->GetAscent());
        y += labelHeight;

        // This baseline centres the number's ascent-to-descent span vertically in the row.
        const int baseline = y + (rowHeight + numbers->GetAscent() - numbers->GetDescent()) / 2;
        g->SetFont(numbers);
        // A newly won best cycles its green channel from 0 to 252, wrapping every 64 updates.
        // Other numbers stay white.
        g->SetColor(lines[i].pulse ? Color(128, (4 * counter) % 256, 128) : Color::White);
        const std::string number = StrFormat("% 8d", lines[i].score);
        // Right-aligned so every number ends at kNumberLeft + kNumberWidth, 160 pixels from rect's
        // left edge.
        g->DrawString(number, rect.mX + kNumberLeft + kNumberWidth - g->StringWidth(number), baseline);

        Image* stars = IMAGE_CHALLENGEGRID_STARS;
        // Without the star image, a half-width of 16 still spaces the name as if a star were
        // there.
        const int starHalf = stars != nullptr ? stars->GetCelWidth() / 2 : 16;
        const int starX = rect.mX + kNumberLeft + kNumberWidth + kStarGap + starHalf;
        const int starCentre = y + rowHeight / 2;
        DrawMedalStar(g, lines[i].medal, starX, starCentre, lines[i].pulse ? pulse : 1.0f);
        g->SetFont(FONT_TEXT);
        g->SetColor(Color::White);
        g->DrawString(lines[i].name, starX + starHalf + kNameGap,
                      starCentre + (FONT_TEXT->GetAscent() - FONT_TEXT->GetDescent()) / 2);
        y += rowHeight;
    }
}

} // namespace Kavo
