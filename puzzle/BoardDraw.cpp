/*
 * Draws the board each frame and, once the frame is shown, drops the animations it showed at their
 * end. Draw paints the background first, cross-fading from the previous picture to the level's
 * over the first 180 updates. It stops there while the current popup hides the board. Otherwise it
 * adds the star field, the frame and the completion meter, then the grid, pieces, cursor,
 * explosions and slides (unless paused), and last the panel, the floating texts and the tutorial
 * box. FrameDrawn checks the same conditions as Draw, so each Finish method only ends what was
 * actually drawn: it marks the dropped areas dirty, clears the squares' animation flags once its
 * list empties, and plays the sounds tied to what was shown.
 */
#include "puzzle/Board.h"

#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "puzzle/BoardPopup.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "puzzle/TutorialRow.h"
#include "rules/Pieces.h"
#include "rules/RulesFlags.h"

#include <algorithm>
#include <cstdio>

namespace Kavo
{

namespace
{

// The panel's default colour; a colour tag in a challenge text replaces it, because
// ParseColorTaggedText starts from it.
const Color kYellow(kTitleYellow[0], kTitleYellow[1], kTitleYellow[2]);
constexpr int kBoardFrameFlags = kFrameSides | kFrameMainMenuLeft | kFrameGameTop;
constexpr int kMeterBottom = 365; // y of an empty meter
constexpr int kMeterTop = 127;    // y of a full one
// The score close after the level's two digits, so the bonus and its label fit between it and
// the time bar's trough of the frame (x 398).
constexpr int kScoreX = 95;
// The bonus's mini piece sits here; its label is right-aligned 4 px to its left and its size
// starts 4 px right of the mini cel.
constexpr int kBonusPieceX = 294;
constexpr int kBonusPieceY = 6;
// The challenge's texts on the left, under the frame's top bar: its name and lines from y 120,
// the bonus boost above them (Board::kBonusBoostY).
constexpr int kChallengeTextX = 34;
constexpr int kChallengeTextY = 120;

// text with its left edge at x and its baseline at y; nothing without the font.
void WriteText(Graphics* g, Font* font, const Color& colour, const std::string& text, int x, int y)
{
    // Callers pass the fonts unchecked, so a missing font simply draws nothing.
    if (font == nullptr) return;
    g->SetFont(font);
    g->SetColor(colour);
    g->DrawString(text, x, y);
}

} // namespace

void Board::Draw(Graphics* g)
{
    Fader::DeferOverlay();
    DrawBackground(g);
    // A popup with kHidesBoard leaves only the background; FrameDrawn returns on the same test, so
    // no animation is finished unseen.
    if (mCurrentPopup != nullptr && (mCurrentPopup->GetShowFlags() & BoardPopup::kHidesBoard)) return;
    DrawStarField(mStars, g);
    DrawScreenFrame(g, mWidth, mHeight, std::string(), kBoardFrameFlags);
    const int flags = LevelConfig().GeneralConfigFlags;
    if (flags & gcfDisplayPiecesRemaining) DrawCompletionMeter(g);
    const BoardPlayState state = GetPlayState();
    if (!mPaused)
    {
        DrawGrid(g);
        DrawPieces(g, state);
        // The cursor's red rectangle lies one pixel outside its cell: for cell (2, 1) at origin
        // (320, 71) it starts at (449, 135) and is 63 x 61.
        if (mCursorDeviceOn && InArea(mCellCursorX, mCellCursorY))
        {
            g->SetColor(Color(255, 0, 0));
            g->DrawRect(mGridOriginX + kCellPitch * mCellCursorX - 1,
                        mGridOriginY + kCellPitch * mCellCursorY - 1, kCellWidth + 1, kCellHeight + 1);
        }
        // Explosions are drawn only in the exploding state; FinishExplosions runs under the same
        // test.
        if (state == kPlayExploding) DrawExplosions(g);
        DrawSlides(g);
    }
    // The panel, floating texts and tutorial box are drawn even while paused.
    DrawPanel(g, state);
    DrawFloatingTexts(g);
    DrawTutorialBox(g, state);
}

void Board::FrameDrawn()
{
    // What the frame showed at its end is dropped, as far as the frame showed it.
    if (mCurrentPopup != nullptr && (mCurrentPopup->GetShowFlags() & BoardPopup::kHidesBoard)) return;
    if (!mPaused)
    {
        if (GetPlayState() == kPlayExploding) FinishExplosions();
        FinishSlides();
    }
    FinishFloatingTexts();
}

bool Board::IsOpaque()
{
    // Without a background Draw fills the whole widget blue, so the board is opaque.
    if (mBackground == nullptr) return true;
    // The same choice as DrawBackground's.
    if (mPreviousBackground != nullptr && mUpdatesSinceStart <= kCrossFadeUpdates)
        return CoversOpaquely(mPreviousBackground, mWidth, mHeight);
    // Outside the cross-fade only the level's picture is drawn, so it alone decides.
    return CoversOpaquely(mBackground, mWidth, mHeight);
}

void Board::DrawBackground(Graphics* g)
{
    if (mBackground == nullptr)
    {
        g->SetColor(Color(0, 0, 112));
        g->FillRect(0, 0, mWidth, mHeight);
        return;
    }
    // During the cross-fade the previous picture is drawn fully and the level's over it with a
    // rising alpha: at update 90 the alpha is int(127.5) = 127; after update 180 only the level's
    // is drawn.
    if (mPreviousBackground != nullptr && mUpdatesSinceStart <= kCrossFadeUpdates)
    {
        g->DrawImage(mPreviousBackground, 0, 0);
        // Colourising makes the colour's alpha apply to the image; it is turned off again so later
        // images draw unmodulated.
        g->SetColorizeImages(true);
        g->SetColor(
            Color(255, 255, 255, int(Lerp(0.0, 255.0, double(mUpdatesSinceStart) / kCrossFadeUpdates))));
        g->DrawImage(mBackground, 0, 0);
        g->SetColorizeImages(false);
        return;
    }
    g->DrawImage(mBackground, 0, 0);
}

void Board::DrawCompletionMeter(Graphics* g)
{
    g->DrawImage(IMAGE_COMPLETION_METER, 0, 65);
    // The indicator is centred on the meter's height for the shown completion, raised 4 px more:
    // at 0.5 its centre is at 246 - 4.
    if (Image* indicator = IMAGE_COMPLETION_INDICATOR)
        g->DrawImage(indicator, 0,
                     int(Lerp(kMeterBottom, kMeterTop, mShownCompletion)) - indicator->GetHeight() / 2 - 4);
    // Each star sits at its xOffset and at its position along the meter, moved by phase times
    // speed.
    for (const MeterStar& star : mMeterStars)
        g->DrawImage(IMAGE_COMPLETION_STAR1, int(star.xOffset),
                     int(Lerp(kMeterBottom, kMeterTop, star.position) + star.phase * star.speed));
}

// Walls and gaps get no cell, and the cell image is drawn one pixel above the piece's cell.
void Board::DrawGrid(Graphics* g)
{
    const int w = Width(), h = Height();
    auto isGap = [this](int x, int y) { return PieceColour(Square(x, y).piece) == PieceGap; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int piece = PieceColour(Square(x, y).piece);
            if (piece == PieceWall || piece == PieceGap) continue;
            int cellX = mGridOriginX + kCellPitch * x, cellY = mGridOriginY - 1 + kCellPitch * y;
            g->DrawImageCel(IMAGE_GRID_SQUARE, cellX, cellY, Square(x, y).tile);
            // A crossbeam is drawn only where the right, lower and lower-right neighbours are not
            // gaps (walls still count); the last row and column never get one.
            if (x < w - 1 && y < h - 1 && !isGap(x + 1, y) && !isGap(x, y + 1) && !isGap(x + 1, y + 1))
                g->DrawImage(IMAGE_GRID_CROSSBEAM, cellX + kCrossbeamX, cellY + kCrossbeamY);
        }
}

void Board::DrawPieces(Graphics* g, BoardPlayState state)
{
    // No pieces are drawn during the cross-fade.
    if (state == kPlayCrossFade) return;
    const int w = Width(), h = Height();
    const float matureTime = LevelConfig().fTimeBeforeBlackHolesMature;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const BoardSquareInfo& square = Square(x, y);
            int cellX = mGridOriginX + kCellPitch * x, cellY = mGridOriginY + kCellPitch * y;
            // At the start and end of a level every square is drawn scaled: the start grows from 0
            // to 1, the end shrinks from 1 to 0. A square still showing an explosion (boardFlagB)
            // shows its exploded piece.
            if (state == kPlayLevelStart || state == kPlayLevelEnd)
            {
                int piece = square.boardFlagB ? square.explodedPiece : square.piece;
                float scale = state == kPlayLevelStart ? std::min(mLevelStartProgress, 1.0f)
                                                       : 1.0f - std::min(mLevelFinishingProgress, 1.0f);
                DrawPieceSprite(g, cellX, cellY, kCellWidth, kCellHeight, piece, scale, false);
                continue;
            }
            // Squares in a slide (boardFlagA) or an explosion (boardFlagB) are left to DrawSlides
            // and DrawExplosions.
            if (square.boardFlagA || square.boardFlagB) continue;
            // The shrink is the share of the maturing time already spent, clamped to 0..1; a zero
            // maturing time gives 0 and avoids dividing by it.
            float shrink = matureTime > 0.0f ? std::clamp(square.matureTimer / matureTime, 0.0f, 1.0f) : 0.0f;
            DrawPiece(g, cellX, cellY, kCellWidth, kCellHeight, square.piece, shrink, 0);
        }
}

int Board::WaitingFrame(const BoardAnimation& explosion)
{
    // delay 20 or more gives cel 0, 16 gives cel 1, and 0 gives cel 5 (integer division by 4).
    int delay = int(explosion.delay);
    return delay <= 20 ? (20 - delay) / 4 : 0;
}

void Board::DrawExplosions(Graphics* g)
{
    for (const BoardAnimation& explosion : mExplosionAnimations)
    {
        int cellX = mGridOriginX + kCellPitch * explosion.fromX,
            cellY = mGridOriginY + kCellPitch * explosion.fromY;
        // A record that has not started (progress 0 with delay left) shows its shown piece at the
        // waiting cel; otherwise the piece sprite is drawn at the progress.
        if (explosion.progress == 0.0f && explosion.delay > 0.0f)
            DrawPieceOrExploding(g, cellX, cellY, kCellWidth, kCellHeight, explosion.shownPiece,
                                 WaitingFrame(explosion));
        else
            DrawPieceSprite(g, cellX, cellY, kCellWidth, kCellHeight, explosion.piece,
                            std::min(explosion.progress, 1.0f), true);
    }
}

void Board::FinishExplosions()
{
    bool removed = false;
    for (size_t i = 0; i < mExplosionAnimations.size();)
    {
        BoardAnimation& explosion = mExplosionAnimations[i];
        if (explosion.progress == 0.0f && explosion.delay > 0.0f)
        {
            // The supernova sound plays while a supernova's waiting cel is 1, that is, for integer
            // delays 13 to 16.
            if (WaitingFrame(explosion) == 1 && (explosion.shownPiece & PieceSupernovaFlag))
                PlaySound(SOUND_SUPERNOVA_EXPLODE);
            ++i;
            continue;
        }
        // Records still running stay; only those with progress 1 or more are dropped.
        if (explosion.progress < 1.0f)
        {
            ++i;
            continue;
        }
        MarkDirtyRect(ExplosionArea(explosion));
        BoardSquareInfo& square = Square(explosion.fromX, explosion.fromY);
        square.boardFlagB = false;
        square.explodedPiece = PieceNone;
        // Erasing keeps i in place, so the next record moves into slot i and is checked next.
        mExplosionAnimations.erase(mExplosionAnimations.begin() + std::ptrdiff_t(i));
        removed = true;
    }
    // When the last record goes, the flags of every square are cleared, not only those that had
    // records.
    if (removed && mExplosionAnimations.empty())
        for (BoardSquareInfo& square : squares)
        {
            square.boardFlagB = false;
            square.explodedPiece = PieceNone;
        }
}

void Board::DrawSlides(Graphics* g)
{
    for (const BoardAnimation& slide : mSlideAnimations)
    {
        float t = std::min(slide.progress, 1.0f);
        int x = int(Lerp(mGridOriginX + kCellPitch * slide.fromX, mGridOriginX + kCellPitch * slide.toX, t));
        int y = int(Lerp(mGridOriginY + kCellPitch * slide.fromY, mGridOriginY + kCellPitch * slide.toY, t));
        DrawPiece(g, x, y, kCellWidth, kCellHeight, slide.piece, 0.0f, 0);
    }
}

void Board::FinishSlides()
{
    bool removed = false;
    for (size_t i = 0; i < mSlideAnimations.size();)
    {
        if (mSlideAnimations[i].progress >= 1.0f)
        {
            MarkDirtyRect(SlideArea(mSlideAnimations[i]));
            mSlideAnimations.erase(mSlideAnimations.begin() + std::ptrdiff_t(i));
            removed = true;
        }
        else
        {
            ++i;
        }
    }
    // Flags are cleared only in the update that removes the last slide, so an empty list with
    // nothing removed changes nothing.
    if (!removed || !mSlideAnimations.empty()) return;
    for (BoardSquareInfo& square : squares)
        square.boardFlagA = false;
    // The end of the last slide in the exploding state starts the chain's good-move sound.
    if (GetPlayState() == kPlayExploding) PlayGoodMoveSound();
}

void Board::PlayGoodMoveSound()
{
    static const int* const kSounds[] = {
        &SOUND_GOODMOVE1, &SOUND_GOODMOVE2, &SOUND_GOODMOVE3, &SOUND_GOODMOVE4, &SOUND_GOODMOVE5,
        &SOUND_GOODMOVE6, &SOUND_GOODMOVE7, &SOUND_GOODMOVE8, &SOUND_GOODMOVE9, &SOUND_GOODMOVE10};
    // A chain of 1 plays the first sound, and chains of 10 or more all play the tenth.
    if (mLongestChain <= 0) return;
    PlaySound(*kSounds[std::min(mLongestChain, 10) - 1]);
}

void Board::DrawPanel(Graphics* g, BoardPlayState state)
{
    // The challenge texts need a name, a first line and both fonts; row 0 is the name, rows 1 to
    // 10 are the display lines, and empty rows are skipped.
    if (!rules.sNameOfChallenge.empty() && !rules.sDisplayLine1.empty() && FONT_EXCITED != nullptr &&
        FONT_LABEL != nullptr)
    {
        int y = kChallengeTextY + FONT_EXCITED->GetAscent();
        for (int n = 0; n <= 10; ++n)
        {
            const std::string& text = n == 0 ? rules.sNameOfChallenge : *rules.DisplayLine(n);
            if (text.empty()) continue;
            Color colour = kYellow;
            bool swap = false;
            std::string shown = ParseColorTaggedText(text, colour, swap);
            Font* font = (n == 0) != swap ? FONT_EXCITED : FONT_LABEL;
            WriteText(g, font, colour, shown, kChallengeTextX, y);
            y += font->GetLineSpacing();
        }
    }
    // The rest lies in the panel's strip at the top, but for the segue's line.
    if (IsLevelTransition(state) && FONT_SEGUE != nullptr)
    {
        // The segue's line is centred at baseline 300, outside the panel, so it comes before the
        // clip test.
        std::string text = StringTable::GetString(kTextGetReady);
        g->SetFont(FONT_SEGUE);
        WriteText(g, FONT_SEGUE, Color::White, text, (mWidth - g->StringWidth(text)) / 2, 300);
    }
    if (!ClipMeets(g, PanelArea())) return;
    // The boost shows as a whole percent: a multiplier of 0.25 reads 25.
    if (bonusMultiplier > 0.00001f && FONT_LABEL != nullptr)
    {
        std::string text =
            StringTable::GetString(kTextBonusBoost) +
            StringTable::GetString(kTextBonusPercent, std::to_string(int(bonusMultiplier * 100.0f)));
        WriteText(g, FONT_LABEL, Color(245, 232, 85), text, kChallengeTextX,
                  kBonusBoostY + FONT_LABEL->GetAscent());
    }
    const int flags = LevelConfig().GeneralConfigFlags;
    if (FONT_LABEL != nullptr)
    {
        char text[16];
        // The level is written with two digits at x 50 and the score with seven zero-padded ones:
        // 1234 reads 0001234.
        int baseline = FONT_LABEL->GetAscent() + 10;
        if (flags & gcfDrawLevelIndicator)
        {
            std::snprintf(text, sizeof text, "%02d", level);
            WriteText(g, FONT_LABEL, kYellow, text, 50, baseline);
        }
        std::snprintf(text, sizeof text, "%07d", score);
        WriteText(g, FONT_LABEL, kYellow, text, kScoreX, baseline);
    }
    if (bonusSize > 0)
    {
        DrawMiniPiece(g, kBonusPieceX, kBonusPieceY, bonusColour);
        if (FONT_LABEL != nullptr)
        {
            int baseline = FONT_LABEL->GetAscent() + 10;
            std::string label = StringTable::GetString(kTextBonusLabel);
            g->SetFont(FONT_LABEL);
            WriteText(g, FONT_LABEL, kYellow, label, kBonusPieceX - 4 - g->StringWidth(label), baseline);
            int miniWidth = IMAGE_PIECES_MINI != nullptr ? IMAGE_PIECES_MINI->GetCelWidth() : 0;
            WriteText(g, FONT_LABEL, kYellow,
                      StringTable::GetString(kTextBonusSize, std::to_string(bonusSize)),
                      kBonusPieceX + miniWidth + 4, baseline);
        }
    }
    if ((flags & gcfDrawTimeLeftBar) && IMAGE_TIMELEFT_BAR != nullptr)
    {
        float maxTime = rules.GetMaxTimeLeft(level);
        // The bar shows the share of time left: 30 of 60 draws half the image; a maximum of 0 or
        // less draws none.
        float share = maxTime > 0.0f ? std::clamp(timeLeft / maxTime, 0.0f, 1.0f) : 0.0f;
        Image* bar = IMAGE_TIMELEFT_BAR;
        g->DrawImageSrc(bar, 403, 17, Rect(0, 0, int(float(bar->GetWidth()) * share), bar->GetHeight()));
    }
}

void Board::DrawFloatingTexts(Graphics* g)
{
    for (const FloatingText& text : mFloatingTexts)
    {
        // A text rises 30 px over phases 0 to 1 and is drawn at that height until
        // FinishFloatingTexts drops it.
        int y = text.y - int(30.0f * std::min(text.phase, 1.0f));
        // "*" and "+" stand for the bonus and combo images; when the image is missing they draw
        // nothing, and any other text is centred in the floating-number font.
        Image* image = text.text == "*" ? IMAGE_BONUS : text.text == "+" ? IMAGE_COMBO : nullptr;
        if (image != nullptr)
        {
            g->DrawImage(image, text.x - image->GetWidth() / 2, y - image->GetHeight() / 2);
        }
        else if (text.text != "*" && text.text != "+" && FONT_FLOATYNUMBER != nullptr)
        {
            g->SetFont(FONT_FLOATYNUMBER);
            WriteText(g, FONT_FLOATYNUMBER, Color(255, 255, 0), text.text,
                      text.x - g->StringWidth(text.text) / 2, y + FONT_FLOATYNUMBER->GetAscent());
        }
    }
}

void Board::FinishFloatingTexts()
{
    for (size_t i = 0; i < mFloatingTexts.size();)
    {
        FloatingText& text = mFloatingTexts[i];
        // A text's sound plays once, on the first frame it is drawn, and is then cleared.
        if (text.sound)
        {
            text.sound = false;
            PlaySound(SOUND_LONGCHAIN);
        }
        if (text.phase >= 1.0f)
        {
            MarkDirtyRect(FloatingTextArea(text));
            mFloatingTexts.erase(mFloatingTexts.begin() + std::ptrdiff_t(i));
        }
        else
        {
            ++i;
        }
    }
}

void Board::DrawTutorialBox(Graphics* g, BoardPlayState state)
{
    // There is no box during level transitions, without a current step, or for a row with text id
    // 0; the box image is drawn even without the font.
    if (IsLevelTransition(state)) return;
    int step = CurrentTutorialStep();
    if (step < 0) return;
    const TutorialRow& row = TutorialRowAt(step);
    if (row.textId == 0) return;
    g->DrawImage(row.BoxImage(), row.boxX, row.boxY);
    if (FONT_LABEL == nullptr) return;
    if (!ClipMeets(g, TutorialTextArea(step))) return; // set out and measured for nothing
    g->SetFont(FONT_LABEL);
    g->SetColor(kYellow);
    WriteWordWrapped(g, Rect(row.boxX + row.textX, row.boxY + row.textY, row.textWidth, row.textHeight),
                     StringTable::GetString(row.textId), -1, -1);
}

// The area is measured once per step: mTutorialTextStep starts at -1 and steps are never negative,
// so the first call always measures. DrawTutorialBox calls it only once FONT_LABEL is known to
// exist.
Rect Board::TutorialTextArea(int step)
{
    if (step == mTutorialTextStep) return mTutorialTextArea;
    const TutorialRow& row = TutorialRowAt(step);
    // Measured as Widget::WriteWordWrapped writes it.
    mTutorialTextStep = step;
    mTutorialTextArea = WordWrappedArea(
        FONT_LABEL, Rect(row.boxX + row.textX, row.boxY + row.textY, row.textWidth, row.textHeight),
        StringTable::GetString(row.textId), true);
    return mTutorialTextArea;
}

} // namespace Kavo
