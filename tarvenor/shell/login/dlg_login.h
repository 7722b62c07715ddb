#pragma once
// The login window: user, password and server with their histories,
// remember password, automatic login, the login request, the downloads
// after login on its task runner, and the hand-over to the main window.
// Runs modally on the main thread; OK once the main window took over,
// Cancel when the operator left (exit, close, Esc). While the login and the
// downloads run, the animated loading overlay shows over the window.
#include "controls/dialogs/skin_png_dlg.h"
#include "controls/dialogs/window_drag.h"
#include "tarvenor/shell/login/login_edition.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CMRUComboBox;
class CGuiCheckBox;
class CCxButton;
class CCxTextButton;
class CComboBox;
class CTaskRunner;
class CDlgLoading;
class wxStaticText;
class wxTextCtrl;
struct LoginPlanFactory;

// What the login window needs of the program around it. DefaultLoginHost()
// binds the application object and the main window; tests give their own.
struct LoginHost {
    // The main window waits for the hand-over (m_bMainWindowWaiting).
    std::function<bool()> isMainWindowWaiting;
    // The application's end of the login (TRUE after the downloads, FALSE on exit).
    std::function<void(bool)> onLoginFinished;
    // The main window's login result 1: it comes to the foreground.
    std::function<void()> signalLoggedIn;
    // The process-wide user and server of the login (m_strLoginUser, m_strLoginServer).
    std::function<void(const wxString& user, const wxString& server)> setLoginUser;
    // UM_LOGIN_DONE to the main window's work area, when it exists.
    std::function<void()> postLoginDone;
};
LoginHost DefaultLoginHost();

class CDlgLogin : public CSkinPngDlg {
public:
    enum { kTemplateId = 142 };
    enum {
        IDC_LOGIN = 1,
        IDC_USER = 1384,
        IDC_PASSWORD = 1013,
        IDC_SERVER = 1096,
        IDC_CREDENTIALS = 1440,
        IDC_ALIAS = 1097,
        IDC_SERVER_EDIT = 1017,
        IDC_PORT = 1014,
        IDC_FOCUS = 1012,
        IDC_REMEMBER = 1410,
        IDC_AUTO_LOGIN = 1411,
        IDC_EXIT = 1003,
        IDC_CLOSE = 1004,
        IDC_MIN = 1092,
        IDC_SETTING = 1005,
        IDC_LABEL_USER = 1018,
        IDC_LABEL_PASSWORD = 1019,
        IDC_LABEL_SERVER = 1020,
        IDC_LABEL_PORT = 1220,
        IDC_HINT = 1002,
    };
    enum : uint32_t { UM_LOGIN_STATE = 0x1400, UM_LOAD_STEP = 0x1401 };
    enum : uint32_t { kTimerHandOver = 100, kTimerStart = 102 };
    enum class State { Idle, LoggingIn, Loading, HandingOver };

    explicit CDlgLogin(wxWindow* parent = nullptr, LoginHost host = DefaultLoginHost());
    ~CDlgLogin() override;

    // The downloads after login (default: the real download tasks).
    void SetPlanFactory(const LoginPlanFactory& factory);

    int ShowModal() override;
    // Shown without a modal loop (tests): the same start, and the end hides it.
    bool Show(bool show = true) override;

    void OnBtnLogin();
    void OnBtnExit();
    void OnBtnMin();
    void OnBtnSetting();
    void OnSelchangeUser();
    void OnCheckRemember();
    void OnCheckAutoLogin();

    State GetState() const { return m_state; }
    bool IsLoggingIn() const { return m_loggingIn; }
    // The text of the last message shown to the operator (never a password).
    const wxString& GetLastMessage() const { return m_lastMessage; }
    // The note under the check boxes (e.g. that no secret store answered).
    wxString GetHintText() const;

    CMRUComboBox* GetUserCombo() const { return m_user; }
    CMRUComboBox* GetServerCombo() const { return m_server; }
    CMRUComboBox* GetCredentialsCombo() const { return m_credentials; }
    wxTextCtrl* GetPasswordEdit() const { return m_password; }
    CGuiCheckBox* GetRememberBox() const { return m_remember; }
    CGuiCheckBox* GetAutoLoginBox() const { return m_autoLogin; }
    CCxTextButton* GetLoginButton() const { return m_login; }
    uint16_t GetPort() const { return m_port; }
    // The edition's server choices: the alias list and the plain server edit.
    CComboBox* GetAliasCombo() const { return m_alias; }
    wxTextCtrl* GetServerEdit() const { return m_serverEdit; }
    wxWindow* GetSettingButton() const;
    wxWindow* GetExitButton() const;
    wxWindow* GetCloseButton() const;
    wxWindow* GetMinButton() const;
    wxWindow* GetLabel(int id) const;
    // The loading overlay shown over the window from the login request to
    // its end (null before the first login).
    CDlgLoading* GetLoadingWindow() const { return m_loading; }
    const LoginEditionTraits& GetEdition() const { return m_edition; }

protected:
    bool OnInitDialogImpl();
    void OnTimerTick(uint32_t id) override;
    void DrawBackground(wxDC& dc) override;
    void DrawExtra(wxDC& dc) override;

private:
    void CreateControls();
    // The edition's layout, fonts, pictures and colours (dlg_login_editions.cpp).
    void ApplyEditionLayout();
    void DrawEditionExtra(wxDC& dc);
    void OnSizeEdition(wxSizeEvent& event);
    void ShiftControlBlock(const wxPoint& offset);
    void PlaceCornerButtons();
    void SetupServerChoice();
    wxString ReadServerText() const;
    wxWindow* ServerControl() const;
    void ApplyTexts();
    void EnableInputs(bool enable);
    // The animated overlay while the login and the downloads run.
    void ShowLoading(bool show);
    // Moves the keyboard focus from a disabled field to a button still
    // enabled, so Enter and Esc keep working while the login runs.
    void KeepKeyboard();
    void FailLogin(const wxString& text);
    void ShowMessage(const wxString& text);
    void OnLoginResult(int code);
    void OnLoadStep(int step);
    // Ends the window with OK once the main window waits; false while it does not.
    bool TryHandOver();
    void SaveCredentials();
    void SaveLoginHistory();
    void StartLogin();
    void CancelLogin();
    void EndWith(int code);
    void UnregisterCallback();
    void LogTiming(const char* what, uint32_t since);
    void OnCharHookLogin(wxKeyEvent& event);
    void OnButtonClick(wxCommandEvent& event);
    // A user chosen from the user list.
    void OnUserChosen(wxCommandEvent& event);
    // The caret to the user name, or to the password once a name stands.
    void PlaceCaret();
    void OnCloseWindow(wxCloseEvent& event);
    static void LoginCallback(int code, void* user);
    static void FinishCallback(int32_t failures, intptr_t user);

    CWindowDrag m_drag{false}; // the whole body drags the window, as a caption
    LoginHost m_host;
    std::unique_ptr<LoginPlanFactory> m_planFactory;
    std::unique_ptr<CTaskRunner> m_runner;
    std::unique_ptr<class CImgBase> m_background;
    LoginEditionTraits m_edition;
    std::unique_ptr<class CImgBase> m_panelPicture;   // "login_bk2.png"
    std::unique_ptr<class CImgBase> m_userPicture;    // "login_username.png"
    std::vector<std::unique_ptr<class CImgBase>> m_featurePictures;
    bool m_placing = false; // edition 5 puts the window back in place

    CMRUComboBox* m_user = nullptr;
    CMRUComboBox* m_server = nullptr;
    CMRUComboBox* m_credentials = nullptr;
    CComboBox* m_alias = nullptr;
    wxTextCtrl* m_serverEdit = nullptr;
    wxTextCtrl* m_password = nullptr;
    wxTextCtrl* m_portEdit = nullptr;
    wxTextCtrl* m_focusTarget = nullptr;
    CGuiCheckBox* m_remember = nullptr;
    CGuiCheckBox* m_autoLogin = nullptr;
    CCxTextButton* m_login = nullptr;
    CCxTextButton* m_exit = nullptr;
    CCxButton* m_close = nullptr;
    CCxButton* m_min = nullptr;
    CCxButton* m_setting = nullptr;
    wxStaticText* m_labels[3] = {nullptr, nullptr, nullptr};
    wxStaticText* m_hint = nullptr;
    CDlgLoading* m_loading = nullptr; // child window, made at the first login
    bool m_loadingWanted = false;     // the overlay is to show now

    wxString m_userName;
    wxString m_serverText;
    uint16_t m_port = 6605;
    bool m_loggingIn = false;
    bool m_callbackRegistered = false; // our login callback is the library's
    State m_state = State::Idle;
    bool m_initDone = false;
    uint32_t m_loginTick = 0;
    uint32_t m_loadTick = 0;
    wxString m_lastMessage;
};
