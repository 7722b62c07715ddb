// The real-time list's rows and counters as lines of the terminal demo.
#include "tools/svrlink-cli/realtime_lines.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/realtime_list/real_list_batches.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"

namespace cli {

// Loads the language, collects the model's vehicle ids, lets the list build and sort its rows,
// then prints cells and counters. Without vehicles only the counter line comes back.
std::vector<std::string> RealtimeLines()
{
    // The program's texts (people count and fuel labels), as the program reads them.
    std::wstring language;
    // Comes before the list is filled, so that its texts are looked up in the chosen language.
    CStaticObject<CLangMgr>::GetInstance()->ReadLanguage(language);
    CLanguage::GetInstance()->SetLanguageFile(language);

    long* vehicles = nullptr;
    int count = 0;
    COMMONMGRVEHI_GetAllDevMap(&vehicles, count, -1, -1, -1);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(COMMONVEHICLE_GetDevInt(vehicles[i], VEHI_INT_ID));
    // The ids were copied out in the loop above, so the array can go now; it must not be read past
    // this point.
    LIBCOMMON_Release(vehicles);

    CRealVehiData list;
    fleet::AddRealRows(list, ids.data(), static_cast<int>(ids.size()));
    // Row numbers below follow this order, so sorting has to precede the reading loop.
    list.SetSortColumn(CRealVehiData::kColumnName, 1);

    std::vector<std::string> lines;
    for (int row = 0; row < list.GetRowCount(); ++row) {
        std::string line = "realtime";
        for (int column = 0; column < CRealVehiData::kColumnCount; ++column) {
            if (column == CRealVehiData::kColumnRelation)
                continue;
            // Column 0 follows the word "realtime" with a space, later ones get a bar: "realtime A
            // | B". The skipped relation column adds neither text nor separator.
            line += column == 0 ? " " : " | ";
            line += platform::WideToUtf8(list.GetCellTextAt(row, column));
        }
        lines.push_back(std::move(line));
    }
    const auto counts = list.GetCounts();
    lines.push_back("realtime counters: " + std::to_string(list.GetRowCount()) + " rows, " +
                    std::to_string(counts[0]) + " online, " + std::to_string(counts[1]) + " offline, " +
                    std::to_string(counts[2]) + " alarm, " + std::to_string(counts[3]) + " ACC on, " +
                    std::to_string(counts[4]) + " ACC off, " + std::to_string(counts[5]) + " no position, " +
                    std::to_string(counts[6]) + " input alarm");
    return lines;
}

} // namespace cli
