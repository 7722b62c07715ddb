// The numeric step of spin controls and edits.
#include "plugin/config/libconfig_termsetup/pages/adjust_edit.h"

#include <algorithm>
#include <cstdint>

#include <wx/textctrl.h>

namespace termsetup {

namespace {

// As a C atoi: blanks, a sign, digits up to the first other character.
int64_t LeadingNumber(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r' ||
                               text[i] == L'\v' || text[i] == L'\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    int64_t value = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        // Capping at 2^40 after each digit keeps the next multiplication by ten far inside 64
        // bits, however long the digit string is. The cap lies well outside the int range, so the
        // later clamp is not affected.
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), int64_t(1) << 40);
        ++i;
    }
    return negative ? -value : value;
}

int64_t AdjustedFrom(int64_t read, int minimum, int maximum, int step)
{
    // Added in 64 bits, because a number near the int limit plus step could overflow an int. With
    // 98, step 5 and range 0..100 the sum 103 becomes 100.
    int64_t sum = read + step;
    sum = std::min<int64_t>(sum, maximum);
    sum = std::max<int64_t>(sum, minimum); // the minimum wins
    return sum;
}

} // namespace

int AdjustedNumber(const std::wstring& text, int minimum, int maximum, int step)
{
    return static_cast<int>(AdjustedFrom(LeadingNumber(text), minimum, maximum, step));
}

} // namespace termsetup

void AdjustEditNumber(wxTextCtrl* edit, int minimum, int maximum, int step)
{
    if (!edit)
        return;
    const std::wstring text = edit->GetValue().ToStdWstring();
    const int64_t read = termsetup::LeadingNumber(text);
    const int64_t result = termsetup::AdjustedFrom(read, minimum, maximum, step);
    // Numbers are compared, not texts: "007" with step 0 in range 0..10 stays as typed, and an
    // empty edit whose result is 0 stays empty. SetValue also sends the text event.
    if (result != read)
        edit->SetValue(wxString::Format("%d", static_cast<int>(result)));
}
