#pragma once
// Thin helpers over combo boxes (wxComboBox, wxChoice), text controls and
// report-mode list controls. Item data is kept as the items' client data.
#include <cstdint>

#include <wx/string.h>

class wxItemContainer;
class wxTextCtrl;
class wxListCtrl;

// Inserts text at index and stores data on that same index.
void ComboInsertItem(wxItemContainer* combo, int index, const wxString& text, uintptr_t data);
// ComboInsertItem at the end.
void ComboAddItem(wxItemContainer* combo, const wxString& text, uintptr_t data);
// First index whose data equals data (selected when select is set); -1 when none.
int ComboSelectByData(wxItemContainer* combo, uintptr_t data, bool select);

// Appends text at the end (separator first when the edit is not empty and the
// separator is not empty) and scrolls to it. Nothing for a null edit.
void EditAppendText(wxTextCtrl* edit, const wxString& text, const wxString& separator);
// Caret to the end, scrolled into view, focus to the edit. Nothing for null.
void EditScrollToEnd(wxTextCtrl* edit);

int ListGetSelectedCount(const wxListCtrl* list);
// First selected row, -1 when none.
int ListGetFirstSelected(const wxListCtrl* list);
// Widens the column to fill the client width left after the columns before
// it; never narrows it.
void ListFillLastColumn(wxListCtrl* list, int column);
