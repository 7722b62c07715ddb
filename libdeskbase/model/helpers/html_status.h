#pragma once
// The labelled HTML lines of the status panels and popups. Labels and values
// are escaped: they carry texts of servers and devices (names, addresses,
// driver texts), which must never become markup.
#include "libdeskbase/deskbase_api.h"

#include <string>

// & < > " ' as character references; everything else unchanged.
DESKBASE_API std::wstring HtmlEscape(const std::wstring& text);

// Appends <span class ="b">label:</span>value<br/>.
DESKBASE_API void FormatProStatus(std::wstring& out, const std::wstring& label, const std::wstring& value);
DESKBASE_API void COMMON_FormatProStatus(std::wstring& out, const std::wstring& label, const std::wstring& value);
// The same, ending in five &nbsp so that consecutive lines share one line.
DESKBASE_API void FormatProStatusEx(std::wstring& out, const std::wstring& label, const std::wstring& value);

namespace deskbase {

// The two lines with a value that is markup already, its outside texts
// escaped by the caller (HtmlEscape); the label is escaped here.
void FormatProStatusHtml(std::wstring& out, const std::wstring& label, const std::wstring& valueHtml);
void FormatProStatusExHtml(std::wstring& out, const std::wstring& label, const std::wstring& valueHtml);

} // namespace deskbase
