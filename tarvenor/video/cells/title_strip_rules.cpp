/*
 * Works from the TitleFacts handed in: one function picks the left text's colour, the other builds
 * the info text from the base text, a time in brackets and the flow.
 */
#include "tarvenor/video/cells/title_strip_rules.h"

#include "libdeskbase/model/texts/gps_texts.h"

namespace cells {

namespace {

constexpr COLORREF kTitleWhite = 0xFFFFFF;
constexpr COLORREF kTitleBlack = 0x000000;

} // namespace

COLORREF TitleTextColour(const TitleFacts& facts)
{
    // Recording is tested first, so lightTitle matters only for a channel that isn't being
    // recorded.
    if (facts.recorded) {
        if (facts.alarmCell)
            return kTitleWhite;
        return facts.cellEmpty ? kTitleBlack : kTitleRecordedColour;
    }
    return facts.lightTitle ? kTitleWhite : kTitleTextColour;
}

std::wstring CompleteInfoText(const std::wstring& info, const TitleFacts& facts)
{
    if (facts.cellEmpty)
        return {};
    std::wstring text = info;
    if (facts.alarmCell && facts.closeSeconds != 0) {
        const unsigned limit = static_cast<unsigned>(facts.closeSeconds);
        // With a limit of 30, 12 seconds open leave 18; past the limit it stays 0, where plain
        // unsigned subtraction would wrap.
        const unsigned remaining = facts.secondsOpen < limit ? limit - facts.secondsOpen : 0;
        text += L"(" + FormatSecondEx(remaining, L" s") + L")";
    } else if (facts.recorded) {
        text += L"(" + FormatSecondEx(facts.secondsRecorded, L" s") + L")";
    }
    if (facts.flowShown) {
        text += L" - " + std::to_wstring(facts.flowRate) + L" KB/S";
        if (facts.watermarkError)
            text += L"(Water error)";
    }
    return text;
}

} // namespace cells
