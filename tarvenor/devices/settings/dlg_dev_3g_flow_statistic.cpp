// The data-flow statistics list.
#include "tarvenor/devices/settings/dlg_dev_3g_flow_statistic.h"

#include "base/device_setting_records.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"
#include "tarvenor/devices/files/dev_state_images.h"
#include "tarvenor/devices/settings/net_flow_link.h"
#include "tarvenor/devices/settings/settings_window_parts.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/stattext.h>

namespace {

// Sends one read for each device that qualifies and turns the answers into rows in the order they
// arrive. StartRequests tags each read with its position in m_requests, and OnRead uses the tag to
// find the device again. Requests are therefore only appended, never removed or reordered, until
// the destructor clears them. SetVehicles has to come before OnInitDialog, which starts the first
// round.
constexpr int kStatWidth = 640;
constexpr int kStatHeight = 420;
constexpr int kStatDevInt49 = 49;   // nonzero: no data-flow statistics for the device
constexpr size_t kStatIdnoBytes = 259;

wxString StatAmount(float value) { return wxString::Format("%0.2f", static_cast<double>(value)); }

// The column widened to the list's right edge when the columns before it
// leave room.
void FillToRightEdge(CListCtrl& list, int column)
{
    int before = 0;
    for (int i = 0; i < column; ++i)
        before += list.GetColumnWidth(i);
    // With a client width of 620 and columns of 100, 130, 130 and 110 before it, 620 - 470 leaves
    // 150, so a last column of 90 grows to 150. A column already that wide is never narrowed.
    const int room = list.GetClientSize().x - before;
    if (list.GetColumnWidth(column) < room)
        list.SetColumnWidth(column, room);
}

} // namespace

void CDevGet3gInfo::Request(long device, wnd::TargetId window, uint32_t msg, uint16_t tag)
{
    // The handle stays null in this case and no answer will come.
    if (device == 0)
        return;
    m_device = device;
    m_window = window;
    std::string idno = platform::WideToUtf8(COMMONDEV_GetDevStr(device, 2));
    // The limit counts UTF-8 bytes, not characters.
    if (idno.size() > kStatIdnoBytes)
        idno.resize(kStatIdnoBytes);
    net_flow_link::Read(idno, window, msg, &m_handle, tag);
}

// The class's destructor does not release the handle, so this has to be called before the object
// is dropped.
void CDevGet3gInfo::ReleaseHandle() { net_flow_link::ReleaseHandle(m_handle); }

CDlgDev3gFlowStatistic::CDlgDev3gFlowStatistic(wxWindow* parent)
{
    using namespace settings_window;
    Create(parent, wxSize(kStatWidth, kStatHeight));
    m_list = new CXListCtrl(this, IDC_LIST, wxPoint(10, 40), wxSize(kStatWidth - 20, kStatHeight - 130));
    new wxStaticText(this, IDC_NOTE, wxString(), wxPoint(14, kStatHeight - 84), wxSize(kStatWidth - 28, 20));
    m_export = AddButton(this, IDC_EXPORT, wxPoint(kStatWidth / 2 - kButtonWidth - 8, kStatHeight - 46));
    m_close = AddButton(this, IDCANCEL, wxPoint(kStatWidth / 2 + 8, kStatHeight - 46));
    m_export->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ExportListToExcel(Text(68000).ToStdWstring(), m_list, Text(35017).ToStdWstring());
    });
    m_list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_F5) {
            // Other keys go on to the list's own handling; F5 ends here.
            event.Skip();
            return;
        }
        // Only the rows go. The earlier requests stay in m_requests, so their tags remain valid
        // and the new ones continue the numbering.
        m_list->DeleteAllItems();
        StartRequests();
    });
    OnMessage(UM_FLOW_READ_RESULT, [this](WPARAM, LPARAM tag, wnd::MessagePayload& payload) {
        return OnRead(net_flow_link::TakeMessage(payload.TakeHandle()), tag);
    });
}

CDlgDev3gFlowStatistic::~CDlgDev3gFlowStatistic()
{
    // Answers are cut off first, since the handler looks into m_requests; then each handle is
    // released while its object still exists.
    DetachMessages();
    for (auto& request : m_requests)
        request->ReleaseHandle();
    m_requests.clear();
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

bool CDlgDev3gFlowStatistic::OnInitDialog()
{
    using settings_window::Text;
    CDlgPopupBase::OnInitDialog();
    SetTitleText(Text(68000));
    m_close->SetButtonText(Text(10002));
    m_export->SetButtonText(Text(35016));
    FindWindow(IDC_NOTE)->SetLabel(Text(68002));
    // The images are filled in once, before the list is given them.
    if (m_stateImages.GetImageCount() == 0)
        file_windows::InitDevStateImages(m_stateImages);
    m_list->SetImageList(&m_stateImages, LVSIL_SMALL);
    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const std::pair<int, int> columns[] = {{39782, 100}, {68003, 130}, {68004, 130}, {68005, 110}, {68006, 90}};
    int column = 0;
    for (const auto& [textId, width] : columns)
        m_list->InsertColumn(column++, Text(textId), LVCFMT_LEFT, width);
    // The list engine's id and status columns, hidden.
    m_list->InsertColumn(column++, L"0", LVCFMT_LEFT, 0);
    m_list->InsertColumn(column++, L"0", LVCFMT_LEFT, 0);
    // Five visible columns take 0 to 4, so the hidden pair is 5 and 6. Another visible column
    // would shift these numbers and the 4 passed to FillToRightEdge.
    m_list->SetIdStatusColumns(5, 6);
    FillToRightEdge(*m_list, 4);
    StartRequests();
    CAppUiContext::GetInstance()->BeginModalPopup(this, false, true);
    return true;
}

void CDlgDev3gFlowStatistic::StartRequests()
{
    m_export->Enable(false);
    for (int vehicleId : m_vehicles) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_LAST_MOUDLE0) : 0;
        // Vehicles without a device and devices without statistics are passed over before a tag is
        // used up, so tags have no gaps.
        if (device == 0 || COMMONDEV_GetDevInt(device, kStatDevInt49) != 0)
            continue;
        // The tag has 16 bits. The check allows 65535 requests with tags 0 to 65534, counted over
        // all F5 rounds.
        if (m_requests.size() >= 0xFFFF)
            break;
        auto request = std::make_unique<CDevGet3gInfo>();
        // The size before push_back is the index this request is about to get.
        request->Request(device, GetTargetId(), UM_FLOW_READ_RESULT, static_cast<uint16_t>(m_requests.size()));
        // Read was given the address of the object's m_handle; the unique_ptr keeps the object in
        // place when the vector grows.
        m_requests.push_back(std::move(request));
    }
    // Export waits only for the sending; answers may still add rows afterwards.
    m_export->Enable(true);
}

LRESULT CDlgDev3gFlowStatistic::OnRead(_tagMngCmdMsg* message, LPARAM tag)
{
    if (message == nullptr)
        return 0;
    const size_t index = static_cast<size_t>(tag);
    // A tag outside the list, a negative one included once it is cast to size_t, gives device 0
    // and so no row.
    const long device = index < m_requests.size() ? m_requests[index]->GetDevice() : 0;
    const auto flow = message->nResult == 0 && message->nValue[0]
                          ? ReadNetFlowParam(reinterpret_cast<const void*>(message->nValue[0]), sizeof(_tagNetFlowParam))
                          : std::nullopt;
    // Released before the early return below, so that answers without a row are freed too.
    net_flow_link::ReleaseMessage(message);
    if (!flow || device == 0)
        return 0;
    const int deviceId = COMMONDEV_GetDevInt(device, 1);
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
    // InsertItem returns the row the item really got, and the amounts go there. A device whose
    // vehicle is not found still gets a row, with an empty name.
    const int row = m_list->InsertItem(m_list->GetItemCount(),
                                       vehicle ? wxString(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME_DEV_IDNO, device))
                                               : wxString(),
                                       file_windows::VehicleStateIcon(vehicle));
    m_list->SetItemText(row, 1, StatAmount(flow->fDayUsed));
    m_list->SetItemText(row, 2, StatAmount(flow->fMonthUsed));
    m_list->SetItemText(row, 3, StatAmount(flow->fDayLimit));
    m_list->SetItemText(row, 4, StatAmount(flow->fMonthLimit));
    return 0;
}
