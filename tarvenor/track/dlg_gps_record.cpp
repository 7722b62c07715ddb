/*
 * Lets the operator pick one stored track file from a list that is built in code and filled by
 * CFileGPS. The stored setting, not the check box, decides which files RefreshFiles asks for, so
 * ticking the box changes the list at the next refresh. A double click and the OK button both lead
 * to ChooseRow, which stores the name before it ends the dialog, so the caller reads GetFileName
 * after an OK result.
 */
#include "tarvenor/track/dlg_gps_record.h"

#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/lists/list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/window/notify_record.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/track/file_gps.h"

#include <wx/checkbox.h>

namespace {

constexpr int kChooserWidth = 590;
constexpr int kChooserHeight = 420;
constexpr int kChooserMargin = 10;
// Longest file name taken from the list, without the terminating NUL.
constexpr int kChooserFileNameLimit = 260;
constexpr int32_t kChooserTextTitle = 39550;
constexpr int32_t kChooserTextOk = 10001;
constexpr int32_t kChooserTextCancel = 10003;
constexpr int32_t kChooserTextDelete = 26007;
constexpr int32_t kChooserTextRefresh = 39818;
constexpr int32_t kChooserTextShowAll = 39552;
constexpr int32_t kChooserTextColumnName = 39772;
constexpr int32_t kChooserTextColumnTime = 39551;

wxString ChooserText(int32_t id) { return CLanguage::GetInstance()->GetString(id); }
CConfigPelquinINI& ChooserSettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

} // namespace

CDlgGPSRecord::CDlgGPSRecord(wxWindow* parent)
{
    Create(parent, wxSize(kChooserWidth, kChooserHeight), kTemplateId);
    SetTitleText(ChooserText(kChooserTextTitle));
    // The heights are tied together: buttons start at 380, the check box at 352 and the list ends
    // at 346. Changing one offset means checking the other two.
    const int top = kTitleHeight + kChooserMargin;
    const int buttonsTop = kChooserHeight - 40;
    // LVS_SINGLESEL is absent, so several rows can be selected at once. OnOK and DeleteSelected
    // both have to reckon with that.
    m_list = new CListCtrl(this, IDC_LIST, wxPoint(kChooserMargin, top),
                           wxSize(kChooserWidth - 2 * kChooserMargin, buttonsTop - top - 34),
                           LVS_REPORT | LVS_SHOWSELALWAYS);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list->InsertColumn(0, ChooserText(kChooserTextColumnName), LVCFMT_LEFT, 350);
    m_list->InsertColumn(1, ChooserText(kChooserTextColumnTime), LVCFMT_LEFT, 200);
    m_showAll = new wxCheckBox(this, IDC_SHOW_ALL, ChooserText(kChooserTextShowAll),
                               wxPoint(kChooserMargin, buttonsTop - 28));
    // Cancel starts at 500 and is 80 wide, which leaves the 10 pixel margin at the right edge; OK
    // starts at 410, 10 pixels before it.
    struct ButtonPlace {
        int id;
        int32_t text;
        int x;
    } buttons[] = {{IDC_REFRESH, kChooserTextRefresh, kChooserMargin}, {IDC_DELETE, kChooserTextDelete, 100},
                   {wxID_OK, kChooserTextOk, kChooserWidth - 180},
                   {wxID_CANCEL, kChooserTextCancel, kChooserWidth - 90}};
    for (const ButtonPlace& place : buttons) {
        auto* button = new CCxButton(this, place.id, ChooserText(place.text), wxPoint(place.x, buttonsTop),
                                     wxSize(80, 26));
        button->SetButtonText(ChooserText(place.text));
    }
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RefreshFiles(); }, IDC_REFRESH);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); }, IDC_DELETE);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        ChooserSettings().WriteIniInt(INI_ID_SHOW_ALL_TRACK_FILE, m_showAll->GetValue() ? 1 : 0);
    }, IDC_SHOW_ALL);
    // Only after the control id and the code match is lParam read as a list notification. A row
    // index outside the list is turned down by ChooseRow.
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == IDC_LIST && hdr->code == NM_DBLCLK)
            ChooseRow(reinterpret_cast<const NMListView*>(lParam)->iItem);
        return LRESULT(0);
    });
    CentreOnParent();
}

// The notification handler captures this, so it is detached while the members still exist.
CDlgGPSRecord::~CDlgGPSRecord() { DetachMessages(); }

bool CDlgGPSRecord::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // SetValue raises no check box event in wxWidgets, so showing the stored setting does not
    // write it back.
    m_showAll->SetValue(ChooserSettings().ReadIniInt(INI_ID_SHOW_ALL_TRACK_FILE) != 0);
    RefreshFiles();
    ApplyCtrlBackground();
    return true;
}

void CDlgGPSRecord::RefreshFiles()
{
    // ListTrackFiles appends to whatever is there, so without this a refresh would show each file
    // twice.
    m_list->DeleteAllItems();
    const bool showAll = ChooserSettings().ReadIniInt(INI_ID_SHOW_ALL_TRACK_FILE) != 0;
    CFileGPS::GetInstance()->ListTrackFiles(m_list, !showAll);
}

void CDlgGPSRecord::ChooseRow(int row)
{
    // Also catches the -1 that OnOK passes when nothing is selected; the dialog then stays open
    // and m_fileName is unchanged.
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // One element more than the limit, all zero, leaves room for the NUL after a name of full
    // length.
    wchar_t name[kChooserFileNameLimit + 1] = {};
    m_list->GetItemText(row, 0, name, kChooserFileNameLimit + 1);
    m_fileName = name;
    EndDialog(IDOK);
}

void CDlgGPSRecord::OnOK()
{
    // The search starts before the first row, so with several rows selected the topmost one is
    // chosen.
    ChooseRow(m_list->GetNextItem(-1, LVNI_SELECTED));
}

void CDlgGPSRecord::DeleteSelected()
{
    // Runs from the bottom because removing a row shifts only the rows below it, and the indices
    // still to be visited stay valid.
    for (int row = m_list->GetItemCount() - 1; row >= 0; --row) {
        if (!(m_list->GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        CFileGPS::GetInstance()->DeleteTrackFile(m_list->GetItemText(row, 0).ToStdWstring());
        m_list->DeleteItem(row);
        const int count = m_list->GetItemCount();
        if (count > 0) {
            const int next = row < count ? row : count - 1;
            m_list->SetItemState(next, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
}

bool CDlgGPSRecord::PreTranslateKeyDown(const wxKeyEvent& event)
{
    // The key counts only while the list has the focus. It is consumed even when the confirmation
    // is declined, so the base class does not handle it a second time.
    if (event.GetKeyCode() == WXK_DELETE && FindFocus() == m_list) {
        if (ConfirmDeleteSelected(WXK_DELETE, event.ShiftDown(), m_list->GetSelectedCount()))
            DeleteSelected();
        return true;
    }
    return CDlgPopupBase::PreTranslateKeyDown(event);
}
