// The alarm linkage settings window.
#include "tarvenor/alarm/linkage/dlg_alarm_setup.h"
#include "tarvenor/alarm/linkage/linkage_window_support.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "platform/program_paths.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/fleet/pickers/picker_tree.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/shell/dialogs/dlg_msg_tip.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dateevt.h>
#include <wx/imaglist.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <mutex>

namespace alarm_setup {

using linkage_support::MaxSnapshotCount;
using linkage_support::PickVehicles;
using linkage_support::SecondOfDay;
using linkage_support::ShowSecondOfDay;

// Edits the linkage of one vehicle and one alarm type at a time. A tree selection picks the
// vehicle and loads its entries, the type box picks the entry, and the link then travels from the
// store into m_link and through ShowControls to the controls; saving goes back through
// ReadControls, validation and BuildLink. m_changed marks edits not yet saved and decides whether
// the operator is asked before the vehicle, the type or the window goes away. The constructor
// creates, binds and places the controls, OnInitDialog fills them, and SetDevice has to be called
// before that to take effect.
constexpr int kRootTextId = 11003;
constexpr int kStreamTypeTextId = 16055;
constexpr int kChannelTextId = 84707;
constexpr int kMsgYesNoCancel = 3;
const wxSize kWindowSize(880, 580);
constexpr int kMargin = 10;
constexpr int kTreeWidth = 220;
constexpr int kRowHeight = 26;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;
constexpr int kPickerHeight = 34; // the toolkit's spin field needs this much

// Guards g_soundPlayer, which all windows of this class share.
std::mutex g_soundPlayerLock;
CDlgAlarmSetup::SoundPlayer g_soundPlayer;

// Static texts and check boxes by control id with their language id.
struct TextOf {
    int id;
    // Language id of the caption; 0 where the default text is final.
    int textId;
    const wchar_t* defaultText;
};
constexpr TextOf kLabels[] = {
    {1033, 30002, L"报警类型"}, {1203, 30003, L"联动设置"}, {1030, 30004, L"其他"},
    {1204, 30006, L"至"},       {1205, 30009, L"播放次数"}, {1206, 30010, L"声音文件"},
    {1213, 30027, L"录像通道"}, {1085, 30030, L"说明"},     {1045, 30032, L"录像时长"},
    {1210, 39032, L"关闭时间"}, {1207, 84700, L"抓拍张数"}, {1211, 84701, L"抓拍间隔"},
};
// BindEvents also walks this table, so a check box added here gets the change handler and the
// enable update without further code.
constexpr TextOf kChecks[] = {
    {1200, 30005, L"启用"},     {1202, 30007, L"锁定地图"}, {1197, 30012, L"打开视频"},
    {1198, 30013, L"声音"},     {1208, 30031, L"录像"},     {1199, 39031, L"自动关闭"},
    {1201, 33031, L"设备抓拍"}, {1209, 84706, L"弹出报警处理"},
};
// Only 1212 has a language id, and ApplyTexts sets it by itself instead of looping over this
// table, so the id 0 is never looked up.
constexpr TextOf kRanges[] = {
    {1216, 0, L"(5~1800s)"}, {1217, 0, L"(1~15)"},      {1218, 0, L"(1~30s)"},
    {1212, 30025, L"(1~10)"}, {1214, 0, L"(30~1800s)"},
};

std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

CDevCtrlMgr* Trees() { return CStaticObject<CDevCtrlMgr>::GetInstance(); }

} // namespace alarm_setup

void CDlgAlarmSetup::SetSoundPlayer(SoundPlayer player)
{
    std::lock_guard<std::mutex> guard(alarm_setup::g_soundPlayerLock);
    alarm_setup::g_soundPlayer = std::move(player);
}

// The order matters: binding and layout find the controls by id, so they must exist first. The
// search box does not exist yet, and OnInitDialog repeats the layout once it does.
CDlgAlarmSetup::CDlgAlarmSetup(wxWindow* parent, alarm_link::LinkStore store)
    : m_store(store), m_picker(&alarm_setup::PickVehicles)
{
    Create(parent, alarm_setup::kWindowSize, kTemplateId);
    CreateControls();
    BindEvents();
    LayoutControls();
}

CDlgAlarmSetup::~CDlgAlarmSetup()
{
    // OnInitDialog registered this tree with the shared tree manager, which must not keep a
    // pointer to it after the window is gone.
    if (m_tree)
        alarm_setup::Trees()->UnregisterTreeCtrl(m_tree);
    // Runs on every close, whether or not anything was saved.
    m_store.ReloadActions();
}

void CDlgAlarmSetup::SetDevice(int vehicleId, int alarmType)
{
    // Only remembered here: OnInitDialog selects the vehicle, and the first LoadAlarmTypes uses up
    // the type.
    m_openVehicleId = vehicleId;
    m_openAlarmType = alarmType;
}

void CDlgAlarmSetup::CreateControls()
{
    // Everything made through add lands in m_controls, the list EnableActions walks. The tree, the
    // type box and the channel boxes are created outside it: the tree must stay usable while no
    // vehicle is chosen, and the others are switched separately.
    const auto add = [this](int id, wxWindow* window) {
        m_controls.emplace_back(id, window);
        return window;
    };
    m_tree = new CDGTreeCtrl(this, IDC_TREE);
    m_typeBox = new wxChoice(this, IDC_TYPE);
    for (const alarm_setup::TextOf& t : alarm_setup::kLabels)
        add(t.id, new wxStaticText(this, t.id, t.defaultText));
    for (const alarm_setup::TextOf& t : alarm_setup::kChecks)
        add(t.id, new wxCheckBox(this, t.id, t.defaultText));
    for (const alarm_setup::TextOf& t : alarm_setup::kRanges)
        add(t.id, new wxStaticText(this, t.id, t.defaultText));
    for (int id : std::initializer_list<int>{IDC_CLOSE_SECONDS, IDC_SNAPSHOT_COUNT, IDC_SNAPSHOT_INTERVAL, IDC_PLAY_COUNT, IDC_RECORD_SECONDS})
        add(id, new wxTextCtrl(this, id, wxString()));
    m_soundBox = static_cast<wxChoice*>(add(IDC_SOUND_FILE, new wxChoice(this, IDC_SOUND_FILE)));
    m_streamType = static_cast<wxChoice*>(add(IDC_STREAM_TYPE, new wxChoice(this, IDC_STREAM_TYPE)));
    m_streamType->Hide();
    for (int id : std::initializer_list<int>{IDC_LISTEN, IDC_BROWSE, IDC_SAVE, IDC_SAVE_COPY, IDC_SET_DEFAULT, IDC_LOAD_DEFAULT})
        add(id, new CCxTextButton(this, id, L""));
    m_timeFrom = static_cast<wxTimePickerCtrl*>(add(IDC_TIME_FROM, new wxTimePickerCtrl(this, IDC_TIME_FROM)));
    m_timeTo = static_cast<wxTimePickerCtrl*>(add(IDC_TIME_TO, new wxTimePickerCtrl(this, IDC_TIME_TO)));
    // The operator never sees this box, but its value still passes from the link to the controls
    // and back through ShowControls and ReadControls.
    GetCheck(IDC_TIME_ENABLE)->Hide();
    for (int i = 0; i < alarm_link::kChannelBoxes; ++i) {
        // The ids of a row are consecutive, so box i has the row's first id plus i.
        m_video[i] = new wxCheckBox(this, IDC_VIDEO_CHANNEL1 + i, wxString());
        m_snapshots[i] = new wxCheckBox(this, IDC_SNAPSHOT_CHANNEL1 + i, wxString());
        m_records[i] = new wxCheckBox(this, IDC_RECORD_CHANNEL1 + i, wxString());
    }
}

void CDlgAlarmSetup::ApplyTexts()
{
    for (const alarm_setup::TextOf& t : alarm_setup::kLabels)
        FindWindow(t.id)->SetLabel(wxString(alarm_setup::Text(t.textId)));
    for (const alarm_setup::TextOf& t : alarm_setup::kChecks)
        FindWindow(t.id)->SetLabel(wxString(alarm_setup::Text(t.textId)));
    FindWindow(1212)->SetLabel(wxString(alarm_setup::Text(30025)));
    const std::pair<int, int> buttons[] = {{IDC_SAVE, 30022},    {IDC_SAVE_COPY, 30023}, {IDC_LISTEN, 30024},
                                           {IDC_SET_DEFAULT, 30028}, {IDC_LOAD_DEFAULT, 30029},
                                           {IDC_BROWSE, 39764}};
    for (const auto& [id, textId] : buttons)
        GetButton(id)->SetLabel(wxString(alarm_setup::Text(textId)));
    const std::wstring channel = alarm_setup::Text(alarm_setup::kChannelTextId);
    // Channels are numbered from 1 on screen and from 0 in the arrays.
    for (int i = 0; i < alarm_link::kChannelBoxes; ++i)
        for (wxCheckBox* box : {m_video[i], m_snapshots[i], m_records[i]})
            box->SetLabel(wxString(channel + std::to_wstring(i + 1)));
}

void CDlgAlarmSetup::LayoutControls()
{
    const wxSize client = GetClientSize();
    const int top = kTitleHeight + alarm_setup::kMargin;
    // Leaves room above the tree for the search box, even on the first pass when it does not
    // exist.
    const int treeTop = top + CDlgDevList::kPickerAbove;
    m_tree->SetSize(alarm_setup::kMargin, treeTop, alarm_setup::kTreeWidth, client.y - treeTop - alarm_setup::kMargin);
    // Null during the constructor's layout; the pass at the end of OnInitDialog places it.
    if (m_search)
        m_search->SetSize(alarm_setup::kMargin, top, alarm_setup::kTreeWidth, CDlgDevList::kPickerHeight);
    const int left = 2 * alarm_setup::kMargin + alarm_setup::kTreeWidth;
    int y = top;
    // A caption is never cut: a label or check box takes at least its text's
    // width, and what follows it in the row moves right as far as needed.
    int rowY = -1;
    int rowRight = 0;
    const auto at = [this, &rowY, &rowRight](int id, int x, int yy, int width) {
        wxWindow* w = FindWindow(id);
        if (!w)
            return;
        // A different y starts a new row and forgets the right edge, so the controls of one row
        // must be placed one after another, from left to right and with the same y.
        if (yy != rowY) {
            rowY = yy;
            rowRight = 0;
        }
        if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxCheckBox*>(w))
            width = std::max(width, w->GetBestSize().x);
        // Example: the open-video box starts at left with width 120, so the next control may start
        // at left + 125, just where it is asked to. If the caption needs 150, the next one moves
        // to left + 155.
        x = std::max(x, rowRight + 5);
        w->SetSize(x, yy, width, alarm_setup::kRowHeight - 4);
        rowRight = x + width;
    };
    at(IDC_TYPE_LABEL, left, y, 90);
    // The choice box keeps the toolkit's own height where that is more than 24, and the rows below
    // shift down with it.
    const int typeHeight = std::max(alarm_setup::kRowHeight - 2, m_typeBox->GetBestSize().y);
    m_typeBox->SetSize(left + 95, y, 300, typeHeight);
    y += typeHeight + 6;
    at(IDC_OPEN_VIDEO, left, y, 120);
    at(IDC_AUTO_CLOSE, left + 125, y, 210);
    at(1210, left + 340, y, 100);
    at(IDC_CLOSE_SECONDS, left + 445, y, 60);
    at(IDC_CLOSE_RANGE, left + 510, y, 90);
    y += alarm_setup::kRowHeight;
    const auto channelRow = [&](const std::array<wxCheckBox*, alarm_link::kChannelBoxes>& row) {
        // Six boxes to a line: i = 7 goes to column 1 of the second line, at left + 80 and y + 22.
        for (int i = 0; i < alarm_link::kChannelBoxes; ++i)
            row[i]->SetSize(left + (i % 6) * 80, y + (i / 6) * (alarm_setup::kRowHeight - 4), 78, alarm_setup::kRowHeight - 4);
        // Advances by two lines of 22 plus a gap of 4, so 48 in total, whatever the number of
        // boxes; a third line would run into the next row.
        y += 2 * (alarm_setup::kRowHeight - 4) + 4;
    };
    channelRow(m_video);
    at(IDC_SNAPSHOT, left, y, 125);
    at(1207, left + 130, y, 110);
    at(IDC_SNAPSHOT_COUNT, left + 245, y, 50);
    at(IDC_SNAPSHOT_COUNT_RANGE, left + 300, y, 55);
    at(1211, left + 360, y, 145);
    at(IDC_SNAPSHOT_INTERVAL, left + 510, y, 50);
    at(IDC_SNAPSHOT_INTERVAL_RANGE, left + 565, y, 60);
    y += alarm_setup::kRowHeight;
    channelRow(m_snapshots);
    at(IDC_SOUND, left, y, 80);
    at(1206, left + 85, y, 100);
    m_soundBox->SetSize(left + 190, y, 180, alarm_setup::kRowHeight - 2);
    at(IDC_LISTEN, left + 375, y, 70);
    at(IDC_BROWSE, left + 450, y, 70);
    y += alarm_setup::kRowHeight;
    at(1205, left + 85, y, 100);
    at(IDC_PLAY_COUNT, left + 190, y, 50);
    at(IDC_PLAY_COUNT_RANGE, left + 245, y, 60);
    y += alarm_setup::kRowHeight;
    at(IDC_RECORD, left, y, 80);
    at(1045, left + 85, y, 150);
    at(IDC_RECORD_SECONDS, left + 240, y, 60);
    at(IDC_RECORD_RANGE, left + 305, y, 90);
    y += alarm_setup::kRowHeight;
    at(1213, left, y, 200);
    y += alarm_setup::kRowHeight - 4;
    channelRow(m_records);
    at(IDC_MAP_LOCK, left, y, 230);
    at(IDC_ALARM_WINDOW, left + 240, y, 260);
    y += alarm_setup::kRowHeight;
    at(IDC_TIME_ENABLE, left, y, 80);
    m_timeFrom->SetSize(left + 85, y, 170, alarm_setup::kPickerHeight);
    at(1204, left + 260, y, 25);
    m_timeTo->SetSize(left + 290, y, 170, alarm_setup::kPickerHeight);
    y += alarm_setup::kPickerHeight + 4;
    at(IDC_NOTE, left, y, client.x - left - alarm_setup::kMargin);
    at(1203, left + 420, top, 150);
    at(1030, left + 510, y - 2 * alarm_setup::kRowHeight - alarm_setup::kPickerHeight, 120);
    // The four buttons in one row at the bottom right.
    int x = client.x - alarm_setup::kMargin;
    // Placed from right to left, so the last id in the list ends up leftmost. With a client width
    // of 880 the first button starts at 760 and the second at 644.
    for (int id : std::initializer_list<int>{IDC_LOAD_DEFAULT, IDC_SET_DEFAULT, IDC_SAVE_COPY, IDC_SAVE}) {
        x -= alarm_setup::kButtonWidth;
        GetButton(id)->SetSize(x, client.y - alarm_setup::kMargin - alarm_setup::kButtonHeight, alarm_setup::kButtonWidth, alarm_setup::kButtonHeight);
        x -= 6;
    }
}

void CDlgAlarmSetup::BindEvents()
{
    // The tree reports through WM_NOTIFY; only its selection changes matter here. The old and new
    // item and the cause are handed on, because OnTreeSelChanged may have to put the old item
    // back.
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == IDC_TREE && hdr->code == TVN_SELCHANGEDW) {
            const auto* tv = reinterpret_cast<const NMTREEVIEW*>(lParam);
            OnTreeSelChanged(tv->itemOld.hItem, tv->itemNew.hItem, tv->action);
        }
        return LRESULT(0);
    });
    // Both messages carry the vehicle id in wParam and are treated alike.
    for (uint32_t msg : {UM_PICK_VEHICLE, UM_PICK_VEHICLE_FOCUS}) {
        OnMessage(msg, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
            PickVehicle(static_cast<int>(wParam));
            return LRESULT(0);
        });
    }
    m_typeBox->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnTypeChange(event.GetSelection()); });
    // These boxes switch other controls on and off, so each click also refreshes the enabled
    // states. SetValue sends no event, so filling the controls from a link does not come through
    // here.
    for (const alarm_setup::TextOf& t : alarm_setup::kChecks) {
        FindWindow(t.id)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            MarkChanged();
            UpdateEnables();
        });
    }
    for (int i = 0; i < alarm_link::kChannelBoxes; ++i)
        for (wxCheckBox* box : {m_video[i], m_snapshots[i], m_records[i]})
            box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { MarkChanged(); });
    for (int id : std::initializer_list<int>{IDC_CLOSE_SECONDS, IDC_SNAPSHOT_COUNT, IDC_SNAPSHOT_INTERVAL, IDC_PLAY_COUNT, IDC_RECORD_SECONDS})
        GetEdit(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            // Text that ShowControls writes must not count as the operator's edit.
            if (!m_showing)
                MarkChanged();
        });
    m_soundBox->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { MarkChanged(); });
    for (wxTimePickerCtrl* picker : {m_timeFrom, m_timeTo})
        picker->Bind(wxEVT_TIME_CHANGED, [this](wxDateEvent&) { MarkChanged(); });
    GetButton(IDC_SAVE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveCurrent(); });
    GetButton(IDC_SAVE_COPY)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveAndCopy(); });
    GetButton(IDC_SET_DEFAULT)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetAsDefault(); });
    GetButton(IDC_LOAD_DEFAULT)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadDefault(); });
    GetButton(IDC_LISTEN)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Listen(); });
    GetButton(IDC_BROWSE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
    // Refills the sound list each time the window becomes active, so files added to the folder in
    // the meantime appear on return. Skip lets the default activation handling go on.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (event.GetActive())
            FillSoundFiles();
        event.Skip();
    });
}

// Fills what the constructor created, in a fixed order: texts, images and the tree first, then
// hiding what this installation does not offer, and last the selection of the requested vehicle,
// which needs the filled tree.
bool CDlgAlarmSetup::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    ApplyTexts();
    FillSoundFiles();
    for (int id : std::initializer_list<int>{IDC_LISTEN, IDC_BROWSE, IDC_SAVE, IDC_SAVE_COPY, IDC_SET_DEFAULT, IDC_LOAD_DEFAULT})
        GetButton(id)->SetImages();
    GetCheck(IDC_TIME_ENABLE)->SetValue(true);
    // The tree is given a plain pointer, so m_images has to keep the list alive for as long as the
    // tree uses it.
    m_images = std::make_unique<wxImageList>(18, 16, true, 160);
    picker_tree::InitTreeImages(*m_images);
    m_tree->SetImageList(m_images.get(), TVSIL_NORMAL);
    m_streamType->Append(wxString(alarm_setup::Text(alarm_setup::kStreamTypeTextId)));
    m_streamType->SetSelection(0);

    if (!CStaticObject<CLayoutMgr>::GetInstance()->IsShowRealMap())
        GetCheck(IDC_MAP_LOCK)->Hide();
    const std::wstring rootText = alarm_setup::Text(alarm_setup::kRootTextId);
    alarm_setup::Trees()->FillDeviceInfoEx(m_tree, rootText, false, true);
    // Undone in the destructor.
    alarm_setup::Trees()->RegisterTreeCtrl(m_tree, rootText, false, false, this, false, true);

    const CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    // Cleared as well as hidden: ShowControls skips this box while it is hidden, so ReadControls
    // keeps reporting false for it.
    if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV6()) {
        GetCheck(IDC_ALARM_WINDOW)->SetValue(false);
        GetCheck(IDC_ALARM_WINDOW)->Hide();
    }
    // The snapshot controls are only hidden. ShowControls still fills them and ReadControls still
    // reads them, so the snapshot values of a link pass through the window.
    if (versions->IsVersions(0)) {
        for (int id : std::initializer_list<int>{IDC_SNAPSHOT, IDC_SNAPSHOT_COUNT, IDC_SNAPSHOT_COUNT_RANGE, IDC_SNAPSHOT_INTERVAL,
                       IDC_SNAPSHOT_INTERVAL_RANGE, 1207, 1211})
            FindWindow(id)->Hide();
        for (wxCheckBox* box : m_snapshots)
            box->Hide();
    }
    // No vehicle is chosen yet; OnTreeSelChanged enables the controls when one is.
    EnableActions(false);

    m_search = new CDlgDevCombobox(this);
    m_search->Show();
    // Second pass, now that the search box exists and some controls have their final captions.
    LayoutControls();

    if (m_openVehicleId != -1) {
        if (const HTREEITEM item = alarm_setup::Trees()->FindVehicleItem(m_tree, m_openVehicleId)) {
            // OnTreeSelChanged undoes selections that do not come from the mouse, and this flag
            // marks ours as wanted. It is set only around SelectItem, so the notification has to
            // arrive within that call. A vehicle missing from the tree simply leaves the window
            // without a selection.
            m_treeClick = true;
            m_tree->SelectItem(item);
            m_treeClick = false;
            m_tree->EnsureVisible(item);
        }
    }
    UpdateTitle();
    return true;
}

// Gives null when the id is absent or belongs to another kind of control; callers that use the
// result directly rely on the ids made in CreateControls.
wxCheckBox* CDlgAlarmSetup::GetCheck(int id) const { return dynamic_cast<wxCheckBox*>(FindWindow(id)); }

wxTextCtrl* CDlgAlarmSetup::GetEdit(int id) const { return dynamic_cast<wxTextCtrl*>(FindWindow(id)); }

CCxTextButton* CDlgAlarmSetup::GetButton(int id) const { return dynamic_cast<CCxTextButton*>(FindWindow(id)); }

// The row is named by the id of its first box and the channel counts from 0. An unknown row or a
// channel out of range gives null.
wxCheckBox* CDlgAlarmSetup::GetChannelBox(int rowFirstId, int channel) const
{
    if (channel < 0 || channel >= alarm_link::kChannelBoxes)
        return nullptr;
    switch (rowFirstId) {
    case IDC_VIDEO_CHANNEL1: return m_video[channel];
    case IDC_SNAPSHOT_CHANNEL1: return m_snapshots[channel];
    case IDC_RECORD_CHANNEL1: return m_records[channel];
    default: return nullptr;
    }
}

// Takes the same path as a mouse click in the tree, including the question about unsaved edits.
// The id -1 and vehicles not in the tree are ignored.
void CDlgAlarmSetup::PickVehicle(int vehicleId)
{
    if (vehicleId == -1)
        return;
    const HTREEITEM item = alarm_setup::Trees()->FindVehicleItem(m_tree, vehicleId);
    if (!item)
        return;
    m_treeClick = true;
    m_tree->SelectItem(item);
    m_treeClick = false;
    m_tree->EnsureVisible(item);
}

void CDlgAlarmSetup::OnTreeSelChanged(HTREEITEM oldItem, HTREEITEM newItem, unsigned action)
{
    // Putting the old item back raises another selection change, which m_restoring stops here;
    // otherwise the restore would be treated as a new choice.
    if (m_restoring || oldItem == newItem)
        return;
    const auto restore = [&] {
        m_restoring = true;
        m_tree->SelectItem(oldItem);
        m_restoring = false;
    };
    // Keyboard moves and selections made by other code are reverted; just a mouse click or a
    // selection made under m_treeClick may change the vehicle.
    if (action != TVC_BYMOUSE && !m_treeClick) {
        restore();
        return;
    }
    // False means that saving was wanted but failed, so the old vehicle stays selected and its
    // edits stay on screen.
    if (m_vehicle && m_changed && !AskSaveBeforeChange()) {
        restore();
        return;
    }
    if (newItem && CDevCtrlMgr::IsVehicleItem(m_tree, newItem)) {
        const long vehicle = static_cast<long>(m_tree->GetItemData(newItem));
        // On the first pick m_vehicle is still 0, so the UpdateEnables inside this call returns at
        // once. The one at the end of SelectVehicle's fill then narrows the states to the loaded
        // link.
        EnableActions(true);
        // An item of the vehicle already loaded keeps the current entries and controls.
        if (vehicle != m_vehicle)
            SelectVehicle(vehicle);
        m_vehicleItem = newItem;
    } else {
        // Any other item, or no item, empties the window and disables it.
        ClearVehicle();
    }
    UpdateTitle();
}

// True lets the caller go on. Every answer but OK drops the change mark, which is enough because
// the caller then reloads or clears; OK depends on the save succeeding.
bool CDlgAlarmSetup::AskSaveBeforeChange()
{
    if (ShowMsgTipById(alarm_link::kTextAskSave, L"", kMsgTipQuestion) != IDOK) {
        m_changed = false;
        return true;
    }
    return SaveCurrent();
}

void CDlgAlarmSetup::SelectVehicle(long vehicle)
{
    m_vehicle = vehicle;
    m_deviceId = COMMONVEHICLE_GetDevInt(vehicle, 1);
    // Must come before ShowLink, since it reads the link that ShowLink puts on screen.
    LoadAlarmTypes();
    ShowLink();
}

void CDlgAlarmSetup::ClearVehicle()
{
    EnableActions(false);
    m_vehicle = 0;
    m_deviceId = -1;
    m_vehicleItem = nullptr;
    m_entries.clear();
    m_entryIndex = -1;
    m_typeBox->Clear();
    // With no vehicle there is nothing left to save, so no question may follow.
    m_changed = false;
}

// Refills the type box for m_deviceId and tries to stay on the same alarm type: first the one the
// window was opened with, later the one chosen for the previous vehicle.
void CDlgAlarmSetup::LoadAlarmTypes()
{
    int type = -1;
    int subType = -1;
    if (m_openAlarmType != -1) {
        // The key packs the type in the low 16 bits and the sub-type above them: 0x00050071 gives
        // type 113 and sub-type 5.
        type = m_openAlarmType & 0xFFFF;
        subType = m_openAlarmType >> 16;
        // Used once; later vehicles follow the type chosen in the window.
        m_openAlarmType = -1;
    } else if (const _tagAlarmLinkInfo* entry = CurrentEntry()) {
        // Copied out before m_entries is replaced below, because the pointer leads into that
        // vector.
        type = entry->nAlarmType;
        subType = alarm_link::EntrySubType(*entry);
    }
    m_typeBox->Clear();
    m_entries = m_store.LoadEntries(m_deviceId);
    // The first entry is chosen when none matches; when several match, the last one wins.
    int select = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        m_typeBox->Append(wxString(alarm_link::EntryName(m_entries[i])));
        // The sub-type only counts for type 113; other types match on the type alone.
        if (m_entries[i].nAlarmType == type && (type != 113 || alarm_link::EntrySubType(m_entries[i]) == subType))
            select = static_cast<int>(i);
    }
    // With -1 CurrentEntry returns null, and the save methods do nothing.
    m_entryIndex = m_entries.empty() ? -1 : select;
    if (m_entryIndex >= 0) {
        m_typeBox->SetSelection(m_entryIndex);
        m_store.ReadDevLink(m_entries[m_entryIndex], m_deviceId, m_link);
    }
}

const _tagAlarmLinkInfo* CDlgAlarmSetup::CurrentEntry() const
{
    // The pointer leads into m_entries and is valid only until the list is loaded again or
    // cleared.
    return m_entryIndex >= 0 && static_cast<size_t>(m_entryIndex) < m_entries.size() ? &m_entries[m_entryIndex]
                                                                                     : nullptr;
}

// 0 while no vehicle is chosen.
int CDlgAlarmSetup::ChannelCount() const { return m_vehicle ? COMMONVEHICLE_GetDevInt(m_vehicle, 2) : 0; }

void CDlgAlarmSetup::ShowLink()
{
    ShowControls(alarm_link::ShowLink(m_link, ChannelCount(), alarm_setup::MaxSnapshotCount()));
    // The controls now match m_link, so earlier edits no longer count.
    m_changed = false;
}

// Writes the values without marking the link as changed, then refreshes the enabled states. It
// leaves m_changed alone; ShowLink clears it.
void CDlgAlarmSetup::ShowControls(const alarm_link::LinkControls& c)
{
    m_showing = true;
    GetCheck(IDC_TIME_ENABLE)->SetValue(c.timeEnabled);
    alarm_setup::ShowSecondOfDay(m_timeFrom, c.beginSecond);
    alarm_setup::ShowSecondOfDay(m_timeTo, c.endSecond);
    GetCheck(IDC_OPEN_VIDEO)->SetValue(c.openVideo);
    GetCheck(IDC_SOUND)->SetValue(c.sound);
    // On a hidden box the false set in OnInitDialog must stay.
    if (GetCheck(IDC_ALARM_WINDOW)->IsShown())
        GetCheck(IDC_ALARM_WINDOW)->SetValue(c.alarmWindow);
    GetCheck(IDC_MAP_LOCK)->SetValue(c.mapLock);
    GetCheck(IDC_RECORD)->SetValue(c.record);
    GetCheck(IDC_AUTO_CLOSE)->SetValue(c.autoClose);
    GetCheck(IDC_SNAPSHOT)->SetValue(c.snapshot);
    // The comparison ignores case. A file that is not in the list gives -1, which leaves the box
    // without a selection.
    const int sound = m_soundBox->FindString(wxString(c.soundFile), false);
    m_soundBox->SetSelection(sound);
    // ChangeValue sends no text event, unlike SetValue.
    GetEdit(IDC_PLAY_COUNT)->ChangeValue(wxString(c.playCount));
    GetEdit(IDC_RECORD_SECONDS)->ChangeValue(wxString(c.recordSeconds));
    GetEdit(IDC_CLOSE_SECONDS)->ChangeValue(wxString(c.closeSeconds));
    GetEdit(IDC_SNAPSHOT_COUNT)->ChangeValue(wxString(c.snapshotCount));
    GetEdit(IDC_SNAPSHOT_INTERVAL)->ChangeValue(wxString(c.snapshotInterval));
    for (int i = 0; i < alarm_link::kChannelBoxes; ++i) {
        m_video[i]->SetValue(c.video[i]);
        m_snapshots[i]->SetValue(c.snapshots[i]);
        m_records[i]->SetValue(c.records[i]);
    }
    m_showing = false;
    // Comes last because the check boxes just set decide what is enabled.
    UpdateEnables();
}

// Reads every control, also disabled and hidden ones, and takes the numbers as typed;
// ValidatedLink has them checked before a link is stored.
alarm_link::LinkControls CDlgAlarmSetup::ReadControls() const
{
    alarm_link::LinkControls c;
    c.timeEnabled = GetCheck(IDC_TIME_ENABLE)->GetValue();
    c.beginSecond = alarm_setup::SecondOfDay(m_timeFrom);
    c.endSecond = alarm_setup::SecondOfDay(m_timeTo);
    c.openVideo = GetCheck(IDC_OPEN_VIDEO)->GetValue();
    c.sound = GetCheck(IDC_SOUND)->GetValue();
    c.alarmWindow = GetCheck(IDC_ALARM_WINDOW)->GetValue();
    c.mapLock = GetCheck(IDC_MAP_LOCK)->GetValue();
    c.record = GetCheck(IDC_RECORD)->GetValue();
    c.autoClose = GetCheck(IDC_AUTO_CLOSE)->GetValue();
    c.snapshot = GetCheck(IDC_SNAPSHOT)->GetValue();
    const int sound = m_soundBox->GetSelection();
    // No selection becomes an empty file name.
    c.soundFile = sound >= 0 ? m_soundBox->GetString(sound).ToStdWstring() : std::wstring();
    c.playCount = GetEdit(IDC_PLAY_COUNT)->GetValue().ToStdWstring();
    c.recordSeconds = GetEdit(IDC_RECORD_SECONDS)->GetValue().ToStdWstring();
    c.closeSeconds = GetEdit(IDC_CLOSE_SECONDS)->GetValue().ToStdWstring();
    c.snapshotCount = GetEdit(IDC_SNAPSHOT_COUNT)->GetValue().ToStdWstring();
    c.snapshotInterval = GetEdit(IDC_SNAPSHOT_INTERVAL)->GetValue().ToStdWstring();
    for (int i = 0; i < alarm_link::kChannelBoxes; ++i) {
        c.video[i] = m_video[i]->GetValue();
        c.snapshots[i] = m_snapshots[i]->GetValue();
        c.records[i] = m_records[i]->GetValue();
    }
    return c;
}

// Enabling happens in two steps: everything in m_controls is switched on, then UpdateEnables turns
// off what the check boxes and the channel count rule out. Disabling has no second step, so the
// channel boxes, which are not in m_controls, are switched off by hand.
void CDlgAlarmSetup::EnableActions(bool enable)
{
    for (const auto& [id, window] : m_controls)
        if (id != IDC_TYPE_LABEL)
            window->Enable(enable);
    m_typeBox->Enable(enable);
    if (enable) {
        UpdateEnables();
        return;
    }
    for (int i = 0; i < alarm_link::kChannelBoxes; ++i)
        for (wxCheckBox* box : {m_video[i], m_snapshots[i], m_records[i]})
            box->Enable(false);
}

void CDlgAlarmSetup::UpdateEnables()
{
    // Without a vehicle everything stays as EnableActions(false) left it.
    if (!m_vehicle)
        return;
    const int channels = alarm_link::EnabledChannelBoxes(ChannelCount());
    const bool video = GetCheck(IDC_OPEN_VIDEO)->GetValue();
    // The close time needs both boxes: with video off its fields are disabled even if auto-close
    // is still checked.
    const bool close = video && GetCheck(IDC_AUTO_CLOSE)->GetValue();
    const bool sound = GetCheck(IDC_SOUND)->GetValue();
    const bool record = GetCheck(IDC_RECORD)->GetValue();
    const bool snapshot = GetCheck(IDC_SNAPSHOT)->GetValue();
    GetCheck(IDC_AUTO_CLOSE)->Enable(video);
    for (int id : std::initializer_list<int>{IDC_CLOSE_SECONDS, IDC_CLOSE_RANGE, 1210})
        FindWindow(id)->Enable(close);
    for (int id : std::initializer_list<int>{IDC_SOUND_FILE, IDC_LISTEN, IDC_BROWSE, IDC_PLAY_COUNT, IDC_PLAY_COUNT_RANGE, 1205, 1206})
        FindWindow(id)->Enable(sound);
    for (int id : std::initializer_list<int>{IDC_RECORD_SECONDS, IDC_RECORD_RANGE, 1045})
        FindWindow(id)->Enable(record);
    for (int id : std::initializer_list<int>{IDC_SNAPSHOT_COUNT, IDC_SNAPSHOT_COUNT_RANGE, IDC_SNAPSHOT_INTERVAL, IDC_SNAPSHOT_INTERVAL_RANGE,
                   1207, 1211})
        FindWindow(id)->Enable(snapshot);
    for (int i = 0; i < alarm_link::kChannelBoxes; ++i) {
        // With 4 enabled boxes, indexes 0 to 3 follow their row's check box and the rest stay
        // disabled.
        const bool exists = i < channels;
        m_video[i]->Enable(exists && video);
        m_snapshots[i]->Enable(exists && snapshot);
        m_records[i]->Enable(exists && record);
    }
}

// The title grows with the selection: the base text alone, with the vehicle's name, then with the
// alarm type too. A null pointer leaves that part out.
void CDlgAlarmSetup::UpdateTitle()
{
    const std::wstring base = alarm_setup::Text(alarm_link::kTextTitle);
    if (!m_vehicle) {
        SetTitleText(wxString(alarm_link::Title(base, nullptr, nullptr)));
        return;
    }
    const std::wstring vehicle = COMMONVEHICLE_GetDevStr(m_vehicle, 1);
    const _tagAlarmLinkInfo* entry = CurrentEntry();
    const std::wstring type = entry ? alarm_link::EntryName(*entry) : std::wstring();
    SetTitleText(wxString(alarm_link::Title(base, &vehicle, entry ? &type : nullptr)));
}

void CDlgAlarmSetup::FillSoundFiles()
{
    // The choice is remembered by its text, because indexes may shift when the folder's files
    // change.
    const int selected = m_soundBox->GetSelection();
    const wxString chosen = selected >= 0 ? m_soundBox->GetString(selected) : wxString();
    m_soundBox->Clear();
    FillAlarmWavCombo(m_soundBox);
    // A file that has gone gives -1 and so no selection. Selecting from code sends no event, so a
    // refill never marks the link as changed.
    if (!chosen.empty())
        m_soundBox->SetSelection(m_soundBox->FindString(chosen, false));
}

// The common gate of all saving. It fills link only when the input passes; otherwise it shows the
// reason, moves the focus to the field and leaves link untouched.
bool CDlgAlarmSetup::ValidatedLink(_tagArmActionLink& link)
{
    const alarm_link::LinkControls controls = ReadControls();
    const int maxCount = alarm_setup::MaxSnapshotCount();
    if (const auto error = alarm_link::Validate(controls, maxCount)) {
        const std::wstring pattern = alarm_setup::Text(error->textId);
        std::wstring text = pattern;
        // The message pattern takes as many numbers as the error supplies; with none it is shown
        // as it is.
        if (error->argCount == 2)
            text = COMMON_AfxFormatStringInt2(pattern.c_str(), error->arg1, error->arg2);
        else if (error->argCount == 1)
            text = COMMON_AfxFormatStringInt(pattern.c_str(), error->arg1);
        ShowMsgTip(text, L"", kMsgTipNotice);
        int focus = IDC_PLAY_COUNT;
        switch (error->focus) {
        case alarm_link::Field::PlayCount: focus = IDC_PLAY_COUNT; break;
        case alarm_link::Field::SoundFile: focus = IDC_SOUND_FILE; break;
        case alarm_link::Field::RecordSeconds: focus = IDC_RECORD_SECONDS; break;
        case alarm_link::Field::CloseSeconds: focus = IDC_CLOSE_SECONDS; break;
        case alarm_link::Field::SnapshotCount: focus = IDC_SNAPSHOT_COUNT; break;
        case alarm_link::Field::SnapshotInterval: focus = IDC_SNAPSHOT_INTERVAL; break;
        case alarm_link::Field::EndTime: focus = IDC_TIME_TO; break;
        }
        // A disabled control cannot take the focus, for example one whose check box is off.
        if (wxWindow* w = FindWindow(focus); w && w->IsEnabled())
            w->SetFocus();
        return false;
    }
    link = alarm_link::BuildLink(m_link, controls, ChannelCount());
    return true;
}

// Stores the controls for the current vehicle and entry. Callers use false to stay where they are:
// nothing was chosen or the input did not pass. It does not look at m_changed, so the button also
// stores unedited values.
bool CDlgAlarmSetup::SaveCurrent()
{
    const _tagAlarmLinkInfo* entry = CurrentEntry();
    if (!m_vehicle || !entry)
        return false;
    _tagArmActionLink link{};
    if (!ValidatedLink(link))
        return false;
    // The link is stored under these two keys, so they are set from the current selection whatever
    // the built link holds.
    link.nVehicleID = m_deviceId;
    link.nAlarmType = entry->nAlarmType;
    m_store.StoreLinks(*entry, {link});
    // The saved link becomes the base from which the next one is built.
    m_link = link;
    m_changed = false;
    ShowMsgTipById(alarm_link::kTextSaved, L"", kMsgTipNotice);
    return true;
}

// Stores the shown link for every vehicle the operator picks. The input is checked before the
// picker opens, so nobody chooses vehicles for values that are then refused.
void CDlgAlarmSetup::SaveAndCopy()
{
    const _tagAlarmLinkInfo* entry = CurrentEntry();
    if (!entry)
        return;
    _tagArmActionLink link{};
    if (!ValidatedLink(link))
        return;
    link.nAlarmType = entry->nAlarmType;
    std::vector<int> vehicleIds;
    // A missing picker, a cancelled choice and an empty list all end here with nothing stored and
    // the change mark kept.
    if (!m_picker || !m_picker(vehicleIds) || vehicleIds.empty())
        return;
    {
        // The block ends the busy cursor before the message appears.
        wxBusyCursor wait;
        m_store.StoreLinks(*entry, alarm_link::CopiesFor(link, vehicleIds));
    }
    m_changed = false;
    ShowMsgTipById(alarm_link::kTextSaved, L"", kMsgTipNotice);
}

void CDlgAlarmSetup::SetAsDefault()
{
    const _tagAlarmLinkInfo* entry = CurrentEntry();
    if (!m_vehicle || !entry)
        return;
    _tagArmActionLink link{};
    if (!ValidatedLink(link))
        return;
    // The vehicle's own link is not stored here, so m_changed stays as it is and the operator is
    // still asked later.
    m_store.StoreDefault(*entry, link);
}

// Goes by the item selected in the tree. If its vehicle is not the loaded one, the vehicle and its
// entries are loaded first, so that the default is read for a matching entry.
void CDlgAlarmSetup::LoadDefault()
{
    const HTREEITEM item = m_tree->GetSelectedItem();
    if (!item || !CDevCtrlMgr::IsVehicleItem(m_tree, item))
        return;
    EnableActions(true);
    const long vehicle = static_cast<long>(m_tree->GetItemData(item));
    if (vehicle != m_vehicle) {
        m_vehicle = vehicle;
        m_deviceId = COMMONVEHICLE_GetDevInt(vehicle, 1);
        LoadAlarmTypes();
    }
    if (const _tagAlarmLinkInfo* entry = CurrentEntry()) {
        // Only m_link and the controls take the default; nothing is stored by this step.
        m_store.ReadDefaultLink(*entry, m_link);
        ShowLink();
    }
}

void CDlgAlarmSetup::OnTypeChange(int index)
{
    if (m_changed) {
        if (ShowMsgTipById(alarm_link::kTextAskSave, L"", kMsgTipQuestion) == IDOK)
            SaveCurrent();
        else
            m_changed = false;
    }
    // Choosing the same entry again, or an index outside the list, loads nothing.
    if (index == m_entryIndex || index < 0 || static_cast<size_t>(index) >= m_entries.size()) {
        UpdateTitle();
        return;
    }
    if (const _tagAlarmLinkInfo* previous = CurrentEntry()) {
        // Has to be built before m_entryIndex and m_link move on, since both still describe the
        // previous type here.
        _tagArmActionLink offered = alarm_link::BuildLink(m_link, ReadControls(), ChannelCount());
        offered.nVehicleID = m_deviceId;
        offered.nAlarmType = previous->nAlarmType;
        m_store.Update(*previous, offered);
    }
    m_entryIndex = index;
    m_store.ReadDevLink(m_entries[index], m_deviceId, m_link);
    const bool changed = m_changed;
    // ShowControls is called directly because ShowLink would clear m_changed, whose value is
    // carried over the refill.
    ShowControls(alarm_link::ShowLink(m_link, ChannelCount(), alarm_setup::MaxSnapshotCount()));
    m_changed = changed;
    UpdateTitle();
}

// Cancel keeps the window open, OK or Yes saves first, and any other answer closes without saving.
// A save that fails also keeps the window open, so the operator can correct the input.
void CDlgAlarmSetup::OnCancel()
{
    if (m_vehicle && m_changed) {
        const int answer = ShowMsgTipById(alarm_link::kTextAskSave, L"", alarm_setup::kMsgYesNoCancel);
        if (answer == IDCANCEL)
            return;
        if (answer == IDOK || answer == IDYES) {
            if (!SaveCurrent())
                return;
        }
    }
    CDlgPopupBase::OnCancel();
}

void CDlgAlarmSetup::Listen()
{
    const int sound = m_soundBox->GetSelection();
    if (sound < 0)
        return;
    // The player is copied under the lock and called outside it, so a slow player blocks nobody
    // and may itself call SetSoundPlayer without a deadlock.
    SoundPlayer player;
    {
        std::lock_guard<std::mutex> guard(alarm_setup::g_soundPlayerLock);
        player = alarm_setup::g_soundPlayer;
    }
    if (player)
        player(CStaticObject<CMgrConfig>::GetInstance()->GetAlarmWavPath() + m_soundBox->GetString(sound).ToStdWstring(),
               1);
}

void CDlgAlarmSetup::Browse()
{
    // The folder name is appended directly, so ProgramDir has to end with a separator.
    const std::string folder = platform::ProgramDir() + "AlarmWav";
    std::error_code error;
    // This overload reports problems through error instead of throwing; a missing folder means
    // nothing is opened.
    if (std::filesystem::is_directory(folder, error))
        wxLaunchDefaultApplication(wxString::FromUTF8(folder));
}
