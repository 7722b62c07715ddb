#pragma once
// The numeric step of the spin controls and edits of several pages.
#include <string>

class wxTextCtrl;

namespace termsetup {
// The edit's text as a decimal (leading blanks and a sign allowed, reading
// stops at the first non-digit, 0 when there is no number) plus step,
// clamped to minimum..maximum (the minimum wins when maximum is smaller).
int AdjustedNumber(const std::wstring& text, int minimum, int maximum, int step);
} // namespace termsetup

// Writes AdjustedNumber back with "%d" only when it differs from the number read.
void AdjustEditNumber(wxTextCtrl* edit, int minimum, int maximum, int step);
