// The device status page: rows by setting and edition, values from the
// model at drawing time, and the timed redraw.
#include "tarvenor/devices/status/dlg_dev_status.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/tick_clock.h"
#include "tarvenor/devices/status/dev_status_rows.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <algorithm>

namespace dev_status_page {

// Shows the state of one vehicle as name and value rows in a list that stores no text of its own.
// ShowDevice sets the vehicle and the row count; whenever a cell is drawn, CellText turns the row
// into an item number and ItemValue reads that item from the model. A one-second timer repaints
// the list at the configured interval, which is how changed values reach the screen. The platform
// setting and the edition bits decide which rows exist and how they are named, so counting and
// drawing must ask for them in the same way.
bool StatusEdition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }

// Read from the settings on each call. RowCount and CellText both depend on it, since it changes
// how many rows there are and which item a row stands for.
bool ShowPlatform()
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATFORM) != 0;
}

// Edition bit 18 with sub-edition 0: white "Normal" rows.
bool WhiteRows() { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(18, 0) != 0; }

} // namespace dev_status_page

CDlgDevStatus::CDlgDevStatus(wxWindow* parent, std::function<void(int vehicleId)> addressRequest)
    : CDlgChildBase(parent, kTemplateId), m_addressRequest(std::move(addressRequest))
{
    using namespace dev_status_page;
    // With LVS_OWNERDATA the list knows only its number of rows and asks the data source set below
    // for each text, so both the source and the item count are needed before anything appears.
    m_list = new CXListCtrl(this, IDC_LIST, wxDefaultPosition, GetClientSize(),
                            LVS_REPORT | LVS_OWNERDATA | LVS_NOCOLUMNHEADER);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
    const bool white = WhiteRows();
    m_list->SetExtendedStyle(white ? (m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT)
                                   : (m_list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
    if (white)
        m_list->SetStatusTextColor(L"Normal", 0xFFFFFF);
    const int width = std::max(40, GetClientSize().x);
    // The name column gives 8 to the value column, and any odd unit goes there too: a width of 201
    // is split into 92 and 109. PlaceList repeats this split on each resize.
    m_list->InsertColumnEx(0, wxString(CLanguage::GetInstance()->GetString(69101)), LVCFMT_CENTER, width / 2 - 8);
    m_list->InsertColumnEx(1, wxString(CLanguage::GetInstance()->GetString(20010)), LVCFMT_CENTER,
                           width - width / 2 + 8);
    m_list->InsertColumnEx(2, L"Relation", LVCFMT_LEFT, 0);
    m_list->InsertColumnEx(3, L"Status", LVCFMT_LEFT, 0);
    // The two columns of zero width are never seen. They carry the relation and status texts for
    // the list, and the status "Normal" from CellText is the one given white text above.
    m_list->SetIdStatusColumns(2, 3);
    m_list->EnableTips(true);
    m_list->SetOwnerDataSource([this](int row, int column) { return CellText(row, column); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceList();
        event.Skip();
    });
    m_lastRedraw = platform::GetTickCount();
    SetTimer(kRedrawTimer, 1000, [this] { OnRedrawTick(); });
    RefreshRowCount();
}

CDlgDevStatus::~CDlgDevStatus() { CAppUiContext::GetInstance()->UnregisterListCtrl(m_list); }

void CDlgDevStatus::PlaceList()
{
    if (!m_list)
        return;
    // A smaller list has no room for its scroll bars: it is placed once the
    // page has room.
    constexpr int kListMinSide = 48;
    const wxSize client = GetClientSize();
    if (client.x < kListMinSide || client.y < kListMinSide)
        return;
    m_list->SetSize(0, 0, client.x, client.y);
    m_list->SetColumnWidth(0, client.x / 2 - 8);
    m_list->SetColumnWidth(1, client.x - client.x / 2 + 8);
}

void CDlgDevStatus::ShowDevice(long id, int kind)
{
    // Other kinds of node are ignored, so the page goes on showing the vehicle chosen before.
    if (kind != 3)
        return;
    m_vehicleId = static_cast<int>(id);
    m_view = 3;
    RefreshRowCount();
}

int CDlgDevStatus::RowCount() const { return dev_status_rows::RowCount(dev_status_page::ShowPlatform()); }

void CDlgDevStatus::RefreshRowCount()
{
    // The count is set before the repaint, so that the list asks only for rows that exist under
    // the current settings.
    m_list->SetItemCount(RowCount());
    m_list->InvalidateList();
}

void CDlgDevStatus::OnRedrawTick()
{
    const int interval = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_GPS_UPDATE_TIME);
    const uint32_t now = platform::GetTickCount();
    // An interval of 0 turns the redraw off. The comparison is strict: with 3000, a tick exactly
    // 3000 ms after the last redraw does nothing and the next one repaints. The unsigned
    // difference stays right when the tick counter wraps, as from 4294967200 to 100, which gives
    // 196.
    if (interval == 0 || now - m_lastRedraw <= static_cast<uint32_t>(interval))
        return;
    KillTimer(kRedrawTimer);
    m_list->Refresh(false);
    ++m_redraws;
    m_lastRedraw = now;
    SetTimer(kRedrawTimer, 1000, [this] { OnRedrawTick(); });
}

wxString CDlgDevStatus::CellText(int row, int column) const
{
    using namespace dev_status_page;
    // The row number alone says nothing about its content, because optional rows shift those after
    // them. Everything below works with the item number.
    const int item = dev_status_rows::ItemOfRow(row, ShowPlatform(), StatusEdition(12));
    switch (column) {
    case 0: {
        const int name = dev_status_rows::ItemNameId(item, StatusEdition(7));
        return name ? wxString(CLanguage::GetInstance()->GetString(name)) : wxString();
    }
    case 1:
        // This switch blanks only the values; the names in the first column stay.
        if (!CStaticObject<CLayoutMgr>::GetInstance()->IsShowDevStatus())
            return wxString();
        return wxString(ItemValue(item));
    case 3: return WhiteRows() ? wxString(L"Normal") : wxString();
    default: return wxString();
    }
}

std::wstring CDlgDevStatus::ItemValue(int item) const
{
    // The handle found here is used as a vehicle throughout, whatever the lookup is called. A
    // negative id or an unknown vehicle leaves every value empty.
    const long vehicle = m_vehicleId >= 0 ? COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId) : 0;
    if (!vehicle)
        return {};
    const bool timeValid = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GPS_TIME_VALID) != 0;
    switch (item) {
    case 0: return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TREE_LABEL);
    case 1: {
        long* devices = nullptr;
        int count = 0;
        // The array is handed over to the caller and has to be released after the loop. Two
        // devices with the ids A and B give the text "A,B".
        COMMONVEHICLE_GetDevList(vehicle, &devices, count);
        std::wstring idnos;
        for (int i = 0; devices && i < count; ++i)
            idnos += (i ? L"," : L"") + COMMONDEV_GetDevStr(devices[i], DEV_STR_IDNO);
        if (devices)
            LIBCOMMON_Release(devices);
        return idnos;
    }
    case 2: {
        if (!COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_VORU))
            return {};
        const long company = COMMONMGRVEHI_FindCompanyGroupByID(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
        return company ? COMMONGROUP_GetGroupName(company) : std::wstring();
    }
    case 3: {
        const long group = COMMONMGRVEHI_FindDvsGroupByID(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
        return group ? COMMONGROUP_GetGroupName(group) : CLanguage::GetInstance()->GetString(11003);
    }
    case 4: return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_STATE_TEXT);
    case 5: return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_GPS_TIME);
    case 6:
        if (!timeValid)
            return {};
        // Runs each time this cell is drawn, so the callback can be called often for the same
        // vehicle. The text returned is what the model holds at that moment; an address that
        // arrives later shows at a later redraw.
        if (m_addressRequest)
            m_addressRequest(m_vehicleId);
        return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_POSITION);
    case 7: {
        const _GPSVehicleState* running = timeValid ? COMMONVEHICLE_GetVehiRunning(vehicle) : nullptr;
        return running ? FormatGpsSpeedAndDirection(running->Gps) : std::wstring();
    }
    case 8: {
        std::wstring fee;
        if (const long main = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN))
            COMMON_FormatCostsStatus(main, fee);
        // The fallback text covers both a vehicle without a main device and a main device for
        // which no fee text was produced.
        return fee.empty() ? CLanguage::GetInstance()->GetString(10087) : fee;
    }
    case 9: return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_PLATFORM_NAME);
    case 10: return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStr(INI_ID_INDUSTRY_NAME);
    default: return {};
    }
}
