/*
 * Stateless helpers for item containers, text controls and lists that accept a null control and
 * then do nothing or return an empty result. ComboAddItem builds on ComboInsertItem, and
 * EditAppendText on AppendPiece.
 */
#include "controls/skin/control_helpers.h"

#include <wx/ctrlsub.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

void ComboInsertItem(wxItemContainer* combo, int index, const wxString& text, uintptr_t data)
{
    // An index equal to the count is valid and appends, which ComboAddItem relies on; one beyond
    // it is ignored silently.
    if (!combo || index < 0 || static_cast<unsigned>(index) > combo->GetCount())
        return;
    combo->Insert(text, static_cast<unsigned>(index));
    combo->SetClientData(static_cast<unsigned>(index), reinterpret_cast<void*>(data));
}

void ComboAddItem(wxItemContainer* combo, const wxString& text, uintptr_t data)
{
    if (!combo)
        return;
    ComboInsertItem(combo, static_cast<int>(combo->GetCount()), text, data);
}

int ComboSelectByData(wxItemContainer* combo, uintptr_t data, bool select)
{
    if (!combo)
        return -1;
    for (unsigned i = 0; i < combo->GetCount(); ++i) {
        if (reinterpret_cast<uintptr_t>(combo->GetClientData(i)) == data) {
            // SetSelection sends no selection event, so the control's handlers do not run for this
            // change.
            if (select)
                combo->SetSelection(static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {
void AppendPiece(wxTextCtrl* edit, const wxString& piece)
{
    // WriteText inserts at the caret, so the caret has to go to the end first; otherwise the text
    // would land wherever the user left it.
    edit->SetInsertionPointEnd();
    edit->ShowPosition(edit->GetLastPosition());
    edit->WriteText(piece);
}
} // namespace

void EditAppendText(wxTextCtrl* edit, const wxString& text, const wxString& separator)
{
    if (!edit)
        return;
    if (!edit->IsEmpty() && !separator.empty())
        AppendPiece(edit, separator);
    AppendPiece(edit, text);
}

void EditScrollToEnd(wxTextCtrl* edit)
{
    if (!edit)
        return;
    edit->SetInsertionPointEnd();
    edit->ShowPosition(edit->GetLastPosition());
    edit->SetFocus();
}

int ListGetSelectedCount(const wxListCtrl* list)
{
    if (!list)
        return 0;
    int count = 0;
    // Starting from -1 includes the first row; passing the row just found continues behind it
    // until -1 reports the end.
    for (long item = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        ++count;
    return count;
}

int ListGetFirstSelected(const wxListCtrl* list)
{
    if (!list)
        return -1;
    return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void ListFillLastColumn(wxListCtrl* list, int column)
{
    if (!list || column < 0 || column >= list->GetColumnCount())
        return;
    int before = 0;
    for (int i = 0; i < column; ++i)
        before += list->GetColumnWidth(i);
    // With a client width of 400 and columns of 100 and 120 before it, 180 is left: a column of
    // 150 grows to 180, one of 200 stays.
    const int space = list->GetClientSize().x - before;
    if (list->GetColumnWidth(column) < space)
        list->SetColumnWidth(column, static_cast<int16_t>(space));
}
