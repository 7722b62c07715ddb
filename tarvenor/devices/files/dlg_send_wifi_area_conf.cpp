// The Wi-Fi area configuration window.
#include "tarvenor/devices/files/dlg_send_wifi_area_conf.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/user_privileges.h"
#include "platform/local_clock.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace wifi_area_window {

// Builds and runs a modal window with two checkable lists, map areas on the left and vehicles on
// the right, and turns the checked rows into one uploaded document. The constructor only creates
// and places the controls; OnInitDialog then adds texts and columns, binds the workers and loads
// the areas, so it relies on every control existing. An area row carries an index into
// m_areaCopies, which links the list to the copied markers. StartRun checks both lists, writes the
// document, fills the version, names and info of the run and hands the file to StartUpload.
// ShowRunning switches the buttons with the state of the run.
constexpr int kWifiWidth = 756;  // 504 x 282 dialog units
constexpr int kWifiHeight = 458;
constexpr int kWifiMargin = 12;
const wxSize kWifiButtonSize(100, 26);
constexpr uint32_t kWifiListStyles = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
// These values index m_buttons. The ids array in the constructor and the texts array in
// OnInitDialog repeat this order, and kBtnCount must match the seven slots declared in the class,
// so a new button changes all four places.
enum WifiButton { kBtnAreasInvert, kBtnInvert, kBtnAdd, kBtnRemove, kBtnHistory, kBtnOk, kBtnCancel, kBtnCount };

wxString WifiText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace wifi_area_window

bool CDlgSendWifiAreaConf::RunModal()
{
    CDlgSendWifiAreaConf dialog(nullptr);
    // The leading :: selects the free function; a plain RunModal here would find this static
    // member, which takes no argument. The dialog lives on the stack and is gone when the call
    // returns.
    return ::RunModal(dialog) == IDOK;
}

CDlgSendWifiAreaConf::CDlgSendWifiAreaConf(wxWindow* parent) : COfflineRunDialog(wifi_area::kAreaFileKind)
{
    using namespace wifi_area_window;
    // The template number is past the toolkit's range of window ids.
    Create(parent, wxSize(kWifiWidth, kWifiHeight));
    // Three margins (left, middle, right) are taken off before halving: (756 - 36) / 2 = 360. The
    // right column then starts at 2 * 12 + 360 = 384 and ends at 744, one margin before the edge.
    const int half = (kWifiWidth - 3 * kWifiMargin) / 2;
    const int left = kWifiMargin;
    const int right = 2 * kWifiMargin + half;
    int top = kTitleHeight + kWifiMargin;
    // Each list's label on a line of its own, its buttons below at the right.
    new wxStaticText(this, IDC_AREAS_LABEL, wxString(), wxPoint(left, top), wxSize(half, 20));
    new wxStaticText(this, IDC_TARGETS_LABEL, wxString(), wxPoint(right, top), wxSize(half, 20));
    top += 24;
    const int ids[kBtnCount] = {IDC_AREAS_INVERT, IDC_INVERT, IDC_ADD, IDC_REMOVE, IDC_HISTORY, wxID_OK, wxID_CANCEL};
    for (int i = 0; i < kBtnCount; ++i) {
        // The buttons are created at the default position and moved below, once the heights of
        // their rows are known. Like the other children they belong to this window, which destroys
        // them.
        m_buttons[i] = new CCxButton(this, ids[i], wxString(), wxDefaultPosition, kWifiButtonSize);
        // The id is copied into the handler because the ids array is gone when a click arrives.
        const int id = ids[i];
        m_buttons[i]->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { ClickButton(id); });
    }
    m_buttons[kBtnAreasInvert]->Move(left + half - kWifiButtonSize.x, top);
    const int targetButtons[3] = {kBtnAdd, kBtnRemove, kBtnInvert};
    // Lays the three target buttons flush with the right end of the list, 4 pixels apart: with
    // right + half = 744 they start at 436, 540 and 644, and the last ends at 744. The array
    // order, not the enum order, decides who stands where.
    for (int i = 0; i < 3; ++i)
        m_buttons[targetButtons[i]]->Move(right + half - (3 - i) * (kWifiButtonSize.x + 4) + 4, top);
    top += kWifiButtonSize.y + 6;
    // The 116 pixels kept free hold all that follows: the lists end at 342, the stage labels start
    // at 354, the gauge at 382 and the bottom buttons at 420.
    const int listHeight = kWifiHeight - top - 116;
    m_areas = new COfflineTargetList(this, IDC_AREAS, wxPoint(left, top), wxSize(half, listHeight));
    m_areas->SetExtendedStyle(kWifiListStyles);
    m_list = new COfflineTargetList(this, IDC_LIST, wxPoint(right, top), wxSize(half, listHeight));
    m_list->SetExtendedStyle(kWifiListStyles);
    top += listHeight + 12;
    int x = kWifiMargin;
    // The stage constants serve as window ids as well, so that a label can be found by its stage,
    // as OnInitDialog does with FindWindow.
    const int stages[4] = {offline_conf::kStageStart, offline_conf::kStageUpload, offline_conf::kStageAssign,
                           offline_conf::kStageDone};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            new wxStaticText(this, wxID_ANY, "->", wxPoint(x, top), wxSize(24, 20));
            x += 28;
        }
        new wxStaticText(this, stages[i], wxString(), wxPoint(x, top), wxSize(120, 20));
        x += 124;
    }
    top += 28;
    // This range only holds until a run begins; StartRun sets the range and the value again.
    m_progress = new wxGauge(this, IDC_PROGRESS, offline_conf::kProgressUploadEnd, wxPoint(kWifiMargin, top),
                             wxSize(kWifiWidth - 2 * kWifiMargin, 18));
    const int buttonTop = kWifiHeight - kWifiMargin - kWifiButtonSize.y;
    m_buttons[kBtnHistory]->Move(kWifiMargin, buttonTop);
    m_buttons[kBtnOk]->Move(kWifiWidth - 2 * (kWifiMargin + kWifiButtonSize.x), buttonTop);
    m_buttons[kBtnCancel]->Move(kWifiWidth - kWifiMargin - kWifiButtonSize.x, buttonTop);
}

CDlgSendWifiAreaConf::~CDlgSendWifiAreaConf()
{
}

bool CDlgSendWifiAreaConf::OnInitDialog()
{
    using namespace wifi_area_window;
    using namespace offline_conf;
    CDlgPopupBase::OnInitDialog();
    SetTitleText(WifiText(wifi_area::kTextTitle));
    const int texts[kBtnCount] = {kTextInvert, kTextInvert, kTextAdd, kTextRemove, kTextHistory, kTextStart, kTextClose};
    for (int i = 0; i < kBtnCount; ++i) {
        // The rectangle is saved before the images are set and put back afterwards, so the layout
        // of the constructor stands whatever SetImages does to the size.
        const wxRect place = m_buttons[i]->GetRect();
        m_buttons[i]->SetImages();
        m_buttons[i]->SetSize(place);
        m_buttons[i]->SetButtonText(WifiText(texts[i]));
    }
    m_list->ShowStateImages();
    m_list->InsertColumnEx(0, WifiText(kTextVehicleColumn), LVCFMT_LEFT, 120);
    m_list->InsertColumnEx(1, WifiText(kTextProgressColumn), LVCFMT_LEFT, 70);
    m_list->InsertColumnEx(2, WifiText(kTextStateColumn), LVCFMT_LEFT, m_list->GetClientSize().x - 160);
    m_list->InsertColumnEx(3, wxString(), LVCFMT_LEFT, 0);
    m_areas->InsertColumnEx(0, WifiText(wifi_area::kTextAreaColumn), LVCFMT_LEFT, 120);
    m_areas->InsertColumnEx(1, WifiText(wifi_area::kTextRemarkColumn), LVCFMT_LEFT, m_areas->GetClientSize().x - 160);
    m_areas->InsertColumnEx(2, wxString(), LVCFMT_LEFT, 0);
    const std::pair<int, int> labels[] = {{IDC_AREAS_LABEL, wifi_area::kTextChooseAreas},
                                          {IDC_TARGETS_LABEL, kTextChooseTargets},
                                          {kStageStart, kTextStageStart},
                                          {kStageUpload, kTextStageUpload},
                                          {kStageAssign, kTextStageAssign},
                                          {kStageDone, kTextStageDone}};
    // FindWindow's result is used unchecked: an id listed here must belong to a control the
    // constructor has created.
    for (const auto& [id, text] : labels)
        FindWindow(id)->SetLabel(WifiText(text));

    BindRunWorkers();
    if (CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(kPrivilegeHistory) == 0)
        m_buttons[kBtnHistory]->Hide();
    LoadAreas();
    CAppUiContext::GetInstance()->BeginModalPopup(this, false, false);
    return true;
}

void CDlgSendWifiAreaConf::LoadAreas()
{
    // Rows and copies are emptied together, because a row's data is an index into m_areaCopies and
    // would point at the wrong marker if only one were renewed. When the store returns no array,
    // both stay empty.
    m_areas->DeleteAllRows();
    m_areaCopies.clear();
    _tagGPSMapMarker* markers = nullptr;
    int count = 0;
    CStaticObject<CVMgrMyMapInfomation>::GetInstance()->GetAllMyMapMarker(&markers, count);
    if (markers == nullptr)
        return;
    // The markers are copied before the store's array is released on the next line. A negative
    // count is taken as 0, which keeps the end pointer from lying before the start.
    m_areaCopies.assign(markers, markers + (count > 0 ? count : 0));
    LIBCOMMON_Release(markers);
    // Rows are added only after the copies are complete, since AddAreaRow reads its marker from
    // there by index.
    for (size_t i = 0; i < m_areaCopies.size(); ++i)
        AddAreaRow(i);
}

void CDlgSendWifiAreaConf::AddAreaRow(size_t copy)
{
    CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    const _tagGPSMapMarker& marker = m_areaCopies[copy];
    // The index into m_areaCopies goes along as row data, so CheckedAreas finds the marker without
    // relying on the row's position.
    const int item = m_areas->AddRow(wxString(store->GetMarkerName(marker)), static_cast<long>(copy));
    if (item < 0)
        return;
    m_areas->SetItemText(item, 1, wxString(store->GetMarkerRemark(marker)));
    m_areas->SetRowChecked(item, false);
}

void CDlgSendWifiAreaConf::CheckedAreas(std::vector<wifi_area::Area>& areas, std::vector<std::wstring>& names) const
{
    CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    for (int i = 0; i < m_areas->GetItemCount(); ++i) {
        const size_t copy = static_cast<size_t>(m_areas->GetItemData(i));
        // The bound check skips a row whose data is no valid index; a negative value turns into a
        // huge size_t and is skipped too.
        if (!m_areas->IsRowChecked(i) || copy >= m_areaCopies.size())
            continue;
        // Both vectors grow in step, so names[i] belongs to areas[i]. They are appended to, not
        // cleared, so the caller passes them empty.
        areas.push_back(wifi_area::AreaOf(m_areaCopies[copy]));
        names.push_back(store->GetMarkerName(m_areaCopies[copy]));
    }
}

void CDlgSendWifiAreaConf::ShowRunning(bool running)
{
    using namespace wifi_area_window;
    m_buttons[kBtnOk]->Enable(!running);
    m_buttons[kBtnInvert]->Enable(!running);
    // One button has two roles: it reads as stop during a run and as close otherwise. Its id stays
    // wxID_CANCEL, so a click reaches OnCancel either way.
    m_buttons[kBtnCancel]->SetButtonText(WifiText(running ? offline_conf::kTextStop : offline_conf::kTextClose));
}

void CDlgSendWifiAreaConf::ClickButton(int id)
{
    switch (id) {
    case IDC_AREAS_INVERT: m_areas->InvertChecks(); break;
    case IDC_INVERT: m_list->InvertChecks(); break;
    case IDC_ADD: offline_targets::AddChosenVehicles(this, *m_list, m_chooseVehicles); break;
    case IDC_REMOVE:
        if (!m_list->DeleteCheckedRows())
            ShowMsgTipById(offline_conf::kTextNoTarget, L"", kMsgTipNotice);
        break;
    case IDC_HISTORY:
        if (IAppServices* services = GetAppServices())
            wxLaunchDefaultBrowser(wxString(services->WebUrlSession(false)));
        break;
    case wxID_OK: OnOK(); break;
    case wxID_CANCEL: OnCancel(); break;
    default: break;
    }
}

void CDlgSendWifiAreaConf::StartRun()
{
    using namespace offline_conf;
    // Every check comes before the fields of the run are touched, so a refused start leaves
    // m_version, m_names, m_info and the gauge as they were.
    if (!ConfirmStop())
        return;
    std::vector<wifi_area::Area> areas;
    std::vector<std::wstring> names;
    CheckedAreas(areas, names);
    if (areas.empty()) {
        ShowMsgTipById(wifi_area::kTextNoArea, L"", kMsgTipNotice);
        return;
    }
    // 0 stands for no checked row here, so a vehicle row must never carry 0 as its data.
    m_firstVehicle = m_list->FirstCheckedData();
    if (m_firstVehicle == 0) {
        ShowMsgTipById(kTextNoTarget, L"", kMsgTipNotice);
        return;
    }
    // A document that cannot be written ends here: uploading would send an
    // earlier document, or none, as this run's.
    const std::wstring file = wifi_area::WriteDocument(wifi_area::PrintDocument(areas));
    if (file.empty()) {
        ShowMsgTip(CLanguage::GetInstance()->GetString(wifi_area::kTextCannotWrite) +
                       wxString(wifi_area::kDocumentName).ToStdWstring(),
                   L"", kMsgTipNotice);
        return;
    }
    // The range is set before the value, so that the reset to 0 applies to the scale of this run.
    m_progress->SetRange(kProgressAssigned);
    m_progress->SetValue(0);
    // The version text is taken from the local time of this start and goes into UploadInfo below,
    // so it has to be set first, as do the names.
    m_version = VersionText(platform::GetLocalTime());
    m_names = wifi_area::BuildAreaNames(names);
    // The info holds one vehicle kind, that of the first checked vehicle, even when vehicles of
    // several kinds are checked.
    m_info = wifi_area::UploadInfo(file, m_version, m_names, offline_targets::VehicleKind(m_firstVehicle));
    StartUpload(file);
}

bool CDlgSendWifiAreaConf::AddVehicle(long vehicle)
{
    return offline_targets::AddVehicle(*m_list, vehicle);
}
