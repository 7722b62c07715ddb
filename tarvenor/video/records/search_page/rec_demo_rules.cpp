// The scripted recordings demo's steps.
#include "tarvenor/video/records/search_page/rec_demo_rules.h"

#include "tarvenor/video/records/search_page/result_rules.h"

namespace rec_demo {

// The step moves on before its action is returned, so repeated polling gets each action once.
Action CRecDemoRules::Next(const Facts& facts)
{
    switch (m_step) {
    case Step::kWaitVehicle:
        if (facts.vehicleId == 0)
            return Action::kNone;
        m_step = Step::kSearching;
        return Action::kOpenPageAndSearch;
    case Step::kSearching:
        // The caller must report searching as true by the first poll after kOpenPageAndSearch, or
        // the search counts as finished.
        if (facts.searching)
            return Action::kNone;
        m_step = Step::kDone;
        return facts.rows > 0 ? Action::kPlayAndDownload : Action::kNothingFound;
    case Step::kDone:
        break;
    }
    return Action::kNone;
}

int ChooseRow(const std::vector<SearchFileEntry>& rows)
{
    int firstRecording = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SearchFileEntry& row = rows[i];
        if (row.fileType != rec_codes::kFileRecording || row.file.iEnd <= row.file.iBegin)
            continue;
        // The first recording that needs no range wins, even over an earlier one that does; with
        // none, firstRecording is the fallback, or -1.
        if (!rec_result::NeedsRange(row.file))
            return static_cast<int>(i);
        if (firstRecording < 0)
            firstRecording = static_cast<int>(i);
    }
    return firstRecording;
}

} // namespace rec_demo
