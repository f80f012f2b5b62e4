/*
 * A dialog that lists the names ListUserNames gives, with buttons to create a player, delete a
 * player and choose one. RefreshList fills the list and selects the line matching the current
 * name, and UpdateButtons keeps Delete and Done usable only while a line is selected. Deleting
 * asks first through a yes/no dialog, whose answer comes back through DialogButtonDepress.
 * Creating closes this dialog and opens a NameDialog. The dialog owns its five child widgets,
 * which are added to and removed from the manager together with it.
 */
#include "game/AccountManagerDialog.h"

#include "base/Logger.h"
#include "base/StringTable.h"
#include "game/GameApp.h"
#include "game/GameDialogLook.h"
#include "game/NameDialog.h"
#include "game/UserKeyName.h"
#include "puzzle/FancyButton.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "puzzle/YesNoDialog.h"
#include "widgets/ListWidget.h"
#include "widgets/ScrollbarWidget.h"
#include "widgets/WidgetManager.h"

#include <vector>

namespace Kavo
{

namespace
{

constexpr int kInsetX = 50;
constexpr int kButtonHeight = 35;
constexpr int kBelowRule = 7;    // between the title's rule and the list
constexpr int kListBottom = 280; // from the dialog's top
constexpr int kScrollbarWidth = 16;

// Logs a control event only when a Logger instance exists. The detail defaults to empty.
void Log(const char* event, const std::string& detail = std::string())
{
    if (Logger* log = Logger::Instance()) log->LogControl(event, detail);
}

} // namespace

AccountManagerDialog::AccountManagerDialog(GameApp* app, const std::string& currentName)
    : Dialog(IMAGE_DIALOG_BOX, IMAGE_DIALOG_BUTTON, kDialogId, true, std::string(), std::string(),
             std::string(), BUTTONS_NONE),
      mApp(app), mList(new ListWidget(kPlayerList, FONT_TEXT, this)),
      mCreateButton(new FancyButton(kCreateButton, this, FancyButton::kDialogStyle)),
      mDeleteButton(new FancyButton(kDeleteButton, this, FancyButton::kDialogStyle)),
      mOkButton(new FancyButton(ID_OK, this, FancyButton::kDialogStyle)),
      mScrollbar(new ScrollbarWidget(kScrollbar, mList)), mCurrentName(currentName)
{
    ApplyGameDialogLook(*this, kInsetX);
    // Light names on a dark well, the selection in the title yellow.
    static const int kListColors[ListWidget::NUM_COLORS][3] = {
        {16, 16, 40}, {252, 244, 35}, {255, 255, 255}, {252, 244, 35}, {70, 70, 150}, {255, 255, 255},
    };
    mList->SetColors(kListColors, ListWidget::NUM_COLORS);
    // The list is given the scrollbar, which was itself built around the list. The scrollbar hides
    // while nothing needs scrolling.
    mList->mScrollbar.Reset(mScrollbar);
    mScrollbar->SetInvisIfNoScroll(true);
    mCreateButton->mLabel = StringTable::GetString(kTextNewPlayer);
    mDeleteButton->mLabel = StringTable::GetString(kTextDelete);
    mOkButton->mLabel = StringTable::GetString(kTextDone);
    RefreshList();
    // A fixed 402 by 402 placement at 199,100. Resize lays out every child from these values.
    Resize(199, 100, 402, 402);
}

// Deletes the five children built in the constructor.
AccountManagerDialog::~AccountManagerDialog()
{
    delete mList;
    delete mScrollbar;
    delete mCreateButton;
    delete mDeleteButton;
    delete mOkButton;
}

// ---------------------------------------------------------------- the list

void AccountManagerDialog::RefreshList()
{
    mList->RemoveAll();
    std::vector<std::string> names;
    ListUserNames(names);
    for (const std::string& name : names)
        mList->AddLine(name, true);
    // Both sides are compared by their UserKeyName, not as written. An empty current key selects
    // nothing.
    const std::string current = UserKeyName(mCurrentName);
    int selected = -1;
    for (int line = 0; line < mList->GetLineCount(); ++line)
        if (!current.empty() && UserKeyName(mList->GetLine(line)) == current) selected = line;
    // The index is -1 when nothing matched, which disables Delete and Done.
    mList->SetSelect(selected);
    UpdateButtons();
}

void AccountManagerDialog::UpdateButtons()
{
    // Create is always usable; Delete and Done need a selection.
    const bool selected = mList->mSelectIdx >= 0;
    mDeleteButton->SetDisabled(!selected);
    mOkButton->SetDisabled(!selected);
    mCreateButton->SetDisabled(false);
}

std::string AccountManagerDialog::SelectedName()
{
    // Returns an empty string when no line is selected.
    return mList->mSelectIdx >= 0 ? mList->GetLine(mList->mSelectIdx) : std::string();
}

// Single and double clicks act alike: either one just selects the line.
void AccountManagerDialog::ListClicked(int id, int line, int clickCount)
{
    (void)clickCount;
    if (id != kPlayerList) return;
    Log("accountdlg_list", std::to_string(line));
    mList->SetSelect(line);
    UpdateButtons();
}

// ---------------------------------------------------------------- life in the widget manager

void AccountManagerDialog::AddedToManager(WidgetManager* manager)
{
    // The logger's screen becomes this dialog's for as long as it is in the manager;
    // RemovedFromManager pops it back.
    if (Logger* log = Logger::Instance())
    {
        log->PushScreen();
        log->SetScreen("accountdlg");
    }
    Dialog::AddedToManager(manager);
    manager->AddWidget(mList);
    manager->AddWidget(mCreateButton);
    manager->AddWidget(mDeleteButton);
    manager->AddWidget(mOkButton);
    manager->AddWidget(mScrollbar);
}

void AccountManagerDialog::RemovedFromManager(WidgetManager* manager)
{
    Dialog::RemovedFromManager(manager);
    manager->RemoveWidget(mList);
    manager->RemoveWidget(mCreateButton);
    manager->RemoveWidget(mDeleteButton);
    manager->RemoveWidget(mOkButton);
    manager->RemoveWidget(mScrollbar);
    if (Logger* log = Logger::Instance()) log->PopScreen();
}

void AccountManagerDialog::Resize(int x, int y, int width, int height)
{
    Dialog::Resize(x, y, width, height);
    // With the width of 402: inner = 302 and fifth = 60. Create starts at x+50 and is 140 wide.
    // Delete starts 160 further right, so it ends at x+350, the inner right edge less 2.
    const int inner = width - 2 * kInsetX;
    const int fifth = inner / 5;
    // The list ends 280 below the top whatever the rule's height, so only its top moves.
    const int listTop = GameDialogBelowRule(height) + kBelowRule;
    const int listHeight = kListBottom - listTop;
    mList->Resize(x + kInsetX, y + listTop, inner, listHeight);
    // The scrollbar lies inside the list, along its right edge, and is as tall as the list.
    mScrollbar->ResizeScrollbar(mList->mX + mList->mWidth - kScrollbarWidth, mList->mY, kScrollbarWidth,
                                listHeight);
    const int buttonTop = y + kListBottom + 16;
    mCreateButton->Resize(x + kInsetX, buttonTop, 2 * fifth + 20, kButtonHeight);
    mDeleteButton->Resize(mCreateButton->mX + mCreateButton->mWidth + fifth - 40, buttonTop, 2 * fifth + 20,
                          kButtonHeight);
    // Done spans the whole inner width, with its top 345 below the dialog's top for a height of
    // 402.
    mOkButton->Resize(x + kInsetX, y + height - 22 - kButtonHeight, inner, kButtonHeight);
}

void AccountManagerDialog::Draw(Graphics* g)
{
    // Drawn in the dialog's own coordinates, from 0,0.
    DrawGameDialog(g, 0, 0, mWidth, mHeight, StringTable::GetString(kTextPlayers));
}

// ---------------------------------------------------------------- buttons

void AccountManagerDialog::ButtonDepress(int id)
{
    switch (id)
    {
    case ID_OK:
    {
        Log("accountdlg_ok");
        const std::string name = SelectedName();
        // With nothing selected, Done does nothing.
        if (mList->mSelectIdx < 0) return;
        Dialog::ButtonDepress(ID_OK);
        // mApp is read into a local before KillDialogPtr(this), so nothing after that call reads a
        // member of this dialog.
        GameApp* app = mApp;
        app->SwitchUser(name);
        app->KillDialogPtr(this);
        return;
    }
    case kCreateButton:
    {
        Log("accountdlg_create");
        GameApp* app = mApp;
        app->KillDialogPtr(this);
        // The NameDialog starts with an empty name.
        app->AddDialogWithId(NameDialog::kDialogId, new NameDialog(std::string()));
        return;
    }
    case kDeleteButton:
    {
        Log("accountdlg_delete");
        const std::string name = SelectedName();
        if (mList->mSelectIdx < 0) return;
        // Built with this dialog and kConfirmDialogId, which DialogButtonDepress checks for.
        auto* confirm = new YesNoDialog(StringTable::GetString(kTextDeletePlayerHeader, name),
                                        StringTable::GetString(kTextDeletePlayerQuestion, name), this, false,
                                        kConfirmDialogId);
        mApp->AddDialogWithId(kConfirmDialogId, confirm);
        return;
    }
    default:
        return;
    }
}

void AccountManagerDialog::DialogButtonDepress(int dialogId, int buttonId)
{
    // Only Yes on the confirmation deletes, and only if a line is still selected. Any answer, from
    // any dialog, kills the dialog that sent it.
    if (dialogId == kConfirmDialogId && buttonId == ID_YES && mList->mSelectIdx >= 0)
        DeletePlayer(SelectedName());
    mApp->KillDialog(dialogId);
}

void AccountManagerDialog::DeletePlayer(const std::string& name)
{
    // The comparison is made before the registry entry goes. The rebuilt list keeps Delete and
    // Done disabled unless mCurrentName still matches a line.
    const bool current = UserKeyName(mApp->mPlayer.GetName()) == UserKeyName(name);
    DeleteUserFromRegistry(name);
    if (current) mApp->ForgetCurrentPlayer();
    mApp->RemoveSavedGameOf(name);
    RefreshList();
}

} // namespace Kavo
