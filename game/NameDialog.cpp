/*
 * Asks for a player name in a modal dialog with one edit field and an OK button, drawn over a box
 * with a title and a prompt. Every typed character is filtered through IsAllowedChar. Every change
 * to the text enables OK only for a name that is not blank after trimming. When EditWidgetText
 * reports a valid text, the dialog presses OK itself, and any press is logged before Dialog
 * handles it. GetName returns the field's text as typed, untrimmed.
 */
#include "game/NameDialog.h"

#include "base/Logger.h"
#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/FancyButton.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "puzzle/YesNoDialog.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

namespace Kavo
{

namespace
{

// The field's id; the callbacks ignore it because the dialog has only one field.
constexpr int kFieldId = 0;
// Inset from the dialog's edges, shared by the content insets, the field, the button and the
// prompt.
constexpr int kInsetX = 23;
constexpr int kInsetY = 20;

} // namespace

NameDialog::NameDialog(const std::string& initialName)
    : Dialog(IMAGE_DIALOG_BOX, IMAGE_DIALOG_BUTTON, kDialogId, true, std::string(), std::string(),
             std::string(), BUTTONS_NONE),
      mNameField(new EditWidget(kFieldId, this)),
      mOkButton(new FancyButton(ID_OK, this, FancyButton::kDialogStyle))
{
    mContentInsets = Insets(kInsetX, kInsetY, kInsetX, kInsetY);
    mSpaceAfterHeader = 0;
    if (FONT_TEXT != nullptr)
    {
        SetHeaderFont(FONT_TEXT);
        SetLinesFont(FONT_TEXT);
        SetButtonFont(FONT_TEXT);
    }
    SetColor(COLOR_HEADER, Color::Black);
    SetColor(COLOR_LINES, Color::Black);

    // Caps the field at kMaxChars characters.
    mNameField->mMaxChars = kMaxChars;
    if (FONT_NUMBER != nullptr) mNameField->SetFont(FONT_NUMBER);
    mNameField->SetText(initialName);
    mOkButton->mLabel = StringTable::GetString(kTextOk);
    // A blank initial name starts with OK disabled.
    UpdateOkButton(initialName);
    // At 250,125 with size 300x200, the field lands at 273,225 and is 254 wide. The OK button
    // lands at 338,280 and is 124x35.
    Resize(250, 125, 300, 200);
}

NameDialog::~NameDialog()
{
    delete mNameField;
    delete mOkButton;
}

std::string NameDialog::GetName() const
{
    return mNameField->mText;
}

bool NameDialog::IsValidName(const std::string& name)
{
    // "   " trims to empty and is rejected; " Al " is accepted and kept with its spaces.
    return !TrimWhitespace(name).empty();
}

bool NameDialog::IsAllowedChar(char c)
{
    // The cast matters because char may be signed. Any byte with the high bit set passes, along
    // with letters, digits, '.', apostrophe and space.
    const unsigned char byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '\'' || c == ' ' || byte >= 128;
}

void NameDialog::UpdateOkButton(const std::string& text)
{
    // The button's label greys while it is disabled: a change marks the button alone.
    mOkButton->SetDisabled(!IsValidName(text));
}

void NameDialog::AddedToManager(WidgetManager* manager)
{
    Dialog::AddedToManager(manager);
    manager->AddWidget(mNameField);
    manager->AddWidget(mOkButton);
    // Focus goes to the field so typing reaches it at once.
    manager->SetFocus(mNameField);
}

void NameDialog::RemovedFromManager(WidgetManager* manager)
{
    Dialog::RemovedFromManager(manager);
    manager->RemoveWidget(mNameField);
    manager->RemoveWidget(mOkButton);
}

void NameDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    // The field is the number font's height plus 10, or 30 when that font is missing. It sits 80
    // pixels below the top inset.
    const int fieldHeight = (FONT_NUMBER != nullptr ? FONT_NUMBER->GetHeight() : 20) + 10;
    mNameField->Resize(x + kInsetX, y + kInsetY + 80, width - 2 * kInsetX, fieldHeight);
    mOkButton->Resize(x + kInsetX + 65, y + height - kInsetY - 25, width - 2 * kInsetX - 130, 35);
}

void NameDialog::Draw(Graphics* g)
{
    // Drawing coordinates are local to the dialog, so the box starts at 0,0.
    YesNoDialog::DrawBox(g, Rect(0, 0, mWidth, mHeight));
    if (FONT_LABEL != nullptr)
    {
        g->SetFont(FONT_LABEL);
        g->SetColor(Color(kTitleYellow[0], kTitleYellow[1], kTitleYellow[2]));
        const std::string title = StringTable::GetString(kTextNameDialogTitle);
        // The title is centred, with its baseline at the label font's height plus 5.
        g->DrawString(title, (mWidth - g->StringWidth(title)) / 2, FONT_LABEL->GetHeight() + 5);
    }
    if (FONT_TEXT != nullptr)
    {
        g->SetFont(FONT_TEXT);
        g->SetColor(Color::White);
        g->WriteWordWrapped(Rect(kInsetX, kInsetY + 30, mWidth - 2 * kInsetX, mHeight - 30),
                            StringTable::GetString(kTextNamePrompt));
    }
}

void NameDialog::ButtonDepress(int id)
{
    // Every press is logged as "entername_ok", whatever its id.
    if (Logger* log = Logger::Instance()) log->LogControl("entername_ok", std::string());
    Dialog::ButtonDepress(id);
}

bool NameDialog::AllowChar(int id, char c)
{
    (void)id;
    return IsAllowedChar(c);
}

bool NameDialog::AllowText(int id, const std::string& text)
{
    (void)id;
    // Never rejects text. It only keeps the OK button in step with each edit.
    UpdateOkButton(text);
    return true;
}

void NameDialog::EditWidgetText(int id, const std::string& text)
{
    (void)id;
    UpdateOkButton(text);
    // Goes through ButtonDepress, so this press is logged like a click.
    if (IsValidName(text)) ButtonDepress(ID_OK);
}

} // namespace Kavo
