#pragma once
// What the settings pages' windows share: list items as combo entries,
// language texts with "%d" filled in, a refused save's message, the restart
// request through the main window, and the end of a save (close or "saved").
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tarvenor/shell/settings/settings_page_rules.h"

class CComboBox;
class wxWindow;

namespace settings_page {

// Each "%d" of a language text, in order, replaced by the next number; the
// text is never used as a printf format.
std::wstring FormatNumbers(std::wstring text, const std::vector<int>& numbers);
std::wstring LanguageText(int id);
// The edition masks in force (CVersionsMgr).
settings_rules::Editions CurrentEditions();
std::wstring ItemText(const settings_rules::ListItem& item);
// Replaces the combo's entries with the items' texts.
void FillCombo(CComboBox* combo, const settings_rules::ListItems& items);

// Widens the labels that start rows to the widest of them, so that the
// fields after them stand in one column.
void AlignLabelColumn(wxWindow* page, const std::vector<int>& labelIds);

// Focuses the refused control, then shows the refusal: a tip by id, or a box
// with the text formatted with its arguments.
void ShowRefusal(wxWindow* page, const settings_rules::Refusal& refusal);

// The main window's restart question for (changed, bit): the message box
// result, 7 (no) when no main window is there.
using RestartRequest = std::function<int(int changed, int bit)>;
int AskMainWindowRestart(int changed, int bit);

// After a save: an answer of OK (1) or Yes (6) closes the host (WM_CLOSE to
// the page's parent), any other shows the "saved" tip.
void FinishSave(wxWindow* page, int restartAnswer);

} // namespace settings_page
