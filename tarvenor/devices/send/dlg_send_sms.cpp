// The SMS sending window.
#include "tarvenor/devices/send/dlg_send_sms.h"

#include "controls/base/language.h"
#include "controls/dialogs/ole_drop_target.h"
#include "controls/window/clipboard_formats.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/app_info.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/local_clock.h"
#include "tarvenor/devices/send/cmd_send_rules.h"
#include "tarvenor/devices/send/dev_user_info.h"
#include "tarvenor/devices/send/dlg_dev_user_info.h"
#include "tarvenor/devices/send/sms_dialog_rules.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/dnd.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <array>
#include <cstring>

namespace send_sms_window {

constexpr int kWidth = 700;
constexpr int kHeight = 470;
constexpr int kMargin = 10;
constexpr int kColumnWidth = 100;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kAllOnline = 17;
constexpr int kAllTypes = 4369;
constexpr int kAllFees = 17;

wxString SmsText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace send_sms_window

// Lays out the window in fixed pixels, wires the list, keys, menu and drag messages, and leaves
// the list empty. Nothing is sent until OnOK.
CDlgSendSMS::CDlgSendSMS(wxWindow* parent)
{
    using namespace send_sms_window;
    Create(parent, wxSize(kWidth, kHeight), kTemplateId);
    const int top = kTitleHeight + kMargin;
    // Two equal columns share the width left by three margins: (700 - 30) / 2 = 335. The right
    // column then starts at 355 and ends at 690, one margin from the edge.
    const int half = (kWidth - 3 * kMargin) / 2;
    const int bottom = kHeight - kMargin - kButtonHeight - kMargin;
    // With LVS_OWNERDATA the list stores no rows of its own. It knows only the count set by
    // RefreshList and asks CellText for each cell it draws, so m_rows and m_results stay the
    // single source.
    m_list = new CXListCtrl(this, IDC_LIST, wxPoint(kMargin, top), wxSize(half, bottom - top),
                            LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list->SetOwnerDataSource([this](int row, int column) { return CellText(row, column); });
    m_list->InsertColumnEx(0, SmsText(send_sms::kTextVehicle), LVCFMT_LEFT, kColumnWidth);
    m_list->InsertColumnEx(1, SmsText(send_sms::kTextSim), LVCFMT_LEFT, kColumnWidth);
    m_list->InsertColumnEx(2, SmsText(send_sms::kTextResult), LVCFMT_LEFT, kColumnWidth);
    // Columns 3 and 4 have zero width, and CellText gives empty text for them. They exist to be
    // named in SetIdStatusColumns below, so their positions must match that call.
    m_list->InsertColumnEx(3, L"", LVCFMT_LEFT, 0);
    m_list->InsertColumnEx(4, L"", LVCFMT_LEFT, 0);
    m_list->SetIdStatusColumns(3, 4);
    const int right = 2 * kMargin + half;
    // Half of the column's height, less the 20 pixels that the label above the log takes. The text
    // box below gets what remains down to bottom, after its own label and a margin.
    const int logHeight = (bottom - top) / 2 - 20;
    m_logLabel = new wxStaticText(this, IDC_LOG_LABEL, L"记录窗口:", wxPoint(right, top), wxSize(half, 18));
    m_log = new wxTextCtrl(this, IDC_LOG, wxString(), wxPoint(right, top + 20), wxSize(half, logHeight),
                           wxTE_MULTILINE | wxTE_READONLY);
    const int textTop = top + 20 + logHeight + kMargin;
    m_textLabel = new wxStaticText(this, IDC_TEXT_LABEL, L"发送窗口:", wxPoint(right, textTop), wxSize(half, 18));
    m_text = new wxTextCtrl(this, IDC_TEXT, wxString(), wxPoint(right, textTop + 20),
                            wxSize(half, bottom - textTop - 20), wxTE_MULTILINE);
    m_ok = new CCxButton(this, IDOK);
    m_cancel = new CCxButton(this, IDCANCEL);
    const int buttonTop = kHeight - kMargin - kButtonHeight;
    m_cancel->SetSize(kWidth - kMargin - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
    // Places OK one button and one margin left of Cancel: Cancel starts at 610, OK at 520 and ends
    // at 600.
    m_ok->SetSize(kWidth - 2 * (kMargin + kButtonWidth), buttonTop, kButtonWidth, kButtonHeight);
    for (CCxButton* button : {m_ok, m_cancel}) {
        // The rectangle is saved before SetImages and put back after it, so the layout above holds
        // whatever size the images bring.
        const wxRect place = button->GetRect();
        button->SetImages();
        button->SetSize(place);
    }
    SetTitleText(SmsText(send_sms::kTextTitle));
    m_ok->SetButtonText(SmsText(10001));
    m_cancel->SetButtonText(SmsText(10003));
    // Delete does the same as the menu's delete command. Other keys are skipped on to the list,
    // which needs them for moving the selection.
    m_list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_DELETE) {
            event.Skip();
            return;
        }
        RunMenuCommand(sms_dlg::kCmdDeleteSelected);
    });
    m_list->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { OnTargetMenu(); });
    // Paired with UnregisterListCtrl in the destructor. The registration must not outlive the
    // list.
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
    m_text->SetFocus();

    m_nodeFormat = RegisterClipboardFormat(devpane::kNodeDragFormat);
    // The composite accepts a single format, the device tree's node data. The drop target owns it
    // once registered, so m_dropData is only borrowed here and must not be deleted.
    m_dropData = new wxDataObjectComposite;
    m_dropData->Add(new wxCustomDataObject(ClipboardDataFormat(m_nodeFormat)), true);
    m_dropTarget = COleDropTargetEx::Register(this, m_dropData);
    // Enter and over share one answer: copy when the dragged data matches the node format, none
    // otherwise, so other data shows no drop effect.
    auto dragAnswer = [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        const bool node = m_dropTarget && m_dropTarget->GetMatchingPair() == ClipboardDataFormat(m_nodeFormat);
        return LRESULT(node ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    };
    OnMessage(WM_DND_DRAGENTER, dragAnswer);
    OnMessage(WM_DND_DRAGOVER, dragAnswer);
    OnMessage(WM_DND_DROP, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        return LRESULT(OnDrop(reinterpret_cast<const COleDropInfo*>(w)));
    });
    OnMessage(WM_DND_DROPEX, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(-1); });
    OnMessage(WM_DND_DRAGLEAVE, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
}

CDlgSendSMS::~CDlgSendSMS() { CAppUiContext::GetInstance()->UnregisterListCtrl(m_list); }

// Picks the received object out of the composite and hands its bytes to DropBytes. Without drop
// info nothing is handled and 0 is returned. A received object of another type is passed on as no
// data, which adds nothing.
int32_t CDlgSendSMS::OnDrop(const COleDropInfo* info)
{
    if (!info || !m_dropData)
        return 0;
    const auto* custom =
        dynamic_cast<const wxCustomDataObject*>(m_dropData->GetObject(m_dropData->GetReceivedFormat()));
    if (!custom)
        return DropBytes(nullptr, 0);
    return DropBytes(custom->GetData(), custom->GetSize());
}

int32_t CDlgSendSMS::DropBytes(const void* data, size_t size)
{
    // Both values start at zero, so null or short data gives kind 0, which AddTargets ignores.
    // Eight bytes holding 3 and 42 add vehicle 42. The return value is 1 in either case, since it
    // does not tell whether a row was added.
    int32_t values[2] = {0, 0};
    if (data && size >= sizeof values)
        std::memcpy(values, data, sizeof values);
    AddTargets(values[0], values[1]);
    return 1;
}

// Starts before the first row and searches on from each hit, so the rows come out in ascending
// order and an empty selection gives an empty vector.
std::vector<int> CDlgSendSMS::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list->GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

std::vector<int> CDlgSendSMS::MenuCommands() const
{
    return sms_dlg::TargetMenu(m_rows.Rows().size(), SelectedRows().size());
}

// Serves both the context menu and the Delete key. A command other than the two deletions returns
// before the refresh and changes nothing.
void CDlgSendSMS::RunMenuCommand(int command)
{
    if (command == sms_dlg::kCmdDeleteSelected) {
        const std::vector<int> rows = SelectedRows();
        for (const int row : rows) {
            // Results are keyed by vehicle id, so the id must be read from the row before Remove
            // shifts the rows. Erasing the result keeps an old one from showing if the vehicle is
            // added again.
            if (row >= 0 && static_cast<size_t>(row) < m_rows.Rows().size())
                m_results.erase(m_rows.Rows()[static_cast<size_t>(row)]);
            // A virtual list remembers selection by row number, not by content. With vehicles 5,
            // 7, 9 and row 0 deleted, vehicle 7 moves to row 0 and would appear selected if the
            // state were not cleared first.
            m_list->SetItemState(row, 0, LVIS_SELECTED);
        }
        m_rows.Remove(rows);
    } else if (command == sms_dlg::kCmdDeleteAll) {
        for (const int row : SelectedRows())
            m_list->SetItemState(row, 0, LVIS_SELECTED);
        m_rows.Clear();
        m_results.clear();
    } else {
        return;
    }
    RefreshList();
}

// Shows only the commands that fit the current row and selection counts, and no menu when there
// are none. A 0 in the commands becomes a separator.
void CDlgSendSMS::OnTargetMenu()
{
    const std::vector<int> commands = MenuCommands();
    if (commands.empty())
        return;
    CMenuManager menu;
    menu.CreatePopup();
    for (const int command : commands) {
        if (command == 0)
            menu.AddSeparator();
        else
            menu.AddItem(command, send_sms_window::SmsText(command == sms_dlg::kCmdDeleteSelected
                                                               ? sms_dlg::kTextDeleteSelected
                                                               : sms_dlg::kTextDeleteAll)
                                      .ToStdWstring());
    }
    RunMenuCommand(menu.TrackAtCursor(this));
}

// The row enters m_rows at once, but the list hears of it later from the event loop. Until then
// Rows() may hold more rows than the list shows. An unknown vehicle or one already listed
// schedules no refresh.
void CDlgSendSMS::AddRow(int vehicleId)
{
    if (!COMMONMGRVEHI_FindDvsDeviceByID(vehicleId) || !m_rows.Add(vehicleId))
        return;
    // Rows added in one go (a dropped group, all vehicles) tell the list once.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    CallAfter([this] {
        // The flag is cleared before the refresh, so a row added after this point schedules a new
        // one.
        m_refreshPending = false;
        RefreshList();
    });
}

// Prompts for the vehicle's user and password, filled in from the remembered pair if there is one.
// Once the pane's flag is set, later vehicles are added without a prompt, so a dropped group can
// be answered once. With no pane linked, the prompt comes up for each vehicle.
void CDlgSendSMS::AskDevUser(int vehicleId)
{
    // The prompt matters for the remembered pair and the pane's flag; the
    // window's text carries no credentials.
    if (m_pane.HasPane() && m_pane.GetFlag())
        return;
    const std::optional<DevUserPair> known = CStaticObject<CDevUserInfo>::GetInstance()->Find(vehicleId);
    CDlgDevUserInfo prompt(this);
    prompt.SetUserInfo(vehicleId, known ? known->user : std::wstring(), known ? known->password : std::wstring());
    prompt.m_bShowApplyToOthers = 1;
    if (prompt.DoModal() == IDOK) {
        m_user = prompt.GetUserName();
        m_password = prompt.GetPassword();
    }
    if (prompt.m_bApplyToOthers && m_pane.HasPane())
        m_pane.SetFlag(prompt.m_bApplyToOthers);
}

// Kinds 1, 2 and 4 only collect vehicle ids and then call this method again with kind 3 for each,
// so the lookup, the duplicate check and the prompt sit in one place. An unknown kind adds
// nothing.
void CDlgSendSMS::AddTargets(int kind, int id)
{
    using namespace send_sms_window;
    wxBusyCursor busy;
    std::vector<int> vehicles;
    // Copies the ids out of the library's array and then releases it. The array is therefore gone
    // before the first prompt opens, and the loop at the end works on plain ids.
    auto takeList = [&vehicles](long* items, int count) {
        for (int i = 0; i < count; ++i)
            vehicles.push_back(COMMONVEHICLE_GetDevInt(items[i], VEHI_INT_ID));
        LIBCOMMON_Release(items);
    };
    long* items = nullptr;
    int count = 0;
    switch (kind) {
    case 1:
        COMMONMGRVEHI_GetAllDevMap(&items, count, kAllOnline, kAllTypes, kAllFees);
        takeList(items, count);
        break;
    case 2:
        // The group is checked first, so an id that is no group leaves the vehicle list empty and
        // no array to release.
        if (COMMONMGRVEHI_CheckGroupID(id)) {
            COMMONMGRVEHI_GetGroupAllDev(id, &items, count, kAllOnline, kAllTypes, kAllFees);
            takeList(items, count);
        }
        break;
    case 3: {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(id);
        // The vehicle found must carry the very id that was asked for. A listed vehicle is turned
        // away here, before the prompt, so the operator is not asked about it again.
        if (!vehicle || COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) != id || m_rows.Contains(id))
            return;
        // The answer to the prompt does not decide about the row: the vehicle is added after
        // Cancel too.
        AskDevUser(id);
        AddRow(id);
        return;
    }
    case 4:
        for (int vehicleId : CTreeItemIndex::GetInstance()->MemberIds(id))
            vehicles.push_back(vehicleId);
        break;
    default:
        return;
    }
    // A return in the kind 3 branch ends only that one call, so a vehicle that is unknown or
    // already listed does not stop the rest of the group.
    for (int vehicleId : vehicles)
        AddTargets(3, vehicleId);
}

// AppendLogEntry builds the complete new log from the old text, its line count, the local time and
// the new text. The control is then replaced as a whole and scrolled to its end, where the newest
// entry is.
void CDlgSendSMS::AppendLog(const std::wstring& text)
{
    SYSTEMTIME now = platform::GetLocalTime();
    const std::wstring log = cmd_send::AppendLogEntry(m_log->GetValue().ToStdWstring(), m_log->GetNumberOfLines(),
                                                      FormatSystemTime(now), text);
    m_log->ChangeValue(wxString(log));
    m_log->ShowPosition(m_log->GetLastPosition());
}

std::wstring CDlgSendSMS::ResultOf(int vehicleId) const
{
    const auto found = m_results.find(vehicleId);
    return found == m_results.end() ? std::wstring() : found->second;
}

// Sends the text to each listed vehicle in turn and leaves the window open. With no rows or no
// text it does nothing. Each call's return code becomes the row's result text.
void CDlgSendSMS::OnOK()
{
    const std::wstring text = m_text->GetValue().ToStdWstring();
    if (m_rows.Rows().empty() || text.empty())
        return;
    // The library refuses more than 140 bytes: cut here, at a character boundary.
    const std::string narrow = send_sms::LibraryText(text);
    // The setting picks the library call for the whole run: 0 uses the plain call with a fixed
    // buffer, other values the Ex call with the string itself.
    const bool plain = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().ucUtf8 == 0;
    for (int vehicleId : m_rows.Rows()) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        // Goes from the vehicle to its main device, whose SIM number is the target. A vehicle that
        // is gone, has no such device or has no SIM is passed over, and its result stays as it
        // was.
        const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ID,
                                                               COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_MAIN_DEV_ID))
                                    : 0;
        if (!device || COMMONDEV_GetDevStr(device, DEV_STR_SIM).empty())
            continue;
        const char* idno = COMMONDEV_GetIDNOForChar(device);
        const char* sim = COMMONDEV_GetSimForChar(device);
        int returned = 1;
        if (plain) {
            // The buffer is zero-filled, which supplies the terminator after the copied bytes.
            // std::copy checks no bounds, so the cut text must stay shorter than kPlainBuffer;
            // keep the two limits in step.
            std::array<char, send_sms::kPlainBuffer> buffer{};
            std::copy(narrow.begin(), narrow.end(), buffer.begin());
            returned = SVRLINK_MCSendSMS(idno, 0, sim, buffer.data());
        } else {
            returned = SVRLINK_MCSendSMSEx(idno, 0, sim, narrow.c_str());
        }
        m_results[vehicleId] = send_sms_window::SmsText(send_sms::ResultText(returned)).ToStdWstring();
    }
    RefreshList();
    // Logged once per send, not once per vehicle, and as typed rather than in the cut form.
    AppendLog(text);
}

// Hides the window instead of ending it, so rows, results, log and typed text are still there when
// it is shown again.
void CDlgSendSMS::OnCancel() { Hide(); }

// The repaint is needed even when the count is unchanged, because OnOK changes only the results
// and the list cannot notice that itself.
void CDlgSendSMS::RefreshList()
{
    m_list->SetItemCount(static_cast<int>(m_rows.Rows().size()));
    m_list->InvalidateList();
}

// Looks up name and SIM at each call, so changes in the model show at the next repaint. If the
// vehicle is gone both are blank, while its result still shows. A row out of range gives empty
// text, as can occur while the list's count lags behind m_rows.
wxString CDlgSendSMS::CellText(int row, int column) const
{
    const std::vector<int32_t>& rows = m_rows.Rows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return wxString();
    const int vehicleId = rows[static_cast<size_t>(row)];
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    switch (column) {
    case 0: return vehicle ? wxString(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)) : wxString();
    case 1: return vehicle ? wxString(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_SIM)) : wxString();
    case 2: return wxString(ResultOf(vehicleId));
    default: return wxString();
    }
}
