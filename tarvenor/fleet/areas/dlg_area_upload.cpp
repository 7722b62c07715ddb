// The area upload window.
#include "tarvenor/fleet/areas/dlg_area_upload.h"

#include "controls/base/language.h"
#include "controls/dialogs/ole_drop_target.h"
#include "controls/skin/cx_button.h"
#include "controls/window/clipboard_formats.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/dnd.h>
#include <wx/mimetype.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <filesystem>

namespace {

constexpr uint32_t kAuListStyles = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
constexpr int kAuSettingMarkerChecked = 119;
constexpr int kAuTextTitle = 40400;
constexpr int kAuTextInvert = 40203;
constexpr int kAuTextCancel = 10002;
constexpr int kAuTextNoFile = 27114;
constexpr int kAuTextDeleteSelected = 39721;
constexpr int kAuTextDeleteAll = 39722;
// Column headings of the area list and of the device list.
constexpr int kAuAreaHeadings[] = {69101, 69102, 82503};
constexpr int kAuAreaWidths[] = {95, 90, 87};
constexpr int kAuDeviceHeadings[] = {39907, 39904, 39908, 39909};
constexpr int kAuDeviceWidths[] = {110, 110, 70, 80};
// The first four values index the heading and width arrays above; the result column has no entry
// there and is added with width 0.
enum { AU_COL_DEV_LABEL, AU_COL_DEV_KIND, AU_COL_DEV_PROGRESS, AU_COL_DEV_STATE, AU_COL_DEV_RESULT };

wxString AreaUploadText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// One function shared by all upload windows, empty until SetFileShower gives one; ShowFile then
// calls it in place of the desktop.
CDlgAreaUpload::FileShower& AreaUploadShower()
{
    static CDlgAreaUpload::FileShower shower;
    return shower;
}

} // namespace

// ---------------------------------------------------------------- the lists

void CAreaUploadList::OnLeftButtonDown(wxMouseEvent& event)
{
    CXListCtrl::OnLeftButtonDown(event);
    LVHitTestInfo hit;
    hit.pt = event.GetPosition();
    SubItemHitTest(hit);
    // A click anywhere in column 0 counts, not just one on the box. The check state lives outside
    // the list, so toggle changes it there and the row is redrawn afterwards to show it. A
    // disabled list ignores the click.
    if (hit.item >= 0 && hit.subItem == 0 && toggle && IsEnabled()) {
        toggle(hit.item);
        RedrawItems(hit.item, hit.item);
    }
}

void CAreaUploadList::OnKeyDownEvent(wxKeyEvent& event)
{
    // A handler that returns true has used up the key, and the list's own handling is skipped.
    if (keyDown && keyDown(event))
        return;
    CXListCtrl::OnKeyDownEvent(event);
}

// ---------------------------------------------------------------- the window

CDlgAreaUpload::CDlgAreaUpload(wxWindow* parent) : m_link(GetTargetId()), m_run(*this)
{
    Create(parent, wxSize(100, 100));
    SetClientSize(ConvertDialogToPixels(wxSize(526, 311)));
    CreateControls();
    // Both progress messages take the same path: the run updates its rows and state first, then
    // ShowRows copies them into the controls. Without that second step the window would keep
    // showing the old state.
    OnMessage(CAreaUploadLink::UM_UPLOAD_PROGRESS, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        m_run.OnUploadMessage(static_cast<int>(w), static_cast<int>(l));
        ShowRows();
        return LRESULT(0);
    });
    OnMessage(CAreaUploadLink::UM_DEVICE_SEND_PROGRESS, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        m_run.OnDeviceSendMessage(static_cast<int>(w), static_cast<int>(l));
        ShowRows();
        return LRESULT(0);
    });
    // Offers a copy when the dragged data is in the tree node format registered in CreateControls,
    // and refuses other formats. Entering the window is answered by the same test.
    OnMessage(WM_DND_DRAGOVER, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        const bool node = m_dropTarget && m_dropTarget->GetMatchingPair() == ClipboardDataFormat(m_nodeFormat);
        return LRESULT(node ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    });
    OnMessage(WM_DND_DRAGENTER, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        const bool node = m_dropTarget && m_dropTarget->GetMatchingPair() == ClipboardDataFormat(m_nodeFormat);
        return LRESULT(node ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    });
    OnMessage(WM_DND_DROP, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        return LRESULT(OnDrop(reinterpret_cast<const COleDropInfo*>(w)));
    });
    // By the MFC convention, -1 from a DropEx handler means it was not handled, which leaves the
    // work to the plain drop above.
    OnMessage(WM_DND_DROPEX, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(-1); });
    OnMessage(WM_DND_DRAGLEAVE, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
    // Posted by the Delete key handler; turned into a menu event so that the key and the menu
    // share one branch of OnCommand.
    OnMessage(ID_DELETE_SELECTED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        wxCommandEvent event(wxEVT_MENU, ID_DELETE_SELECTED);
        OnCommand(event);
        return LRESULT(0);
    });
    Bind(wxEVT_BUTTON, &CDlgAreaUpload::OnCommand, this);
}

CDlgAreaUpload::~CDlgAreaUpload()
{
    // Undoes the registration made in OnInitDialog, so the shared UI context is not left with
    // pointers to lists that are going away.
    for (CXListCtrl* list : {static_cast<CXListCtrl*>(m_areas), static_cast<CXListCtrl*>(m_devices)})
        CAppUiContext::GetInstance()->UnregisterListCtrl(list);
    // Done in the destructor body, while m_link and the port methods that the run was given
    // through *this still exist.
    m_run.CloseAll();
}

void CDlgAreaUpload::CreateControls()
{
    m_areas = new CAreaUploadList(this, IDC_AREA_LIST, wxDefaultPosition, wxSize(100, 100), LVS_REPORT);
    m_devices = new CAreaUploadList(this, IDC_DEVICE_LIST, wxDefaultPosition, wxSize(100, 100), LVS_REPORT);
    m_invertAreas = new CCxButton(this, IDC_INVERT_AREAS);
    m_invertDevices = new CCxButton(this, IDC_INVERT_DEVICES);
    m_writeFile = new CCxButton(this, IDC_WRITE_FILE, "XML");
    m_showFile = new CCxButton(this, IDC_SHOW_FILE);
    m_ok = new CCxButton(this, IDOK);
    m_cancel = new CCxButton(this, IDCANCEL);
    m_status = new wxStaticText(this, IDC_STATUS, wxString());
    m_writeFile->Hide();
    m_showFile->Hide();

    // The lists ask for check marks through these callbacks: area checks are in m_areaChecks,
    // device checks in the run's rows. Code that changes either directly must redraw the list
    // itself.
    m_areas->isChecked = [this](int row) { return IsAreaChecked(row); };
    m_areas->toggle = [this](int row) { SetAreaChecked(row, !IsAreaChecked(row)); };
    m_devices->isChecked = [this](int row) {
        // The row is tested against the run because the list catches up with the run's rows only
        // when ShowRows is called.
        return row >= 0 && static_cast<size_t>(row) < m_run.Rows().size() && m_run.Rows()[static_cast<size_t>(row)].checked;
    };
    m_devices->toggle = [this](int row) {
        if (row >= 0 && static_cast<size_t>(row) < m_run.Rows().size())
            m_run.SetChecked(static_cast<size_t>(row), !m_run.Rows()[static_cast<size_t>(row)].checked);
    };
    m_devices->keyDown = [this](const wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_DELETE)
            return false;
        // Posted rather than done here, so the rows go after the key handler has returned. The key
        // counts as used even when the user declines.
        if (ConfirmDeleteSelected(WXK_DELETE, event.ShiftDown(), m_devices->GetSelectedCount()))
            wnd::Post(GetTargetId(), ID_DELETE_SELECTED);
        return true;
    };
    m_devices->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { OnDeviceMenu(event.GetPosition()); });

    m_nodeFormat = RegisterClipboardFormat(devpane::kNodeDragFormat);
    m_dropData = new wxDataObjectComposite;
    // The composite takes ownership of the object added to it; m_dropData is kept so that OnDrop
    // can read what arrived.
    m_dropData->Add(new wxCustomDataObject(ClipboardDataFormat(m_nodeFormat)), true);
    m_dropTarget = COleDropTargetEx::Register(this, m_dropData);
}

// Two equal lists side by side, an invert button under each, and the status with OK and Cancel at
// the bottom. For a client area of 800 by 500, half is (800 - 24) / 2 = 388, so the second list
// starts at 404 and ends at 792, one margin from the edge. The bottom row starts at 500 - 8 - 28 =
// 464 and the invert buttons at 428, which leaves 8 between them.
void CDlgAreaUpload::PlaceControls()
{
    const wxSize client = GetClientSize();
    const int margin = 8;
    const int top = kTitleHeight + margin;
    const int buttonHeight = 28;
    const int bottom = client.y - margin - buttonHeight;
    const int half = (client.x - 3 * margin) / 2;
    const int listHeight = bottom - top - 2 * margin - buttonHeight;
    m_areas->SetSize(margin, top, half, listHeight);
    m_devices->SetSize(2 * margin + half, top, half, listHeight);
    const int row = top + listHeight + margin;
    m_invertAreas->SetSize(margin, row, 90, buttonHeight);
    m_invertDevices->SetSize(2 * margin + half, row, 90, buttonHeight);
    m_status->SetSize(margin, bottom + 6, client.x - 4 * margin - 200, buttonHeight - 6);
    m_ok->SetSize(client.x - 2 * margin - 180, bottom, 90, buttonHeight);
    m_cancel->SetSize(client.x - margin - 90, bottom, 90, buttonHeight);
}

bool CDlgAreaUpload::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(AreaUploadText(kAuTextTitle));
    for (CCxButton* button : {m_invertAreas, m_invertDevices, m_writeFile, m_showFile, m_ok, m_cancel})
        button->SetImages();
    m_invertAreas->SetButtonText(AreaUploadText(kAuTextInvert));
    m_invertDevices->SetButtonText(AreaUploadText(kAuTextInvert));
    m_cancel->SetButtonText(AreaUploadText(kAuTextCancel));
    // Must come before the columns are made: the state column takes its width from the device
    // list's size.
    PlaceControls();

    for (CAreaUploadList* list : {m_areas, m_devices})
        list->SetExtendedStyle(list->GetExtendedStyle() | kAuListStyles);
    for (int c = 0; c < 3; ++c)
        m_areas->InsertColumn(c, AreaUploadText(kAuAreaHeadings[c]), LVCFMT_LEFT, kAuAreaWidths[c]);
    // Column 3 has no width and holds the marker id as text; DeleteMarkerRow and WriteAreas read
    // it back, so its position must match theirs.
    m_areas->InsertColumn(3, wxString(), LVCFMT_LEFT, 0);
    m_areas->InsertColumn(4, wxString(), LVCFMT_LEFT, 0);
    m_areas->SetIdStatusColumns(3, 4);
    for (int c = 0; c < 4; ++c) {
        int width = kAuDeviceWidths[c];
        // Takes what the first three columns leave (110 + 110 + 70 = 290): a client width of 500
        // gives 210, while one of 300 gives the minimum of 80. The fourth entry of the width array
        // is therefore not used.
        if (c == AU_COL_DEV_STATE)
            width = std::max(80, m_devices->GetClientSize().x - 290);
        m_devices->InsertColumn(c, AreaUploadText(kAuDeviceHeadings[c]), LVCFMT_LEFT, width);
    }
    m_devices->InsertColumn(AU_COL_DEV_RESULT, wxString(), LVCFMT_LEFT, 0);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_areas);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_devices);
    FillAreaList();
    ShowRows();
    return true;
}

void CDlgAreaUpload::FillAreaList()
{
    // Rows and checks are emptied together, since a row's number is also its index in
    // m_areaChecks.
    m_areas->DeleteAllItems();
    m_areaChecks.clear();
    CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    _tagGPSMapMarker* markers = nullptr;
    int count = 0;
    store->GetAllMyMapMarker(&markers, count);
    // One stored setting decides whether all areas start checked; it is read once, before the rows
    // are added.
    const bool checked = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(kAuSettingMarkerChecked) != 0;
    for (int i = 0; i < count && markers; ++i) {
        AddMarkerRow(markers[i]);
        m_areaChecks.back() = checked;
    }
    // The store hands over the array and the caller releases it, after the rows have taken their
    // texts.
    if (markers)
        LIBCOMMON_Release(markers);
}

void CDlgAreaUpload::AddMarkerRow(const _tagGPSMapMarker& marker)
{
    CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    const int row = m_areas->InsertItem(m_areas->GetItemCount(), store->GetMarkerName(marker));
    if (row < 0)
        return;
    m_areas->SetItemText(row, 1, store->GetMarkerType(marker));
    m_areas->SetItemText(row, 2, store->GetMarkerRemark(marker));
    m_areas->SetItemText(row, 3, wxString::Format("%d", marker.nID));
    // Inserted at the row the list returned, which keeps the checks in step with the rows. New
    // rows start unchecked; FillAreaList then applies the setting.
    m_areaChecks.insert(m_areaChecks.begin() + row, false);
}

void CDlgAreaUpload::DeleteMarkerRow(int id)
{
    for (int row = 0; row < m_areas->GetItemCount(); ++row) {
        // The id is compared as the text that AddMarkerRow wrote. Row and check go together, and
        // the return ends the loop before it could go on with shifted row numbers.
        if (m_areas->GetItemText(row, 3) == wxString::Format("%d", id)) {
            m_areas->DeleteItem(row);
            m_areaChecks.erase(m_areaChecks.begin() + row);
            return;
        }
    }
}

bool CDlgAreaUpload::IsAreaChecked(int row) const
{
    // A row outside the checks counts as unchecked.
    return row >= 0 && static_cast<size_t>(row) < m_areaChecks.size() && m_areaChecks[static_cast<size_t>(row)];
}

void CDlgAreaUpload::SetAreaChecked(int row, bool checked)
{
    if (row < 0 || static_cast<size_t>(row) >= m_areaChecks.size())
        return;
    m_areaChecks[static_cast<size_t>(row)] = checked;
    m_areas->RedrawItems(row, row);
}

wxString CDlgAreaUpload::StatusText() const { return m_status->GetLabel(); }

wxString CDlgAreaUpload::OkCaption() const { return m_ok->GetButtonText(); }

int CDlgAreaUpload::IsBusy(bool show) { return m_run.IsBusy(show); }

// ---------------------------------------------------------------- devices

void CDlgAreaUpload::OfferDevice(long device)
{
    // Callers pass a lookup result straight in, so zero stands for a device that was not found.
    if (!device)
        return;
    if (!CAreaUploadRun::Offerable(true, COMMONDEV_GetDevInt(device, DEV_INT_FACTORY_7),
                                   COMMONDEV_GetDevInt(device, DEV_INT_ONLINE)))
        return;
    const int deviceId = COMMONDEV_GetDevInt(device, DEV_INT_ID);
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
    std::wstring label = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) : std::wstring();
    // On a V7 server the device's IDNO follows the name: "Bus 7" with "1234" becomes "Bus
    // 7(1234)". A device without a vehicle has an empty name and shows as "(1234)".
    if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7())
        label += L"(" + COMMONDEV_GetDevStr(device, DEV_STR_IDNO) + L")";
    m_run.AddDevice(deviceId, label);
}

void CDlgAreaUpload::OfferVehicle(long vehicle)
{
    long* devices = nullptr;
    int count = 0;
    COMMONVEHICLE_GetDevList(vehicle, &devices, count);
    // A vehicle may carry several devices; each is offered on its own, so some may be taken and
    // others left out.
    for (int i = 0; i < count && devices; ++i)
        OfferDevice(devices[i]);
    if (devices)
        LIBCOMMON_Release(devices);
}

// Takes over the array and releases it, even when count is 0; the caller must not use it
// afterwards.
void CDlgAreaUpload::OfferVehicles(long* vehicles, int count)
{
    for (int i = 0; i < count && vehicles; ++i)
        OfferVehicle(vehicles[i]);
    if (vehicles)
        LIBCOMMON_Release(vehicles);
}

// Adds devices by kind: 1 for all vehicles, 2 for a group, 3 for one device by its id, 4 for the
// member vehicles of a tree item. Kinds 1 and 2 filter vehicles in the model query; 3 and 4 rely
// on the test in OfferDevice alone. With clear set the old rows go first, even if the kind is
// unknown and adds nothing.
void CDlgAreaUpload::RunCommand(int kind, long id, bool clear)
{
    wxBusyCursor wait;
    if (clear)
        m_run.DeleteAllRows();
    // Online vehicles of device types 1 and 3 whose fee state is normal or expiring.
    constexpr int kOnline = 1;
    constexpr int kDevTypes = 17;
    constexpr int kFeeStates = 17;
    long* vehicles = nullptr;
    int count = 0;
    switch (kind) {
    case 1:
        COMMONMGRVEHI_GetAllDevMap(&vehicles, count, kOnline, kDevTypes, kFeeStates);
        OfferVehicles(vehicles, count);
        break;
    case 2:
        // An id that is not a known group adds nothing.
        if (COMMONMGRVEHI_CheckGroupID(static_cast<int>(id))) {
            COMMONMGRVEHI_GetGroupAllDev(static_cast<int>(id), &vehicles, count, kOnline, kDevTypes, kFeeStates);
            OfferVehicles(vehicles, count);
        }
        break;
    case 3:
        OfferDevice(COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(id)));
        break;
    case 4:
        // The members are vehicle ids, so each is looked up before its devices are offered.
        for (int vehicleId : CTreeItemIndex::GetInstance()->MemberIds(static_cast<int>(id)))
            OfferVehicle(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId));
        break;
    default:
        break;
    }
    ShowRows();
}

int32_t CDlgAreaUpload::OnDrop(const COleDropInfo* info)
{
    if (!info || !m_dropData)
        return 0;
    // Fetches the object for the format that actually arrived; the cast gives null when there is
    // none or it is of another type, and the drop is refused with 0.
    const auto* custom = dynamic_cast<const wxCustomDataObject*>(m_dropData->GetObject(m_dropData->GetReceivedFormat()));
    if (!custom)
        return 0;
    return DropBytes(custom->GetData(), custom->GetSize());
}

int32_t CDlgAreaUpload::DropBytes(const void* data, size_t size)
{
    // The run decides whether the bytes form a record it accepts; no record means 0 and an
    // unchanged list.
    const std::optional<CAreaUploadRun::DragRecord> record = m_run.AcceptDrop(data, size);
    if (!record)
        return 0;
    // In a drag record kind 3 carries a vehicle id, whereas RunCommand's kind 3 takes a device id,
    // so it must not be passed on. The other kinds agree; clear is false because a drop adds to
    // the rows already there.
    if (record->kind == 3)
        OfferVehicle(COMMONMGRVEHI_FindDvsDeviceByID(record->id));
    else
        RunCommand(record->kind, record->id, false);
    ShowRows();
    return 1;
}

// Brings all controls in line with the run and must follow each change to it. Rows are matched by
// position: with five in the list and three in the run, rows 4 and 3 are deleted and 0 to 2
// rewritten. The list is not emptied first, as this also runs on every progress message.
void CDlgAreaUpload::ShowRows()
{
    const std::vector<CAreaUploadRun::DeviceRow>& rows = m_run.Rows();
    while (m_devices->GetItemCount() > static_cast<int>(rows.size()))
        m_devices->DeleteItem(m_devices->GetItemCount() - 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        if (row >= m_devices->GetItemCount())
            m_devices->InsertItem(row, wxString());
        const CAreaUploadRun::DeviceRow& r = rows[i];
        m_devices->SetItemText(row, AU_COL_DEV_LABEL, r.label);
        m_devices->SetItemText(row, AU_COL_DEV_KIND, "Device");
        m_devices->SetItemText(row, AU_COL_DEV_PROGRESS, r.progress);
        m_devices->SetItemText(row, AU_COL_DEV_STATE, r.state);
        m_devices->SetItemText(row, AU_COL_DEV_RESULT, r.result);
        m_devices->SetItemData(row, r.device);
    }
    m_devices->InvalidateList();
    m_status->SetLabel(m_run.Status());
    // The run gives a text id, so the OK button's caption changes with its state.
    m_ok->SetButtonText(AreaUploadText(m_run.OkCaption()));
    // The run also decides when the lists are locked; a disabled list no longer toggles checks on
    // a click.
    m_areas->Enable(m_run.ListsEnabled());
    m_devices->Enable(m_run.ListsEnabled());
}

void CDlgAreaUpload::OnDeviceMenu(const wxPoint&)
{
    if (m_devices->GetItemCount() == 0)
        return;
    CMenuManager menu;
    menu.CreatePopup();
    // Deleting the selection is offered only when there is one; deleting all needs just a row in
    // the list.
    if (m_devices->GetSelectedCount() > 0) {
        menu.AddItem(ID_DELETE_SELECTED, AreaUploadText(kAuTextDeleteSelected).ToStdWstring());
        menu.AddSeparator();
    }
    menu.AddItem(ID_DELETE_ALL, AreaUploadText(kAuTextDeleteAll).ToStdWstring());
    const int command = menu.TrackAtCursor(this);
    // Zero means the menu was closed without a choice. Otherwise the command runs through
    // OnCommand at once, without the question the Delete key asks.
    if (command) {
        wxCommandEvent event(wxEVT_MENU, command);
        OnCommand(event);
    }
}

// ---------------------------------------------------------------- commands

void CDlgAreaUpload::OnCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case IDC_INVERT_AREAS:
        for (size_t i = 0; i < m_areaChecks.size(); ++i)
            m_areaChecks[i] = !m_areaChecks[i];
        // The checks were changed without SetAreaChecked, so the whole list is redrawn once here.
        m_areas->InvalidateList();
        break;
    case IDC_INVERT_DEVICES:
        m_run.InvertChecks();
        m_devices->InvalidateList();
        break;
    case IDC_WRITE_FILE:
        WriteAreasXml();
        break;
    case IDC_SHOW_FILE:
        ShowFile();
        break;
    case ID_DELETE_SELECTED: {
        std::vector<size_t> rows;
        // All selected rows are collected before any is deleted, because deleting shifts the
        // numbers of those below. List rows and run rows share their numbering, so the numbers can
        // go to the run as they are.
        for (int item = m_devices->GetNextItem(-1, LVNI_SELECTED); item >= 0;
             item = m_devices->GetNextItem(item, LVNI_SELECTED))
            rows.push_back(static_cast<size_t>(item));
        m_run.DeleteRows(rows);
        ShowRows();
        break;
    }
    case ID_DELETE_ALL:
        m_run.DeleteAllRows();
        ShowRows();
        break;
    default:
        // Lets ids not handled here go on to other handlers.
        event.Skip();
        break;
    }
}

void CDlgAreaUpload::OnOK()
{
    // The window stays open: the run acts on the press and ShowRows displays the outcome,
    // including the button's new caption.
    m_run.OnOk();
    ShowRows();
}

void CDlgAreaUpload::OnCancel()
{
    // The run may refuse to close, and the window then stays as it is.
    if (!m_run.OnCancel())
        return;
    EndDialog(IDCANCEL);
    ShowRows();
}

void CDlgAreaUpload::SetFileShower(FileShower shower) { AreaUploadShower() = std::move(shower); }

void CDlgAreaUpload::ShowFile()
{
    const std::string path = CDevAreasXml::DefaultPath();
    std::error_code ec;
    // With the error code overload a failed check does not throw; it counts as a missing file and
    // gives the same notice.
    if (!std::filesystem::exists(path, ec)) {
        ShowMsgTipById(kAuTextNoFile, std::wstring(), kMsgTipNotice);
        return;
    }
    if (AreaUploadShower()) {
        AreaUploadShower()(path);
        return;
    }
    // The desktop opens the folder that holds the file.
    wxLaunchDefaultApplication(wxString::FromUTF8(std::filesystem::path(path).parent_path().string()));
}

// The other results, such as an empty choice or a failed save, all give false.
bool CDlgAreaUpload::WriteAreasXml() { return WriteAreas() == CDevAreasXml::WriteResult::Written; }

// ---------------------------------------------------------------- the run's port

CDevAreasXml::WriteResult CDlgAreaUpload::WriteAreas()
{
    std::vector<int> ids;
    for (int row = 0; row < m_areas->GetItemCount(); ++row) {
        // Collects the ids of the checked rows from top to bottom, which becomes the order of the
        // areas in the file.
        if (IsAreaChecked(row))
            ids.push_back(wxAtoi(m_areas->GetItemText(row, 3)));
    }
    // Kept in the member because OpenServerUpload sends the file at this path; WriteAreas must
    // therefore run first.
    m_path = CDevAreasXml::DefaultPath();
    return CDevAreasXml::Write(*CStaticObject<CVMgrMyMapInfomation>::GetInstance(), ids, m_path);
}

bool CDlgAreaUpload::OpenServerUpload() { return m_link.OpenUpload(m_path); }

bool CDlgAreaUpload::ServerFile(int& value, std::string& name) { return m_link.DestFile(value, name); }

void CDlgAreaUpload::CloseServerUpload() { m_link.CloseUpload(); }

bool CDlgAreaUpload::OpenDeviceSend(long device, int value, const std::string& name)
{
    // Looked up again by id, since the device may have left the model after its row was added.
    // Without a device or an IDNO the result is false and no send is opened.
    const long dev = COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(device));
    const char* idno = dev ? COMMONDEV_GetIDNOForChar(dev) : nullptr;
    // Shows the run's current state before the link is asked to open the send.
    ShowRows();
    return idno && m_link.OpenDeviceSend(idno, value, name);
}

void CDlgAreaUpload::CloseDeviceSend() { m_link.CloseDeviceSend(); }

bool CDlgAreaUpload::IsOnline(long device)
{
    const long dev = COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(device));
    // A device no longer in the model counts as offline.
    return dev && COMMONDEV_GetDevInt(dev, DEV_INT_ONLINE) != 0;
}

// Anything other than OK, including a closed box, counts as no.
bool CDlgAreaUpload::Ask(int textId) { return ShowMsgTipById(textId, std::wstring(), kMsgTipQuestion) == IDOK; }

void CDlgAreaUpload::Tip(int textId) { ShowMsgTipById(textId, std::wstring(), kMsgTipNotice); }

void CDlgAreaUpload::Message(const std::wstring& text) { ShowMsgTip(text, std::wstring(), kMsgTipNotice); }

std::wstring CDlgAreaUpload::Text(int textId) { return CLanguage::GetInstance()->GetString(textId); }

std::wstring CDlgAreaUpload::ErrorText(int code) { return GETErrorString(code); }

void CDlgAreaUpload::RestoreWindows()
{
    // The parent comes first, then this window. The cast gives null for a missing parent or one
    // that is not a top-level window, and such a window is passed over.
    for (wxWindow* window : {GetParent(), static_cast<wxWindow*>(this)}) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (top && top->IsIconized())
            top->Iconize(false);
    }
}
