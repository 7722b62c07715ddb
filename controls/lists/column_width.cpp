/*
 * Measures a text in the shared normal font, or in the list's own font when that one isn't valid,
 * and adds 16 pixels of room.
 */
#include "controls/lists/column_width.h"

#include "controls/skin/global_font.h"

#include <wx/window.h>

namespace list_columns {

namespace {
constexpr int kColumnTextRoom = 16;
} // namespace

int TextWidth(const wxWindow* list, const wxString& text)
{
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    int width = 0;
    int height = 0;
    list->GetTextExtent(text, &width, &height, nullptr, nullptr, font.IsOk() ? &font : nullptr);
    return width + kColumnTextRoom;
}

} // namespace list_columns
