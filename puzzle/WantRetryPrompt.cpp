/*
 * Game-over popup that asks whether to retry, with its own header, question and button texts.
 * After the inherited press handling disables both buttons, a yes or no closes the popup with the
 * pressed id.
 */
#include "puzzle/WantRetryPrompt.h"

#include "base/StringTable.h"
#include "puzzle/TextIds.h"

namespace Kavo
{

WantRetryPrompt::WantRetryPrompt(BoardPopupListener* listener, int popupId)
    : BoardDialogPopup(listener, popupId, StringTable::GetString(kTextGameOver),
                       StringTable::GetString(kTextRetryQuestion), false)
{
    SetYesButtonLabel(StringTable::GetString(kTextRetry));
    SetNoButtonLabel(StringTable::GetString(kTextDoNotRetry));
    Resize(225, 175, 350, 184);
}

void WantRetryPrompt::ButtonDepress(int id)
{
    YesNoDialog::ButtonDepress(id);
    if (id == ID_YES || id == ID_NO) Close(id);
}

} // namespace Kavo
