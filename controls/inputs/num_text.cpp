/*
 * Decides which characters a number field takes, and trims a finished number by erasing zeros from
 * its ends.
 */
#include "controls/inputs/num_text.h"

bool NumEditAcceptsChar(int ch, bool decimal, const wxString& text)
{
    if (ch >= '0' && ch <= '9')
        return true;
    if (ch == 8)
        return true;
    return ch == '.' && decimal && text.Find('.') == wxNOT_FOUND;
}

wxString NormalizeNumText(const wxString& text)
{
    if (text.empty())
        return text;
    wxString s = text;
    const size_t firstNonZero = s.find_first_not_of('0');
    if (firstNonZero == wxString::npos)
        return "0";
    s.erase(0, firstNonZero);

    const size_t point = s.find('.');
    // Whole numbers return here, so "100" keeps its zeros.
    if (point == wxString::npos)
        return s;
    const size_t lastNonZero = s.find_last_not_of('0');
    s.erase(lastNonZero + 1);  // lastNonZero is at least the point
    if (s.EndsWith("."))
        s.RemoveLast();
    // "0.50" has become ".5" by now and gets its zero back; "." has become empty and turns into
    // "0".
    if (point == 0)
        s.Prepend("0");
    return s;
}
