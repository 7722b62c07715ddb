#pragma once
// What the device settings windows share: texts by id, the message box
// they report through (whose last text tests read), and a label, edit and
// button row layout in pixels of one grid.
#include "controls/base/language.h"

#include <wx/string.h>
#include <wx/gdicmn.h>

class wxWindow;
class wxStaticText;
class wxTextCtrl;
class CCxTextButton;

namespace settings_window {

constexpr int kRowHeight = 24;
constexpr int kRowStep = 34;
constexpr int kFirstRowY = 46;
constexpr int kLabelX = 16;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 28;

inline wxString Text(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }
inline wxPoint RowPos(int row, int x) { return wxPoint(x, kFirstRowY + row * kRowStep); }

wxStaticText* AddLabel(wxWindow* parent, int id, int row, int x, int width);
wxTextCtrl* AddEdit(wxWindow* parent, int id, int row, int x, int width, long style = 0);
// A skinned button with the default pictures, at the given spot.
CCxTextButton* AddButton(wxWindow* parent, int id, const wxPoint& pos, int width = kButtonWidth);
// Shows the text in the program's message box.
void ShowMessage(const wxString& text);

} // namespace settings_window
