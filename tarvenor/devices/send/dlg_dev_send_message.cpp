// The SMS command window.
#include "tarvenor/devices/send/dlg_dev_send_message.h"

#include "base/module_path.h"
#include "controls/base/dialog_checks.h"
#include "controls/base/language.h"
#include "controls/dialogs/ole_drop_target.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/window/clipboard_formats.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "tarvenor/devices/send/dev_user_info.h"
#include "tarvenor/devices/send/dlg_dev_user_info.h"
#include "tarvenor/devices/send/sms_format_legend.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dnd.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstring>

namespace dev_send_message_window {

// Keeps a list of vehicles, each row with its own terminal user name and password, and sends each
// listed vehicle's terminal an SMS built from one shared set of inputs. Rows come from the host or
// from drops of the device tree; both ways end in AddVehicle, which takes the pair held in m_user
// and m_password, so the pair has to be set first. The list control stores nothing itself and
// reads m_rows through callbacks, so a change of m_rows needs RefreshList. OnOK checks the inputs,
// builds the messages, sends them, then either resets and hides the window or keeps the unsent
// rows.
constexpr int kDsmWidth = 640;
constexpr int kDsmHeight = 400;
constexpr int kDsmMargin = 10;
constexpr int kDsmListWidth = 260;
constexpr int kDsmLabelWidth = 110;
constexpr int kDsmEditWidth = 180;
constexpr int kDsmRow = 30;
constexpr int kDsmLineHeight = 24;
constexpr int kDsmButtonWidth = 80;
constexpr int kDsmButtonHeight = 26;
// AddDropped passes these to the device queries: a drop of the whole tree asks with 0x11, 0x1111
// and 0x11, a drop of a group with 1, 0x11 and 0x11.
constexpr int kDsmAllOnline = 0x11;
constexpr int kDsmAllTypes = 0x1111;
constexpr int kDsmAllFees = 0x11;
constexpr int kDsmGroupOnline = 1;
constexpr int kDsmGroupTypes = 0x11;

wxString DsmText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

bool DsmEdition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }

std::wstring DsmValue(const wxTextCtrl* edit) { return edit->GetValue().ToStdWstring(); }

} // namespace dev_send_message_window

// CreateControls has to run first, because the later steps use the control pointers without a null
// check. ShowTypeInputs comes last and hides the input groups that do not belong to the initial
// type 0.
CDlgDevSendMessage::CDlgDevSendMessage(wxWindow* parent)
{
    Create(parent, wxSize(dev_send_message_window::kDsmWidth, dev_send_message_window::kDsmHeight), kTemplateId);
    CreateControls();
    ApplyTexts();
    PlaceControls();
    ShowTypeInputs();
}

CDlgDevSendMessage::~CDlgDevSendMessage() = default;

void CDlgDevSendMessage::CreateControls()
{
    m_listLabel = new wxStaticText(this, IDC_LIST_LABEL, wxString());
    // LVS_OWNERDATA makes the list virtual: it keeps only a row count and asks CellText and
    // RowImage for what it draws. A row number in the control is therefore an index into m_rows.
    m_list = new CXListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(100, 100),
                            LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list->SetOwnerDataSource([this](int row, int column) { return CellText(row, column); });
    send_images::FillDevStateImages(m_images);
    m_list->SetImageList(&m_images, LVSIL_SMALL);
    m_list->SetOwnerDataImageSource([this](int row) { return RowImage(row); });
    m_list->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { OnTargetMenu(); });
    m_typeLabel = new wxStaticText(this, IDC_TYPE_LABEL, wxString());
    m_typeCombo = new wxChoice(this, IDC_TYPE);
    m_typeCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_type = m_typeCombo->GetSelection();
        ShowTypeInputs();
    });
    m_closeLabel = new wxStaticText(this, IDC_CLOSE_LABEL, wxString());
    m_closeDelay = new wxTextCtrl(this, IDC_CLOSE_DELAY, L"0");
    m_restartLabel = new wxStaticText(this, IDC_RESTART_LABEL, wxString());
    m_restartDelay = new wxTextCtrl(this, IDC_RESTART_DELAY, L"0");
    m_addressLabel = new wxStaticText(this, IDC_ADDRESS_LABEL, wxString());
    // This starting address lasts until the first ResetAndHide, which writes kResetAddress in its
    // place.
    m_address = new wxTextCtrl(this, IDC_ADDRESS, CStaticObject<CMgrAppInfo>::GetInstance()->GetDirSvrIP(0));
    m_portLabel = new wxStaticText(this, IDC_PORT_LABEL, wxString());
    m_port = new wxTextCtrl(this, IDC_PORT, sms_dlg::kDefaultPort);
    m_diallingLabel = new wxStaticText(this, IDC_3G_LABEL, wxString());
    m_dialling = new wxChoice(this, IDC_3G);
    m_receipt = new wxCheckBox(this, IDC_RECEIPT, wxString());
    m_phoneLabel = new wxStaticText(this, IDC_PHONE_LABEL, wxString());
    m_phone = new wxTextCtrl(this, IDC_PHONE, wxString());
    m_phone->SetMaxLength(sms_dlg::kPhoneChars);
    m_legend = sms_legend::CreateLegend(this);
    m_instructions = new CCxButton(this, IDC_INSTRUCTIONS);
    m_ok = new CCxButton(this, IDOK);
    m_cancel = new CCxButton(this, IDCANCEL);
    for (CCxButton* button : {m_instructions, m_ok, m_cancel})
        button->SetImages();
    // The path is worked out at each click, so it follows the language file that is current at
    // that moment.
    m_instructions->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        const std::wstring path = sms_dlg::InstructionsPath(
            platform::Utf8ToWide(GetModuleDir()), CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangFile());
        wxLaunchDefaultApplication(wxString(path));
    });

    // Registering by name gives the same number to whoever registers that name, which is how a
    // drag is recognised. The number is kept because dragAnswer compares against it on each enter
    // and over message.
    m_nodeFormat = RegisterClipboardFormat(devpane::kNodeDragFormat);
    m_dropData = new wxDataObjectComposite;
    m_dropData->Add(new wxCustomDataObject(ClipboardDataFormat(m_nodeFormat)), true);
    m_dropTarget = COleDropTargetEx::Register(this, m_dropData);
    // Answers both enter and over: a copy is offered only when the drag carries the tree node
    // format, and other drags get no drop effect.
    auto dragAnswer = [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        const bool node = m_dropTarget && m_dropTarget->GetMatchingPair() == ClipboardDataFormat(m_nodeFormat);
        return LRESULT(node ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    };
    OnMessage(WM_DND_DRAGENTER, dragAnswer);
    OnMessage(WM_DND_DRAGOVER, dragAnswer);
    OnMessage(WM_DND_DROP, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        return LRESULT(OnDrop(reinterpret_cast<const COleDropInfo*>(w)));
    });
    // In the MFC drop convention, -1 from the extended drop means "not handled" and lets the plain
    // drop follow, so the work is left to WM_DND_DROP.
    OnMessage(WM_DND_DROPEX, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(-1); });
    OnMessage(WM_DND_DRAGLEAVE, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
}

void CDlgDevSendMessage::ApplyTexts()
{
    using dev_send_message_window::DsmText;
    SetTitleText(DsmText(sms_cmd::kTextTitle));
    // The order is part of the logic, since the selected index is stored as m_type: 16074 becomes
    // 0 (reboot), 61013 becomes 1 (centre address), 61014 becomes 2 (dialling). Reordering the ids
    // would change which command is sent.
    for (int id : {16074, 61013, 61014})
        m_typeCombo->Append(DsmText(id));
    m_typeCombo->SetSelection(m_type);
    // OnOK passes on the index of the chosen entry, so the order of these two matters as well.
    // Selecting 0 means there is a valid index from the start.
    m_dialling->Append(DsmText(61022));
    m_dialling->Append(DsmText(61023));
    m_dialling->SetSelection(0);
    m_listLabel->SetLabel(DsmText(11001));
    m_typeLabel->SetLabel(DsmText(61003));
    m_closeLabel->SetLabel(DsmText(61024));
    m_restartLabel->SetLabel(DsmText(61025));
    m_addressLabel->SetLabel(DsmText(61013));
    m_portLabel->SetLabel(DsmText(61026));
    m_diallingLabel->SetLabel(DsmText(61014));
    m_receipt->SetLabel(DsmText(61006));
    m_phoneLabel->SetLabel(DsmText(61005));
    m_ok->SetButtonText(DsmText(10001));
    m_cancel->SetButtonText(DsmText(10003));
    m_instructions->SetButtonText(DsmText(61028));
    // The user names and passwords stay with the rows, never in a column.
    m_list->InsertColumnEx(0, DsmText(39782), LVCFMT_LEFT, dev_send_message_window::kDsmListWidth - 4);
}

void CDlgDevSendMessage::PlaceControls()
{
    using namespace dev_send_message_window;
    const int top = kTitleHeight + kDsmMargin;
    const int buttonTop = kDsmHeight - kDsmMargin - kDsmButtonHeight;
    m_listLabel->SetSize(kDsmMargin, top, kDsmListWidth, 18);
    // The title height cancels out: the list starts at top + 20 and is buttonTop - 10 - top - 20
    // high, so its lower edge is at buttonTop - 10. With buttonTop = 400 - 10 - 26 = 364 that is
    // 354, one margin above the buttons.
    m_list->SetSize(kDsmMargin, top + 20, kDsmListWidth, buttonTop - kDsmMargin - top - 20);
    const int labelLeft = 2 * kDsmMargin + kDsmListWidth;
    const int editLeft = labelLeft + kDsmLabelWidth + kDsmMargin;
    int y = top + 20;
    // Places one label and input pair at the current y, which is captured by reference, so y has
    // to be advanced between calls. The label sits 4 pixels lower because it is 18 high beside a
    // 24 high input.
    auto line = [&](wxWindow* label, wxWindow* edit) {
        if (label)
            label->SetSize(labelLeft, y + 4, kDsmLabelWidth, 18);
        if (edit)
            edit->SetSize(editLeft, y, kDsmEditWidth, kDsmLineHeight);
    };
    line(m_typeLabel, m_typeCombo);
    y += kDsmRow + kDsmMargin;
    const int inputsTop = y;
    // The three kinds of inputs share the same place: only one is shown.
    line(m_closeLabel, m_closeDelay);
    y += kDsmRow;
    line(m_restartLabel, m_restartDelay);
    y = inputsTop;
    line(m_addressLabel, m_address);
    y += kDsmRow;
    line(m_portLabel, m_port);
    y = inputsTop;
    line(m_diallingLabel, m_dialling);
    // Measured from inputsTop and not from the last y, because the dialling group has one row and
    // the other two have two. The receipt box so lands 2 * 30 + 10 = 70 pixels below inputsTop and
    // clears the tallest group.
    y = inputsTop + 2 * kDsmRow + kDsmMargin;
    m_receipt->SetSize(labelLeft, y, kDsmLabelWidth + kDsmEditWidth, 20);
    y += kDsmRow;
    line(m_phoneLabel, m_phone);
    y += kDsmRow + kDsmMargin;
    sms_legend::PlaceLegend(m_legend, labelLeft, y, (kDsmLabelWidth + kDsmMargin + kDsmEditWidth) / 2, 22);
    m_cancel->SetSize(kDsmWidth - kDsmMargin - kDsmButtonWidth, buttonTop, kDsmButtonWidth, kDsmButtonHeight);
    m_ok->SetSize(kDsmWidth - 2 * (kDsmMargin + kDsmButtonWidth), buttonTop, kDsmButtonWidth, kDsmButtonHeight);
    m_instructions->SetSize(labelLeft, buttonTop, kDsmButtonWidth + 20, kDsmButtonHeight);
    // Edition 12 shifts both buttons after the normal layout: OK goes from x 460 to 439, Cancel
    // from 550 to 532, and both rise from y 364 to 359. The gap between them grows from 10 to 13
    // pixels.
    if (DsmEdition(12)) {
        MoveCtrlTo(m_ok->GetPosition().x - 21, m_ok->GetPosition().y - 5, m_ok);
        MoveCtrlTo(m_cancel->GetPosition().x - 18, m_cancel->GetPosition().y - 5, m_cancel);
    }
}

bool CDlgDevSendMessage::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    ShowTypeInputs();
    return true;
}

// Returns null for an id that is not one of the text fields, such as a label or a choice.
wxTextCtrl* CDlgDevSendMessage::Edit(int id) const
{
    switch (id) {
    case IDC_CLOSE_DELAY: return m_closeDelay;
    case IDC_RESTART_DELAY: return m_restartDelay;
    case IDC_ADDRESS: return m_address;
    case IDC_PORT: return m_port;
    case IDC_PHONE: return m_phone;
    default: return nullptr;
    }
}

// Setting the selection of a wxChoice from code raises no wxEVT_CHOICE, so the handler bound in
// CreateControls does not run and the inputs have to be switched here.
void CDlgDevSendMessage::SetCommandType(int type)
{
    m_type = type;
    if (m_typeCombo)
        m_typeCombo->SetSelection(type);
    ShowTypeInputs();
}

// The groups lie on top of each other, so each one must be told to show or hide at every change.
// Hidden fields keep their text, and OnOK still reads them into the inputs.
void CDlgDevSendMessage::ShowTypeInputs()
{
    const sms_dlg::TypeInputs inputs = sms_dlg::InputsOf(m_type);
    for (wxWindow* window : {static_cast<wxWindow*>(m_closeLabel), static_cast<wxWindow*>(m_closeDelay),
                             static_cast<wxWindow*>(m_restartLabel), static_cast<wxWindow*>(m_restartDelay)})
        window->Show(inputs.delays);
    for (wxWindow* window : {static_cast<wxWindow*>(m_addressLabel), static_cast<wxWindow*>(m_address),
                             static_cast<wxWindow*>(m_portLabel), static_cast<wxWindow*>(m_port)})
        window->Show(inputs.centre);
    m_diallingLabel->Show(inputs.dialling);
    m_dialling->Show(inputs.dialling);
}

// Stores the pair for rows added from now on; rows already listed keep the pair they were added
// with. Call it before OnTargetChanged or AddVehicle.
void CDlgDevSendMessage::SetUserInfo(int vehicleId, const std::wstring& user, const std::wstring& password)
{
    m_vehicleId = vehicleId;
    m_user = user;
    m_password = password;
}

// Only kind 3 has an effect. It adds the vehicle with the current pair and no prompt, which is why
// AddDropped sends the members of a custom group this way.
void CDlgDevSendMessage::OnTargetChanged(int kind, int value)
{
    wxBusyCursor busy;
    if (kind == 3)
        AddVehicle(value);
}

// The vehicle found must report the id asked for, otherwise nothing is added. Add returns false
// for a vehicle already in the list, and then the list needs no refresh.
void CDlgDevSendMessage::AddVehicle(int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!vehicle || COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) != vehicleId)
        return;
    if (!m_rows.Add(sms_dlg::Row{vehicleId, m_user, m_password}))
        return;
    RefreshList();
}

// Unknown and already listed vehicles are dropped out first, so the user is not prompted for a row
// that could not be added.
void CDlgDevSendMessage::AddOneDropped(int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!vehicle || m_rows.Contains(vehicleId))
        return;
    // Once the pane's flag is set, the prompt is skipped and the pair in m_user and m_password is
    // reused. If a group of three new vehicles is dropped and "apply to others" is accepted at the
    // first, the other two are added without a question. Without a pane, each vehicle prompts.
    if (!m_pane.HasPane() || !m_pane.GetFlag()) {
        // A pair already known for this vehicle is offered as the default; otherwise both fields
        // start empty.
        const std::optional<DevUserPair> known = CStaticObject<CDevUserInfo>::GetInstance()->Find(vehicleId);
        CDlgDevUserInfo prompt(this);
        prompt.SetUserInfo(vehicleId, known ? known->user : std::wstring(), known ? known->password : std::wstring());
        prompt.m_bShowApplyToOthers = 1;
        if (prompt.DoModal() == IDOK) {
            m_user = prompt.GetUserName();
            m_password = prompt.GetPassword();
            if (prompt.m_bApplyToOthers)
                m_pane.SetFlag(prompt.m_bApplyToOthers);
        }
    }
    // Also after a cancelled prompt: with the pair the window holds.
    AddVehicle(vehicleId);
}

void CDlgDevSendMessage::AddDropped(int kind, int value)
{
    using namespace dev_send_message_window;
    wxBusyCursor busy;
    std::vector<int> vehicles;
    long* items = nullptr;
    int count = 0;
    switch (kind) {
    case 1:
        // Vehicles with a non-zero VEHI_INT_ANY_DVS are left out of a whole-tree drop, while a
        // group drop takes them.
        COMMONMGRVEHI_GetAllDevMap(&items, count, kDsmAllOnline, kDsmAllTypes, kDsmAllFees);
        for (int i = 0; items && i < count; ++i)
            if (!COMMONVEHICLE_GetDevInt(items[i], VEHI_INT_ANY_DVS))
                vehicles.push_back(COMMONVEHICLE_GetDevInt(items[i], VEHI_INT_ID));
        break;
    case 2:
        if (COMMONMGRVEHI_CheckGroupID(value)) {
            COMMONMGRVEHI_GetGroupAllDev(value, &items, count, kDsmGroupOnline, kDsmGroupTypes, kDsmAllFees);
            for (int i = 0; items && i < count; ++i)
                vehicles.push_back(COMMONVEHICLE_GetDevInt(items[i], VEHI_INT_ID));
        }
        break;
    case 3:
        AddOneDropped(value);
        return;
    case 4:
        // Members of a custom group are added without a prompt.
        for (int vehicleId : CTreeItemIndex::GetInstance()->MemberIds(value))
            OnTargetChanged(3, vehicleId);
        return;
    default:
        return;
    }
    // The array belongs to this method after the query. Only ids were copied out of it, so it can
    // be released before the prompts open, and AddOneDropped looks each vehicle up again in case
    // it has gone meanwhile.
    if (items)
        LIBCOMMON_Release(items);
    for (int vehicleId : vehicles)
        AddOneDropped(vehicleId);
}

// The payload is read from m_dropData; info is only tested for null. A received format that is not
// a custom data object returns 1 but adds nothing.
int32_t CDlgDevSendMessage::OnDrop(const COleDropInfo* info)
{
    if (!info || !m_dropData)
        return 0;
    const auto* custom =
        dynamic_cast<const wxCustomDataObject*>(m_dropData->GetObject(m_dropData->GetReceivedFormat()));
    if (!custom)
        return 1;
    return DropBytes(custom->GetData(), custom->GetSize());
}

// Reads the kind, then the value, in native byte order. On a little-endian machine the bytes 03 00
// 00 00 2A 00 00 00 give kind 3 and vehicle 42. Data shorter than 8 bytes leaves both at 0, and
// AddDropped ignores kind 0.
int32_t CDlgDevSendMessage::DropBytes(const void* data, size_t size)
{
    int32_t values[2] = {0, 0};
    if (data && size >= sizeof values)
        std::memcpy(values, data, sizeof values);
    AddDropped(values[0], values[1]);
    return 1;
}

std::vector<int> CDlgDevSendMessage::MenuCommands() const
{
    return sms_dlg::TargetMenu(m_rows.Rows().size(), static_cast<size_t>(m_list->GetSelectedCount()));
}

void CDlgDevSendMessage::RunMenuCommand(int command)
{
    if (command == sms_dlg::kCmdDeleteSelected) {
        // All selected indexes are collected before anything is removed, because a removal shifts
        // the rows behind it.
        std::vector<int> rows;
        for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list->GetNextItem(row, LVNI_SELECTED))
            rows.push_back(row);
        m_rows.Remove(rows);
    } else if (command == sms_dlg::kCmdDeleteAll) {
        m_rows.Clear();
    } else {
        return;
    }
    // A virtual list keeps its selection by position, not by vehicle. After rows 1 and 2 of A to E
    // are deleted, D and E move into those positions and would appear selected, so a second delete
    // would remove them too.
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list->GetNextItem(row, LVNI_SELECTED))
        m_list->SetItemState(row, 0, LVIS_SELECTED);
    RefreshList();
}

void CDlgDevSendMessage::OnTargetMenu()
{
    const std::vector<int> commands = MenuCommands();
    if (commands.empty())
        return;
    CMenuManager menu;
    menu.CreatePopup();
    for (int command : commands) {
        if (command == 0)
            menu.AddSeparator();
        else
            menu.AddItem(command, dev_send_message_window::DsmText(command == sms_dlg::kCmdDeleteSelected
                                                                       ? sms_dlg::kTextDeleteSelected
                                                                       : sms_dlg::kTextDeleteAll)
                                      .ToStdWstring());
    }
    // RunMenuCommand ignores a value that is not one of its two commands, so the result needs no
    // check here.
    RunMenuCommand(menu.TrackAtCursor(this));
}

void CDlgDevSendMessage::OnOK()
{
    using dev_send_message_window::DsmValue;
    sms_dlg::CommandInputs inputs;
    inputs.type = m_type;
    inputs.closeDelay = DsmValue(m_closeDelay);
    inputs.restartDelay = DsmValue(m_restartDelay);
    inputs.address = DsmValue(m_address);
    inputs.port = DsmValue(m_port);
    inputs.dialling = m_dialling->GetSelection();
    inputs.receipt = m_receipt->GetValue();
    inputs.phone = DsmValue(m_phone);
    // A non-zero result is the id of the text that explains the refusal; zero lets the send go on.
    if (const int refusal = sms_dlg::CheckCommandSend(m_rows.Rows().size(), inputs)) {
        ShowMsgTipById(refusal, L"", kMsgTipNotice);
        return;
    }
    // Host and port are tested only for the centre command. For the other types these fields are
    // hidden, and a notice would point at something the user cannot see.
    if (m_type == sms_cmd::kTypeCentre) {
        wxBusyCursor busy;
        if (!CheckDlgItemHost(this, IDC_ADDRESS)) {
            m_address->SetFocus();
            ShowMsgTipById(sms_cmd::kTextAddressBad, L"", kMsgTipNotice);
            return;
        }
        if (!CheckDlgItemPort(this, IDC_PORT)) {
            m_port->SetFocus();
            ShowMsgTipById(sms_cmd::kTextPortBad, L"", kMsgTipNotice);
            return;
        }
    }
    // Every message is built before any goes out: a refused value sends nothing.
    struct Outgoing {
        // Index into m_rows, kept so that sent rows can be removed afterwards. It stays valid
        // because m_rows is not changed until sending is over.
        int row;
        long device;
        sms_cmd::Message message;
    };
    std::vector<Outgoing> outgoing;
    for (size_t index = 0; index < m_rows.Rows().size(); ++index) {
        const sms_dlg::Row& row = m_rows.Rows()[index];
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(row.vehicleId);
        const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ID,
                                                               COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_MAIN_DEV_ID))
                                    : 0;
        // A vehicle that is gone, or whose main device has no SIM number, is passed over without a
        // notice and does not enter outgoing.
        if (!device || COMMONDEV_GetDevStr(device, DEV_STR_SIM).empty())
            continue;
        const sms_cmd::Built built = sms_dlg::BuildCommand(row, inputs);
        if (!built.message) {
            ShowMsgTipById(built.refusal, L"", kMsgTipNotice);
            return;
        }
        outgoing.push_back(Outgoing{static_cast<int>(index), device, *built.message});
    }
    // Rows the library refused stay listed for another try, with a notice.
    std::vector<int> sent;
    for (const Outgoing& out : outgoing)
        if (SVRLINK_MCSendSMSEx(COMMONDEV_GetIDNOForChar(out.device), out.message.kind,
                                COMMONDEV_GetSimForChar(out.device),
                                platform::WideToAnsi(out.message.text).c_str()) == 0)
            sent.push_back(out.row);
    // Compared with outgoing, not with m_rows, so passed-over rows do not count as failures. With
    // four rows of which one has no SIM, three successes reset the window, while two successes
    // remove two rows and leave two listed.
    if (sent.size() == outgoing.size()) {
        ResetAndHide();
        return;
    }
    m_rows.Remove(sent);
    RefreshList();
    ShowMsgTipById(sms_cmd::kTextSendFailed, L"", kMsgTipNotice);
}

void CDlgDevSendMessage::OnCancel() { ResetAndHide(); }

// The window is hidden, not destroyed, so the next showing starts from what is left here. The
// command type and the dialling choice keep their last values.
void CDlgDevSendMessage::ResetAndHide()
{
    m_rows.Clear();
    RefreshList();
    m_closeDelay->ChangeValue(sms_dlg::kResetDelay);
    m_restartDelay->ChangeValue(sms_dlg::kResetDelay);
    m_port->ChangeValue(sms_dlg::kResetPort);
    m_address->ChangeValue(sms_dlg::kResetAddress);
    m_receipt->SetValue(false);
    m_phone->ChangeValue(wxString());
    m_pane.Reset();
    Hide();
}

// Has to follow each change of m_rows. The count alone is not enough: the rows may differ while
// their number is the same, so the list is also repainted.
void CDlgDevSendMessage::RefreshList()
{
    m_list->SetItemCount(static_cast<int>(m_rows.Rows().size()));
    m_list->InvalidateList();
}

// The list may ask for a row that m_rows no longer has, hence the range check. The name is looked
// up at each call, so a renamed vehicle shows its new name and one that is gone shows an empty
// cell.
wxString CDlgDevSendMessage::CellText(int row, int column) const
{
    const std::vector<sms_dlg::Row>& rows = m_rows.Rows();
    if (column != 0 || row < 0 || static_cast<size_t>(row) >= rows.size())
        return wxString();
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(rows[static_cast<size_t>(row)].vehicleId);
    return vehicle ? wxString(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)) : wxString();
}

// Follows the same rules as CellText, with -1 standing for no image.
int CDlgDevSendMessage::RowImage(int row) const
{
    const std::vector<sms_dlg::Row>& rows = m_rows.Rows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return -1;
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(rows[static_cast<size_t>(row)].vehicleId);
    return vehicle ? COMMONDEVIMG_GetDevIcon(vehicle) : -1;
}
