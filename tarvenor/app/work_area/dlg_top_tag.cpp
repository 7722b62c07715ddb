// The top bar of the main window.
#include "tarvenor/app/work_area/dlg_top_tag.h"

#include "base/command_records.h"
#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/inputs/static_scroll.h"
#include "controls/layout/monitors.h"
#include "controls/layout/winpos_file.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/cx_menu_button.h"
#include "controls/skin/colorref.h"
#include "controls/skin/global_font.h"
#include "controls/skin/img_gdiplus.h"
#include "controls/skin/theme_source.h"
#include "controls/window/message_payload.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/mgr_logo.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/system_name.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libdeskbase/settings/logo_download.h"
#include "platform/code_page.h"
#include "platform/ini/atomic_file.h"
#include "tarvenor/fleet/push_data/jt809_reply_tip.h"
#include "tarvenor/fleet/push_data/jt809_request.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/shell/dialogs/dlg_logo_setup.h"
#include "tarvenor/shell/dialogs/dlg_modify_password.h"
#include "tarvenor/app/menus/top_bar_menus.h"
#include "tarvenor/app/work_area/dlg_other_set.h"
#include "tarvenor/shell/plugins/page_plugin_list.h"
#include "tarvenor/shell/menus/dlg_hotkey_set.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/hot_key_mgr.h"
#include "tarvenor/shell/settings/dlg_system_set.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/app/work_area/popup_menu_cancel.h"
#include "tarvenor/app/work_area/top_bar_logo_rules.h"
#include "tarvenor/shell/work_area/work_area_state.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

using namespace top_bar_rules;

// Buttons whose theme pictures are missing keep a size they can be seen and
// clicked at.
const wxSize kModuleFallback(100, 50);
const wxSize kWindowFallback(16, 16);
const wxSize kMenuFallback(48, 20);
constexpr int kVirtualKeyF11 = 122;
constexpr int kTextAskRestart = 69307;
constexpr int kTextEdition = 85000;
constexpr int kPollMs = 30;
// 65536 bytes. It limits the text download alone; the logo picture is fetched with the default
// limits.
constexpr size_t kLogoIniMaxBytes = 64 * 1024;
// The toolkit takes window ids below 0x7FFF: page buttons are windows
// kPageWindowBase + index and commands IDC_PAGE_FIRST + index.
constexpr int kPageWindowBase = 20000;

// Turns a button's window id into its command: page button 20003 becomes IDC_PAGE_FIRST + 3. Ids
// outside the page range come back unchanged, since the fixed buttons are created with their
// command as window id.
int CommandOf(const wxWindow* button)
{
    const int id = button->GetId();
    return id >= kPageWindowBase && id <= kPageWindowBase + (IDC_PAGE_LAST - IDC_PAGE_FIRST)
               ? IDC_PAGE_FIRST + (id - kPageWindowBase)
               : id;
}

wxString BarText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

CUIManager& Ui() { return *CStaticObject<CUIManager>::GetInstance(); }


// The entries of a menu button's menu.
void BuildMenu(int buttonId, CMenuManager& menu, const std::vector<std::wstring>& pageCaptions)
{
    // The current context is copied and gets the page captions added, so the menu builders see the
    // same pages as the bar's buttons.
    top_bar_menus::Context context = top_bar_menus::Current();
    context.pagePluginCaptions = pageCaptions;
    CLayoutMgr& layout = work_area_state::Layout();
    switch (buttonId) {
    case IDC_MENU_SYSTEM: {
        int cursor = 0;
        top_bar_menus::BuildSystemMenu(menu, cursor, context);
        break;
    }
    case IDC_MENU_VIEW:
        top_bar_menus::BuildViewMenu(menu, layout.GetCurLayoutType(), layout.GetCurLayoutSubType(), context);
        break;
    case IDC_MENU_SETTINGS: top_bar_menus::BuildSettingsMenu(menu, context); break;
    case IDC_MENU_HELP: menu.AddItem(57664, CLanguage::GetInstance()->GetString(33020)); break;
    case IDC_MENU_PLATFORM:
        menu.InsertItem(0, 33253, CLanguage::GetInstance()->GetString(32500));
        menu.InsertItem(1, 33254, CLanguage::GetInstance()->GetString(32501));
        menu.InsertItem(2, 33255, CLanguage::GetInstance()->GetString(32502));
        break;
    // An unknown button adds no entries, and DropMenu then shows no menu at all.
    default: break;
    }
}

// Word-wrapped lines of text that fit width; a word wider than the line
// breaks between characters.
std::vector<wxString> WrapLines(wxDC& dc, const wxString& text, int width)
{
    std::vector<wxString> lines;
    wxString line;
    // Index of the last space in the line being built, or npos when there is none to break at.
    size_t lastSpace = wxString::npos;
    for (const wxUniChar ch : text) {
        if (ch == '\n') {
            // A line break in the text ends the line whatever its width; two in a row give an
            // empty line.
            lines.push_back(line), line.clear(), lastSpace = wxString::npos;
            continue;
        }
        line += ch;
        if (ch == ' ')
            lastSpace = line.length() - 1;
        // Measured after each added character. The length test keeps a single character that is
        // wider than the box on its own line instead of pushing an empty one.
        if (dc.GetTextExtent(line).x > width && line.length() > 1) {
            // With room for 7 equally wide characters, "hello world" overflows at "hello wo":
            // "hello" is stored and "wo" goes on as the next line, the space being dropped. A
            // space at index 0 is no place to break, as it would give an empty line.
            if (lastSpace != wxString::npos && lastSpace > 0) {
                lines.push_back(line.Left(lastSpace));
                line = line.Mid(lastSpace + 1);
            } else {
                lines.push_back(line.Left(line.length() - 1));
                line = line.Right(1);
            }
            // The old index belonged to the line before the cut, so it is looked up again in what
            // remains.
            lastSpace = line.Find(' ', true) == wxNOT_FOUND ? wxString::npos : size_t(line.Find(' ', true));
        }
    }
    // Stores the unfinished last line. An empty text therefore gives no lines, and a line break at
    // the very end adds no empty one.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

// ----------------------------------------------------------- the owner

std::vector<TopBarPage> PagePluginButtons()
{
    // Each text into a buffer of 260 characters, as the plug-ins expect.
    constexpr int kBuffer = 260;
    const auto text = [](void (*get)(int, char16_t*, int), int index) {
        char16_t buffer[kBuffer] = {};
        get(index, buffer, kBuffer);
        // Ends the text even when the whole buffer was filled, so at most 259 characters are kept.
        buffer[kBuffer - 1] = 0;
        return wxString(platform::Utf16ToWide(buffer));
    };
    // The order of the plug-in list is kept, because a page's index here also becomes the index of
    // its button and of its command.
    std::vector<TopBarPage> pages;
    for (int i = 0, n = CPagePluginList::GetCount(); i < n; ++i)
        pages.push_back({text(&CPagePluginList::GetButtonNormalImage, i), text(&CPagePluginList::GetButtonOverImage, i),
                         text(&CPagePluginList::GetButtonCaption, i)});
    return pages;
}

std::vector<TopBarPage> ITopBarOwner::GetPagePlugins() { return PagePluginButtons(); }

void ITopBarOwner::Minimize()
{
    if (wxTopLevelWindow* frame = GetFrame())
        frame->Iconize(true);
}

// Without a frame the rectangle is empty; ToggleMaximize passes it on as the current position.
wxRect ITopBarOwner::GetFrameRect()
{
    wxTopLevelWindow* frame = GetFrame();
    return frame ? frame->GetRect() : wxRect();
}

void ITopBarOwner::MoveFrame(const wxRect& rect)
{
    if (wxTopLevelWindow* frame = GetFrame())
        frame->SetSize(rect);
}

// ------------------------------------------------------------ creation

CDlgTopTag::CDlgTopTag(wxWindow* parent, ITopBarOwner& owner)
    : CDlgChildBase(parent, wxID_ANY, wxDefaultPosition, wxSize(900, 68)),
      m_owner(owner),
      m_edition(CurrentEdition())
{
    // Required by the wxAutoBufferedPaintDC in OnPaintBar, and set before the first paint can
    // arrive.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The height depends on the edition, so m_edition has to be initialised before this line. The
    // width is left as it is.
    SetSize(wxSize(GetSize().x, GetBarHeight()));
    // WM_CREATE
    m_pPlatformRequest = std::make_unique<CJT809Request>();
    // The downloader reports to this window with UM_LOGO_DOWNLOAD; the handler in BindMessages
    // finishes the download.
    m_httpDown.SetNotify(GetTargetId(), UM_LOGO_DOWNLOAD);
    const bool showAlarm = work_area_state::Settings().ReadIniInt(INI_ID_DLG_TOP_TAG_SHOW_ALARM) != 0;
    // Without the setting the pointer stays null, and RecalcLayout and OnTimerTick test it before
    // use. As a child window it is destroyed with the bar.
    if (showAlarm)
        m_pScrollText = new CStaticScroll(this, IDC_SCROLL_TEXT);
    // Must come before the images, the texts and the layout, which all use the button pointers
    // without creating anything.
    CreateButtons();

    // OnInitDialog
    m_btnMenuPlatform->Hide();
    // An empty rectangle stands for no restore position so far.
    m_rcRestore = wxRect();
    // Images come before texts: the pictures may change a button's size, and InitButtonTexts
    // compares the Settings button's final size with its caption.
    InitButtonImages();
    InitButtonTexts();
    m_btnMenuHelp->Hide();
    for (int id : {IDC_MENU_SYSTEM, IDC_MENU_VIEW, IDC_MENU_SETTINGS})
        if (MenuButtonHiddenAtStart(id, m_edition))
            GetButton(id)->Hide();
    if (m_edition.Has(18))
        m_btnOther->Hide();
    // F11 sends the full screen command to this window as WM_COMMAND_MSG, so it takes the same way
    // through RunCommand as a button.
    CHotKeyItem item;
    item.Reset(kHotKeyFullScreen);
    item.Init(false, false, false, false, kVirtualKeyF11, GetTargetId(), WM_COMMAND_MSG, kCommandFullScreen, 0);
    item.SetActive(true);
    // An entry left under this id, for example by an earlier bar, is taken out first, so that the
    // key leads to this window.
    CHotKeyMgr::GetInstance()->RemoveItem(kHotKeyFullScreen);
    CHotKeyMgr::GetInstance()->AddItem(item);
    if (showAlarm)
        SetTimer(kTimerAlarmText, 5000);

    BindMessages();
    Bind(wxEVT_BUTTON, &CDlgTopTag::OnButton, this);
    // Bound after the setup, so the size changes above do not run the layout on a half-built bar;
    // the RecalcLayout at the end does it once.
    Bind(wxEVT_SIZE, &CDlgTopTag::OnSizeBar, this);
    Bind(wxEVT_PAINT, &CDlgTopTag::OnPaintBar, this);
    Bind(wxEVT_LEFT_DOWN, &CDlgTopTag::OnLeftDownBar, this);
    Bind(wxEVT_LEFT_DCLICK, &CDlgTopTag::OnDoubleClickBar, this);
    // Swallows the erase event. OnPaintBar covers the whole area itself, and a separate erase
    // before it would flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    m_menuPoll.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PollMenuPointer(); });
    // The request is cleared before DropMenu runs, not after. DropMenu does not return until its
    // menu is closed and may then store a request for the next button, which a later clearing
    // would lose.
    m_dropTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { DropMenu(std::exchange(m_dropRequest, 0)); });
    RecalcLayout();
}

CDlgTopTag::~CDlgTopTag()
{
    // The timers go first, since their handlers use this object and its buttons.
    m_menuPoll.Stop();
    m_dropTimer.Stop();
    m_httpDown.Stop();
    // Removed only while it still points to this window. Another bar may have registered the same
    // id for itself in the meantime, and its key must stay.
    if (const auto item = CHotKeyMgr::GetInstance()->FindItem(kHotKeyFullScreen); item && item->target == GetTargetId())
        CHotKeyMgr::GetInstance()->RemoveItem(kHotKeyFullScreen);
    DetachMessages();
}

void CDlgTopTag::CreateButtons()
{
    // The size set here is what InitButtonImages returns to when a picture is missing. The buttons
    // are children of the bar, which destroys them, so the plain pointers are never deleted here.
    const auto make = [this](int id, wxSize fallback) {
        auto* button = new CCxButton(this, id);
        button->SetSize(fallback);
        return button;
    };
    const auto makeMenu = [this](int id) {
        auto* button = new CCxMenuButton(this, id);
        button->SetSize(kMenuFallback);
        return button;
    };
    m_btnMap = make(IDC_MAP, kModuleFallback);
    m_btnVideo = make(IDC_VIDEO, kModuleFallback);
    m_btnRecord = make(IDC_RECORD, kModuleFallback);
    m_btnTrack = make(IDC_TRACK, kModuleFallback);
    m_btnOther = make(IDC_OTHER, kModuleFallback);
    m_btnRelogin = make(IDC_RELOGIN, kWindowFallback);
    m_btnMinimize = make(IDC_MINIMIZE, kWindowFallback);
    m_btnMaximize = make(IDC_MAXIMIZE, kWindowFallback);
    m_btnExit = make(IDC_EXIT, kWindowFallback);
    m_btnMenuSystem = makeMenu(IDC_MENU_SYSTEM);
    m_btnMenuView = makeMenu(IDC_MENU_VIEW);
    m_btnMenuSettings = makeMenu(IDC_MENU_SETTINGS);
    m_btnMenuHelp = makeMenu(IDC_MENU_HELP);
    m_btnMenuPlatform = makeMenu(IDC_MENU_PLATFORM);
}

// Called from the constructor's initialiser list, so it must not use members of the bar; it reads
// the versions manager alone.
top_bar_rules::Edition CDlgTopTag::CurrentEdition() const
{
    const CVersionsMgr& versions = *CStaticObject<CVersionsMgr>::GetInstance();
    Edition e;
    e.bits = static_cast<unsigned>(versions.GetVersionValue());
    e.subBits = static_cast<unsigned>(versions.GetSubVersionValue());
    return e;
}

// Read anew for each layout and each command instead of being stored, so changed rights take
// effect at the next call.
top_bar_rules::Rights CDlgTopTag::CurrentRights() const
{
    CLayoutMgr& layout = work_area_state::Layout();
    top_bar_rules::Rights r;
    r.mapButton = layout.IsShowMapButton() != 0;
    r.realVideo = layout.IsShowRealVideo() != 0;
    r.track = layout.IsShowTrack() != 0;
    r.playback = layout.IsShowPlayback() != 0;
    r.report = layout.IsShowReport() != 0;
    r.shield504 = work_area_state::PrivilegeShield(504);
    return r;
}

// Stores the text for GetTipText as well as giving it to the tooltip and the label. ToggleMaximize
// calls it again for the same button, which replaces the stored text.
void CDlgTopTag::SetTip(CCxButton* button, const wxString& tip)
{
    m_tipTexts[button->GetId()] = tip;
    m_tips.AddTool(button, tip);
    button->SetLabel(tip);
}

void CDlgTopTag::ApplyCaptionLook(CCxButton* button)
{
    const CaptionLook look = ModuleCaptionLook(m_edition);
    button->m_nTextX = look.x;
    button->m_nTextY = look.y;
    button->m_bBold = look.bold ? 1 : 0;
    // A look gives either an entry of the UI colour table or a fixed colour, chosen separately for
    // the normal and the hover state.
    button->SetTextColor(look.normalIsUi ? Ui().GetUIColorEx(look.normalUi) : look.normal);
    button->SetHoverTextColor(look.hoverIsUi ? Ui().GetUIColorEx(look.hoverUi) : look.hover);
}

void CDlgTopTag::InitButtonImages()
{
    for (CCxButton* button : {m_btnMap, m_btnVideo, m_btnRecord, m_btnTrack, m_btnOther, m_btnRelogin, m_btnMinimize,
                              m_btnMaximize, m_btnExit, m_btnMenuSystem, m_btnMenuView, m_btnMenuSettings,
                              m_btnMenuHelp, m_btnMenuPlatform}) {
        // Remembered before SetImages, which can change the button's size.
        const wxSize fallback = button->GetSize();
        const ButtonLook look = LookOf(button->GetId(), m_edition);
        button->SetImages(SkinImagePath(look.normal), SkinImagePath(look.hover));
        // A width below 4 pixels counts as a missing picture, and the button goes back to a size
        // that can be seen and clicked.
        if (button->GetSize().x < 4)
            button->SetSize(fallback);
    }
    for (CCxButton* button : {m_btnMap, m_btnVideo, m_btnRecord, m_btnTrack, m_btnOther})
        ApplyCaptionLook(button);
    const MenuCaptionLook menuLook = MenuButtonCaptionLook(m_edition);
    for (CCxButton* button : {m_btnMenuSystem, m_btnMenuView, m_btnMenuSettings, m_btnMenuHelp, m_btnMenuPlatform}) {
        // Other editions keep the font the button already has.
        if (menuLook.ownFont)
            button->SetTextFont(0, 12, 500, wxString::FromUTF8("宋体"));
        button->SetTextColor(menuLook.normal);
        button->SetHoverTextColor(menuLook.hover);
    }

    // Page buttons: one per page plug-in, plus the extra one of editions 12 and 18.
    const std::vector<TopBarPage> pages = m_owner.GetPagePlugins();
    // The full number of plug-ins, even when fewer buttons fit the id range. RunCommand hands it
    // to ResolveCommand.
    m_pluginCount = static_cast<int>(pages.size());
    // Three plug-ins plus the extra button make 4. The cap keeps each button within the window ids
    // that CommandOf can turn back into page commands.
    const int count = std::min<int>(m_pluginCount + (HasExtraPageButton(m_edition) ? 1 : 0),
                                    IDC_PAGE_LAST - IDC_PAGE_FIRST + 1);
    for (int i = 0; i < count; ++i) {
        auto* button = new CCxButton(this, kPageWindowBase + i);
        if (i < m_pluginCount) {
            button->SetImages(SkinImagePath(pages[i].normalImage), SkinImagePath(pages[i].overImage));
            button->SetButtonText(pages[i].caption);
        } else {
            // Reached for index m_pluginCount alone, so the extra button always follows the
            // plug-ins' buttons.
            const ButtonLook look = ExtraPageButtonLook(m_edition);
            button->SetImages(SkinImagePath(look.normal), SkinImagePath(look.hover));
            button->SetButtonText(BarText(look.textId));
        }
        if (button->GetSize().x < 4)
            button->SetSize(kModuleFallback);
        ApplyCaptionLook(button);
        // Stays hidden until RecalcLayout finds a place for it in the module row.
        button->Hide();
        m_pageButtons.push_back(button);
    }
}

void CDlgTopTag::InitButtonTexts()
{
    for (CCxButton* button : {m_btnMap, m_btnVideo, m_btnRecord, m_btnTrack, m_btnOther, m_btnMenuSystem,
                              m_btnMenuView, m_btnMenuSettings, m_btnMenuHelp, m_btnMenuPlatform}) {
        const ButtonLook look = LookOf(button->GetId(), m_edition);
        // A fixed text wins over a text id. With neither the caption is emptied, for instance when
        // the picture itself carries the words.
        if (look.fixedText)
            button->SetButtonText(look.fixedText);
        else if (look.textId)
            button->SetButtonText(BarText(look.textId));
        else
            button->SetButtonText(wxString());
    }
    // The four window buttons get their text as a tooltip and label, not as a caption on the
    // picture.
    for (CCxButton* button : {m_btnRelogin, m_btnMinimize, m_btnMaximize, m_btnExit})
        SetTip(button, BarText(LookOf(button->GetId(), m_edition).textId));
    // The Settings button takes its caption's width.
    wxClientDC dc(m_btnMenuSettings);
    dc.SetFont(m_btnMenuSettings->GetFont());
    // Measured with the button's own font, plus 4 pixels. At a width of 48 a caption of 52 widens
    // the button to 56, while one of 40 leaves it alone; it is never made narrower.
    const int textWidth = dc.GetTextExtent(m_btnMenuSettings->GetButtonText()).x + 4;
    if (m_btnMenuSettings->GetSize().x < textWidth)
        m_btnMenuSettings->SetSize(wxSize(textWidth, m_btnMenuSettings->GetSize().y));
}

void CDlgTopTag::BindMessages()
{
    // The hot key arrives here, and so does any other sender that has just a command id and the
    // window's target.
    OnMessage(WM_COMMAND_MSG, [this](WPARAM id, LPARAM, wnd::MessagePayload&) {
        RunCommand(static_cast<int>(id));
        return LRESULT(0);
    });
    OnMessage(WM_MENU_BUTTON_HOVER_MSG, [this](WPARAM id, LPARAM, wnd::MessagePayload&) {
        // Dropped from the main loop once the button's own mouse handling
        // has finished, never inside a yield that holds timers back (the
        // open menu's pointer poll is a timer).
        m_dropRequest = static_cast<int>(id);
        m_dropTimer.StartOnce(1);
        return LRESULT(0);
    });
    OnMessage(UM_LOGO_DOWNLOAD, [this](WPARAM kind, LPARAM value, wnd::MessagePayload&) {
        // Ignores notices that are not the end of a download, and late ones that arrive when none
        // is running.
        if (!m_bDownloading || kind != CHttpDown::kEnd)
            return LRESULT(0);
        // Has to run before the flags are cleared: InstallLogo reads m_bLogoDownload to tell a
        // picture from the text file.
        if (value == CHttpDown::kComplete)
            InstallLogo();
        // Cleared after a failed download too. Otherwise no later download could start and the
        // logo text timer would wait for ever.
        m_bDownloading = 0;
        m_bLogoDownload = 0;
        m_httpDown.Stop();
        return LRESULT(0);
    });
    OnMessage(UM_LOGO_RELOAD, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        LoadLogo();
        return LRESULT(0);
    });
    OnMessage(UM_LOGO_RELEASE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // Drops the picture held in memory; DrawLogoArea treats a null image as no logo and leaves
        // its place to the text.
        m_pLogoImage.reset();
        Refresh();
        return LRESULT(0);
    });
    OnMessage(UM_CHANGE_PASSWORD, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        RunCommand(32910);
        return LRESULT(0);
    });
    OnMessage(UM_SHOW_ABOUT, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        RunCommand(57664);
        return LRESULT(0);
    });
    OnMessage(UM_DEVICE_CONFIG, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        RunCommand(32998);
        return LRESULT(0);
    });
    OnMessage(UM_JT809_REPLY, [](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        ShowJT809ReplyTip(payload);
        return LRESULT(0);
    });
}

// ----------------------------------------------------------- the bar

int CDlgTopTag::GetBarHeight() const { return top_bar_rules::GetBarHeight(m_edition); }

// Looks a button up by its command, not by its window id; the two differ for page buttons. Returns
// null for an unknown id, and the null test allows calls before the buttons exist.
CCxButton* CDlgTopTag::GetButton(int id) const
{
    for (CCxButton* button : {m_btnMap, m_btnVideo, m_btnRecord, m_btnTrack, m_btnOther, m_btnRelogin, m_btnMinimize,
                              m_btnMaximize, m_btnExit, m_btnMenuSystem, m_btnMenuView, m_btnMenuSettings,
                              m_btnMenuHelp, m_btnMenuPlatform})
        if (button && button->GetId() == id)
            return button;
    for (CCxButton* button : m_pageButtons)
        if (CommandOf(button) == id)
            return button;
    return nullptr;
}

wxString CDlgTopTag::GetTipText(int id) const
{
    // An id without a tip gives an empty text, and the lookup adds no entry to the map.
    const auto it = m_tipTexts.find(id);
    return it == m_tipTexts.end() ? wxString() : it->second;
}

void CDlgTopTag::RefreshAfterLogin()
{
    CLayoutMgr& layout = work_area_state::Layout();
    // One granted right is enough to keep the Settings button. This method just hides it and does
    // not bring it back when rights are gained later.
    const bool anySetting = work_area_state::Privilege(661) || layout.IsShowAlarmShield() ||
                            work_area_state::Privilege(663) || work_area_state::Privilege(664);
    if (!anySetting)
        m_btnMenuSettings->Hide();
    LoadLogo();
    if (m_edition.Has(11)) {
        // Edition 11 has fixed captions for these two buttons, and they are put back here after
        // the login.
        m_btnMap->SetButtonText(LookOf(IDC_MAP, m_edition).fixedText);
        m_btnOther->SetButtonText(LookOf(IDC_OTHER, m_edition).fixedText);
    }
    // The remaining menu buttons have to close the gap a hidden Settings button leaves.
    RecalcLayout();
    Refresh();
}

void CDlgTopTag::UpdatePlatformButton()
{
    // Both are needed, a generation 7 server and the setting; if either is missing the button is
    // hidden again.
    const bool show = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7() &&
                      work_area_state::Settings().ReadIniInt(INI_ID_EVENT_MENU) != 0;
    m_btnMenuPlatform->Show(show);
    RecalcLayout();
}

// Takes the four edges, while the member holds position and size: 100, 50, 900, 650 is stored as
// 800 by 600 at 100, 50.
void CDlgTopTag::SetRestoreRect(int left, int top, int right, int bottom)
{
    m_rcRestore = wxRect(left, top, right - left, bottom - top);
}

bool CDlgTopTag::CanDragWindow() const
{
    CConfigPelquinINI& settings = work_area_state::Settings();
    // The rule gets the maximised state, the number of monitors and the two settings, all read at
    // the moment of the question.
    return top_bar_rules::CanDragWindow(m_bMaximized != 0, static_cast<int>(ListMonitors().size()),
                                        settings.ReadIniInt(INI_ID_MULI_SCREEN) != 0,
                                        settings.ReadIniInt(INI_ID_FULL_SCREEN_WND_MOVE) != 0);
}

// Sets the same two table colours on all module and page buttons, in place of those
// ApplyCaptionLook chose for the edition.
void CDlgTopTag::ApplyThemeColours()
{
    for (CCxButton* button : {m_btnMap, m_btnVideo, m_btnRecord, m_btnTrack, m_btnOther})
        button->SetTextColor(Ui().GetUIColorEx(164)), button->SetHoverTextColor(Ui().GetUIColorEx(165));
    for (CCxButton* button : m_pageButtons)
        button->SetTextColor(Ui().GetUIColorEx(164)), button->SetHoverTextColor(Ui().GetUIColorEx(165));
}

void CDlgTopTag::RecalcLayout()
{
    // A size event can come before CreateButtons has run; there is nothing to place then.
    if (!m_btnMap || !m_btnRelogin)
        return;
    const wxRect client = GetClientRect();
    RowInputs in;
    in.edition = m_edition;
    in.rights = CurrentRights();
    in.pageButtons = static_cast<int>(m_pageButtons.size());
    in.direction = ReadTopTagDirection();
    in.margin = ReadTopTagApartFrame();
    in.maximized = m_bMaximized != 0;
    in.client = client;
    // The map button's size serves as the size of each button in the row, and the loop below
    // forces it on the others.
    in.button = m_btnMap->GetSize();
    const RowPlacement row = PlaceModuleRow(in);

    // The order of this list does not matter, since each button finds its place by its command.
    std::vector<CCxButton*> rowButtons = {m_btnMap, m_btnVideo, m_btnTrack, m_btnRecord, m_btnOther};
    rowButtons.insert(rowButtons.end(), m_pageButtons.begin(), m_pageButtons.end());
    for (CCxButton* button : rowButtons) {
        const auto place = std::find_if(row.shown.begin(), row.shown.end(),
                                        [&](const RowPlace& p) { return p.id == CommandOf(button); });
        // A button without a place is hidden, and so is the whole row when the placement says so.
        // The others are shown again, which lets a button come back after its right does.
        if (place == row.shown.end() || row.rowHidden) {
            button->Hide();
            continue;
        }
        button->SetSize(wxRect(place->pos, in.button));
        button->Show();
    }
    const int type = work_area_state::Layout().GetCurLayoutType();
    // A combined layout selects one button, that of the part its type names first: video with map
    // selects video, map with video selects the map.
    m_btnVideo->SetSelected(type == kLayoutVideo || type == kLayoutVideoMap);
    m_btnMap->SetSelected(type == kLayoutMap || type == kLayoutMapVideo);

    const wxSize w = m_btnMinimize->GetSize();
    // The minimise button's size goes in as the common measure, and the relogin button has its
    // own. The rule also learns whether room for the alarm text is needed.
    const WindowButtonPlaces places =
        PlaceWindowButtons(m_edition, client, w, m_btnRelogin->GetSize(), m_pScrollText != nullptr);
    m_btnRelogin->SetSize(places.relogin);
    m_btnMinimize->SetSize(places.minimize);
    m_btnMaximize->SetSize(places.maximize);
    m_btnExit->SetSize(places.exit);
    if (m_pScrollText && places.scrollText)
        m_pScrollText->SetSize(*places.scrollText);

    // Hidden menu buttons are left out, so the visible ones are lined up without gaps.
    std::vector<std::pair<int, wxSize>> menus;
    for (CCxButton* button : {m_btnMenuSystem, m_btnMenuView, m_btnMenuSettings, m_btnMenuHelp, m_btnMenuPlatform})
        if (button->IsShown())
            menus.emplace_back(button->GetId(), button->GetSize());
    // The menu buttons are placed from the new position of the relogin button, so the window
    // buttons' places have to be worked out first.
    for (const RowPlace& place : PlaceMenuButtons(places.relogin, menus))
        GetButton(place.id)->Move(place.pos);

    Refresh();
}

void CDlgTopTag::SwitchLayout(int type, int subType)
{
    CLayoutMgr& layout = work_area_state::Layout();
    // Choosing the layout that is already shown does nothing, so the page is not built up again.
    if (!LayoutChanges(layout.GetCurLayoutType(), layout.GetCurLayoutSubType(), type, subType))
        return;
    // Stored before the owner shows the page, so a RecalcLayout set off by that already reads the
    // new type.
    layout.SetCurLayoutType(type, subType);
    m_owner.ShowPage(type, subType);
    SetActiveButton(type, subType);
}

void CDlgTopTag::SetActiveButton(int type, int subType)
{
    std::vector<CCxButton*> buttons = {m_btnMap, m_btnVideo, m_btnRecord, m_btnTrack, m_btnOther};
    buttons.insert(buttons.end(), m_pageButtons.begin(), m_pageButtons.end());
    // All buttons are cleared first, because the new layout may select several, or none of those
    // selected before.
    for (CCxButton* button : buttons) {
        button->SetSelected(0);
        button->Refresh();
    }
    // A command in the list may have no button on this bar and is then passed over.
    for (int id : CheckedButtons(type, subType, m_edition))
        if (CCxButton* button = GetButton(id))
            button->SetSelected(1);
}

// ------------------------------------------------------------ commands

void CDlgTopTag::OnButton(wxCommandEvent& event)
{
    const auto* button = dynamic_cast<const wxWindow*>(event.GetEventObject());
    if (!button)
        return;
    // A click on a menu button drops its menu, as the pointer's arrival does.
    if (MenuIndexOf(button->GetId()) >= 0) {
        // Goes through the same request and timer as hovering, so the click is finished before the
        // menu's own loop begins.
        m_dropRequest = button->GetId();
        m_dropTimer.StartOnce(1);
        return;
    }
    RunCommand(CommandOf(button));
}

void CDlgTopTag::AskRestart()
{
    // Any answer but OK leaves the client running. The restart flag is set before ConfirmExit, so
    // that it is in place when the exit begins.
    if (ShowMsgTipById(kTextAskRestart, L"", kMsgTipQuestion) != IDOK)
        return;
    m_owner.SetRestartFlag();
    m_owner.ConfirmExit(0);
}

void CDlgTopTag::FillMenu(int buttonId, CMenuManager& menu)
{
    // A builder that was set replaces the standard entries completely.
    if (m_menuBuilder) {
        m_menuBuilder(buttonId, menu);
        return;
    }
    // The captions are fetched from the owner each time a menu is filled and not copied from the
    // buttons.
    std::vector<std::wstring> captions;
    for (const TopBarPage& page : m_owner.GetPagePlugins())
        captions.push_back(page.caption.ToStdWstring());
    BuildMenu(buttonId, menu, captions);
}

void CDlgTopTag::RunCommand(int id)
{
    // The main window's own commands (the event panel) go on to it.
    if (top_bar_menus::PassToMainWindow(this, id))
        return;
    // ResolveCommand decides from the edition, the rights and the plug-in count what an id means;
    // the switch below just carries that out.
    CommandInputs in;
    in.edition = m_edition;
    in.rights = CurrentRights();
    in.pluginCount = m_pluginCount;
    const CommandAction action = ResolveCommand(id, in);
    switch (action.kind) {
    case CommandAction::kNothing: break;
    case CommandAction::kSwitch:
        // The layout is written to the settings only when the action names a value, and even if
        // SwitchLayout then finds nothing to change.
        if (action.writeLayout)
            work_area_state::Settings().WriteIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT, *action.writeLayout);
        SwitchLayout(action.type, action.subType);
        break;
    case CommandAction::kFullScreen: m_owner.ToggleFullScreen(); break;
    case CommandAction::kAbout: m_owner.ShowAboutBox(); break;
    case CommandAction::kLauncher: m_owner.ShowLauncher(); break;
    case CommandAction::kConfirmExit: m_owner.ConfirmExit(1); break;
    case CommandAction::kAskRestart: AskRestart(); break;
    case CommandAction::kChangePassword: {
        const wxString user = CStaticObject<CMgrAppInfo>::GetInstance()->GetLoginUsr();
        CDlgModifyUsrPsw dlg(this, user, work_area_state::UserType());
        // A changed password leads to the same restart as AskRestart, without its question.
        // Cancelling the dialog leaves everything as it was.
        if (RunModal(dlg) == IDOK) {
            m_owner.SetRestartFlag();
            m_owner.ConfirmExit(0);
        }
        break;
    }
    case CommandAction::kMinimize: m_owner.Minimize(); break;
    case CommandAction::kToggleMaximize: ToggleMaximize(); break;
    case CommandAction::kSystemMenuAtCursor: {
        CMenuManager menu;
        FillMenu(IDC_MENU_SYSTEM, menu);
        // A result of 0 means nothing was chosen. Any other id runs through this method again like
        // a button's command.
        if (const int chosen = menu.TrackAtCursor(this))
            RunCommand(chosen);
        break;
    }
    case CommandAction::kLogoSetup: {
        CDlgLogoSetup dlg(this);
        // The dialog gets this window's target before it runs, since it reports its changes to it
        // by message.
        dlg.SetNotifyWindow(GetTargetId());
        RunModal(dlg);
        break;
    }
    case CommandAction::kPlatformRequest:
        // The receiver is set before sending, so the reply finds its way back as UM_JT809_REPLY.
        m_pPlatformRequest->SetNotify(GetTargetId(), UM_JT809_REPLY);
        m_pPlatformRequest->Send(action.value);
        break;
    case CommandAction::kHotKeySettings: {
        CDlgHotkeySet dlg(this);
        RunModal(dlg);
        break;
    }
    case CommandAction::kSystemSettings:
        // Once at a time: the key is held while the popup runs.
        if (CAppUiContext::GetInstance()->EnterOnce(top_bar_menus::kCmdSystemSettings)) {
            RunSystemSettingsPopup(this);
            CAppUiContext::GetInstance()->LeaveOnce(top_bar_menus::kCmdSystemSettings);
        }
        break;
    case CommandAction::kRecordSettings:
        CDlgOtherSet::OpenRecordSettings(GetParent());
        break;
    case CommandAction::kOtherWindow:
        if (m_owner.OpenOtherWindow(id))
            break;
        // An owner without that window.
        m_unbuiltCommands.push_back(id);
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgTopTag command %d: no window of the owner answers it", id);
        break;
    }
}

// ------------------------------------------------- maximise and dragging

void CDlgTopTag::ToggleMaximize()
{
    // Collects the state, lets the rule decide and then applies the result. The rule itself moves
    // nothing, and without a rectangle to move to the frame stays where it is.
    MaximizeInputs in;
    in.maximized = m_bMaximized != 0;
    in.restore = m_rcRestore;
    in.current = m_owner.GetFrameRect();
    const std::vector<MonitorInfo> monitors = ListMonitors();
    for (const MonitorInfo& monitor : monitors) {
        in.monitors.push_back(monitor.geometry);
        // The work area is that of the primary monitor, while the rectangles of all monitors are
        // handed over.
        if (monitor.primary)
            in.workArea = monitor.workArea;
    }
    // If no monitor gave a usable primary work area, the first one in the list stands in.
    if (in.workArea.IsEmpty() && !monitors.empty())
        in.workArea = monitors.front().workArea;
    in.systemFull = wxGetDisplaySize();
    const MaximizeResult result = top_bar_rules::ToggleMaximize(in);
    // Stored before the frame moves: the size event of the move runs RecalcLayout, which reads
    // this flag.
    m_bMaximized = result.maximized ? 1 : 0;
    m_rcRestore = result.restore;
    if (result.moveTo)
        m_owner.MoveFrame(*result.moveTo);
    m_btnMaximize->SetImages(SkinImagePath(result.normal), SkinImagePath(result.hover));
    // The picture changes with the state, so the check for a missing one is needed here again.
    if (m_btnMaximize->GetSize().x < 4)
        m_btnMaximize->SetSize(kWindowFallback);
    SetTip(m_btnMaximize, BarText(result.tipId));
    RecalcLayout();
    Refresh();
}

void CDlgTopTag::OnLeftDownBar(wxMouseEvent& event)
{
    // The base drags the main window only when it may be moved.
    if (CanDragWindow())
        event.Skip();
}

// Does not ask CanDragWindow, so a double click works even where dragging is not allowed.
void CDlgTopTag::OnDoubleClickBar(wxMouseEvent&) { ToggleMaximize(); }

void CDlgTopTag::OnSizeBar(wxSizeEvent& event)
{
    RecalcLayout();
    event.Skip();
}

// ----------------------------------------------------------------- menus

int CDlgTopTag::MenuIndexOf(int buttonId)
{
    // The result is used in two ways: below zero tells OnButton that this is no menu button, and
    // DropMenu stores it in m_nOpenMenu, where -1 means that no menu is open.
    switch (buttonId) {
    case IDC_MENU_SYSTEM: return 0;
    case IDC_MENU_VIEW: return 1;
    case IDC_MENU_SETTINGS: return 2;
    case IDC_MENU_PLATFORM: return 3;
    case IDC_MENU_HELP: return 4;
    default: return -1;
    }
}

void CDlgTopTag::DropMenu(int buttonId)
{
    CCxButton* button = GetButton(buttonId);
    const int index = MenuIndexOf(buttonId);
    // One menu at a time. The button is checked again here because it may have been hidden between
    // the request and the timer.
    if (m_nOpenMenu != -1 || index < 0 || !button || !button->IsShownOnScreen())
        return;
    CMenuManager entries;
    entries.CreatePopup();
    FillMenu(buttonId, entries);
    const auto& items = entries.GetItems();
    // A menu that is empty or holds nothing but separators is not shown.
    if (std::none_of(items.begin(), items.end(), [](const PopupMenuItem& item) { return !item.IsSeparator(); }))
        return;
    // Captions, check marks, separators and submenus; the toolkit's own ids
    // map back to the commands.
    CMenuManager::ToolkitMenu toolkit = CMenuManager::MakeMenu(entries.GetItems());
    wxMenu& menu = *toolkit.menu;
    // All of this must be set before the popup call, which does not return until the menu closes;
    // PollMenuPointer works with these members in the meantime.
    m_nOpenMenu = index;
    m_openMenuButton = buttonId;
    m_pOpenMenu = &menu;
    m_pendingDrop = 0;
    m_menuPoll.Start(kPollMs);
    m_menuOpenedTold = false;
    // The operator who clicks the button whose menu dropped on hover means
    // that menu: the click must not close it.
    const popup_menu_cancel::PressShield shield(&menu, [this, button](const wxPoint& screen) {
        if (!wxRect(button->GetScreenPosition(), button->GetSize()).Contains(screen))
            return false;
        ++m_keptMenuClicks;
        return true;
    });
    // Left- and top-aligned at the button's bottom-left corner.
    const int chosen = GetPopupMenuSelectionFromUser(menu, button->GetPosition() + wxPoint(0, button->GetSize().y));
    // The poll stops and the pointer is cleared as soon as the popup returns, since the menu is
    // destroyed at the end of this method.
    m_menuPoll.Stop();
    m_pOpenMenu = nullptr;
    m_nOpenMenu = -1;
    m_openMenuButton = 0;
    // The menu held the pointer: the buttons saw no leave, and one that
    // still shows hover would not drop its menu when the pointer comes back.
    for (CCxButton* menuButton : {m_btnMenuSystem, m_btnMenuView, m_btnMenuSettings, m_btnMenuHelp, m_btnMenuPlatform})
        if (auto* dropper = dynamic_cast<CCxMenuButton*>(menuButton))
            dropper->ForgetHoverUnlessPointed();
    button->Refresh();
    // Nothing chosen gives 0 and runs nothing. A command is posted instead of called, so it runs
    // after this method has returned and the menu is gone, even when it opens a dialog or closes
    // the client.
    if (const int command = chosen == wxID_NONE ? 0 : toolkit.CommandOf(chosen))
        CallAfter([this, command] { RunCommand(command); });
    // The pointer went on to another menu button: that one drops its menu.
    if (const int next = m_pendingDrop) {
        // Cleared before the next menu, because PollMenuPointer does nothing while a button is
        // noted here. The timer lets this menu be destroyed before the next one drops.
        m_pendingDrop = 0;
        m_dropRequest = next;
        m_dropTimer.StartOnce(1);
    }
}

void CDlgTopTag::PollMenuPointer()
{
    // Once the next button is noted the menu is already being closed, and further ticks must not
    // choose again.
    if (!m_pOpenMenu || m_pendingDrop)
        return;
    // Timers run inside the menu's own loop, posted calls may not.
    if (!m_menuOpenedTold && m_menuOpened) {
        // Set before the call, so the callback is told once for each menu, even if it lets timers
        // run.
        m_menuOpenedTold = true;
        m_menuOpened(m_openMenuButton, m_pOpenMenu);
        // The callback may have closed the menu, and the rest of the tick would then use a null
        // pointer.
        if (!m_pOpenMenu)
            return;
    }
    const wxPoint pointer = wxGetMousePosition();
    // The pointer is in screen coordinates, so the windows have to be compared in those too.
    const auto onScreen = [](wxWindow* w) { return wxRect(w->GetScreenPosition(), w->GetSize()); };
    CCxButton* open = GetButton(m_openMenuButton);
    // Over its own button the menu stays open, and likewise over the menu itself just below.
    if (open && onScreen(open).Contains(pointer))
        return;
    const std::optional<wxRect> menuRect = popup_menu_cancel::MenuScreenRect(m_pOpenMenu);
    if (menuRect && menuRect->Contains(pointer))
        return;
    // Notes the menu button under the pointer, if there is one. DropMenu reads the note after the
    // popup has returned and opens that button's menu.
    for (CCxButton* button : {m_btnMenuSystem, m_btnMenuView, m_btnMenuSettings, m_btnMenuHelp, m_btnMenuPlatform})
        if (button->IsShownOnScreen() && onScreen(button).Contains(pointer))
            m_pendingDrop = button->GetId();
    // Elsewhere the menu stays only while its window is not known yet.
    if (m_pendingDrop || menuRect)
        popup_menu_cancel::CancelMenu(m_pOpenMenu);
}

// ---------------------------------------------------------------- logo

bool CDlgTopTag::IsLogoLoaded() const { return m_pLogoImage && m_pLogoImage->IsLoaded(); }

void CDlgTopTag::LoadLogo()
{
    CMgrLogo& logo = *CStaticObject<CMgrLogo>::GetInstance();
    const std::wstring path = logo.GetLogoFilePath();
    // At level 3 the logo comes from the server, and the picture held so far stays until
    // InstallLogo replaces it. At other levels the file is loaded at once.
    if (logo.GetLevel() == 3) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, L"[logo]%ls", path.c_str());
        m_bUseLogoMgrPlacement = 0;
        StartLogoDownload();
        // The logo text cannot be fetched now, because one downloader serves both; the timer looks
        // every 500 ms whether it is free.
        SetTimer(kTimerLogoText, 500);
    } else {
        m_pLogoImage = std::make_unique<CImgGdiPlus>();
        m_pLogoImage->LoadFromFile(path);
    }
    Refresh();
}

namespace {

// The address's host must be the logged-in server's.
std::string ServerHost() { return platform::WideToUtf8(CStaticObject<CMgrAppInfo>::GetInstance()->GetDirSvrIP(1)); }

} // namespace

void CDlgTopTag::StartLogoDownload()
{
    // A second request during a download is dropped, not queued.
    if (m_bDownloading)
        return;
    CMgrLogo& logo = *CStaticObject<CMgrLogo>::GetInstance();
    const std::string url = platform::WideToUtf8(logo.GetSvrLogoURL());
    const std::string temporary = platform::WideToUtf8(logo.GetTmpLogoFile());
    std::error_code error;
    // A file left by an earlier attempt must go first. If it cannot be removed nothing is started,
    // so InstallLogo cannot mistake old data for the new picture.
    if (std::filesystem::exists(temporary, error) && !std::filesystem::remove(temporary, error))
        return;
    m_httpDown.SetLimits(deskbase::HttpGetLimits{});
    // The flags below are set only after a successful start. A refused one leaves them clear, and
    // the logo text can still be fetched.
    if (!m_httpDown.Start(url, temporary, ServerHost()))
        return;
    ++m_downloadStarts;
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "[logo]strUrl:[%s],strSaveFile:[%s]", url.c_str(),
                      temporary.c_str());
    // Tells InstallLogo that the result is a picture in the temporary file and not the text file.
    m_bLogoDownload = 1;
    m_bDownloading = 1;
}

void CDlgTopTag::StartLogoTextDownload()
{
    CConfigSystemName& name = *CStaticObject<CConfigSystemName>::GetInstance();
    // Gives up without a retry: OnTimerTick has already stopped its timer and calls this only when
    // no download is running.
    if (m_bDownloading || !name.IsUpdateLogoText())
        return;
    // Straight into the operator's logo.ini: the downloader replaces it
    // whole, and only once the whole answer arrived.
    deskbase::HttpGetLimits limits;
    limits.maxBytes = kLogoIniMaxBytes;
    m_httpDown.SetLimits(limits);
    if (m_httpDown.Start(platform::WideToUtf8(name.GetSvrConfigURL()), platform::WideToUtf8(name.GetConfigPath()),
                         ServerHost())) {
        // m_bLogoDownload stays 0 here, so at the end InstallLogo has no picture to move and just
        // repaints the bar with the new text.
        ++m_downloadStarts;
        m_bDownloading = 1;
    }
}

void CDlgTopTag::InstallLogo()
{
    if (m_bLogoDownload) {
        // Kept only as a whole picture, put in place by a whole-file replace
        // (never delete-then-move), so a crash leaves the old logo or the new.
        CMgrLogo& logo = *CStaticObject<CMgrLogo>::GetInstance();
        const std::string temporary = platform::WideToUtf8(logo.GetTmpLogoFile());
        std::string bytes;
        // Read completely and checked to be a picture before anything is touched; otherwise both
        // the old file and the picture on screen stay.
        if (platform::ini::ReadWholeFile(temporary, bytes) == platform::ini::ReadStatus::Ok &&
            deskbase::IsLogoPicture(bytes.data(), bytes.size())) {
            // Let go before its file is replaced, and loaded again from the new file only when the
            // write succeeded.
            m_pLogoImage.reset();
            if (platform::ini::WriteFileAtomically(platform::WideToUtf8(logo.GetSvrLogoFile()), bytes)) {
                m_pLogoImage = std::make_unique<CImgGdiPlus>();
                m_pLogoImage->LoadFromFile(logo.GetSvrLogoFile());
            }
        }
        std::error_code error;
        // Removed whether or not the picture was accepted, so the next download finds no leftover.
        // The error code keeps a failure from throwing.
        std::filesystem::remove(temporary, error);
    }
    Refresh();
}

void CDlgTopTag::OnTimerTick(uint32_t id)
{
    if (id == kTimerLogoText) {
        // The timer goes on while the picture is loading. If that ends after 1.2 s, the tick at
        // 1.5 s starts the text download.
        if (m_bDownloading)
            return;
        // Stopped before the start, so each LoadLogo leads to one attempt at the text.
        KillTimer(kTimerLogoText);
        StartLogoTextDownload();
    } else if (id == kTimerAlarmText && m_pScrollText) {
        CRealVehiData& list = *CStaticObject<CRealVehiData>::GetInstance();
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        wchar_t name[256];
        wchar_t alarm[1024];
        for (int i = 0, n = list.GetRowCount(); i < n; ++i) {
            CRealVehiData::CellRequest cell;
            // Both buffers serve all rows. Emptying them keeps a row without text from repeating
            // the one before.
            name[0] = alarm[0] = 0;
            cell.item = i;
            cell.subItem = CRealVehiData::kColumnName;
            cell.text = name;
            // The limits must match the array sizes above, 256 and 1024 characters.
            cell.textMax = 256;
            list.GetCellText(cell);
            cell.subItem = CRealVehiData::kColumnAlarm;
            cell.text = alarm;
            cell.textMax = 1024;
            list.GetCellText(cell);
            // The texts are copied into strings here, which leaves the buffers free for the next
            // row.
            rows.emplace_back(name, alarm);
        }
        // The whole text is built anew from all rows at each tick, so vehicles that left the list
        // disappear from it.
        m_pScrollText->SetScrollText(top_bar_logo_rules::AlarmScrollText(rows));
    }
}

// -------------------------------------------------------------- painting

void CDlgTopTag::OnPaintBar(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect c = GetClientRect();
    if (m_edition.Has(18)) {
        if (m_edition.Sub0()) {
            // With Sub0 the background is one vertical gradient. Otherwise it is a band of 48
            // pixels with a strip below, whose left 285 pixels are painted over in a lighter blue.
            dc.GradientFillLinear(c, wxColour(50, 50, 50), wxColour(78, 78, 78), wxDOWN);
        } else {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxColour(34, 97, 156)));
            dc.DrawRectangle(0, 0, c.width, 48);
            dc.SetBrush(wxBrush(wxColour(65, 126, 183)));
            dc.DrawRectangle(0, 48, c.width, c.height - 48);
            dc.SetBrush(wxBrush(wxColour(74, 138, 199)));
            dc.DrawRectangle(0, 48, 285, c.height - 48);
        }
        // The edition's own picture and the operator's name.
        dc.SetFont(CGlobalFont::GetInstance()->GetNormalFont());
        dc.SetTextForeground(*wxWHITE);
        if (m_edition.Sub0()) {
            // Loaded at the first paint and kept. The object exists even after a failed load, so a
            // missing file is not tried again at each paint.
            if (!m_pEditionLogo) {
                m_pEditionLogo = std::make_unique<CImgGdiPlus>();
                m_pEditionLogo->LoadFromFile(SkinImagePath("logo.jpg"));
            }
            if (m_pEditionLogo->IsLoaded())
                m_pEditionLogo->Draw(dc, 10, 0);
            const wxString user = CStaticObject<CMgrAppInfo>::GetInstance()->GetLoginUsr();
            // The name ends 150 pixels before the right edge: at a width of 900 the box is 750
            // wide. On a very narrow bar the sizes stop at 0 instead of going negative.
            const wxRect box(c.x, 19, std::max(0, c.width - 150), std::max(0, c.height - 19));
            dc.DrawLabel(user, box, wxALIGN_RIGHT | wxALIGN_TOP);
        } else {
            CImgGdiPlus login;
            if (login.LoadFromFile(SkinImagePath("top_tag_static_login.jpg")))
                login.Draw(dc, 10, 60);
            dc.DrawText(BarText(81001) + "," + wxString(work_area_state::Settings().ReadIniStr(INI_ID_OVX_LONGINNAME)), 33, 67);
            dc.DrawText(BarText(33001), 223, 67);
        }
    } else {
        Ui().DrawDlgTopTag(dc, this);
    }
    // Set for both branches above, because the logo text and the titles are drawn over the
    // finished background.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    DrawLogoArea(dc);
}

void CDlgTopTag::DrawLogoArea(wxDC& dc)
{
    using namespace top_bar_logo_rules;
    // Cleared first, so that the rectangle of an earlier paint does not remain when this one draws
    // no picture.
    m_lastLogoRect.reset();
    const int side = LogoSide(m_edition, m_bUseLogoMgrPlacement != 0,
                              CStaticObject<CMgrLogo>::GetInstance()->GetLogoShowRect(),
                              CStaticObject<CConfigSystemName>::GetInstance()->GetLogoShowRect());
    AreaInputs in;
    in.edition = m_edition;
    in.side = side;
    in.client = GetClientRect();
    // A hidden button is handed over as absent, so its old rectangle is not taken for occupied
    // space.
    const auto visible = [](CCxButton* b) { return b->IsShown() ? std::optional<wxRect>(b->GetRect()) : std::nullopt; };
    in.map = visible(m_btnMap);
    in.video = visible(m_btnVideo);
    in.other = visible(m_btnOther);
    // The screen's top-left corner seen from the bar: with the client area at 100, 50 on the
    // screen this is -100, -50.
    in.screenOrigin = ScreenToClient(wxPoint(0, 0));
    const std::optional<wxRect> area = LogoArea(in);
    if (!area)
        return;
    // Stays empty without a loaded picture, and LogoTextBox then lays the text out without one.
    std::optional<wxRect> logo;
    if (m_pLogoImage && m_pLogoImage->IsLoaded())
        logo = FitLogo(*area, m_pLogoImage->GetWidth(), m_pLogoImage->GetHeight(), side);
    if (logo) {
        m_pLogoImage->DrawToRect(dc, *logo);
        m_lastLogoRect = logo;
    }
    // Edition 3 has its own title below in place of the logo text.
    if (!m_edition.Has(3)) {
        const wxString text = CStaticObject<CConfigSystemName>::GetInstance()->GetLogoText();
        const wxRect box = LogoTextBox(*area, logo, side);
        if (!text.empty() && box.width > 0) {
            // The font has to be chosen before WrapLines and GetCharHeight, which both measure
            // with the one set in the device context.
            dc.SetFont(CGlobalFont::GetInstance()->GetTitleFont());
            dc.SetTextForeground(ToWxColour(Ui().GetUIColorEx(12)));
            const std::vector<wxString> lines = WrapLines(dc, text, box.width);
            const int lineHeight = dc.GetCharHeight();
            // Centres the block as a whole: three lines of 20 pixels are placed as a height of 60.
            const wxRect drawn = CentreTextBox(box, lineHeight * static_cast<int>(lines.size()));
            dc.SetClippingRegion(box);
            for (size_t i = 0; i < lines.size(); ++i) {
                const int y = drawn.y + static_cast<int>(i) * lineHeight;
                if (y + lineHeight > box.y + box.height)
                    break; // a line that is only partly visible is not drawn
                dc.DrawText(lines[i], drawn.x, y);
            }
            // Lifted again because the clipping would also cut off the edition title drawn after
            // this.
            dc.DestroyClippingRegion();
        }
    }
    if (m_edition.Has(3)) {
        const wxString text = BarText(kTextEdition);
        wxRect box = *area;
        // The title reaches to 5 pixels before the relogin button, so it depends on RecalcLayout
        // having placed that button.
        box.SetRight(m_btnRelogin->GetPosition().x - 5);
        box.y += 10;
        // Takes off what the top was moved down, so the bottom edge stays where it was.
        box.height -= 10;
        int height = 30;
        if (!text.empty()) {
            // A box of 200 pixels with 20 characters gives 200 / 20 * 2 = 20, which is used as the
            // height. With 10 characters it gives 40, above 28, and the height stays 30. The
            // division drops its remainder before the doubling.
            const int scaled = box.width / static_cast<int>(text.length()) * 2;
            if (scaled <= 28)
                height = scaled;
        }
        // The lower limit of 1 matters when the box has fewer pixels than the text has characters,
        // as the scaled height is then 0.
        dc.SetFont(CGlobalFont::MakeFont(0, std::max(1, height), 900, "Tahoma"));
        dc.SetTextForeground(wxColour(4, 80, 150));
        dc.DrawLabel(text, box, wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
    } else if (m_edition.Has(18) && !m_edition.Sub0()) {
        // This title is centred over the full width in the top 45 pixels, regardless of the logo
        // area.
        const wxRect c = GetClientRect();
        dc.SetFont(CGlobalFont::MakeFont(0, 40, 600, "Tahoma"));
        dc.SetTextForeground(*wxWHITE);
        dc.DrawLabel(BarText(kTextEdition), wxRect(c.x, c.y, c.width, 45), wxALIGN_CENTER);
    }
}
