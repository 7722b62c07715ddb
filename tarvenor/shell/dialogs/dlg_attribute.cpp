// The column chooser window.
#include "tarvenor/shell/dialogs/dlg_attribute.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/layout_helpers.h"
#include "tarvenor/shell/services/app_ui_context.h"

namespace {

// Shows the columns of a target list as rows with check marks and, on OK, turns changed marks into
// column widths. OnInitDialog sets up the chooser list and fills it from the target; the mouse
// handlers then flip marks kept in a vector parallel to the rows. OnOK compares those marks with
// the target's widths at that moment and sets just the ones that differ. Before OK the target is
// only read, so cancelling leaves its widths alone. SetListCtrl has to be called before
// OnInitDialog, because FillRows does nothing without a target.
constexpr int kChooserWidth = 320;
constexpr int kChooserHeight = 400;
constexpr uint32_t kChooserListStyles = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;
const wxSize kChooserButtonSize(100, 28);

wxString ChooserText(int id)
{
    return wxString(CLanguage::GetInstance()->GetString(id));
}

} // namespace

// ---------------------------------------------------------------- the list

void CAttributeChooserList::AddRow(const attribute_rules::ChooserRow& row)
{
    const int item = InsertItem(GetItemCount(), row.heading);
    if (item < 0)
        return;
    SetItemData(item, row.column);
    // The mark goes in at the index InsertItem returned, so m_checks stays in step with the rows.
    // A failed insert returns above and adds no mark.
    m_checks.insert(m_checks.begin() + item, row.checked);
}

void CAttributeChooserList::RemoveAllRows()
{
    DeleteAllItems();
    m_checks.clear();
}

// An index outside the rows, such as a negative one, counts as unchecked.
bool CAttributeChooserList::IsRowChecked(int item) const
{
    return item >= 0 && static_cast<size_t>(item) < m_checks.size() && m_checks[static_cast<size_t>(item)];
}

void CAttributeChooserList::SetRowChecked(int item, bool checked)
{
    if (item < 0 || static_cast<size_t>(item) >= m_checks.size())
        return;
    m_checks[static_cast<size_t>(item)] = checked;
    // The mark changes in m_checks, not in the list's own item, so the row is redrawn explicitly.
    RedrawItems(item, item);
}

std::vector<attribute_rules::ChooserRow> CAttributeChooserList::Rows() const
{
    std::vector<attribute_rules::ChooserRow> rows;
    for (int i = 0; i < GetItemCount(); ++i)
        rows.push_back({GetItemText(i, 0).ToStdWstring(), static_cast<int>(GetItemData(i)), IsRowChecked(i)});
    return rows;
}

// Reports the check mark as 1 or 0, not the stored item data, which is the column index that Rows
// reads.
int CAttributeChooserList::GetItemDataV(int item)
{
    return IsRowChecked(item) ? 1 : 0;
}

void CAttributeChooserList::FlipAt(const wxPoint& point)
{
    const int item = HitTest(point);
    if (item >= 0)
        SetRowChecked(item, !IsRowChecked(item));
}

void CAttributeChooserList::OnLeftButtonDown(wxMouseEvent& event)
{
    CXListCtrl::OnLeftButtonDown(event);
    FlipAt(event.GetPosition());
}

void CAttributeChooserList::OnLeftButtonDClick(wxMouseEvent& event)
{
    // The second press of a double click flips the row back, as a click does.
    FlipAt(event.GetPosition());
    CXListCtrl::OnLeftButtonDClick(event);
}

// -------------------------------------------------------------- the dialog

CDlgAttribute::CDlgAttribute(wxWindow* parent)
{
    SetResizable(true);
    Create(parent, wxSize(kChooserWidth, kChooserHeight));
    SetSizeHints(attribute_rules::kMinSize, attribute_rules::kMaxSize);
    m_list = new CAttributeChooserList(this, IDC_CHOOSER_LIST, wxDefaultPosition, wxSize(100, 100),
                                       LVS_REPORT | LVS_NOCOLUMNHEADER);
    m_ok = new CCxButton(this, IDOK);
    m_cancel = new CCxButton(this, IDCANCEL);
}

CDlgAttribute::~CDlgAttribute()
{
    // Undoes the registration made in OnInitDialog while the list, a child window, still exists.
    if (m_list)
        CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
}

bool CDlgAttribute::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(ChooserText(kTitleTextId));
    const std::pair<CCxButton*, int> buttons[] = {{m_ok, kOkTextId}, {m_cancel, kCancelTextId}};
    for (const auto& [button, textId] : buttons) {
        button->SetImages();
        if (button->GetSize().x < 4)
            button->SetSize(kChooserButtonSize);
        button->SetButtonText(ChooserText(textId));
    }
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | kChooserListStyles);
    m_list->InsertColumn(0, wxString(), LVCFMT_LEFT, 200);
    // Columns 1 and 2 have no width and AddRow puts nothing in them; they exist so that
    // SetIdStatusColumns below can name them.
    m_list->InsertColumn(1, wxString(), LVCFMT_LEFT, 0);
    m_list->InsertColumn(2, wxString(), LVCFMT_LEFT, 0);
    m_list->SetIdStatusColumns(1, 2);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
    FillRows();
    LayoutControls();
    return true;
}

void CDlgAttribute::FillRows()
{
    if (m_target == nullptr)
        return;
    m_list->RemoveAllRows();
    std::vector<attribute_rules::ColumnInfo> columns;
    // A target without a header control counts as having no columns, which leaves the chooser
    // empty.
    const int count = m_target->GetHeaderCtrl() ? m_target->GetHeaderCtrl()->GetItemCount() : 0;
    for (int c = 0; c < count; ++c) {
        LVColumn column;
        column.mask = LVCF_WIDTH | LVCF_TEXT;
        attribute_rules::ColumnInfo info;
        if (m_target->GetColumn(c, column)) {
            info.width = column.cx;
            info.heading = column.text.ToStdWstring().substr(0, attribute_rules::kHeadingChars);
        }
        // Added even when GetColumn failed, since OfferedRows takes the position in this vector as
        // the column index. Such an entry has width 0 and no heading, so it is not offered.
        columns.push_back(info);
    }
    for (const attribute_rules::ChooserRow& row : attribute_rules::OfferedRows(columns))
        m_list->AddRow(row);
}

void CDlgAttribute::LayoutControls()
{
    // A resize can arrive through OnSizeHook before the constructor has made the list.
    if (m_list == nullptr)
        return;
    const wxSize client = GetClientSize();
    const attribute_rules::ListPlace place = attribute_rules::PlaceList(wxRect(client), kTitleHeight);
    m_list->SetSize(place.list);
    m_list->SetColumnWidth(0, place.firstColumnWidth);
    CenterButtonsAtBottom(this, {m_ok, m_cancel});
}

void CDlgAttribute::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    LayoutControls();
}

void CDlgAttribute::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // A request for 1000 x 200 becomes 800 x 300, while a -1 part reaches the base class
    // unchanged.
    const wxSize size = attribute_rules::ClampSize(wxSize(width, height));
    CDlgPopupBase::DoSetSize(x, y, size.x, size.y, sizeFlags);
}

void CDlgAttribute::OnOK()
{
    if (m_target != nullptr) {
        // The widths are read afresh here, so a column resized since the rows were filled is
        // judged by its present width.
        std::vector<int> widths;
        const int count = m_target->GetHeaderCtrl() ? m_target->GetHeaderCtrl()->GetItemCount() : 0;
        for (int c = 0; c < count; ++c)
            widths.push_back(m_target->GetColumnWidth(c));
        for (const attribute_rules::WidthChange& change : attribute_rules::WidthChanges(m_list->Rows(), widths))
            m_target->SetColumnWidth(change.column, change.width);
    }
    EndDialog(IDOK);
}
