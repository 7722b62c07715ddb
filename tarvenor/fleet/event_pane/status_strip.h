#pragma once
// The items of the event pane's status strip: the real-time list's row total
// and its vehicles per image class, each "label:count" in its colour, and the
// operator's IO name. No window here.
#include "controls/skin/colorref.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace event_pane {

struct StripItem {
    std::wstring text;
    COLORREF colour = 0;
    int gapBefore = 0; // pixels after the previous item's width
};

struct StripInputs {
    int rowTotal = 0;
    // The real-time list's counters (CRealVehiData::GetCounts).
    std::array<int, 7> counts{};
    bool edition3 = false;
    bool edition12 = false;
    bool ioNameEnabled = false;
    std::wstring ioName;
};

// text: the language text of an id.
std::vector<StripItem> StatusStripItems(const StripInputs& inputs, const std::function<std::wstring(int)>& text);

} // namespace event_pane
