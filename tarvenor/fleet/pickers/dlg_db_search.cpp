// The vehicle search popup window.
#include "tarvenor/fleet/pickers/dlg_db_search.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Two rows of three label-and-field pairs above the result list.
constexpr int kSearchMargin = 12;
constexpr int kSearchLabelWidth = 112;
constexpr int kSearchFieldWidth = 110;
// Comes to 232: label 112, a gap of 4, field 110, and 6 left before the next pair.
constexpr int kSearchPairWidth = kSearchLabelWidth + kSearchFieldWidth + 10;
constexpr int kSearchRowHeight = 24;
constexpr int kSearchRowGap = 8;
constexpr int kSearchListHeight = 260;
// Used twice: when the button is created, and in OnInitDialog if setting the images leaves it too
// narrow.
const wxSize kSearchSize(100, 26);

struct SearchColumnLook {
    int textId;
    int width;
};
// Entry n is the heading and width of column n in db_search_rules::CellText, so both must change
// together. The widths add up to 525, which fits the list's 696.
constexpr SearchColumnLook kSearchColumns[db_search_rules::kColumnCount] = {{1000, 70}, {39783, 80}, {21006, 90},
                                                                {39789, 100}, {39785, 110}, {84209, 75}};

wxString DbSearchText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

CDlgDBSearch::CDlgDBSearch(wxWindow* parent, CDlgDevCombobox* picker) : m_picker(picker)
{
    // Gives 24 + 3 * 232 = 720. The list then starts 76 below the title bar: a margin of 12 and
    // two rows of 24 + 8.
    const int width = 2 * kSearchMargin + 3 * kSearchPairWidth;
    const int listTop = kTitleHeight + kSearchMargin + 2 * (kSearchRowHeight + kSearchRowGap);
    Create(parent, wxSize(width, listTop + kSearchListHeight + kSearchMargin), kTemplateId);

    // (label id, label text, field id, most characters) in reading order.
    struct Pair {
        int labelId;
        wxString label;
        int fieldId;
        int maxChars;
    };
    // The order decides only where a pair stands, because Search reads the fields by id. Five
    // pairs leave the sixth place of the grid to the search button.
    const Pair pairs[5] = {
        {IDC_LABEL_SIM, DbSearchText(61018) + ":", IDC_SIM, db_search_rules::kSimMaxChars},
        {IDC_LABEL_DRIVER, DbSearchText(84300), IDC_DRIVER, db_search_rules::kTextMaxChars},
        {IDC_LABEL_COMPANY, DbSearchText(84301), IDC_COMPANY, db_search_rules::kTextMaxChars},
        {IDC_LABEL_FLEET, DbSearchText(84302), IDC_FLEET, db_search_rules::kTextMaxChars},
        {IDC_LABEL_VEHICLE_NUMBER, DbSearchText(84303), IDC_VEHICLE_NUMBER, db_search_rules::kTextMaxChars},
    };
    // Fills three columns, then the next row: i = 4 gives column 1, row 1, so x = 12 + 232 = 244
    // and y = title height + 12 + 32.
    for (int i = 0; i < 5; ++i) {
        const int x = kSearchMargin + (i % 3) * kSearchPairWidth;
        const int y = kTitleHeight + kSearchMargin + (i / 3) * (kSearchRowHeight + kSearchRowGap);
        new wxStaticText(this, pairs[i].labelId, pairs[i].label, wxPoint(x, y + 4), wxSize(kSearchLabelWidth, kSearchRowHeight - 4),
                         wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        m_fields[i] = new wxTextCtrl(this, pairs[i].fieldId, wxString(), wxPoint(x + kSearchLabelWidth + 4, y),
                                     wxSize(kSearchFieldWidth, kSearchRowHeight));
        m_fields[i]->SetMaxLength(static_cast<unsigned long>(pairs[i].maxChars));
    }
    m_search = new CCxButton(this, IDC_SEARCH, wxString(),
                             wxPoint(kSearchMargin + 2 * kSearchPairWidth + kSearchLabelWidth + 4,
                                     kTitleHeight + kSearchMargin + kSearchRowHeight + kSearchRowGap),
                             kSearchSize);
    m_search->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Search(); });

    // With LVS_OWNERDATA the list holds a row count but no texts; it asks RowText for each cell it
    // needs. The count set on it must therefore follow the size of m_ids.
    m_results = new CXListCtrl(this, IDC_RESULTS, wxPoint(kSearchMargin, listTop),
                               wxSize(width - 2 * kSearchMargin, kSearchListHeight), LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    m_results->SetOwnerDataSource([this](int row, int column) { return RowText(row, column); });
    // Only the common header is read until the sender is known to be the result list, since other
    // controls may send a different structure behind it.
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || hdr->idFrom != IDC_RESULTS)
            return LRESULT(0);
        const auto* nm = reinterpret_cast<const NMListView*>(lParam);
        if (hdr->code == NM_CLICK)
            OnRowClick(nm->iItem);
        else if (hdr->code == NM_DBLCLK)
            OnRowDoubleClick(nm->iItem);
        return LRESULT(0);
    });
    // The popup is shown by its picker, never by a first Show elsewhere:
    // initialise now so Reset works on a hidden popup.
    OnInitDialog();
}

// Undoes the RegisterListCtrl of OnInitDialog, so that the context is not left with a list that
// goes away with this window.
CDlgDBSearch::~CDlgDBSearch()
{
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_results);
}

bool CDlgDBSearch::OnInitDialog()
{
    // The constructor has already run this. A second pass would insert the six columns and
    // register the list again.
    if (m_initDone)
        return true;
    m_initDone = true;
    m_noGroupText = CLanguage::GetInstance()->GetString(11003);
    SetTitleText(DbSearchText(1000));
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(18, 0)) {
        m_search->SetTextColor(MakeColorRef(255, 255, 255));
        m_search->SetHoverTextColor(MakeColorRef(255, 255, 255));
    }
    m_search->SetImages();
    // A width below 4 after SetImages counts as no usable size, so the button gets back its 100 by
    // 26.
    if (m_search->GetSize().x < 4)
        m_search->SetSize(kSearchSize);
    m_search->SetButtonText(DbSearchText(65006));
    m_results->SetExtendedStyle(m_results->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int column = 0; column < db_search_rules::kColumnCount; ++column)
        m_results->InsertColumnEx(column, DbSearchText(kSearchColumns[column].textId), LVCFMT_CENTER, kSearchColumns[column].width);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_results);
    ApplyCtrlBackground();
    return true;
}

// Search and Reset use the result unchecked, which holds as long as the constructor creates a
// field for every id they ask for.
wxTextCtrl* CDlgDBSearch::GetField(int id) const
{
    for (wxTextCtrl* field : m_fields)
        if (field && field->GetId() == id)
            return field;
    return nullptr;
}

void CDlgDBSearch::Reset()
{
    // Ids and row count are cleared together; a cell requested in between finds its row out of
    // range in RowText and stays blank.
    m_ids.clear();
    m_results->SetItemCount(0);
    // ChangeValue, unlike SetValue, sends no text event.
    for (wxTextCtrl* field : m_fields)
        field->ChangeValue(wxString());
    m_results->Refresh(false);
    // A hidden popup takes the focus once its opener has shown it.
    if (!IsShown()) {
        // Runs on a later pass of the event loop, after the opener had its chance to show the
        // popup. The state is tested again because it may still be hidden then.
        CallAfter([this] {
            if (IsShown())
                GetField(IDC_VEHICLE_NUMBER)->SetFocus();
        });
    }
}

void CDlgDBSearch::EnableInputs(bool enable)
{
    for (wxTextCtrl* field : m_fields)
        field->Enable(enable);
    m_search->Enable(enable);
}

void CDlgDBSearch::Search()
{
    // Blocks input until the results are in. The matching call at the end must be reached on every
    // path, so an early return in between would leave the popup disabled.
    EnableInputs(false);
    db_search_rules::SearchTexts texts;
    texts.sim = GetField(IDC_SIM)->GetValue().ToStdWstring();
    texts.driver = GetField(IDC_DRIVER)->GetValue().ToStdWstring();
    texts.company = GetField(IDC_COMPANY)->GetValue().ToStdWstring();
    texts.fleet = GetField(IDC_FLEET)->GetValue().ToStdWstring();
    texts.vehicleNumber = GetField(IDC_VEHICLE_NUMBER)->GetValue().ToStdWstring();
    // The old rows go before the model is asked, so none of them can be picked as a result of the
    // new search.
    m_ids.clear();
    m_results->SetItemCount(0);
    m_ids = db_search_rules::Search(texts);
    // Set only after m_ids is filled, so that each row has its id: 3 ids give rows 0 to 2.
    m_results->SetItemCount(static_cast<int>(m_ids.size()));
    m_results->Refresh(false);
    EnableInputs(true);
}

// Confirming the dialog starts a search and leaves the popup open.
void CDlgDBSearch::OnOK()
{
    Search();
}

// Reads the model on every call, so a cell shows the vehicle's present data. If a vehicle
// disappears after the search, its row stays but its cells turn blank.
wxString CDlgDBSearch::RowText(int row, int column) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_ids.size())
        return wxString();
    return wxString(db_search_rules::CellText(m_ids[static_cast<size_t>(row)], column, m_noGroupText));
}

void CDlgDBSearch::OnRowClick(int)
{
    // Goes by the list's selection, not by the row in the notification. With nothing selected it
    // gets -1 and the picker keeps its content.
    const int row = m_results->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= m_ids.size() || !m_picker)
        return;
    const int vehicleId = m_ids[static_cast<size_t>(row)];
    const bool generation7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    const std::wstring text = db_search_rules::PickedText(vehicleId, generation7);
    if (text.empty())
        return; // the vehicle is gone
    m_picker->SetPickedText(text);
    m_picker->SetSelectedVehicle(vehicleId);
}

// Picks nothing itself, as the picker is filled by OnRowClick; this only closes the popup.
void CDlgDBSearch::OnRowDoubleClick(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_ids.size())
        return;
    // Only whether there is a text matters here, so the server generation is not asked. The popup
    // stays open when the vehicle is gone or has no main device number.
    if (!db_search_rules::PickedText(m_ids[static_cast<size_t>(row)], false).empty())
        OnCancel();
}

bool CDlgDBSearch::PreTranslateKeyDown(const wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE)
        return false;
    // Esc clears the field it is typed in and never closes the popup.
    wxWindow* focus = FindFocus();
    // If the focus is on the list or the button, no field matches and nothing is cleared, yet the
    // key still counts as handled.
    for (wxTextCtrl* field : m_fields)
        if (field == focus)
            field->ChangeValue(wxString());
    return true;
}

void CDlgDBSearch::OnSizeHook(int, int, int)
{
    // Keeps a visible popup centred when its size changes; while it is hidden or has no parent,
    // its position is left alone.
    if (GetParent() && IsShown())
        CentreOnParent();
}
