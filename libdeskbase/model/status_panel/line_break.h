#pragma once
// The panel's line break: "<br/>" once, right after the first ',' standing
// at a position (from 0) above 25.
#include <string>

namespace deskbase {

// Position just after that comma, or npos when there is none.
size_t PanelBreakPosition(const std::wstring& text);
// The rule on plain text.
std::wstring InsertPanelLineBreak(const std::wstring& text);
// The rule on outside text for HTML: both parts escaped, the break kept.
std::wstring EscapeWithPanelLineBreak(const std::wstring& text);

} // namespace deskbase
