#pragma once
// The track page's decisions without a display: where each pane goes and
// whether it shows, and the range a chosen vehicle task queries.
#include "base/status_records.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace track_page_rules {

constexpr int kDefaultLeftWidth = 245;
constexpr int kEdition12Column = 300;
constexpr int kEdition12Inset = 5;
constexpr int kEdition18Column = 285;
constexpr int kEdition18HeaderHeight = 50;
constexpr int kValidityAnalysisHeight = 204;
constexpr int kTopBarFlagHeight = 22;
constexpr int kMinServerLevel = 6; // the level byte must be above 5
constexpr double kMapShare = 0.618;

struct Inputs {
    wxSize client;
    int leftWidthSetting = kDefaultLeftWidth; // setting 69; 0 or less: the default
    int dpi = 96;                             // the screen's horizontal DPI
    bool edition12 = false;
    bool edition18 = false;
    bool hasHeader = false; // the edition header exists (edition 18)
    // The validity-analysis layout.
    bool provincialStandard = false; // setting 168
    bool hasValidityPane = false;
    int serverLevel = 0;
    bool validityAnalysisShown = false; // CLayoutMgr::IsShowTrackValidityAnalysis
    bool topBarFlag = false;            // the top bar's state flag
    // The right part.
    bool showMap = true;                // CLayoutMgr::IsShowTrackMap
    bool showInfo = true;               // CLayoutMgr::IsShowTrackInfo
    bool lostAndFound = false;          // setting 163
    bool lostAndFoundShown = false;     // CLayoutMgr::IsShowTrackLostAndFound
    int searchPanelWidth = 0;           // the search panel's own preferred width
};

struct Place {
    bool shown = false;
    wxRect rect;
};

struct Layout {
    int column = 0; // the left column's width
    Place header, control, validity, map, info, search;
};

// Setting 69 × DPI / 96.
int ScaledLeftWidth(int setting, int dpi);
Layout Compute(const Inputs& in);

// A chosen task's two packed times, earlier first (equal stays as given).
std::pair<_tagGPSTime, _tagGPSTime> OrderTaskTimes(_tagGPSTime first, _tagGPSTime second);
// A packed GPS time as a local calendar time; nullopt when it names no date.
std::optional<int64_t> GpsTimeToCalendar(_tagGPSTime time);

} // namespace track_page_rules
