#pragma once
// The rules of the number edit (CNumEdit), apart from the window.
#include <wx/string.h>

// Whether a typed character goes into the edit: a digit, the backspace, or a
// point when decimals are allowed and the text holds no point yet.
bool NumEditAcceptsChar(int ch, bool decimal, const wxString& text);

// The text as the edit leaves it when it loses the focus: no leading zeros
// ("0" for zeros only), no zeros ending a fraction, no point at the end, and
// a "0" before a leading point. "007" -> "7", "0.50" -> "0.5", "10.0" -> "10",
// "5." -> "5", "." -> "0", ".5" -> "0.5". Empty stays empty.
wxString NormalizeNumText(const wxString& text);
