// The marker point editor window.
#include "tarvenor/devices/popups/dlg_update_marker.h"

#include "controls/base/language.h"
#include "controls/lists/multi_list_ctrl.h"
#include "controls/skin/cx_button.h"
#include "tarvenor/devices/popups/update_marker_rules.h"

#include <vector>

namespace {

// Shows a marker's points as an editable table and turns the cells back into texts on OK. The
// constructor builds the window and its controls, SetMarker stores the data, and OnInitDialog then
// adds the columns and has FillTable add the rows. SetMarker must therefore come before the window
// runs. OnOK overwrites the same members the getters read, so they keep the caller's data unless
// OK is pressed.
constexpr int kUpdateMarkerWidth = 480;
constexpr int kUpdateMarkerHeight = 300;
constexpr int kUpdateMarkerMargin = 8;
constexpr int kUpdateMarkerButtonWidth = 80;
constexpr int kUpdateMarkerButtonHeight = 26;
constexpr int kUpdateMarkerButtonGap = 6;

wxString UpdateMarkerText(int32_t id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

CDlgUpdateMarker::CDlgUpdateMarker(wxWindow* parent)
{
    Create(parent, wxSize(kUpdateMarkerWidth, kUpdateMarkerHeight), kTemplateId);
    // The buttons stand on the bottom margin: 300 - 8 - 26 puts their top at 266. The table ends
    // one margin above that.
    const int buttonsY = kUpdateMarkerHeight - kUpdateMarkerMargin - kUpdateMarkerButtonHeight;
    m_table = new CMultiListCtrl(this, IDC_POINT_TABLE, wxPoint(kUpdateMarkerMargin, kTitleHeight + kUpdateMarkerMargin),
                                 wxSize(kUpdateMarkerWidth - 2 * kUpdateMarkerMargin,
                                        buttonsY - kTitleHeight - 2 * kUpdateMarkerMargin));
    const wxSize buttonSize(kUpdateMarkerButtonWidth, kUpdateMarkerButtonHeight);
    // The buttons are placed from the right edge: Cancel at 480 - 8 - 80 = 392, OK at 392 - 6 - 80
    // = 306.
    const int cancelX = kUpdateMarkerWidth - kUpdateMarkerMargin - kUpdateMarkerButtonWidth;
    m_ok = new CCxButton(this, IDOK, L"OK",
                         wxPoint(cancelX - kUpdateMarkerButtonGap - kUpdateMarkerButtonWidth, buttonsY), buttonSize);
    m_cancel = new CCxButton(this, IDCANCEL, L"Cancel", wxPoint(cancelX, buttonsY), buttonSize);
}

CDlgUpdateMarker::~CDlgUpdateMarker() { DetachMessages(); }

void CDlgUpdateMarker::SetMarker(const std::wstring& longitudes, const std::wstring& latitudes, int32_t kind,
                                 int32_t value)
{
    // The texts are appended, not assigned: a second call would join its first point to the last
    // one held, as "1,2" and "3" would become "1,23".
    m_longitudes += longitudes;
    m_latitudes += latitudes;
    m_kind = kind;
    m_value = value;
}

bool CDlgUpdateMarker::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(UpdateMarkerText(update_marker::kTextTitle));
    m_cancel->SetButtonText(UpdateMarkerText(update_marker::kTextCancel));
    m_ok->SetButtonText(UpdateMarkerText(update_marker::kTextOk));
    for (CCxButton* button : {m_ok, m_cancel}) {
        // The size is noted before SetImages, so a button that comes out narrower than 4 pixels
        // gets its old size back.
        const wxSize size = button->GetSize();
        button->SetImages();
        if (button->GetSize().x < 4)
            button->SetSize(size);
    }
    m_table->SetExtendedStyle(m_table->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Four equal columns: a table 464 wide gives (464 - 12) / 4 = 113 pixels each.
    const int width = update_marker::ColumnWidth(m_table->GetSize().x);
    // An id of 0 means no header text; the column is still added, with an empty header, for kinds
    // other than the circle.
    const int32_t valueHeader = update_marker::ValueHeaderTextId(m_kind);
    const wxString headers[update_marker::kColumnCount] = {
        UpdateMarkerText(update_marker::kTextPoint), UpdateMarkerText(update_marker::kTextLongitude),
        UpdateMarkerText(update_marker::kTextLatitude), valueHeader != 0 ? UpdateMarkerText(valueHeader) : wxString()};
    for (int c = 0; c < update_marker::kColumnCount; ++c)
        m_table->InsertColumn(c, headers[c], LVCFMT_CENTER, width);
    // The rows come after the columns, because FillTable writes the value cell only if its column
    // exists.
    FillTable();
    ApplyCtrlBackground();
    return true;
}

// Takes the rows from BuildRows and gives each coordinate cell its own input rule. The label cell
// gets no rule here.
void CDlgUpdateMarker::FillTable()
{
    const update_marker::Labels labels{UpdateMarkerText(update_marker::kTextPoint).ToStdWstring(),
                                       UpdateMarkerText(update_marker::kTextCentre).ToStdWstring()};
    const std::wstring errorTitle = UpdateMarkerText(update_marker::kTextInputError).ToStdWstring();
    const CellEditRule longitudeRule = update_marker::LongitudeRule(errorTitle);
    const CellEditRule latitudeRule = update_marker::LatitudeRule(errorTitle);
    const std::vector<update_marker::Row> rows =
        update_marker::BuildRows(m_longitudes, m_latitudes, m_kind, m_value, labels);
    for (size_t i = 0; i < rows.size(); ++i) {
        const update_marker::Row& row = rows[i];
        // The cells are addressed by the index InsertItem returns, not by i.
        const int item = m_table->InsertItem(static_cast<int>(i), wxString());
        m_table->SetItemText(item, update_marker::kColumnLabel, row.label);
        m_table->SetItemText(item, update_marker::kColumnLongitude, row.longitude);
        m_table->SetEditRule(item, update_marker::kColumnLongitude, longitudeRule);
        m_table->SetItemText(item, update_marker::kColumnLatitude, row.latitude);
        m_table->SetEditRule(item, update_marker::kColumnLatitude, latitudeRule);
        if (m_table->GetColumnCount() > update_marker::kColumnValue) {
            m_table->SetItemText(item, update_marker::kColumnValue, row.value);
            // Only a circle's row has valueEditable set, so other kinds get no radius rule on this
            // cell.
            if (row.valueEditable)
                m_table->SetEditRule(item, update_marker::kColumnValue, update_marker::RadiusRule(errorTitle));
        }
    }
}

// Reads the cells of every row in table order, so that CollectRows can join them into the form
// SetMarker took.
void CDlgUpdateMarker::OnOK()
{
    std::vector<update_marker::RowCells> cells;
    for (int row = 0; row < m_table->GetItemCount(); ++row)
        cells.push_back({m_table->GetItemText(row, update_marker::kColumnLongitude).ToStdWstring(),
                         m_table->GetItemText(row, update_marker::kColumnLatitude).ToStdWstring(),
                         m_table->GetItemText(row, update_marker::kColumnValue).ToStdWstring()});
    // The value held so far is passed along as the result for an empty table.
    const update_marker::Result result = update_marker::CollectRows(cells, m_value);
    m_longitudes = result.longitudes;
    m_latitudes = result.latitudes;
    m_value = result.value;
    // The members are set before the window ends, so the getters already give the new data when
    // the caller's modal run returns.
    EndDialog(IDOK);
}
