// The offline device configuration window.
#include "tarvenor/devices/files/dlg_send_offline_dev_conf.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/user_privileges.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/shell/plugins/plugin_device_config_entity.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>


namespace offline_conf_window {

// A base unit of 6 by 13 pixels turns the dialog units into these sizes: 381 * 6 / 4 is 571.5,
// rounded up to 572, and 304 * 13 / 8 is 494.
constexpr int kConfWidth = 572;   // 381 x 304 dialog units
constexpr int kConfHeight = 494;
constexpr int kConfMargin = 12;
const wxSize kConfButtonSize(84, 26);
constexpr uint32_t kConfListStyles = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;

wxString ConfText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace offline_conf_window

// ---------------------------------------------------------------- the window

bool CDlgSendOfflineDevConf::RunModal(CPluginDeviceConfigEntity* plugin, const std::wstring& changedFile,
                                      const std::wstring& allFile)
{
    // The dialog has no parent and lives on the stack for the length of the call. The global
    // RunModal is named with :: because this member hides it. Any end other than IDOK gives false.
    CDlgSendOfflineDevConf dialog(nullptr, plugin, changedFile, allFile);
    return ::RunModal(dialog) == IDOK;
}

// Creates the controls with empty captions; OnInitDialog fills the texts in. m_buttons keeps the
// order of ids (add, remove, invert, history, start, close), and ShowRunning, OnInitDialog and the
// layout below index it by number, so a change of order must reach all of them.
CDlgSendOfflineDevConf::CDlgSendOfflineDevConf(wxWindow* parent, CPluginDeviceConfigEntity* plugin,
                                               const std::wstring& changedFile, const std::wstring& allFile)
    : COfflineRunDialog(offline_conf::kConfigFileKind), m_changedFile(changedFile), m_allFile(allFile),
      m_plugin(plugin)
{
    using namespace offline_conf_window;
    Create(parent, wxSize(kConfWidth, kConfHeight), kTemplateId);
    int top = kTitleHeight + kConfMargin;
    new wxStaticBox(this, IDC_GROUP, wxString(), wxPoint(kConfMargin, top), wxSize(kConfWidth - 2 * kConfMargin, 52));
    m_changed = new wxRadioButton(this, IDC_CHANGED, wxString(), wxPoint(2 * kConfMargin, top + 22),
                                  wxSize(250, 22), wxRB_GROUP);
    m_all = new wxRadioButton(this, IDC_ALL, wxString(), wxPoint(kConfWidth / 2, top + 22), wxSize(250, 22));
    top += 64;
    new wxStaticText(this, IDC_TARGETS_LABEL, wxString(), wxPoint(kConfMargin, top + 4), wxSize(220, 20));
    const int ids[6] = {IDC_ADD, IDC_REMOVE, IDC_INVERT, IDC_HISTORY, wxID_OK, wxID_CANCEL};
    for (int i = 0; i < 6; ++i) {
        m_buttons[i] = new CCxButton(this, ids[i], wxString(), wxDefaultPosition, kConfButtonSize);
        const int id = ids[i];
        m_buttons[i]->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { ClickButton(id); });
    }
    for (int i = 0; i < 3; ++i)
        m_buttons[i]->Move(kConfWidth - kConfMargin - (3 - i) * (kConfButtonSize.x + 4), top);
    top += kConfButtonSize.y + 6;
    // The 130 pixels held back fit what lies below: the list ends at 364, the stages start at 376,
    // the progress bar spans 404 to 422 and the bottom buttons start at 456.
    const int listHeight = kConfHeight - top - 130;
    m_list = new COfflineTargetList(this, IDC_LIST, wxPoint(kConfMargin, top),
                                    wxSize(kConfWidth - 2 * kConfMargin, listHeight));
    m_list->SetExtendedStyle(kConfListStyles);
    top += listHeight + 12;
    int x = kConfMargin;
    const int stages[4] = {offline_conf::kStageStart, offline_conf::kStageUpload, offline_conf::kStageAssign,
                           offline_conf::kStageDone};
    // Each label takes its stage constant as its window id, which is how OnInitDialog finds it to
    // set its text. Labels start at 12, 144, 276 and 408, with an arrow before all but the first.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            new wxStaticText(this, wxID_ANY, "->", wxPoint(x, top), wxSize(24, 20));
            x += 28;
        }
        new wxStaticText(this, stages[i], wxString(), wxPoint(x, top), wxSize(100, 20));
        x += 104;
    }
    top += 28;
    m_progress = new wxGauge(this, IDC_PROGRESS, offline_conf::kProgressUploadEnd, wxPoint(kConfMargin, top),
                             wxSize(kConfWidth - 2 * kConfMargin, 18));
    const int buttonTop = kConfHeight - kConfMargin - kConfButtonSize.y;
    m_buttons[3]->Move(kConfMargin, buttonTop);
    m_buttons[4]->Move(kConfWidth - 2 * (kConfMargin + kConfButtonSize.x), buttonTop);
    m_buttons[5]->Move(kConfWidth - kConfMargin - kConfButtonSize.x, buttonTop);
}

CDlgSendOfflineDevConf::~CDlgSendOfflineDevConf()
{
}

bool CDlgSendOfflineDevConf::OnInitDialog()
{
    using namespace offline_conf_window;
    using namespace offline_conf;
    CDlgPopupBase::OnInitDialog();
    SetTitleText(ConfText(kTextTitle));
    const int texts[6] = {kTextAdd, kTextRemove, kTextInvert, kTextHistory, kTextStart, kTextClose};
    for (int i = 0; i < 6; ++i) {
        // The constructor's rectangle is saved and put back, so whatever size SetImages gives the
        // button, the layout holds.
        const wxRect place = m_buttons[i]->GetRect();
        m_buttons[i]->SetImages();
        m_buttons[i]->SetSize(place);
        m_buttons[i]->SetButtonText(ConfText(texts[i]));
    }
    m_list->ShowStateImages();
    m_list->InsertColumnEx(0, ConfText(kTextVehicleColumn), LVCFMT_LEFT, 120);
    m_list->InsertColumnEx(1, ConfText(kTextProgressColumn), LVCFMT_LEFT, 70);
    m_list->InsertColumnEx(2, ConfText(kTextStateColumn), LVCFMT_LEFT, m_list->GetClientSize().x - 160);
    m_list->InsertColumnEx(3, wxString(), LVCFMT_LEFT, 0);
    const std::pair<int, int> labels[] = {{IDC_TARGETS_LABEL, kTextChooseTargets}, {kStageStart, kTextStageStart},
                                          {kStageUpload, kTextStageUpload},     {kStageAssign, kTextStageAssign},
                                          {kStageDone, kTextStageDone},         {IDC_GROUP, kTextGroup},
                                          {IDC_CHANGED, kTextChanged},          {IDC_ALL, kTextAll}};
    // FindWindow's result is used directly, so each id in the table must belong to a control the
    // constructor has made.
    for (const auto& [id, text] : labels)
        FindWindow(id)->SetLabel(ConfText(text));
    m_changed->SetValue(true);

    BindRunWorkers();
    // Without the history privilege the button is hidden, not left out, so m_buttons keeps its
    // indexes.
    if (CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(kPrivilegeHistory) == 0)
        m_buttons[3]->Hide();
    CAppUiContext::GetInstance()->BeginModalPopup(this, false, false);
    return true;
}

// While a run is on, start and invert are disabled and the close button reads Stop; its click
// still goes to OnCancel.
void CDlgSendOfflineDevConf::ShowRunning(bool running)
{
    m_buttons[4]->Enable(!running);
    m_buttons[2]->Enable(!running);
    m_buttons[5]->SetButtonText(offline_conf_window::ConfText(running ? offline_conf::kTextStop
                                                                      : offline_conf::kTextClose));
}

void CDlgSendOfflineDevConf::ClickButton(int id)
{
    switch (id) {
    case IDC_ADD: OnAddVehicles(); break;
    case IDC_REMOVE: OnRemove(); break;
    case IDC_INVERT: OnInvert(); break;
    case IDC_HISTORY:
        if (IAppServices* services = GetAppServices())
            wxLaunchDefaultBrowser(wxString(services->WebUrlSession(false)));
        break;
    case wxID_OK: OnOK(); break;
    case wxID_CANCEL: OnCancel(); break;
    default: break;
    }
}

void CDlgSendOfflineDevConf::StartRun()
{
    using namespace offline_conf;
    if (!ConfirmStop())
        return;
    // 0 stands for no checked row; the method then ends before a file is written or the progress
    // bar is touched.
    const long first = m_list->FirstCheckedData();
    if (first == 0) {
        ShowMsgTipById(kTextNoTarget, L"", kMsgTipNotice);
        return;
    }
    const bool all = m_all->GetValue();
    const std::wstring file = all ? m_allFile : m_changedFile;
    // The file must be written before StartUpload sends it. m_writeConfig, when set, takes the
    // plugin's place; with neither, the file is used as it already is on disk.
    if (m_writeConfig)
        m_writeConfig(file, all);
    else if (m_plugin != nullptr)
        all ? m_plugin->SaveLocalCfgFileAll(m_allFile, 1) : m_plugin->SaveLocalCfgFile(m_changedFile, 1);
    // The constructor's range ended with the upload. A run goes on to the assigning stage, so the
    // range becomes kProgressAssigned and the bar starts again from 0.
    m_progress->SetRange(kProgressAssigned);
    m_progress->SetValue(0);

    // The first checked vehicle alone decides the kind given to UploadInfo; the others are not
    // looked at here.
    const Vehicle vehicle = offline_targets::VehicleKind(first);
    m_version = VersionText(platform::GetLocalTime());
    m_info = UploadInfo(file, m_version, vehicle);
    StartUpload(file);
}

bool CDlgSendOfflineDevConf::AddVehicle(long vehicle)
{
    return offline_targets::AddVehicle(*m_list, vehicle);
}

void CDlgSendOfflineDevConf::OnAddVehicles()
{
    offline_targets::AddChosenVehicles(this, *m_list, m_chooseVehicles);
}

void CDlgSendOfflineDevConf::OnRemove()
{
    // False means no row was checked, so the user gets the same notice as when a run is started
    // without targets.
    if (!m_list->DeleteCheckedRows())
        ShowMsgTipById(offline_conf::kTextNoTarget, L"", kMsgTipNotice);
}

void CDlgSendOfflineDevConf::OnInvert()
{
    m_list->InvertChecks();
}
