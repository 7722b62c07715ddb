#pragma once
// The bar along the top of the main window: module buttons that switch the
// layout, one button per page plug-in, the menu buttons that drop the
// System, View, Settings, Help and platform menus, the window buttons of
// the borderless main window, the logo area and the scrolling alarm text.
#include "controls/dialogs/dlg_child_base.h"
#include "controls/dialogs/tip_smart.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/http_down.h"
#include "tarvenor/app/work_area/top_bar_owner.h"
#include "tarvenor/app/work_area/top_bar_rules.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <wx/timer.h>

class CCxButton;
class CImgGdiPlus;
class CJT809Request;
class CStaticScroll;
class wxMenu;

class CDlgTopTag : public CDlgChildBase {
public:
    enum { kTemplateId = 261 };
    enum : uint32_t {
        WM_COMMAND_MSG = 0x111,       // hot keys post their commands so
        WM_MENU_BUTTON_HOVER_MSG = 0x511,
        UM_LOGO_DOWNLOAD = 0x1406,
        UM_LOGO_RELOAD = 0x1407,
        UM_LOGO_RELEASE = 0x1408,
        UM_CHANGE_PASSWORD = 0x1409,
        UM_SHOW_ABOUT = 0x1410,
        UM_DEVICE_CONFIG = 0x1411,
        UM_JT809_REPLY = 0x1636,
    };
    enum : int { kHotKeyFullScreen = 4098, kCommandFullScreen = 32906 };
    enum : uint32_t { kTimerLogoText = 0, kTimerAlarmText = 1 };

    CDlgTopTag(wxWindow* parent, ITopBarOwner& owner);
    ~CDlgTopTag() override;

    // After login (and after the customisation tool): the Settings menu
    // button by rights, the logo, edition 11's captions, the layout.
    void RefreshAfterLogin();
    void RecalcLayout();
    void SwitchLayout(int type, int subType);
    void SetActiveButton(int type, int subType);
    int GetBarHeight() const;
    void UpdatePlatformButton();
    void SetRestoreRect(int left, int top, int right, int bottom);
    wxRect GetRestoreRect() const { return m_rcRestore; }
    bool IsMaximized() const { return m_bMaximized != 0; }
    bool CanDragWindow() const;
    void ApplyThemeColours();
    void ToggleMaximize();
    // Runs a command as a click or menu entry would.
    void RunCommand(int id);

    // Replaces the menus' entries (the program's menus otherwise).
    using MenuBuilder = std::function<void(int buttonId, CMenuManager& menu)>;
    void SetMenuBuilder(MenuBuilder builder) { m_menuBuilder = std::move(builder); }
    // Called once a menu is open (tests drive the pointer from it).
    void SetMenuOpenedHook(std::function<void(int buttonId, wxMenu* menu)> hook) { m_menuOpened = std::move(hook); }
    int GetOpenMenu() const { return m_nOpenMenu; }
    // Presses and releases on an open menu's own button that kept it open.
    int GetKeptMenuClicks() const { return m_keptMenuClicks; }
    // The index of a menu button's menu (0 System, 1 View, 2 Settings, 3 platform, 4 Help), -1 other.
    static int MenuIndexOf(int buttonId);

    CCxButton* GetButton(int id) const;
    wxString GetTipText(int id) const;
    const std::vector<CCxButton*>& GetPageButtons() const { return m_pageButtons; }
    CStaticScroll* GetScrollText() const { return m_pScrollText; }
    // The logo: level of the last load, whether a picture is held, where it was drawn.
    bool IsLogoLoaded() const;
    std::optional<wxRect> GetLastLogoRect() const { return m_lastLogoRect; }
    bool IsDownloading() const { return m_bDownloading != 0; }
    // Downloads started since the bar was made.
    int GetDownloadStarts() const { return m_downloadStarts; }
    // Lines the bar logged for commands whose windows are not in this program.
    const std::vector<int>& GetUnbuiltCommands() const { return m_unbuiltCommands; }

    void LoadLogo();
    void StartLogoDownload();
    void StartLogoTextDownload();

private:
    void CreateButtons();
    void InitButtonImages();
    void InitButtonTexts();
    void ApplyCaptionLook(CCxButton* button);
    void SetTip(CCxButton* button, const wxString& tip);
    top_bar_rules::Edition CurrentEdition() const;
    top_bar_rules::Rights CurrentRights() const;
    void BindMessages();
    void OnButton(wxCommandEvent& event);
    void OnSizeBar(wxSizeEvent& event);
    void OnPaintBar(wxPaintEvent& event);
    void OnLeftDownBar(wxMouseEvent& event);
    void OnDoubleClickBar(wxMouseEvent& event);
    void OnTimerTick(uint32_t id) override;
    void FillMenu(int buttonId, CMenuManager& menu);
    void DropMenu(int buttonId);
    void PollMenuPointer();
    void DrawLogoArea(wxDC& dc);
    void InstallLogo();
    void AskRestart();

    ITopBarOwner& m_owner;
    top_bar_rules::Edition m_edition;
    CCxButton* m_btnMap = nullptr;
    CCxButton* m_btnVideo = nullptr;
    CCxButton* m_btnRecord = nullptr;
    CCxButton* m_btnTrack = nullptr;
    CCxButton* m_btnOther = nullptr;
    CCxButton* m_btnRelogin = nullptr;
    CCxButton* m_btnMinimize = nullptr;
    CCxButton* m_btnMaximize = nullptr;
    CCxButton* m_btnExit = nullptr;
    CCxButton* m_btnMenuSystem = nullptr;
    CCxButton* m_btnMenuView = nullptr;
    CCxButton* m_btnMenuSettings = nullptr;
    CCxButton* m_btnMenuHelp = nullptr;
    CCxButton* m_btnMenuPlatform = nullptr;
    CStaticScroll* m_pScrollText = nullptr;
    std::vector<CCxButton*> m_pageButtons;
    int m_pluginCount = 0;
    wxRect m_rcRestore;
    int m_bMaximized = 1;
    int m_nOpenMenu = -1;
    int m_openMenuButton = 0;
    int m_pendingDrop = 0;
    bool m_menuOpenedTold = false;
    wxMenu* m_pOpenMenu = nullptr;
    wxTimer m_menuPoll;
    wxTimer m_dropTimer;
    int m_dropRequest = 0;
    int m_keptMenuClicks = 0;
    MenuBuilder m_menuBuilder;
    std::function<void(int, wxMenu*)> m_menuOpened;
    CTipSmart m_tips;
    std::map<int, wxString> m_tipTexts;
    std::unique_ptr<CJT809Request> m_pPlatformRequest;
    std::unique_ptr<CImgGdiPlus> m_pLogoImage;
    std::unique_ptr<CImgGdiPlus> m_pEditionLogo;
    CHttpDown m_httpDown;
    int m_downloadStarts = 0;
    int m_bDownloading = 0;
    int m_bLogoDownload = 0;
    int m_bUseLogoMgrPlacement = 1;
    std::optional<wxRect> m_lastLogoRect;
    std::vector<int> m_unbuiltCommands;
};
