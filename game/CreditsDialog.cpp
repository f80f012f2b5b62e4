/*
 * Shows three credits sections, each a heading and a body text, in a fixed 402-pixel box closed by
 * one Done button across the content width. The sections' texts sit in pairs from
 * kTextFirstCreditsHeading: heading, then body. The dialog owns its button and adds it to and
 * removes it from the manager alongside itself. Draw measures all six texts first, then writes
 * them with gaps sized to fill the space left above the button.
 */
#include "game/CreditsDialog.h"

#include "app/KavoAppBase.h"
#include "base/Logger.h"
#include "base/StringTable.h"
#include "game/GameDialogLook.h"
#include "graphics/Graphics.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/FancyButton.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Kavo
{

namespace
{

constexpr int kInsetX = 65;
constexpr int kButtonHeight = 35;
constexpr int kSectionsTop = 70;
constexpr int kAfterHeading = 10;
constexpr int kAfterBody = 60;
constexpr int kLeastAfterBody = 8;
constexpr int kButtonGap = 8; // kept free above the close button
constexpr int kSections = 3;
// Passed to WriteWordWrapped as the justification argument.
constexpr int kLeftAligned = 2;

} // namespace

CreditsDialog::CreditsDialog()
    : Dialog(IMAGE_DIALOG_BOX, IMAGE_DIALOG_BUTTON, kDialogId, true, std::string(), std::string(),
             std::string(), BUTTONS_NONE),
      mCloseButton(new FancyButton(ID_OK, this, FancyButton::kDialogStyle))
{
    ApplyGameDialogLook(*this, kInsetX);
    mCloseButton->mLabel = StringTable::GetString(kTextDone);
    // Runs this class's Resize, which spans the existing button across the content width at the
    // bottom.
    Resize(199, 100, 402, 402);
}

CreditsDialog::~CreditsDialog()
{
    delete mCloseButton;
}

void CreditsDialog::AddedToManager(WidgetManager* manager)
{
    Dialog::AddedToManager(manager);
    manager->AddWidget(mCloseButton);
}

void CreditsDialog::RemovedFromManager(WidgetManager* manager)
{
    Dialog::RemovedFromManager(manager);
    manager->RemoveWidget(mCloseButton);
}

void CreditsDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    mCloseButton->Resize(x + mContentInsets.mLeft, y + height - mContentInsets.mBottom - kButtonHeight,
                         width - mContentInsets.mLeft - mContentInsets.mRight, kButtonHeight);
}

void CreditsDialog::Draw(Graphics* g)
{
    DrawGameDialog(g, 0, 0, mWidth, mHeight, StringTable::GetString(kTextCredits));
    // Without either font, only the titled frame is drawn.
    if (FONT_EXCITED == nullptr || FONT_TEXT == nullptr) return;
    Rect area(mContentInsets.mLeft, mContentInsets.mTop + kSectionsTop,
              mWidth - mContentInsets.mLeft - mContentInsets.mRight,
              mHeight - mContentInsets.mTop - mContentInsets.mBottom);

    // The sections stand 60 pixels apart where there is room; with our fonts the three of them
    // rarely leave that much above the button, so the gaps shrink to share what is left.
    int used = 0;
    for (int section = 0; section < kSections; ++section)
    {
        g->SetFont(FONT_EXCITED);
        // Measured with the same font and width used for writing below, so the measured height
        // matches what is written.
        used += g->GetWordWrappedHeight(area.mWidth,
                                        StringTable::GetString(kTextFirstCreditsHeading + 2 * section)) +
                kAfterHeading;
        g->SetFont(FONT_TEXT);
        used += g->GetWordWrappedHeight(area.mWidth,
                                        StringTable::GetString(kTextFirstCreditsHeading + 2 * section + 1));
    }
    // The button's mY is subtracted from the dialog's mY to give its place inside the dialog, the
    // frame area.mY is in. The result is the height left above the button and its 8-pixel margin.
    const int room = mCloseButton->mY - mY - kButtonGap - area.mY - used;
    // The room is shared by the two gaps between the three sections. For example, room 100 gives
    // 50, room 200 is capped at 60, and negative room still gives 8.
    const int gap = std::clamp(room / (kSections - 1), kLeastAfterBody, kAfterBody);

    for (int section = 0; section < kSections; ++section)
    {
        g->SetColor(Color(kTitleYellow[0], kTitleYellow[1], kTitleYellow[2]));
        g->SetFont(FONT_EXCITED);
        // WriteWordWrapped returns the height written, which moves the next text down beneath it.
        area.mY += g->WriteWordWrapped(area, StringTable::GetString(kTextFirstCreditsHeading + 2 * section),
                                       -1, kLeftAligned) +
                   kAfterHeading;
        g->SetColor(Color::White);
        g->SetFont(FONT_TEXT);
        area.mY +=
            g->WriteWordWrapped(area, StringTable::GetString(kTextFirstCreditsHeading + 2 * section + 1), -1,
                                kLeftAligned) +
            gap;
    }
}

void CreditsDialog::ButtonDepress(int id)
{
    // The base class handles the press first. Only OK is then logged and closes the dialog.
    Dialog::ButtonDepress(id);
    if (id != ID_OK) return;
    if (Logger* log = Logger::Instance()) log->LogControl("credits_ok", std::string());
    if (gKavoApp != nullptr) gKavoApp->KillDialogPtr(this);
}

} // namespace Kavo
