#pragma once
// The width a list column needs to show a text whole: headings and cells are
// drawn in the shared normal font, not in the list window's own.
#include <wx/string.h>

class wxWindow;

namespace list_columns {

// The text's width in the normal font, measured on list, plus the cell's
// insets and room for the sort mark.
int TextWidth(const wxWindow* list, const wxString& text);

} // namespace list_columns
