// The track page's layout and vehicle-task rules.
#include "tarvenor/track/page/track_page_rules.h"

#include "controls/base/system_time.h"
#include "libdeskbase/model/texts/gps_texts.h"

#include <algorithm>

namespace track_page_rules {

// The multiplication comes before the division so that fractions of the scale survive: 245 at 144
// DPI gives 35280 / 96 = 367, while 144 / 96 first would round the factor down to 1. A DPI of 0 or
// less leaves the width unscaled.
int ScaledLeftWidth(int setting, int dpi)
{
    const int width = setting > 0 ? setting : kDefaultLeftWidth;
    return dpi > 0 ? width * dpi / 96 : width;
}

namespace {

// Takes edges, not a size. Where the edges cross in a small window, the size becomes 0 instead of
// negative, and the left and top stay as given.
wxRect Span(int left, int top, int right, int bottom)
{
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

} // namespace

// The left column is settled first because the right part starts from its width. If both edition
// flags are set, edition 12 wins. A place that is not assigned keeps its default and so stays
// hidden.
Layout Compute(const Inputs& in)
{
    Layout out;
    const int width = in.client.x;
    const int height = in.client.y;
    if (in.edition12) {
        out.column = kEdition12Column;
        out.control = {true, Span(kEdition12Inset, kEdition12Inset, out.column - kEdition12Inset,
                                  height - kEdition12Inset)};
    } else if (in.edition18) {
        out.column = kEdition18Column;
        out.header = {in.hasHeader, wxRect(0, 0, out.column, kEdition18HeaderHeight)};
        out.control = {true, Span(0, kEdition18HeaderHeight, out.column, height)};
    } else {
        out.column = ScaledLeftWidth(in.leftWidthSetting, in.dpi);
        // Control and validity panes share the column and meet at controlBottom. With a height of
        // 700 and the analysis shown, control gets 0 to 496 and validity 496 to 700. With neither
        // flag set, the validity pane is marked shown but has no height.
        if (in.provincialStandard && in.hasValidityPane && in.serverLevel >= kMinServerLevel) {
            int controlBottom = height;
            if (in.validityAnalysisShown)
                controlBottom = height - kValidityAnalysisHeight;
            else if (in.topBarFlag)
                controlBottom = height - kTopBarFlagHeight;
            // At a height of 150 the subtraction gives -54; clamped to 0, the validity pane takes
            // all 150 and starts inside the page.
            controlBottom = std::max(0, controlBottom);
            out.control = {true, Span(0, 0, out.column, controlBottom)};
            out.validity = {true, Span(0, controlBottom, out.column, height)};
        } else {
            out.control = {true, Span(0, 0, out.column, height)};
        }
    }

    const int rightLeft = out.column + (in.edition12 ? 5 : 1);
    const int rightEnd = width - (in.edition12 ? 3 : 1);
    // Without the map the info pane fills the right part, whatever showInfo and the lost-and-found
    // flags say.
    if (!in.showMap) {
        out.info = {true, Span(rightLeft, 0, rightEnd, height)};
        return out;
    }
    int mapEnd = rightEnd;
    if (in.lostAndFound && in.lostAndFoundShown) {
        // The search panel is cut from the right edge but never reaches into the left column. Map
        // and info both end where it begins.
        const int searchLeft = std::max(rightLeft, rightEnd - in.searchPanelWidth);
        out.search = {true, Span(searchLeft, 0, rightEnd, height)};
        mapEnd = searchLeft;
    }
    // The cast drops the fraction: a height of 1000 puts the map's bottom at 618.
    const int mapBottom = in.showInfo ? static_cast<int>(height * kMapShare) : height;
    out.map = {true, Span(rightLeft, 0, mapEnd, mapBottom)};
    if (in.showInfo) {
        const int lower = in.edition12 ? 5 : 0;
        out.info = {true, Span(rightLeft, mapBottom + lower, mapEnd, height)};
    }
    return out;
}

std::pair<_tagGPSTime, _tagGPSTime> OrderTaskTimes(_tagGPSTime first, _tagGPSTime second)
{
    if (CompareGPSTimeEx(first, second) > 0)
        return {second, first};
    return {first, second};
}

std::optional<int64_t> GpsTimeToCalendar(_tagGPSTime time)
{
    // An unset or broken date is refused here, before the conversion could normalise it into some
    // other day.
    if (time.Month() < 1 || time.Month() > 12 || time.Day() < 1)
        return std::nullopt;
    const SYSTEMTIME st = Vonvert2SystemTime(time);
    const time_t value = SystemTimeToMkTime(st);
    // -1 is the conversion's failure mark, so it cannot be passed on as a time.
    if (value == static_cast<time_t>(-1))
        return std::nullopt;
    return static_cast<int64_t>(value);
}

} // namespace track_page_rules
