#pragma once
// What a cell's title strip writes: the colour of the left text and the info
// text completed with the alarm countdown or recording time and the flow.
#include "platform/win_types.h"

#include <string>

namespace cells {

struct TitleFacts {
    bool cellEmpty = true;
    bool alarmCell = false;
    bool recorded = false;       // the channel is being recorded
    bool lightTitle = false;     // edition bit 18 with sub-edition 0
    int closeSeconds = 0;        // an alarm cell's auto-close seconds (0: none)
    unsigned secondsOpen = 0;    // since the channel opened
    unsigned secondsRecorded = 0; // since the recording started
    bool flowShown = false;
    int flowRate = 0;            // KB/s
    bool watermarkError = false;
};

inline constexpr COLORREF kTitleTextColour = 0x333333;
inline constexpr COLORREF kTitleRecordedColour = 0x0000FF;

COLORREF TitleTextColour(const TitleFacts& facts);
// The info text as drawn (empty cells draw none).
std::wstring CompleteInfoText(const std::wstring& info, const TitleFacts& facts);

} // namespace cells
