// The customisation tool's edition and test page.
#include "tarvenor/shell/settings/custom/dlg_custom_version.h"

#include "base/log_writer.h"
#include "controls/combos/combo_box.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/login/dlg_start_picture.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/custom/versions_save.h"
#include "tarvenor/shell/settings/settings_main_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <list>
#include <map>

using namespace custom_version;

namespace {

constexpr int kComboWidth = 220;
constexpr int kMaskWidth = 110;
constexpr int kComboHeight = 24;
constexpr int kVersionGap = 6;
constexpr int kVersionMargin = 10;

// Looked up afresh on each use and possibly null, so callers test the result before using it.
settings_main::ISettingsMainWindow* MainWindow() { return settings_main::GetSettingsMainWindow(); }

CVersionsMgr* RunningVersions() { return CStaticObject<CVersionsMgr>::GetInstance(); }

CLogWriter* Log() { return CLogWriter::GetInstance(); }

} // namespace

CDlgCustomVersion::CDlgCustomVersion(wxWindow* parent) : CDlgChildBase(parent)
{
    // The controls must exist before Fill writes into them.
    CreateControls();
    Fill();
}

CDlgCustomVersion::~CDlgCustomVersion() = default;

void CDlgCustomVersion::CreateControls()
{
    auto combo = [this](int id) {
        return new CComboBox(this, id, wxRect(0, 0, kComboWidth, kComboHeight), CBS_DROPDOWNLIST);
    };
    auto maskEdit = [this](int id) {
        return new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(kMaskWidth, -1), wxTE_READONLY);
    };
    // Clicks reach the page from any parent: command events go up.
    auto button = [this](int id, const wchar_t* caption, wxWindow* parent = nullptr) {
        auto* b = new wxButton(parent ? parent : this, id, wxString(caption));
        // Bound on the page by id, not on the button, so an id may be passed here only once: a
        // second binding would run OnButton twice for one click.
        Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnButton(id); }, id);
        return b;
    };
    auto label = [this](int id, const wchar_t* caption) {
        return new wxStaticText(this, id, wxString(caption), wxDefaultPosition, wxSize(110, -1));
    };

    m_edition = combo(kIdEditionCombo);
    m_subEdition = combo(kIdSubEditionCombo);
    m_server = combo(kIdServerCombo);
    m_notice = combo(kIdNoticeCombo);
    m_editionMask = maskEdit(kIdEditionMask);
    m_subEditionMask = maskEdit(kIdSubEditionMask);
    m_edition->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnEditionChanged(); });
    m_subEdition->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSubEditionChanged(); });

    auto* rows = new wxFlexGridSizer(4, kVersionGap, kVersionGap);
    auto addRow = [&](wxWindow* a, wxWindow* b, wxWindow* c, wxWindow* d) {
        for (wxWindow* w : {a, b, c, d}) {
            // An empty cell still needs a spacer, because the grid sizer fills cells in order. In
            // the server row, which has no mask, the button would otherwise land in the third
            // column instead of the fourth.
            if (w)
                rows->Add(w, 0, wxALIGN_CENTER_VERTICAL);
            else
                rows->AddSpacer(0);
        }
    };
    addRow(label(1288, L"客户端主版本"), m_edition, m_editionMask, nullptr);
    addRow(label(1289, L"客户端次版本"), m_subEdition, m_subEditionMask, button(kIdEditionUse, L"use"));
    addRow(label(1290, L"服务器版本"), m_server, nullptr, button(kIdServerUse, L"use"));
    addRow(label(1291, L"服务器指令测试"), m_notice, nullptr, button(kIdNoticeUse, L"use"));

    auto* kindsBox = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString(L"我的地图显示类型"));
    kindsBox->GetStaticBox()->SetId(1292);
    const auto kinds = MapKinds();
    // The ids count up from kIdKindPoint in the order of MapKinds(), and m_kinds uses the same
    // index. It therefore needs room for as many boxes as MapKinds() has entries.
    for (size_t i = 0; i < kinds.size(); ++i) {
        // The static box is the parent, as wxWidgets expects for windows laid out in a
        // wxStaticBoxSizer.
        m_kinds[i] = new wxCheckBox(kindsBox->GetStaticBox(), kIdKindPoint + static_cast<int>(i),
                                    wxString(kinds[i].caption));
        kindsBox->Add(m_kinds[i], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kVersionGap * 2);
    }
    kindsBox->AddStretchSpacer();
    kindsBox->Add(button(kIdKindsUse, L"use", kindsBox->GetStaticBox()), 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    auto* tools = new wxGridSizer(3, kVersionGap, kVersionGap);
    tools->Add(button(kIdClearTree, L"清空主界面树控件"), 0, wxEXPAND);
    tools->Add(button(kIdReloadTree, L"重新建立设备树"), 0, wxEXPAND);
    tools->Add(button(kIdRestartLayout, L"重新初始化界面布局"), 0, wxEXPAND);
    tools->Add(button(kIdStartPicture, L"打开启动图片"), 0, wxEXPAND);
    tools->Add(button(kIdCapturePlan, L"显示抓拍计划窗口"), 0, wxEXPAND);
    tools->Add(button(kIdIndexTiming, L"按名称建立索引"), 0, wxEXPAND);

    m_report = new wxTextCtrl(this, kIdIndexReport, wxString(), wxDefaultPosition, wxSize(-1, 110),
                              wxTE_MULTILINE | wxTE_READONLY);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    bottom->Add(button(kIdRefill, L"重新获取"), 0, wxRIGHT, kVersionGap);
    bottom->Add(button(kIdOk, L"保存版本到文件"), 0);

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(rows, 0, wxALL, kVersionMargin);
    page->Add(kindsBox, 0, wxEXPAND | wxLEFT | wxRIGHT, kVersionMargin);
    page->Add(tools, 0, wxEXPAND | wxALL, kVersionMargin);
    // The report is the one item with a stretch factor, so it takes the height left over when the
    // page grows.
    page->Add(m_report, 1, wxEXPAND | wxLEFT | wxRIGHT, kVersionMargin);
    page->Add(bottom, 0, wxEXPAND | wxALL, kVersionMargin);
    SetSizer(page);
}

// FindWindow also searches nested children, so the button inside the static box is found too. Null
// when the id is unknown or not a button's.
wxButton* CDlgCustomVersion::GetButton(int id) const { return dynamic_cast<wxButton*>(FindWindow(id)); }

// Sets the choices back to the running state, both at construction and from the refill button, so
// picks that were not applied are lost. The timing report is left as it is.
void CDlgCustomVersion::Fill()
{
    // Emptied first, because a refill would otherwise add the same names again.
    m_edition->ResetContent();
    for (const EditionEntry& entry : Editions())
        m_edition->AddString(wxString(entry.name));
    // Must come before ShowEditionSelection, which reads its indexes and mask texts from m_rules.
    m_rules.Fill(*RunningVersions());
    ShowEditionSelection();

    m_server->ResetContent();
    for (const ServerEntry& entry : ServerGenerations())
        m_server->AddString(wxString(entry.name));
    m_server->SetCurSel(ServerIndex(CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7()));

    m_notice->ResetContent();
    for (const NoticeEntry& entry : Notices())
        m_notice->AddString(wxString(entry.text));
    // There is no current notice to show, so the first entry is preselected.
    m_notice->SetCurSel(0);

    // Without a main window the mask is 0, as if no kind were hidden.
    const MapKindChecks checked = CheckedKinds(MainWindow() ? MainWindow()->HiddenMapKinds() : 0);
    for (size_t i = 0; i < m_kinds.size(); ++i)
        m_kinds[i]->SetValue(checked[i]);
}

// Copies the selection held in m_rules into the edition controls and rebuilds the second combo for
// the chosen edition. m_rules is the source here; the combos are not read.
void CDlgCustomVersion::ShowEditionSelection()
{
    m_edition->SetCurSel(m_rules.GetEditionIndex());
    m_editionMask->ChangeValue(wxString(m_rules.GetEditionMaskText()));
    m_subEdition->ResetContent();
    const bool hasSubs = m_rules.HasSubEditions();
    if (hasSubs) {
        // The sub editions are looked up by the edition's bit, not by its place in the list. The
        // cast would turn a negative index into a huge one, so this counts on HasSubEditions being
        // true only with an edition selected.
        const int bit = Editions()[static_cast<size_t>(m_rules.GetEditionIndex())].bit;
        for (const SubEditionEntry& entry : SubEditions(bit))
            m_subEdition->AddString(wxString(entry.name));
        m_subEdition->SetCurSel(m_rules.GetSubEditionIndex());
    } else {
        m_subEdition->SetCurSel(-1); // no stale text in the disabled combo
    }
    m_subEditionMask->ChangeValue(wxString(m_rules.GetSubEditionMaskText()));
    m_subEdition->Enable(hasSubs);
    m_subEditionMask->Enable(hasSubs);
}

// Another edition brings other sub editions, so the whole selection is shown again. The running
// versions stay unchanged until ApplyEditions.
void CDlgCustomVersion::OnEditionChanged()
{
    m_rules.SelectEdition(m_edition->GetCurSel());
    ShowEditionSelection();
}

// Only the mask depends on this choice, so the combo that has just reported the change is not
// emptied and refilled.
void CDlgCustomVersion::OnSubEditionChanged()
{
    m_rules.SelectSubEdition(m_subEdition->GetCurSel());
    m_subEditionMask->ChangeValue(wxString(m_rules.GetSubEditionMaskText()));
}

// Receives the clicks of the buttons made in CreateControls; a new button needs a case here, as an
// unknown id is ignored.
void CDlgCustomVersion::OnButton(int id)
{
    switch (id) {
    case kIdEditionUse: ApplyEditions(); break;
    case kIdOk: SaveEditions(); break;
    case kIdRefill: Fill(); break;
    case kIdServerUse: ApplyServerGeneration(); break;
    case kIdNoticeUse: ShowSelectedNotice(); break;
    case kIdKindsUse: ApplyMapKinds(); break;
    case kIdClearTree: ClearDeviceTree(); break;
    case kIdReloadTree: ReloadDeviceTree(); break;
    case kIdRestartLayout: RestartLayout(); break;
    case kIdStartPicture: OpenStartPicture(); break;
    case kIdCapturePlan: OpenCapturePlan(); break;
    case kIdIndexTiming: RunIndexTiming(); break;
    default: break;
    }
}

// Puts the selection in m_rules into the running versions object; the file is a matter for
// SaveEditions.
bool CDlgCustomVersion::ApplyEditions() { return m_rules.Apply(*RunningVersions()); }

// Works from the selection in m_rules together with the running versions, without calling
// ApplyEditions first. A failure is logged, shown to the user and returned as false.
bool CDlgCustomVersion::SaveEditions()
{
    const bool saved = SaveToUserCopy(m_rules, *RunningVersions());
    if (!saved) {
        CLogWriter::Write(Log(), 2, "CDlgCustomVersion: Versions.ini was not written");
        ShowMsgTip(L"保存失败：Versions.ini", L"", kMsgTipNotice);
    }
    return saved;
}

void CDlgCustomVersion::ApplyServerGeneration()
{
    const int index = m_server->GetCurSel();
    const auto servers = ServerGenerations();
    // Fill adds the names in the order of ServerGenerations(), so a combo index is also an index
    // into that list. With nothing selected the index is negative and nothing is set.
    if (index < 0 || index >= static_cast<int>(servers.size()))
        return;
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(servers[static_cast<size_t>(index)].data);
}

// Goes from the combo index to the notice's code, and from the code to the arguments ShowNotice
// needs. Nothing is shown without a selection or without the application services.
void CDlgCustomVersion::ShowSelectedNotice()
{
    const int index = m_notice->GetCurSel();
    const auto notices = Notices();
    if (index < 0 || index >= static_cast<int>(notices.size()))
        return;
    IAppServices* services = GetAppServices();
    if (!services)
        return;
    const NoticeCall call = NoticeCallFor(notices[static_cast<size_t>(index)].code);
    services->ShowNotice(call.mode, call.value, true, call.argument, std::wstring(), std::wstring());
}

// The reverse of the last step in Fill: the ticks are packed into one mask of hidden kinds, and
// the main window gets that mask as a whole. Without a main window the ticks have no effect.
void CDlgCustomVersion::ApplyMapKinds()
{
    MapKindChecks checked{};
    for (size_t i = 0; i < m_kinds.size(); ++i)
        checked[i] = m_kinds[i]->GetValue();
    if (settings_main::ISettingsMainWindow* main = MainWindow())
        main->SetHiddenMapKinds(this, HiddenKindsMask(checked));
}

void CDlgCustomVersion::ClearDeviceTree()
{
    if (settings_main::ISettingsMainWindow* main = MainWindow())
        main->ClearDeviceTree(this);
}

void CDlgCustomVersion::ReloadDeviceTree()
{
    if (settings_main::ISettingsMainWindow* main = MainWindow())
        main->ReloadDeviceTree(this);
}

void CDlgCustomVersion::RestartLayout()
{
    if (settings_main::ISettingsMainWindow* main = MainWindow())
        main->RestartLayout(this);
}

// Runs the start picture as a modal dialog with the show time from the program's configuration,
// which is set before the dialog runs.
void CDlgCustomVersion::OpenStartPicture()
{
    CDlgStartPicture picture(this);
    picture.SetShowTime(CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_START_PICTURE_SHOW_TIME));
    CAppUiContext* context = CAppUiContext::GetInstance();
    // Begin and End bracket the modal run with the same window, so a return added between them
    // would skip the End call. The dialog lives on the stack and outlasts both.
    context->BeginModalPopup(&picture, false, false);
    RunModal(picture);
    context->EndModalPopup(&picture);
}

void CDlgCustomVersion::OpenCapturePlan()
{
    // When this callable is set it replaces the way through the main window altogether.
    if (m_capturePlan) {
        m_capturePlan();
        return;
    }
    // A false result from ShowCapturePlan is treated like having no main window.
    if (settings_main::ISettingsMainWindow* main = MainWindow(); main && main->ShowCapturePlan(this))
        return;
    CLogWriter::Write(Log(), 2, "CDlgCustomVersion: no main window for the capture plan window");
}

// Times four steps with five tick readings: fetching the vehicles, indexing them by name, copying
// the index to a list and building an index from that list backwards. Neighbouring readings
// enclose one step: with ticks[0] at 1000 and ticks[1] at 1040, the fetch took 40 ms. Work moved
// across a reading is charged to another step.
void CDlgCustomVersion::RunIndexTiming()
{
    IndexTimings timings;
    timings.ticks[0] = platform::GetTickCount();
    long* vehicles = nullptr;
    int count = 0;
    COMMONMGRVEHI_GetAllDevMap(&vehicles, count, -1, -1, -1);
    // Without an array the count is forced to 0, so the loop below never touches the null pointer
    // and the later steps run on empty containers.
    if (!vehicles)
        count = 0;
    timings.ticks[1] = platform::GetTickCount();
    timings.fetched = count;

    std::map<std::wstring, long> byName;
    // emplace keeps the first vehicle of a name and drops later ones. Three vehicles named A, B
    // and A give fetched 3 but sorted 2.
    for (int i = 0; i < count; ++i)
        byName.emplace(COMMONVEHICLE_GetDevStr(vehicles[i], VEHI_STR_DEV_IDNO_LIST), vehicles[i]);
    timings.ticks[2] = platform::GetTickCount();
    timings.sorted = static_cast<int>(byName.size());

    // The copy takes over the map's order, so the list is sorted by name.
    const std::list<std::pair<std::wstring, long>> listed(byName.begin(), byName.end());
    timings.ticks[3] = platform::GetTickCount();
    timings.listed = static_cast<int>(listed.size());

    std::map<std::wstring, long> reversed;
    // Walking backwards inserts the names in descending order. The new map still ends up
    // ascending, and since the names are already unique it has as many entries as the list.
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
        reversed.emplace(it->first, it->second);
    timings.ticks[4] = platform::GetTickCount();
    timings.reversed = static_cast<int>(reversed.size());

    // The containers hold copies of the ids, so the array is not needed after the first index is
    // built; releasing it here keeps that work out of the timings.
    LIBCOMMON_Release(vehicles);
    // Appended, so the results of earlier runs stay visible for comparison.
    m_report->AppendText(wxString(IndexTimingText(timings)));
}
