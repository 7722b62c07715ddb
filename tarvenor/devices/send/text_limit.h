#pragma once
// Keeps a text control at most `limit` characters as the operator types or
// pastes (GTK takes no length limit on a multi-line control); limit()
// is asked at each change.
#include <cstddef>
#include <functional>

class wxTextCtrl;

namespace send_text {

void KeepTextWithin(wxTextCtrl* control, std::function<size_t()> limit);

} // namespace send_text
