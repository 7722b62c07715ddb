/*
 * Copies a text into a list cell's buffer: room for four characters takes "abcdef" as "abc".
 */
#include "libdeskbase/model/talkback/list_item_text.h"

void CopyListItemText(LVITEMW& item, const wchar_t* text)
{
    if (!item.pszText || item.cchTextMax <= 0)
        return;
    int n = 0;
    if (text)
        for (; n < item.cchTextMax - 1 && text[n]; ++n)
            item.pszText[n] = text[n];
    item.pszText[n] = L'\0';
}
