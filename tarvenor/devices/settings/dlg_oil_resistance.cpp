// The oil-sensor calibration page and its point window.
#include "tarvenor/devices/settings/dlg_oil_resistance.h"

#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/devices/settings/settings_window_parts.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <set>

namespace {

// Keeps the calibration points of one vehicle in m_table, mirrored row by row in the list, and the
// vehicles' records in m_store, keyed by main id number. Download messages fill m_store,
// SetVehicle turns one record into m_table, and the point edits change m_table alone. SaveToStore
// builds the record again before Upload sends the store, so edits not saved by then are dropped
// when SetVehicle loads another vehicle. The point window stores no points itself: it checks its
// two texts and hands them to the page, which accepts or refuses them.
constexpr int kOilBottomBand = 115;
// The page's own size, which the device configuration window is made
// around: the list's two columns and the row of five buttons below it.
const wxSize kOilPageSize(520, 408);
constexpr int kOilTooLongText = 27092;
constexpr int kOilPointRefused = 27089;

// Under edition 18 the page lives in the system settings window, which it
// never closes.
bool OilInSettingsWindow() { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(18, 0) != 0; }

// The result is the key of m_store. Loading, saving and copying all have to use it, or one would
// miss the record another has stored.
std::string OilMainIdno(long vehicle)
{
    return platform::WideToAnsi(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO));
}

// Filters characters, not the form of a number: 1.2.3 passes here and is left to the check in
// OnOK.
wxTextValidator OilNumberValidator()
{
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes("0123456789.");
    return validator;
}

} // namespace

CDlgOilResistance::CDlgOilResistance(wxWindow* parent, bool startQuery) : CDevConfigBase(kTemplateId, parent)
{
    using namespace settings_window;
    SetBackgroundColour(*wxWHITE);
    m_list = new CXListCtrl(this, IDC_LIST, wxPoint(0, 0), wxSize(400, 300));
    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, Text(27087), LVCFMT_CENTER, 180);
    m_list->InsertColumn(1, Text(27088), LVCFMT_CENTER, 180);
    m_status = new wxStaticText(this, IDC_STATUS, wxString());
    new wxStaticText(this, 1471, Text(39664));
    m_threshold = new wxTextCtrl(this, IDC_THRESHOLD, "2");
    m_threshold->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    m_statTime = new wxTextCtrl(this, IDC_STAT_TIME, "30");
    m_statTime->Hide();
    m_add = AddButton(this, IDC_ADD, wxPoint(0, 0));
    m_delete = AddButton(this, IDC_DELETE, wxPoint(0, 0));
    m_copy = new CCxLongTextButton(this, IDC_COPY, wxString(), wxPoint(0, 0));
    m_copy->SetImages();
    m_copy->SetSize(wxSize(120, kButtonHeight));
    m_ok = AddButton(this, IDOK, wxPoint(0, 0));
    m_cancel = AddButton(this, IDCANCEL, wxPoint(0, 0));
    m_ok->SetButtonText(Text(30022));
    m_cancel->SetButtonText(Text(10003));
    m_delete->SetButtonText(Text(10036));
    m_add->SetButtonText(Text(10034));
    m_copy->SetButtonText(Text(30023));
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenAddWindow(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); });
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (wxWindow* parent = GetParent(); parent && !OilInSettingsWindow())
            parent->Close();
    });
    m_copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Stores the page's edits first, so the copies carry what is on screen; a table that does
        // not fit its record ends the copy here.
        if (SaveToStore(m_vehicleId) == 0)
            return;
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
        // SaveToStore also returns 1 when there is no vehicle, so the lookup has to allow for that
        // itself.
        const auto found = vehicle ? m_store.find(OilMainIdno(vehicle)) : m_store.end();
        if (found == m_store.end())
            return;
        // Taken by value: messages can still change m_store while the picker is open, and a
        // reference into the store would see those changes.
        const _tagDevOliResistance source = found->second;
        CDlgDevList picker(this);
        picker.SetCheckMode(true);
        if (RunModal(picker) != IDOK)
            return;
        std::set<int> chosen;
        picker.GetCheckedVehicles(chosen);
        for (int id : chosen) {
            const long other = COMMONMGRVEHI_FindDvsDeviceByID(id);
            const std::string idno = other ? OilMainIdno(other) : std::string();
            // The id number must be shorter than kOilIdnoBytes to leave room for its terminating
            // zero; a vehicle whose number is empty or too long is passed over without a message.
            if (idno.empty() || idno.size() >= kOilIdnoBytes)
                continue;
            _tagDevOliResistance copy = source;
            // Clears the source's id number first. Writing 123 over 45678 without this would leave
            // 12378.
            std::memset(copy.szIDNO, 0, sizeof copy.szIDNO);
            std::memcpy(copy.szIDNO, idno.data(), idno.size());
            copy.nStatisticsTime = 0;
            m_store[idno] = copy;
        }
        // Sends the whole store, not just the copies, and does so even when no vehicle was
        // checked.
        Upload();
    });
    m_list->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        const int row = m_list->GetNextItem(-1, LVNI_SELECTED);
        // A double click with no valid row selected means adding, but only while Add is enabled,
        // that is, with a vehicle loaded and no upload running.
        if (row < 0 || row >= static_cast<int>(m_table.Rows().size())) {
            if (m_add->IsEnabled())
                OpenAddWindow();
            return;
        }
        EditRow(row);
        event.Skip(false);
    });
    m_list->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { OnListMenu(event.GetPosition()); });
    // Bound after all controls exist, because PlaceControls uses every one of them. In the
    // settings window a resize leaves the layout as the constructor made it.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (!OilInSettingsWindow())
            PlaceControls(event.GetSize());
        event.Skip();
    });
    OnMessage(oil_table::kDownloadRecord, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        if (auto record = payload.Take<_tagDevOliResistance>())
            oil_link::AddToStore(m_store, *record);
        return LRESULT(0);
    });
    OnMessage(oil_table::kDownloadFailed, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // Marks the attempt as finished but not successful, the one combination in which
        // StartQuery fetches again.
        m_downloaded = true;
        m_status->SetLabel(settings_window::Text(60002));
        return LRESULT(0);
    });
    OnMessage(oil_table::kDownloadDone, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        m_downloaded = true;
        m_downloadOk = true;
        m_status->SetLabel(settings_window::Text(60003));
        // A vehicle loaded before its table arrived shows it now.
        if (m_vehicleId >= 0 && m_table.Rows().empty())
            SetVehicle(m_vehicleId);
        return LRESULT(0);
    });
    OnMessage(oil_table::kUploadResult, [this](WPARAM kind, LPARAM, wnd::MessagePayload&) {
        OnUploadResult(static_cast<int>(kind));
        return LRESULT(0);
    });
    OnMessage(oil_table::kLoadVehicle, [this](WPARAM, LPARAM vehicle, wnd::MessagePayload&) {
        // A zero vehicle only disables the buttons; the table and m_vehicleId keep their values.
        if (vehicle == 0) {
            EnableButtons(false);
            return LRESULT(0);
        }
        SetVehicle(COMMONVEHICLE_GetDevInt(static_cast<long>(vehicle), VEHI_INT_ID));
        return LRESULT(0);
    });
    SetClientSize(kOilPageSize);
    // Called directly because the size handler does nothing in the settings window, where the
    // controls would otherwise never be placed.
    PlaceControls(GetClientSize());
    if (startQuery)
        StartQuery();
    // The buttons stay off until SetVehicle finds a vehicle.
    EnableButtons(false);
}

void CDlgOilResistance::StartQuery()
{
    // A download under way or a complete set of tables is not fetched again.
    if ((m_queryStarted && !m_downloaded) || m_downloadOk)
        return;
    m_queryStarted = true;
    // Cleared again for a retry, so that another call during the new download is turned away by
    // the test above.
    m_downloaded = false;
    m_status->SetLabel(settings_window::Text(39803));
    m_download.Close();
    m_download.Start(GetTargetId());
}

CDlgOilResistance::~CDlgOilResistance()
{
    // Comes first so that no message handler runs on the page while its links are being closed.
    DetachMessages();
    m_download.Close();
    m_upload.Release();
}

void CDlgOilResistance::PlaceControls(const wxSize& size)
{
    // For a 520 by 408 page the list is 408 - 115 = 293 high, the status line starts at 301, the
    // threshold field at 327 and the buttons at 368. Very low pages still keep a list of 40.
    const int listHeight = std::max(40, size.y - kOilBottomBand);
    m_list->SetSize(0, 0, size.x, listHeight);
    // The second column takes the width the first leaves, 335 of 520, but never less than its
    // original 180.
    m_list->SetColumnWidth(1, std::max(180, size.x - 185));
    m_status->SetSize(8, listHeight + 8, size.x - 16, 20);
    FindWindow(1471)->SetSize(8, listHeight + 38, 120, 20);
    m_threshold->SetSize(130, listHeight + 34, 80, 24);
    CCxTextButton* row[5] = {m_add, m_delete, m_copy, m_ok, m_cancel};
    int total = 0;
    for (CCxTextButton* button : row)
        total += button->GetSize().x + 8;
    int x = std::max(0, (size.x - total) / 2);
    for (CCxTextButton* button : row) {
        button->Move(x, size.y - 40);
        x += button->GetSize().x + 8;
    }
}

wxString CDlgOilResistance::GetStatusText() const { return m_status->GetLabel(); }

void CDlgOilResistance::EnableButtons(bool enable)
{
    // Cancel is included, so it cannot close the host window while an upload is waiting for its
    // answer.
    for (CCxTextButton* button : {static_cast<CCxTextButton*>(m_copy), m_delete, m_add, m_ok, m_cancel})
        button->Enable(enable);
}

void CDlgOilResistance::FillList()
{
    // Rebuilds the list in table order. EditRow and DeleteSelected use a list index directly as a
    // table index, so each change of m_table needs this call. The selection is lost with the old
    // items.
    m_list->DeleteAllItems();
    for (size_t i = 0; i < m_table.Rows().size(); ++i) {
        const int row = m_list->InsertItem(static_cast<int>(i), wxString(m_table.Rows()[i].scale));
        m_list->SetItemText(row, 1, wxString(m_table.Rows()[i].quantity));
    }
}

int CDlgOilResistance::SetVehicle(int vehicleId)
{
    const long vehicle = vehicleId >= 0 ? COMMONMGRVEHI_FindDvsDeviceByID(vehicleId) : 0;
    if (vehicle == 0) {
        EnableButtons(false);
        // The add window would otherwise go on offering points for a vehicle that is no longer
        // there.
        if (m_addWindow != nullptr)
            m_addWindow->Hide();
        m_table.Clear();
        FillList();
        // The id is kept even when no vehicle was found; SaveToStore looks it up again and then
        // has nothing to store.
        m_vehicleId = vehicleId;
        return 0;
    }
    const auto found = m_store.find(OilMainIdno(vehicle));
    if (found == m_store.end()) {
        // A vehicle without a record starts with no points and the default values. It enters
        // m_store only when it is saved or copied to.
        m_table.Clear();
        m_statTime->ChangeValue("30");
        m_threshold->ChangeValue("2");
    } else {
        m_table = oil_table::LoadTable(found->second);
        m_statTime->ChangeValue(wxString::Format("%d", found->second.nStatisticsTime));
        m_threshold->ChangeValue(wxString::Format("%d", found->second.nThreshold));
    }
    FillList();
    EnableButtons(true);
    m_vehicleId = vehicleId;
    return 1;
}

int CDlgOilResistance::SaveToStore(int vehicleId)
{
    const long vehicle = vehicleId >= 0 ? COMMONMGRVEHI_FindDvsDeviceByID(vehicleId) : 0;
    // Having nothing to save counts as success, so Apply still uploads the records already in the
    // store.
    if (vehicle == 0)
        return 1;
    const std::string idno = OilMainIdno(vehicle);
    // An empty threshold field is passed on as 0.
    long threshold = 0;
    m_threshold->GetValue().ToLong(&threshold);
    const auto record = oil_table::BuildRecord(idno, static_cast<int>(threshold), m_table);
    // Leaves any earlier record of this vehicle in the store unchanged.
    if (!record) {
        settings_window::ShowMessage(settings_window::Text(kOilTooLongText));
        return 0;
    }
    m_store[idno] = *record;
    return 1;
}

int CDlgOilResistance::Apply()
{
    if (SaveToStore(m_vehicleId) == 0)
        return 0;
    // The answer arrives later in OnUploadResult, so the 1 returned below means that the table was
    // stored, not that the upload succeeded.
    Upload();
    return 1;
}

void CDlgOilResistance::Upload()
{
    if (m_store.empty())
        return;
    // Disabled before the start so that no second upload can be asked for. A refused start takes
    // the path of a failed one, kind 2, which enables the buttons again.
    EnableButtons(false);
    if (!m_upload.Start(m_store, GetTargetId()))
        OnUploadResult(2);
}

void CDlgOilResistance::OnUploadResult(int kind)
{
    m_upload.Release();
    // Kind 2 keeps the page open for another try; every other kind is treated as success.
    if (kind == 2) {
        settings_window::ShowMessage(settings_window::Text(69515));
        EnableButtons(true);
        return;
    }
    settings_window::ShowMessage(settings_window::Text(39012));
    EnableButtons(true);
    // Closing stays the last step, since the page may go down with its host.
    if (wxWindow* parent = GetParent(); parent && !OilInSettingsWindow())
        parent->Close();
}

bool CDlgOilResistance::AddPoint(const std::string& scale, const std::string& quantity)
{
    if (!m_table.Insert(scale, quantity))
        return false;
    FillList();
    return true;
}

bool CDlgOilResistance::ReplacePoint(int row, const std::string& scale, const std::string& quantity)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (row < 0 || !m_table.Replace(static_cast<size_t>(row), scale, quantity))
        return false;
    FillList();
    return true;
}

void CDlgOilResistance::DeleteSelected()
{
    // The selected rows are collected before anything is removed, because FillList wipes the
    // selection.
    std::vector<int> rows;
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list->GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    if (rows.empty())
        return;
    // Removes from the highest index down. With rows 1 and 3 selected, removing 1 first would move
    // the old row 3 to index 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_table.Remove(static_cast<size_t>(*it));
    FillList();
    // Selects the row above the first deleted one: after deleting 2 and 3 that is row 1, after
    // deleting 0 it is the new row 0. An emptied list selects nothing.
    const int select = rows.front() > 0 ? rows.front() - 1 : 0;
    if (select < m_list->GetItemCount())
        m_list->SetItemState(select, LVIS_SELECTED, LVIS_SELECTED);
}

void CDlgOilResistance::EditRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_table.Rows().size()))
        return;
    if (m_addWindow != nullptr)
        m_addWindow->Hide();
    // The row index is fixed here and used again by ReplacePoint on OK, so the table must not be
    // reordered while this window is open.
    CDlgAddResistance edit(this, this, row);
    edit.SetTexts(wxString(m_table.Rows()[row].scale), wxString(m_table.Rows()[row].quantity));
    RunModal(edit);
}

void CDlgOilResistance::OnListMenu(const wxPoint& point)
{
    const int hit = m_list->HitTest(point);
    // A click below the last point gives -1, so the menu is built as for no row.
    const int row = hit >= 0 && hit < m_list->GetItemCount() ? hit : -1;
    // As a list view does: a right click on an unselected row selects it alone.
    if (row >= 0 && (m_list->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0) {
        for (int other = m_list->GetNextItem(-1, LVNI_SELECTED); other >= 0;
             other = m_list->GetNextItem(other, LVNI_SELECTED))
            m_list->SetItemState(other, 0, LVIS_SELECTED);
        m_list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    const std::vector<oil_table::MenuEntry> entries = oil_table::ListMenu(row >= 0, m_list->GetItemCount() > 0);
    if (entries.empty())
        return;
    CMenuManager menu;
    menu.CreatePopup();
    for (const oil_table::MenuEntry& entry : entries)
        menu.AddItem(entry.command, settings_window::Text(entry.textId).ToStdWstring());
    RunListCommand(menu.TrackAtCursor(this), row);
}

void CDlgOilResistance::RunListCommand(int command, int row)
{
    // Edit works on the given row but Delete on the list's selection. OnListMenu brings the two
    // together, and a right click inside a multiple selection deletes all of it.
    switch (command) {
    case oil_table::kCommandEdit: EditRow(row); break;
    case oil_table::kCommandDelete: DeleteSelected(); break;
    case oil_table::kCommandClear:
        m_table.Clear();
        FillList();
        break;
    default: break;
    }
}

void CDlgOilResistance::OpenAddWindow()
{
    // Built once and then reused; as a child window it is destroyed with the page. SetVehicle and
    // EditRow only hide it, so the pointer stays valid.
    if (m_addWindow == nullptr)
        m_addWindow = new CDlgAddResistance(this, this, -1);
    // Centred only when hidden, so a window the operator has moved stays where it is.
    if (!m_addWindow->IsShown()) {
        m_addWindow->CentreOnParent();
        m_addWindow->Show();
    }
    m_addWindow->Raise();
}

// ---- CDlgAddResistance

namespace {
constexpr int kAddWidth = 300;
constexpr int kAddHeight = 170;
constexpr int kAddEditX = 120;
} // namespace

CDlgAddResistance::CDlgAddResistance(CDlgOilResistance* page, wxWindow* parent, int row) : m_page(page), m_row(row)
{
    using namespace settings_window;
    Create(parent, wxSize(kAddWidth, kAddHeight));
    AddLabel(this, 1470, 0, kLabelX, kAddEditX - kLabelX - 6);
    AddLabel(this, 1469, 1, kLabelX, kAddEditX - kLabelX - 6);
    m_scale = AddEdit(this, IDC_SCALE, 0, kAddEditX, 90);
    m_scale->SetMaxLength(10);
    m_scale->SetValidator(OilNumberValidator());
    m_quantity = AddEdit(this, IDC_QUANTITY, 1, kAddEditX, 90);
    // Four characters are enough for 2621 but also let larger numbers in, so the length does not
    // enforce the printed range.
    m_quantity->SetMaxLength(4);
    m_quantity->SetValidator(OilNumberValidator());
    new wxStaticText(this, wxID_ANY, "(0~2621)", RowPos(1, kAddEditX + 96) + wxPoint(0, 4));
    m_ok = AddButton(this, IDOK, wxPoint(kAddWidth / 2 - kButtonWidth - 8, kAddHeight - 46));
    m_cancel = AddButton(this, IDCANCEL, wxPoint(kAddWidth / 2 + 8, kAddHeight - 46));
}

void CDlgAddResistance::SetTexts(const wxString& scale, const wxString& quantity)
{
    m_scale->ChangeValue(scale);
    m_quantity->ChangeValue(quantity);
}

bool CDlgAddResistance::OnInitDialog()
{
    using settings_window::Text;
    CDlgPopupBase::OnInitDialog();
    SetTitleText(Text(m_row < 0 ? 10034 : 10035));
    m_ok->SetButtonText(Text(10001));
    m_cancel->SetButtonText(Text(10003));
    // Relies on the label ids given in the constructor. The texts are those of the list's two
    // column headings.
    FindWindow(1470)->SetLabel(Text(27087));
    FindWindow(1469)->SetLabel(Text(27088));
    m_scale->SetFocus();
    return true;
}

void CDlgAddResistance::OnOK()
{
    const std::string scale = m_scale->GetValue().ToStdString();
    const std::string quantity = m_quantity->GetValue().ToStdString();
    bool focusQuantity = false;
    // CheckPoint also reports through focusQuantity which of the two fields gets the focus.
    if (oil_table::CheckPoint(scale, quantity, focusQuantity) != 0) {
        (focusQuantity ? m_quantity : m_scale)->SetFocus();
        settings_window::ShowMessage(settings_window::Text(kOilPointRefused));
        return;
    }
    if (m_row < 0) {
        // A point that passed the check can still be refused by the table; the texts then stay for
        // correction.
        if (!m_page->AddPoint(scale, quantity)) {
            settings_window::ShowMessage(settings_window::Text(kOilPointRefused));
            return;
        }
        m_scale->Clear();
        m_quantity->Clear();
        m_scale->SetFocus();
        return;
    }
    if (!m_page->ReplacePoint(m_row, scale, quantity)) {
        settings_window::ShowMessage(settings_window::Text(kOilPointRefused));
        return;
    }
    // Reached only when editing, where EditRow runs the window modally. The add window is modeless
    // and has returned above.
    EndDialog(IDOK);
}
