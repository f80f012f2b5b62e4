/*
 * Shows a one-off hint as a dialog. The hint's bit picks a header and a message from a table of
 * string ids, an optional example picture drawn under the text, and, for most hints, a check box
 * that turns that hint off. The constructor sizes and centres the box. Show refuses a hint the
 * host already lists as disabled and otherwise marks the box as seen. The check box is added to
 * and removed from the widget manager with the dialog and is revealed when the opening counter
 * completes. The destructor writes the check box's state into the host's disabled-hint bits, but
 * only for a box that was shown.
 */
#include "puzzle/BoardHintBox.h"

#include "app/KavoAppBase.h"
#include "base/Logger.h"
#include "base/StringTable.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "puzzle/Board.h"
#include "puzzle/BoardHost.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/FancyButton.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "rules/Pieces.h"
#include "rules/RulesFlags.h"
#include "widgets/Checkbox.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Kavo
{

namespace
{

// Maps one hint bit to the string-table ids of its header and message. HintTexts scans the rows in
// order and takes the first whose bit matches.
struct HintText
{
    int bit;
    int headerId;
    int messageId;
};

constexpr HintText kHintTexts[] = {
    {hintBonuses, 130, 131},
    {hintBlackHoles, 132, 133},
    {hintBlackHolesGrow, 134, 135},
    {hintSupernovas, 136, 137},
    {hintWilds, 138, 139},
    {hintHardUntimedMode, 140, 141},
    {hintHardTimedMode, 142, 143},
    {0x80, 269, 270},
    {hintScrambleButton, 271, 272},
    {hintBlackHoles4Square, 273, 274},
    {hintBlackHoles5Square, 275, 276},
    {hintBlackHoles6Square, 277, 278},
    {0x1000, 144, 145},
    {hintUnlockedChallengeGrid2, 279, 280},
    {hintUnlockedChallengeGrid3, 281, 282},
    {hintBeatAllChallengeGrids, 283, 284},
    {hintCrazyMode, 286, 287},
    {hintReminderRightClick, 302, 303},
    {hintScrambleButton2, 304, 305},
    {hintSlidingTilesInTimedMode, 306, 307},
    {hintSlidingTilesInTimedMode2, 308, 309},
    {hintDoubleDip, 310, 311},
    {hintChallengeGridGoingStrong, 313, 314},
    {hintCheckpoint, 317, 318},
};

constexpr int kWidth = 450;
constexpr int kHeight = 300;
constexpr int kTop = 150;
constexpr int kCheckboxId = 1;
constexpr int kExampleGap = 6; // at least between a hint's example and the text above and the box below
// The bonus example's socket for the bonus colour's small piece: its centre in the picture, and
// the right edge of its rim; the bonus size is written beside it.
constexpr int kSocketCentreX = 28;
constexpr int kSocketCentreY = 28;
constexpr int kSocketRight = 47;
// Space between the socket's rim and the bonus size written beside it.
constexpr int kSizeGap = 8;
const Color kYellow(kTitleYellow[0], kTitleYellow[1], kTitleYellow[2]);

std::string HintString(int hintBit, bool header)
{
    int headerId = 0, messageId = 0;
    // A bit missing from the table gives an empty string for both header and message, so the box
    // still opens, with no text.
    if (!BoardHintBox::HintTexts(hintBit, headerId, messageId)) return std::string();
    return StringTable::GetString(header ? headerId : messageId);
}

// The piece a hint shows as its example; blank for none.
int ExamplePiece(int hintBit)
{
    switch (hintBit)
    {
    case hintBlackHoles:
    case hintBlackHolesGrow:
        return PieceBlackHole;
    case hintSupernovas:
        return PieceSupernovaFlag | 1;
    case hintWilds:
        return PieceWild;
    default:
        return PieceBlank;
    }
}

} // namespace

BoardHintBox::BoardHintBox(BoardPopupListener* listener, Board* board, int popupId, int hintBit)
    : BoardDialogPopup(listener, popupId, HintString(hintBit, true), HintString(hintBit, false), true),
      mBoard(board), mHintBit(hintBit)
{
    // The challenge-grid notices get no check box, so they can't be disabled, and the destructor
    // writes nothing for them.
    if (OffersCheckbox(hintBit))
    {
        mCheckbox = new Checkbox(IMAGE_CHECKBOX, IMAGE_CHECKBOX, kCheckboxId, this);
        // The checkbox image holds both states side by side: the left half is unchecked and the
        // right half checked. For example, a 40x20 image gives two 20x20 rects, at x 0 and x 20.
        if (Image* image = IMAGE_CHECKBOX)
        {
            int half = image->GetWidth() / 2;
            mCheckbox->mUncheckedRect = Rect(0, 0, half, image->GetHeight());
            mCheckbox->mCheckedRect = Rect(half, 0, half, image->GetHeight());
        }
        // Hidden until the dialog has finished opening; Update reveals it.
        mCheckbox->SetVisible(false);
    }
    // Without an application the box centres on an 800-wide screen: (800 - 450) / 2 = 175.
    int screenWidth = gKavoApp != nullptr ? gKavoApp->mWidth : 800;
    Resize((screenWidth - kWidth) / 2, kTop, kWidth, kHeight);
}

BoardHintBox::~BoardHintBox()
{
    // Only a box the player saw writes the choice: a box that was never shown (refused, or
    // still queued when its board left) leaves the player's hints as they are.
    if (mShown && mCheckbox != nullptr)
    {
        BoardHost& host = GetBoardHost();
        int hints = host.GetDisabledHints();
        // Sets or clears only this hint's bit and leaves the other disabled hints as they are.
        host.SetDisabledHints(mCheckbox->IsChecked() ? (hints | mHintBit) : (hints & ~mHintBit));
    }
    // The box owns its check box and deletes it here.
    delete mCheckbox;
}

bool BoardHintBox::HintTexts(int hintBit, int& headerId, int& messageId)
{
    for (const HintText& text : kHintTexts)
        if (text.bit == hintBit)
        {
            headerId = text.headerId;
            messageId = text.messageId;
            return true;
        }
    return false;
}

bool BoardHintBox::OffersCheckbox(int hintBit)
{
    // Only these four challenge-grid bits are excluded; every other bit, including one missing
    // from the table, offers the check box.
    return hintBit != hintUnlockedChallengeGrid2 && hintBit != hintUnlockedChallengeGrid3 &&
           hintBit != hintBeatAllChallengeGrids && hintBit != hintChallengeGridGoingStrong;
}

bool BoardHintBox::Show()
{
    // A disabled hint is refused before mShown is set, so its destructor leaves the disabled bits
    // alone.
    if (GetBoardHost().GetDisabledHints() & mHintBit) return false;
    mShown = true;
    return BoardDialogPopup::Show();
}

int BoardHintBox::GetShowFlags()
{
    // The checkpoint hint waits until after a level; every other hint shows during play. In both
    // cases the board keeps running behind the box.
    return mHintBit == hintCheckpoint ? (kBoardGoesOn | kOnlyAfterLevel) : (kBoardGoesOn | kOnlyInPlay);
}

void BoardHintBox::AddedToManager(WidgetManager* manager)
{
    YesNoDialog::AddedToManager(manager);
    // The check box is its own widget in the manager, not drawn by the dialog, so it enters and
    // leaves the manager alongside the dialog.
    if (mCheckbox != nullptr) manager->AddWidget(mCheckbox);
}

void BoardHintBox::RemovedFromManager(WidgetManager* manager)
{
    YesNoDialog::RemovedFromManager(manager);
    if (mCheckbox != nullptr) manager->RemoveWidget(mCheckbox);
}

void BoardHintBox::Resize(int x, int y, int width, int height)
{
    YesNoDialog::Resize(x, y, width, height);
    // The button and the check box sit in the middle three fifths. With width 450, fifth is 90:
    // the button spans x+90 to x+360, 55 above the bottom, and the check box starts 25 further
    // right, 95 above the bottom.
    int fifth = width / 5;
    if (mFirstButton != nullptr)
        mFirstButton->Resize(x + fifth, y + height - 55, width - 2 * fifth, kButtonHeight);
    if (mCheckbox != nullptr)
    {
        Image* image = IMAGE_CHECKBOX;
        // Falls back to 20x20 when the image isn't loaded.
        int w = image != nullptr ? image->GetWidth() / 2 : 20;
        int h = image != nullptr ? image->GetHeight() : 20;
        mCheckbox->Resize(x + fifth + 25, y + height - 95, w, h);
    }
}

void BoardHintBox::Update()
{
    YesNoDialog::Update();
    // Revealed on the update where the opening counter equals kOpeningUpdates, so it stays hidden
    // while the dialog is still opening.
    if (mCheckbox != nullptr && mOpeningCounter == kOpeningUpdates) mCheckbox->SetVisible(true);
}

Rect BoardHintBox::ExampleRect()
{
    int width = 0, height = 0;
    // The bonus hint takes the picture's own size, and piece hints take one board cell. A hint
    // with neither gets an empty rect, and Draw then draws no example.
    if (mHintBit == hintBonuses)
    {
        if (Image* example = IMAGE_EXAMPLE_BONUS)
        {
            width = example->GetWidth();
            height = example->GetHeight();
        }
    }
    else if (ExamplePiece(mHintBit) != PieceBlank)
    {
        width = Board::kCellWidth;
        height = Board::kCellHeight;
    }
    if (width == 0) return Rect();
    // Under the text, in the middle of the room left above the check box (or the button).
    const int above = TextBottom() + kExampleGap;
    const Widget* below = mCheckbox != nullptr ? static_cast<Widget*>(mCheckbox) : mFirstButton;
    // room is the height, in box coordinates, between the text plus its gap and the gap above the
    // check box, button or box bottom. For example, text ending at 120 gives above 126, and a
    // check box 205 below the box top gives room 205 - 6 - 126 = 73, so a 40-high example sits at
    // 126 + 16 = 142. When room is smaller than the example, the example starts right under the
    // text.
    const int room = (below != nullptr ? below->mY - mY : mHeight) - kExampleGap - above;
    return Rect(mWidth / 2 - width / 2, above + std::max(0, (room - height) / 2), width, height);
}

void BoardHintBox::Draw(Graphics* g)
{
    // Nothing is drawn over the dialog when DrawDialog reports false.
    if (!DrawDialog(g)) return;
    const Rect example = ExampleRect();
    if (mHintBit == hintBonuses)
    {
        // The panel's bonus as the picture shows it: the piece in the socket, the size beside it,
        // in the panel's letters, both centred on the socket's middle (the figures' ink, with
        // their outline and shadow, is centred a third of the ascent above the baseline).
        g->DrawImage(IMAGE_EXAMPLE_BONUS, example.mX, example.mY);
        // Without a board or a bonus colour, only the bare picture is shown.
        if (mBoard != nullptr && mBoard->bonusColour != PieceNone)
        {
            const int centreX = example.mX + kSocketCentreX, centreY = example.mY + kSocketCentreY;
            // The mini piece's cel is centred on the socket's centre.
            if (Image* mini = IMAGE_PIECES_MINI)
                DrawMiniPiece(g, centreX - mini->GetCelWidth() / 2, centreY - mini->GetCelHeight() / 2,
                              mBoard->bonusColour);
            if (FONT_LABEL != nullptr)
            {
                g->SetFont(FONT_LABEL);
                g->SetColor(kYellow);
                // For example, an ascent of 18 puts the baseline 6 pixels below the socket's
                // centre.
                g->DrawString(StringTable::GetString(kTextBonusSize, std::to_string(mBoard->bonusSize)),
                              example.mX + kSocketRight + kSizeGap, centreY + FONT_LABEL->GetAscent() / 3);
            }
        }
    }
    else if (int piece = ExamplePiece(mHintBit); piece != PieceBlank)
    {
        DrawPiece(g, example.mX, example.mY, Board::kCellWidth, Board::kCellHeight, piece, 1.0f, 0);
    }
    if (mCheckbox != nullptr && mCheckbox->mVisible && FONT_TEXT != nullptr)
    {
        g->SetFont(FONT_TEXT);
        g->SetColor(Color::White);
        // The label starts 8 pixels right of the check box. Its baseline is set so that the ascent
        // is centred on the box's height, and subtracting mX and mY turns the check box's position
        // into box coordinates.
        g->DrawString(StringTable::GetString(kTextSkipNextTime), mCheckbox->mX - mX + mCheckbox->mWidth + 8,
                      mCheckbox->mY - mY + (mCheckbox->mHeight + FONT_TEXT->GetAscent()) / 2);
    }
}

void BoardHintBox::ButtonDepress(int id)
{
    // The base handler runs for every button; only ID_YES logs and closes the box.
    YesNoDialog::ButtonDepress(id);
    if (id != ID_YES) return;
    if (Logger* log = Logger::Instance()) log->LogBoardEvent("hint_ok", std::string());
    Close(ID_YES);
}

void BoardHintBox::CheckboxChecked(int id, bool checked)
{
    (void)id;
    // Only logs the toggle; the choice itself is written by the destructor.
    if (Logger* log = Logger::Instance()) log->LogBoardEvent("hint_dontshowagain", checked ? "1" : "0");
}

} // namespace Kavo
