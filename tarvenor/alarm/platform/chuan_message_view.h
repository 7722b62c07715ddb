#pragma once
// Appends one platform message to a conversation or history view: the header
// in green (own) or blue (received), the body in black, indented.
#include <string>

class wxTextCtrl;

void AppendChuanMessage(wxTextCtrl* view, const std::wstring& header, const std::wstring& body, bool own);
