// The administrative region picker window.
#include "tarvenor/fleet/mapobj/dlg_administrative_region.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/trees/muti_tree_ctrl.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/mapobj/region_picker_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <algorithm>

namespace {

constexpr int kDialogWidth = 640;
constexpr int kDialogHeight = 440;
constexpr int kMargin = 8;
constexpr int kTreeWidth = 220;

// The tree control seen as the region model fills it.
class TreeView : public IRegionTreeView {
public:
    explicit TreeView(CMutiTreeCtrl& tree) : m_tree(tree) {}
    Item InsertItem(const std::wstring& text, Item parent, intptr_t data) override
    {
        // A zero parent stands for a top-level item, which the tree control expects as TVI_ROOT.
        HTREEITEM item = m_tree.InsertItem(wxString(text), parent ? reinterpret_cast<HTREEITEM>(parent) : TVI_ROOT);
        // OnCheckChange reads this value back as the region's ID when the item is ticked.
        m_tree.SetItemData(item, static_cast<LPARAM>(data));
        return reinterpret_cast<Item>(item);
    }
    void SetStateImage(Item item, int image) override
    {
        // The state image index sits in bits 12 to 15 of the item state, so image 2 becomes
        // 0x2000. The mask limits the change to those bits and leaves selection and expansion as
        // they are.
        m_tree.SetItemState(reinterpret_cast<HTREEITEM>(item), INDEXTOSTATEIMAGEMASK(static_cast<unsigned>(image)),
                            TVIS_STATEIMAGEMASK);
    }
    void Expand(Item item) override { m_tree.Expand(reinterpret_cast<HTREEITEM>(item), TVE_EXPAND); }

private:
    CMutiTreeCtrl& m_tree;
};

} // namespace

// Only creates the controls and registers the tick handler; the texts, the tree items and the list
// columns are filled in by OnInitDialog.
CDlgAdministrativeRegion::CDlgAdministrativeRegion(wxWindow* parent, CAdministrativeRegion* regions,
                                                   wnd::TargetId eventPane)
    : m_regions(regions), m_eventPane(eventPane)
{
    SetResizable(true);
    Create(parent, wxSize(kDialogWidth, kDialogHeight));
    m_tree = new CMutiTreeCtrl(this, IDC_REGION_TREE);
    // With LVS_OWNERDATA the list stores a row count but no cell texts, and asks the data source
    // for them.
    m_list = new CXListCtrl(this, IDC_REGION_LIST, wxDefaultPosition, wxDefaultSize, LVS_REPORT | LVS_OWNERDATA);
    OnMessage(region_picker::UM_REGION_CHECK,
              [this](WPARAM item, LPARAM state, wnd::MessagePayload&) { return OnCheckChange(item, state); });
}

CDlgAdministrativeRegion::~CDlgAdministrativeRegion()
{
    // The context was given this pointer in OnInitDialog and must drop it before the list is
    // destroyed.
    if (m_list)
        CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
}

bool CDlgAdministrativeRegion::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    CLanguage* language = CLanguage::GetInstance();
    SetTitleText(wxString(language->GetString(region_picker::kTextTitle)));

    // The check message and the boxes are set up before the model inserts items and sets their
    // state images.
    m_tree->SetCheckMessage(region_picker::UM_REGION_CHECK);
    m_tree->SetCheckBoxes(true);
    if (m_regions) {
        // The view lives only inside this block, so the model must not keep its pointer after the
        // fill.
        TreeView view(*m_tree);
        m_regions->InitTreeCtrlItem(&view);
    }

    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const std::vector<region_picker::Column> columns = region_picker::ListColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const region_picker::Column& column = columns[i];
        const std::wstring heading = column.textId ? language->GetString(column.textId) : column.heading;
        // A hidden column is inserted with width 0 instead of being left out, so the column
        // numbers used by CellText and SetIdStatusColumns still match.
        m_list->InsertColumnEx(static_cast<int>(i), wxString(heading), LVCFMT_LEFT, column.hidden ? 0 : column.width);
    }
    m_list->SetIdStatusColumns(4, 5);
    // Cells are read from the model on request, so the dialog keeps no copy of the selection that
    // could fall out of step.
    m_list->SetOwnerDataSource([this](int row, int column) {
        return m_regions ? wxString(region_picker::CellText(*m_regions, row, column)) : wxString();
    });
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
    // The count is set after the columns and the data source, so that rows can be filled as soon
    // as they exist.
    m_list->SetItemCount(m_regions ? m_regions->GetSelIDCount() : 0);
    LayoutControls();
    return true;
}

// The item arrives as a raw handle in the message, so it is checked against the tree before its
// data is read. An unknown item or a missing model changes nothing.
LRESULT CDlgAdministrativeRegion::OnCheckChange(WPARAM item, LPARAM state)
{
    const auto treeItem = reinterpret_cast<HTREEITEM>(item);
    if (!m_regions || !m_tree->IsItem(treeItem))
        return 0;
    const int regionId = static_cast<int>(m_tree->GetItemData(treeItem));
    // ApplyCheck changes the model and returns the new row count; the repaint that follows covers
    // rows whose text changed while the count stayed the same.
    m_list->SetItemCount(region_picker::ApplyCheck(*m_regions, regionId, static_cast<int>(state)));
    m_list->Refresh(false);
    wnd::Post(m_eventPane, event_pane::UM_EVENT_PANE_START);
    return 0;
}

void CDlgAdministrativeRegion::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    LayoutControls();
}

void CDlgAdministrativeRegion::LayoutControls()
{
    // A size report that comes before both controls exist is ignored; OnInitDialog lays them out
    // later.
    if (!m_tree || !m_list)
        return;
    const wxSize client = GetClientSize();
    const int top = kTitleHeight + kMargin;
    const int height = std::max(0, client.y - top - kMargin);
    m_tree->SetSize(kMargin, top, kTreeWidth, height);
    const int listLeft = kMargin + kTreeWidth + kMargin;
    // With a client width of 640 the list starts at 8 + 220 + 8 = 236 and is 640 - 236 - 8 = 396
    // wide. The lower bound of 0 matters because wxWidgets reads -1 as a default size.
    m_list->SetSize(listLeft, top, std::max(0, client.x - listLeft - kMargin), height);
}
