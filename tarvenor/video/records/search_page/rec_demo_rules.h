#pragma once
// The steps of the scripted recordings demo: once the vehicle is known it
// opens the record page and searches the vehicle's recordings of today on
// its device; when the search ends it plays the first recording found and
// downloads it through the download list.
#include "tarvenor/video/records/search_page/found_file.h"

#include <vector>

namespace rec_demo {

enum class Step { kWaitVehicle, kSearching, kDone };
enum class Action { kNone, kOpenPageAndSearch, kPlayAndDownload, kNothingFound };

// What the demo sees on one tick.
struct Facts {
    int vehicleId = 0;       // 0 while the fleet does not hold the vehicle
    bool searching = false;  // the page's search runs
    int rows = 0;            // files the page lists
};

class CRecDemoRules {
public:
    // What to do now; each action is asked once.
    Action Next(const Facts& facts);
    Step GetStep() const { return m_step; }

private:
    Step m_step = Step::kWaitVehicle;
};

// The row to play and download: the first recording that plays without
// asking for a range, else the first recording; -1 when none is listed.
int ChooseRow(const std::vector<SearchFileEntry>& rows);

} // namespace rec_demo
