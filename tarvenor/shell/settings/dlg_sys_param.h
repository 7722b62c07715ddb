#pragma once
// The parameters settings page: the client's general settings, read when the
// page opens and written by Save; a new language or colour style asks the
// main window for a restart.
#include "controls/layout/dlg_row_layout.h"
#include "tarvenor/shell/settings/dlg_sys_param_rules.h"
#include "tarvenor/shell/settings/settings_main_window.h"
#include "tarvenor/shell/settings/settings_page.h"

#include <functional>

class CComboBox;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CDlgSysParam : public CSettingsPage {
public:
    enum {
        kTemplateId = settings_msg::kTemplateSysParam,
        IDC_AUTO_LOGIN = 1411,
        IDC_LANGUAGE_LABEL = 1047,
        IDC_LANGUAGE = 1039,
        IDC_UI_STYLE_LABEL = 1057,
        IDC_UI_STYLE = 1040,
        IDC_IDLE_LOGOUT_LABEL = 1064,
        IDC_IDLE_LOGOUT = 1041,
        IDC_IDLE_LOGOUT_AFTER = 1567,
        IDC_IMAGE_PATH_LABEL = 1056,
        IDC_IMAGE_PATH = 1001,
        IDC_BROWSE = 1007,
        IDC_DEV_LOST_LABEL = 1063,
        IDC_DEV_LOST = 1002,
        IDC_DEV_LOST_AFTER = 1476,
        IDC_GPS_UPDATE_LABEL = 1066,
        IDC_GPS_UPDATE = 1004,
        IDC_GPS_UPDATE_AFTER = 1477,
        IDC_IO_NAME_LABEL = 1065,
        IDC_IO_NAME = 1003,
        IDC_IO_ENABLE = 1410,
        IDC_EXPAND_NODE = 1416,
        IDC_ALL_ONLINE = 1412,
        IDC_MULTI_SCREEN = 1414,
        IDC_MULTI_SCREEN_HINT = 1579,
        IDC_SHOW_CITY = 1413,
        IDC_EVENT_MENU = 1415,
        IDC_OPEN_LOG = 1417,
        IDC_CHUAN_STANDARD = 1418,
        IDC_CHANGE_PASSWORD = 1541,
        IDC_OIL_CONFIG = 1542,
        IDC_ABOUT = 1010,
        IDC_SAVE = 1051,
    };

    // The restart request (the main window's restart question): its answer,
    // 7 when nothing changed.
    using RestartRequest = std::function<int(int changed, int bit)>;
    // Picks a folder starting at current; empty when the operator cancels.
    using FolderChooser = std::function<wxString(wxWindow* parent, const wxString& title, const wxString& current)>;

    explicit CDlgSysParam(wxWindow* parent);

    wxButton* GetSaveButton() override { return m_save; }

    // The main window's request by default; tests and hosts may replace it.
    void SetRestartRequest(RestartRequest request) { m_restartRequest = std::move(request); }
    // wxDirDialog by default.
    void SetFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }

    // The controls' values as Save takes them.
    sys_param_rules::Shown CollectShown() const;
    bool IsRowShown(int row) const { return m_opening.rows.at(static_cast<size_t>(row)); }
    // The language index the page opened with.
    int GetOpeningLangIndex() const { return m_opening.shown.langIndex; }

    // Save (1051) and Browse (1007), as their buttons run them.
    void Save();
    void Browse();

private:
    void CreateControls();
    void BuildRows();
    void LoadTexts();
    void ShowValues();
    void EnableIoName(bool enable);
    void OpenTopBarWindow(settings_main::TopBarWindow window);
    void ApplyEffects(const sys_param_rules::SaveResult& result);

    sys_param_rules::Context m_context;
    sys_param_rules::Opening m_opening;
    CDlgRowLayout m_rows;
    RestartRequest m_restartRequest;
    FolderChooser m_folderChooser;

    wxCheckBox* m_autoLogin = nullptr;
    CComboBox* m_language = nullptr;
    CComboBox* m_uiStyle = nullptr;
    CComboBox* m_idleLogout = nullptr;
    wxTextCtrl* m_imagePath = nullptr;
    wxTextCtrl* m_devLost = nullptr;
    wxTextCtrl* m_gpsUpdate = nullptr;
    wxStaticText* m_ioNameLabel = nullptr;
    wxTextCtrl* m_ioName = nullptr;
    wxCheckBox* m_ioEnable = nullptr;
    wxCheckBox* m_expandNode = nullptr;
    wxCheckBox* m_allOnline = nullptr;
    wxCheckBox* m_multiScreen = nullptr;
    wxCheckBox* m_showCity = nullptr;
    wxCheckBox* m_eventMenu = nullptr;
    wxCheckBox* m_openLog = nullptr;
    wxCheckBox* m_chuanStandard = nullptr;
    wxButton* m_save = nullptr;
};
