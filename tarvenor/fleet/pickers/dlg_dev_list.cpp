// The modal vehicle picker window.
#include "tarvenor/fleet/pickers/dlg_dev_list.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/layout_helpers.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/fleet/pickers/pick_messages.h"
#include "tarvenor/fleet/pickers/picker_tree.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_item_kind.h"

#include <wx/imaglist.h>

namespace {

// Runs a modal choice over a device tree. The constructor creates the controls and message
// handlers, and OnInitDialog fills the tree from the options, so the flags that shape the tree
// must be set before the dialog runs. A pick from the drop-down arrives as a message and only
// moves the tree's selection. The result is read from the tree in OnOK, into m_checked in check
// mode and into m_result otherwise; a double click on a suitable item ends in the same place.
constexpr int kDevListRootTextId = 11003;
constexpr int kDevListNoListBit = 15;
const wxSize kDevListSize(320, 500);
constexpr int kDevListMargin = 10;
constexpr int kDevListButtonArea = 52; // the buttons, 12 pixels above the bottom
const wxSize kDevListButtonSize(90, 28);

CDevCtrlMgr* DevListManager() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }
wxString DevListText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

CDlgDevList::CDlgDevList(wxWindow* parent)
{
    Create(parent, kDevListSize, kTemplateId);
    // The 23 pixels above the tree hold the picker, 21 high, and a gap of 2. The tree itself is
    // 320 - 2 * 10 = 300 wide.
    const int treeTop = kTitleHeight + kDevListMargin + kPickerAbove;
    m_tree = new CDGTreeCtrl(this, IDC_TREE, wxPoint(kDevListMargin, treeTop),
                             wxSize(kDevListSize.x - 2 * kDevListMargin, kDevListSize.y - treeTop - kDevListButtonArea));
    m_ok = new CCxTextButton(this, IDOK, "OK");
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel");

    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == IDC_TREE && hdr->code == NM_DBLCLK)
            return OnTreeDoubleClick();
        return LRESULT(0);
    });
    // Both messages end in OnPick, which gives the tree the focus for either of them.
    for (uint32_t msg : {UM_PICK_VEHICLE, UM_PICK_VEHICLE_FOCUS}) {
        OnMessage(msg, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
            OnPick(static_cast<int>(wParam));
            return LRESULT(0);
        });
    }
}

CDlgDevList::~CDlgDevList()
{
    // The tree still exists here, because child windows are destroyed by the base class after this
    // body; the manager must let go of it before that.
    DevListManager()->UnregisterTreeCtrl(m_tree);
}

bool CDlgDevList::OnInitDialog()
{
    const CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    if (versions->IsVersions(18, 0)) {
        for (CCxTextButton* button : {m_ok, m_cancel}) {
            button->SetTextColor(MakeColorRef(255, 255, 255));
            button->SetHoverTextColor(MakeColorRef(255, 255, 255));
        }
    }
    SetTitleText(DevListText(10015));
    m_ok->SetButtonText(DevListText(10001));
    m_cancel->SetButtonText(DevListText(10003));
    for (CCxTextButton* button : {m_ok, m_cancel}) {
        // Sizes have to be final before the buttons are centred. A width below 4 means that no
        // picture gave a size, and 90 x 28 is used.
        button->SetImages(); // the theme's pictures give the size
        if (button->GetSize().x < 4)
            button->SetSize(kDevListButtonSize);
    }
    CenterButtonsAtBottom(this, {m_ok, m_cancel});

    m_images = std::make_unique<wxImageList>(18, 16, true, 160);
    picker_tree::InitTreeImages(*m_images);
    m_tree->SetImageList(m_images.get(), TVSIL_NORMAL);
    // The tree draws its own check boxes (unchecked, partly, checked).
    m_tree->SetCheckBoxes(m_options.checkMode);

    const std::wstring rootText = CLanguage::GetInstance()->GetString(kDevListRootTextId);
    // With this bit the tree holds groups only: the channel and vehicle options and the root check
    // are not applied.
    if (versions->IsVersions(kDevListNoListBit)) {
        FillGroupsOnly(rootText);
    } else {
        DevListManager()->FillDeviceInfoEx(m_tree, rootText, m_options.withChannels, m_options.withVehicles);
        if (m_checkRoot) {
            // The root exists only after the fill. State image 3 is the checked state, the one
            // CollectCheckedVehicles looks for.
            if (HTREEITEM root = CDevCtrlMgr::GetLastRootItem(m_tree))
                m_tree->SetItemCheck(root, INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK, true);
        }
    }

    // The picker's parent is this dialog, so its messages reach the handlers set in the
    // constructor. It is placed from the tree's rectangle: 300 wide there gives 296 here.
    m_picker = new CDlgDevCombobox(this);
    const wxRect tree = m_tree->GetRect();
    m_picker->SetSize(tree.x, tree.y - kPickerAbove, tree.width - kPickerRightGap, kPickerHeight);
    m_picker->Show();
    return CDlgPopupBase::OnInitDialog();
}

// Puts the groups flat under one root. Each item's data is the group handle, which
// picker_tree::Describe later turns into the group id. A null array leaves the root alone in the
// tree.
void CDlgDevList::FillGroupsOnly(const std::wstring& rootText)
{
    const HTREEITEM root = m_tree->InsertItem(rootText, devtree::kRootImage, devtree::kRootImage);
    long* groups = nullptr;
    int count = 0;
    COMMONMGRVEHI_GetGroup(&groups, count);
    if (groups) {
        for (int i = 0; i < count; ++i) {
            const HTREEITEM item = m_tree->InsertItem(COMMONGROUP_GetGroupName(groups[i]), devtree::kGroupImage,
                                                      devtree::kGroupImage, root);
            m_tree->SetItemData(item, static_cast<LPARAM>(groups[i]));
        }
        // The array was handed out by COMMONMGRVEHI_GetGroup and is released here once the handles
        // are copied into the items.
        LIBCOMMON_Release(groups);
    }
    m_tree->Expand(root, TVE_EXPAND);
}

// Reads the boxes as they are now; m_checked changes only in OnOK.
void CDlgDevList::GetCheckedVehicles(std::set<int>& out) const
{
    picker_tree::CollectCheckedVehicles(m_tree, out);
}

void CDlgDevList::OnPick(int vehicleId)
{
    if (vehicleId == -1)
        return;
    // A vehicle without an item, as in a tree of groups only, leaves selection and focus as they
    // were.
    const HTREEITEM item = DevListManager()->FindVehicleItem(m_tree, vehicleId);
    if (!item)
        return;
    m_tree->SelectItem(item);
    m_tree->SetItemState(item, TVIS_SELECTED, TVIS_SELECTED);
    m_tree->EnsureVisible(item);
    m_tree->SetFocus();
}

// Judges the selected item, the same one OnOK reads. Returns 1 when the dialog was accepted and 0
// when the options do not allow this kind of item.
LRESULT CDlgDevList::OnTreeDoubleClick()
{
    const dev_tree_rules::ItemKind kind = picker_tree::KindOf(m_tree, m_tree->GetSelectedItem());
    if (!dev_tree_rules::DoubleClickIsOk(m_options, kind))
        return 0;
    OnOK();
    return 1;
}

// Stores the result before EndDialog, so the opener finds it when the modal run returns. With
// nothing selected Describe yields kind None, and the rule also gets the previous result to work
// from.
void CDlgDevList::OnOK()
{
    if (m_options.checkMode)
        picker_tree::CollectCheckedVehicles(m_tree, m_checked);
    else
        m_result = dev_tree_rules::ResultOnOk(m_options, picker_tree::Describe(m_tree, m_tree->GetSelectedItem()),
                                              m_result);
    EndDialog(IDOK);
}
