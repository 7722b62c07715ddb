// The device information window: the model fields, the status request and
// its answer, the disk and channel lists, drops and keys.
#include "tarvenor/devices/status/dlg_dev_info.h"

#include "controls/base/language.h"
#include "controls/dialogs/ole_drop_target.h"
#include "controls/skin/cx_button.h"
#include "controls/window/clipboard_formats.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"
#include "tarvenor/devices/status/dev_status_record.h"
#include "tarvenor/devices/status/dev_status_request.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace dev_info_window {

// Shows one device's registration data from the local model beside the live status the device
// reports. ShowDevice stores the id, then RefreshDevice fills the model fields, sends a status
// request and empties the status fields and lists. The answer arrives later as a window message,
// is matched against m_idno and is spread over the edits, the disk list and the channel list.
// Dropping a vehicle node loads another device, while F5 and the button repeat the request. Fields
// are addressed by control number through m_controls, so the controls must exist before anything
// is written.
constexpr int kInfoMargin = 8;
constexpr int kInfoRowHeight = 24;
constexpr int kInfoLabelWidth = 110;
constexpr int kInfoGap = 6;
constexpr int kInfoListHeight = 130;

// The F5 refresh is not entered again while one runs (process-wide).
std::atomic<bool> g_f5Refreshing{false};

wxString InfoText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// Builds the caption of a module group, a name with its state in brackets. ClearStatus and
// ShowStatus rebuild the whole caption and change only the second id, 39825 before an answer and
// 39824 once the module is reported present.
wxString InfoPair(int a, int b) { return wxString::Format(L"%s(%s)", InfoText(a), InfoText(b)); }

// One label and edit pair. The order in the tables below is the order on screen, top to bottom,
// and editId is the key SetField uses, so a number changed here must also change where the value
// is written.
struct FieldRow {
    int labelId;
    int textId; // 0: the vehicle label, by server
    int editId;
};

// The vehicle details, left; the device status, right.
constexpr FieldRow kModelRows[] = {{1129, 0, 1149},      {1150, 39783, 1134}, {1132, 39785, 1136},
                                   {1137, 39786, 1138},  {1141, 39788, 1142}, {1143, 39789, 1144},
                                   {1145, 39790, 1146},  {1147, 39791, 1148}, {1159, 39792, 1160}};
// An edit added here must be added to kStatusEdits too, because ClearStatus empties only the ids
// listed there. Otherwise the value of the previous device would stay on screen until an answer
// overwrote it.
constexpr FieldRow kStatusRows[] = {{1171, 39819, 1169}, {1163, 39794, 1164}, {1165, 39795, 1166},
                                    {1183, 39817, 1005}, {1184, 39815, 1173}, {1182, 39831, 1191},
                                    {1192, 39832, 1181}, {1188, 39833, 1006}};
// The two module groups: (group, check box, type label, type edit, address label, address edit).
constexpr int kStatusEdits[] = {1001, 1000, 1002, 1006, 1173, 1169, 1005, 1164, 1166, 1181, 1191};

} // namespace dev_info_window

CDlgDevInfo::CDlgDevInfo(wxWindow* parent)
{
    // The window has to exist before its children can be made. A size hook that runs during this
    // call finds m_channels still null and places nothing, which is why PlaceControls is called
    // once more at the end.
    Create(parent, wxSize(720, 620), kTemplateId);
    CreateControls();
    PlaceControls();
}

CDlgDevInfo::~CDlgDevInfo()
{
    // The context was given plain pointers to the lists. They are taken back here, while the lists
    // still exist, since the child windows are destroyed only after this body, by the base class.
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_disks);
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_channels);
}

void CDlgDevInfo::CreateControls()
{
    using namespace dev_info_window;
    SetTitleText(InfoText(39781));
    m_statusGroup = new wxStaticBox(this, 1193, InfoText(39806));
    m_modelGroup = new wxStaticBox(this, 1194, InfoText(39807));
    // The server generation decides just one text in this window: the vehicle label, the row with
    // textId 0, which reads text 1001 on a V7 server and 39782 on others.
    const bool v7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    // Makes one row and records it twice: by id in m_controls, for SetField and FieldText, and as
    // a pair in the returned value, which the row vectors keep so that PlaceControls can stack the
    // rows in order.
    auto makeRow = [this](const FieldRow& row, int textId) {
        auto* label = new wxStaticText(this, row.labelId, InfoText(textId));
        auto* edit = new wxTextCtrl(this, row.editId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        m_controls[row.labelId] = label;
        m_controls[row.editId] = edit;
        return std::make_pair(label, edit);
    };
    for (const FieldRow& row : kModelRows)
        m_modelRows.push_back(makeRow(row, row.textId ? row.textId : (v7 ? 1001 : 39782)));
    for (const FieldRow& row : kStatusRows)
        m_statusRows.push_back(makeRow(row, row.textId));
    // The mobile network and WIFI modules.
    m_controls[1174] = new wxStaticBox(this, 1174, InfoPair(39809, 39825));
    m_controls[1178] = new wxCheckBox(this, 1178, InfoText(39810));
    m_controls[1179] = new wxStaticText(this, 1179, InfoText(39811));
    m_controls[1001] = new wxTextCtrl(this, 1001, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_controls[1176] = new wxStaticText(this, 1176, InfoText(39812));
    m_controls[1000] = new wxTextCtrl(this, 1000, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_controls[1175] = new wxStaticBox(this, 1175, InfoPair(39813, 39825));
    m_controls[1180] = new wxCheckBox(this, 1180, InfoText(39810));
    m_controls[1177] = new wxStaticText(this, 1177, InfoText(39812));
    m_controls[1002] = new wxTextCtrl(this, 1002, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_controls[1178]->Disable();
    m_controls[1180]->Disable();
    m_controls[1185] = new wxStaticText(this, 1185, InfoText(39816));
    m_controls[IDC_STATUS_LINE] = new wxStaticText(this, IDC_STATUS_LINE, wxString());

    m_refresh = new CCxButton(this, IDC_REFRESH);
    m_refresh->SetImages();
    m_refresh->SetButtonText(InfoText(39818));
    m_refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RefreshDevice(); });

    // Both lists are made after the other controls, and m_channels is the last of all.
    // PlaceControls relies on this: a non-null m_channels tells it that every control it moves has
    // been created.
    m_disks = new CXListCtrl(this, IDC_DISKS, wxDefaultPosition, wxSize(300, kInfoListHeight), LVS_REPORT);
    m_channels = new CXListCtrl(this, IDC_CHANNELS, wxDefaultPosition, wxSize(300, kInfoListHeight), LVS_REPORT);
    for (CXListCtrl* list : {m_disks, m_channels}) {
        list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        CAppUiContext::GetInstance()->RegisterListCtrl(list);
    }
    // The first three widths add up to 210 and those of the channel list's first two columns to
    // 170. PlaceControls subtracts the same sums to give the last column the remaining room, so a
    // width changed here has to be changed there as well.
    m_disks->InsertColumnEx(0, InfoText(39798), LVCFMT_LEFT, 50);
    m_disks->InsertColumnEx(1, InfoText(39799), LVCFMT_LEFT, 80);
    m_disks->InsertColumnEx(2, InfoText(39800), LVCFMT_LEFT, 80);
    m_disks->InsertColumnEx(3, InfoText(39850), LVCFMT_LEFT, 90);
    m_channels->InsertColumnEx(0, InfoText(39797), LVCFMT_LEFT, 90);
    m_channels->InsertColumnEx(1, InfoText(39822), LVCFMT_LEFT, 80);
    m_channels->InsertColumnEx(2, InfoText(39823), LVCFMT_LEFT, 130);

    // The answer to RequestStatus is delivered to this window as a message, so the window stays
    // usable while the device is being asked, and another device may have been loaded by the time
    // it comes.
    OnMessage(dev_status::UM_DEV_STATUS_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        OnStatusAnswer(payload);
        return LRESULT(0);
    });
    m_nodeFormat = RegisterClipboardFormat(devpane::kNodeDragFormat);
    m_dropData = new wxDataObjectComposite;
    // The composite takes ownership of the custom object added to it. Its format is the registered
    // one for device tree nodes, so other kinds of dragged data find no match here.
    m_dropData->Add(new wxCustomDataObject(ClipboardDataFormat(m_nodeFormat)), true);
    m_dropTarget = COleDropTargetEx::Register(this, m_dropData);
    auto dragAnswer = [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // Decides the cursor for both enter and over. Another format is refused. With node data
        // already readable, a kind of 3 is offered a copy and a kind of, say, 2 is refused; with
        // fewer than four bytes available the kind is unknown and the copy is offered, leaving
        // DropBytes to decide.
        if (!m_dropTarget || m_dropTarget->GetMatchingPair() != ClipboardDataFormat(m_nodeFormat))
            return LRESULT(DROPEFFECT_NONE);
        const auto* custom =
            dynamic_cast<const wxCustomDataObject*>(m_dropData->GetObject(ClipboardDataFormat(m_nodeFormat)));
        int32_t kind = 0;
        if (custom && custom->GetSize() >= sizeof kind)
            std::memcpy(&kind, custom->GetData(), sizeof kind);
        // The data is not read before the drop on every toolkit: a node is offered a copy.
        return LRESULT(custom && custom->GetSize() >= sizeof kind && kind != 3 ? DROPEFFECT_NONE : DROPEFFECT_COPY);
    };
    OnMessage(WM_DND_DRAGENTER, dragAnswer);
    OnMessage(WM_DND_DRAGOVER, dragAnswer);
    OnMessage(WM_DND_DROP, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        return LRESULT(OnDrop(reinterpret_cast<const COleDropInfo*>(w)));
    });
    // In the MFC convention, -1 from the extended drop means it was not handled and the plain drop
    // should follow, which is where OnDrop is called.
    OnMessage(WM_DND_DROPEX, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(-1); });
    OnMessage(WM_DND_DRAGLEAVE, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
}

void CDlgDevInfo::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceControls();
}

void CDlgDevInfo::PlaceControls()
{
    using namespace dev_info_window;
    // Sizing can start before the controls are made, and the m_controls lookups below use
    // operator[], which would insert a null entry for a missing id and then call through it.
    if (!m_channels)
        return;
    const wxSize client = GetClientSize();
    const int top = kTitleHeight + kInfoMargin;
    // Two equal columns with a margin at the left, between them and at the right. For a client
    // width of 720, half is (720 - 24) / 2 = 348, the right column starts at 16 + 348 = 364 and
    // ends at 712, 8 short of the edge.
    const int half = (client.x - 3 * kInfoMargin) / 2;
    auto placeRows = [](std::vector<std::pair<wxStaticText*, wxTextCtrl*>>& rows, int x, int y, int width) {
        for (auto& [label, edit] : rows) {
            label->SetSize(x, y + 4, kInfoLabelWidth, kInfoRowHeight - 6);
            edit->SetSize(x + kInfoLabelWidth, y, width - kInfoLabelWidth, kInfoRowHeight - 2);
            y += kInfoRowHeight;
        }
        return y;
    };
    const int leftX = kInfoMargin;
    const int rightX = 2 * kInfoMargin + half;
    const int modelBottom = placeRows(m_modelRows, leftX + 8, top + 20, half - 16);
    int y = placeRows(m_statusRows, rightX + 8, top + 20, half - 16);
    // Both group boxes get the height of the longer column. With nine model rows and eight status
    // rows of 24, the rows end at top + 236 and top + 212, so the groups end at top + 240.
    const int groupBottom = std::max(modelBottom, y) + 4;
    m_modelGroup->SetSize(leftX, top, half, groupBottom - top);
    // The module groups under the vehicle details.
    int moduleTop = groupBottom + kInfoGap;
    // Room for three rows, the check box, the type and the address, plus 24 for the caption and
    // the lower edge. The rows start 20 below the top of the group and so end at 92 of its 96.
    const int moduleHeight = 3 * kInfoRowHeight + 24;
    const struct {
        int group, check, typeLabel, typeEdit, addressLabel, addressEdit;
    } modules[] = {{1174, 1178, 1179, 1001, 1176, 1000}, {1175, 1180, 0, 0, 1177, 1002}};
    int x = leftX;
    for (const auto& m : modules) {
        m_controls[m.group]->SetSize(x, moduleTop, half, moduleHeight);
        m_controls[m.check]->SetSize(x + 8, moduleTop + 20, half - 16, kInfoRowHeight - 4);
        int rowY = moduleTop + 20 + kInfoRowHeight;
        // The second module has no type row, marked by zero ids. Skipping it moves the address up
        // one row, and it also keeps id 0 out of m_controls, where it would become a null window.
        if (m.typeLabel) {
            m_controls[m.typeLabel]->SetSize(x + 8, rowY + 4, kInfoLabelWidth, kInfoRowHeight - 6);
            m_controls[m.typeEdit]->SetSize(x + 8 + kInfoLabelWidth, rowY, half - 16 - kInfoLabelWidth,
                                            kInfoRowHeight - 2);
            rowY += kInfoRowHeight;
        }
        m_controls[m.addressLabel]->SetSize(x + 8, rowY + 4, kInfoLabelWidth, kInfoRowHeight - 6);
        m_controls[m.addressEdit]->SetSize(x + 8 + kInfoLabelWidth, rowY, half - 16 - kInfoLabelWidth,
                                           kInfoRowHeight - 2);
        x = rightX;
    }
    const int listsTop = moduleTop + moduleHeight + kInfoGap;
    m_statusGroup->SetSize(rightX, top, half, groupBottom - top);
    const int buttonTop = client.y - kInfoMargin - 26;
    // The lists take the height left between the module groups and the button, less 18 for the
    // label above them. In a very low window they keep 60 and may then reach over the button row.
    const int listHeight = std::max(60, buttonTop - kInfoGap - listsTop - 18);
    m_controls[1185]->SetSize(leftX, listsTop, half, 16);
    m_channels->SetSize(leftX, listsTop + 18, half, listHeight);
    m_disks->SetSize(rightX, listsTop + 18, half, listHeight);
    m_disks->SetColumnWidth(3, std::max(40, m_disks->GetClientSize().x - 210));
    m_channels->SetColumnWidth(2, std::max(40, m_channels->GetClientSize().x - 170));
    m_controls[IDC_STATUS_LINE]->SetSize(leftX, buttonTop + 5, client.x - 3 * kInfoMargin - 90, 18);
    m_refresh->SetSize(client.x - kInfoMargin - 90, buttonTop, 90, 26);
}

// ---------------------------------------------------------------- loading

void CDlgDevInfo::ShowDevice(int deviceId)
{
    m_deviceId = deviceId;
    RefreshDevice();
}

void CDlgDevInfo::RefreshDevice()
{
    const long device = COMMONMGRDEV_FindDvsDeviceByID(m_deviceId);
    // The vehicle is looked up only for a known device, and the model fields are written only when
    // both are found. Otherwise the fields and m_idno keep what they held.
    const long vehicle = device ? COMMONMGRVEHI_FindVechicleFromDevID(m_deviceId) : 0;
    if (device && vehicle) {
        const std::wstring idno = COMMONDEV_GetDevStr(device, DEV_STR_IDNO);
        m_idno = platform::WideToUtf8(idno);
        // The limit counts UTF-8 bytes, not characters. The shortened text is what goes out with
        // the request, what an answer must equal and what the later model lookups use.
        if (m_idno.size() > 31)
            m_idno.resize(31);
        SetField(1149, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME));
        SetField(1134, idno);
        SetField(1136, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_SIM));
        SetField(1138, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TEXT_B));
        SetField(1142, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TEXT_C));
        const long company =
            COMMONMGRVEHI_FindCompanyGroupByID(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
        SetField(1144, company ? COMMONGROUP_GetGroupName(company) : std::wstring());
        SetField(1146, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TEXT_F));
        SetField(1148, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TEXT_G));
        SetField(1160, COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TEXT_D));
    }
    // A zero code means the request went out, and the line then shows the waiting text. Any other
    // code is shown at once as an error, since no answer can be expected for it.
    const int code = dev_status::RequestStatus(GetTargetId(), m_idno);
    SetField(IDC_STATUS_LINE, code == 0 ? dev_info_window::InfoText(39803)
                                        : dev_info_window::InfoText(39805) + wxString(GETErrorString(code)));
    // Removes the status of the previous load, so that old values are never shown beside new model
    // data. The status line is not among the cleared fields, so the text just set remains.
    ClearStatus();
}

void CDlgDevInfo::ClearStatus()
{
    using namespace dev_info_window;
    m_disks->DeleteAllItems();
    m_channels->DeleteAllItems();
    // The casts are unchecked and hold because CreateControls makes 1178 and 1180 as check boxes.
    static_cast<wxCheckBox*>(m_controls[1178])->SetValue(false);
    static_cast<wxCheckBox*>(m_controls[1180])->SetValue(false);
    for (int id : kStatusEdits)
        SetField(id, wxString());
    m_controls[1174]->SetLabel(InfoPair(39809, 39825));
    m_controls[1175]->SetLabel(InfoPair(39813, 39825));
}

void CDlgDevInfo::SetField(int controlId, const wxString& text)
{
    // Looks the id up with find, so an unknown number is ignored and adds no entry to the map.
    // ChangeValue is used for edits because, unlike SetValue, it sends no text event.
    const auto it = m_controls.find(controlId);
    if (it == m_controls.end())
        return;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(it->second))
        edit->ChangeValue(text);
    else
        it->second->SetLabel(text);
}

wxString CDlgDevInfo::FieldText(int controlId) const
{
    const auto it = m_controls.find(controlId);
    if (it == m_controls.end())
        return wxString();
    if (const auto* edit = dynamic_cast<const wxTextCtrl*>(it->second))
        return edit->GetValue();
    return it->second->GetLabel();
}

bool CDlgDevInfo::IsChecked(int controlId) const
{
    const auto it = m_controls.find(controlId);
    // An unknown id and a control that is not a check box both count as not checked.
    const auto* check = it == m_controls.end() ? nullptr : dynamic_cast<const wxCheckBox*>(it->second);
    return check && check->GetValue();
}

// ---------------------------------------------------------------- the answer

void CDlgDevInfo::OnStatusAnswer(wnd::MessagePayload& payload)
{
    // Takes the answer out of the message; nothing changes when the payload holds none. An answer
    // then passes two tests, the device id first and the result second, so an error from a device
    // no longer shown cannot overwrite the line of the current one.
    const std::optional<dev_status::StatusAnswer> answer = dev_status::TakeStatusAnswer(payload);
    if (!answer)
        return;
    if (answer->devIdno != m_idno) {
        ++m_answersDropped; // another device was loaded since
        return;
    }
    ++m_answersTaken;
    if (answer->result != 0 || !answer->info) {
        // A success without the block is a reply we cannot use (102).
        const int code = answer->result != 0 ? answer->result : 102;
        SetField(IDC_STATUS_LINE, dev_info_window::InfoText(39805) + wxString(GETErrorString(code)));
        return;
    }
    m_status = *answer->info;
    ShowStatus(m_status);
}

void CDlgDevInfo::ShowStatus(const _tagDevStatusInfo& info)
{
    using namespace dev_info_window;
    SetField(IDC_STATUS_LINE, InfoText(39804));
    SetField(IDC_VERSION, wxString::FromUTF8(dev_status::FieldText(info.szVersion)));
    int diskType = 0;
    // The disk type comes from the model, not from the answer, and takes part in choosing the
    // machine type text. It stays 0 when the device is not found, and a text id of 0 leaves the
    // field empty.
    if (const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(m_idno.c_str()))
        diskType = COMMONDEV_GetDevInt(device, DEV_INT_DISK_TYPE);
    const int machineText = dev_status::MachineTypeTextId(info.sMachineType, diskType);
    SetField(1164, machineText ? InfoText(machineText) : wxString());
    SetField(1166, wxString::Format(L"%d", static_cast<int>(info.cChannelCount)));
    // An absent module is not written at all: its caption and edits keep the state ClearStatus
    // gave them when the request was made. The same holds for WIFI and for the extra fields below.
    if (info.nWirelessPresent) {
        m_controls[1174]->SetLabel(InfoPair(39809, 39824));
        SetField(1001, wxString::FromUTF8(dev_status::WirelessTypeText(info.nWirelessType)));
        SetField(1000, wxString::FromUTF8(dev_status::FieldText(info.szWirelessAddress)));
    }
    if (info.nWifiPresent) {
        m_controls[1175]->SetLabel(InfoPair(39813, 39824));
        SetField(1002, wxString::FromUTF8(dev_status::FieldText(info.szWifiAddress)));
    }
    if (info.cExtras > 0) {
        SetField(1191, wxString::FromUTF8(dev_status::FieldText(info.szImei)));
        SetField(1181, wxString(GetNetWorkStatus(info.ucNetworkType)));
        SetField(1006, wxString::FromUTF8(dev_status::FieldText(info.szNetworkName)));
    }
    SetField(1005, wxString::Format(L"%d", info.nTransferCount));
    FillDisks(info);
    FillChannels(info);
}

void CDlgDevInfo::FillDisks(const _tagDevStatusInfo& info)
{
    // Emptied first, so a second answer for the same device replaces the rows and does not append
    // to them. The disk count in 1173 is the number of rows built, and it is left blank instead of
    // 0 when there are none.
    m_disks->DeleteAllItems();
    const std::vector<dev_status::DiskRow> rows = dev_status::DiskRows(info);
    for (const dev_status::DiskRow& row : rows) {
        const int item = m_disks->InsertItem(m_disks->GetItemCount(), wxString::Format(L"%d", row.number));
        m_disks->SetItemText(item, 1, wxString::FromUTF8(row.total));
        m_disks->SetItemText(item, 2, wxString::FromUTF8(row.free));
        m_disks->SetItemText(item, 3, wxString::FromUTF8(row.name));
    }
    SetField(1173, rows.empty() ? wxString() : wxString::Format(L"%d", static_cast<int>(rows.size())));
}

void CDlgDevInfo::FillChannels(const _tagDevStatusInfo& info)
{
    using namespace dev_info_window;
    m_channels->DeleteAllItems();
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(m_idno.c_str());
    if (!vehicle)
        return;
    // The number of rows and the names come from the vehicle in the model, while the on and off
    // texts come from the two masks in the answer, asked by the zero-based channel index. A
    // vehicle missing from the model leaves the list empty.
    const int channels = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT);
    const wxString on = InfoText(dev_status::kTextChannelOn);
    const wxString off = InfoText(dev_status::kTextChannelOff);
    for (int i = 0; i < channels; ++i) {
        const int item = m_channels->InsertItem(i, wxString(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, i)));
        m_channels->SetItemText(item, 1, dev_status::ChannelOn(info.uiChannelMaskA, i) ? on : off);
        m_channels->SetItemText(item, 2, dev_status::ChannelOn(info.uiChannelMaskB, i) ? on : off);
    }
}

// ---------------------------------------------------------------- drops and keys

int32_t CDlgDevInfo::OnDrop(const COleDropInfo* info)
{
    if (!info || !m_dropData)
        return 0;
    // The info is only tested for null. The bytes come from the window's own composite, under the
    // format that was received with this drop.
    const auto* custom =
        dynamic_cast<const wxCustomDataObject*>(m_dropData->GetObject(m_dropData->GetReceivedFormat()));
    if (!custom)
        return 0;
    return DropBytes(custom->GetData(), custom->GetSize());
}

int32_t CDlgDevInfo::DropBytes(const void* data, size_t size)
{
    int32_t values[2] = {0, 0};
    // The data starts with two 32-bit numbers, kind and id, copied out because the buffer may not
    // be aligned for them. The pair 3, 57 loads the device found for vehicle 57. Shorter data and
    // other kinds change nothing, yet 1 is returned for them as well.
    if (!data || size < sizeof values)
        return 1;
    std::memcpy(values, data, sizeof values);
    if (values[0] == 3) {
        if (const long device = COMMONMGRVEHI_FindDevByVehicleID(values[1]))
            ShowDevice(COMMONDEV_GetDevInt(device, DEV_INT_ID));
    }
    return 1;
}

bool CDlgDevInfo::PreTranslateKeyDown(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Enter and Escape are reported as handled without any action and without asking the base
    // class, so they neither press a button nor close the window from here.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE)
        return true;
    if (key == WXK_F5) {
        // exchange returns the former value, so only the caller that finds false runs the refresh
        // and resets the flag. F5 counts as handled either way.
        if (!dev_info_window::g_f5Refreshing.exchange(true)) {
            RefreshDevice();
            dev_info_window::g_f5Refreshing = false;
        }
        return true;
    }
    return false;
}
