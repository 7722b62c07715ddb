// Colour file rule, UIStyle.ini and color_config.ini under a temporary program folder;
// the default theme in the built program folder holds every picture the windows load.
#include "base/module_path.h"
#include "controls/skin/color_rule.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Each row pins one rule of the parser: missing numbers count as 0, blanks before a number are
// skipped, text that is no number gives 0, a fraction is cut off, and a fourth number is ignored.
// A component keeps just its low byte, so 300 becomes 300 - 256 = 44 and -1 becomes 0xFF.
TEST(SkinColorRule, ParsesValues)
{
    struct Case {
        const char* value;
        // COLORREF holds red in the lowest byte, then green, then blue. "10,20" is therefore 0x0A
        // for red and 0x14 for green, giving 0x00140A, the reverse of the order in the text.
        COLORREF expected;
    } cases[] = {
        {"10,20", 0x00140A},
        {"300,0,0", 44},
        {"1,2,3,4", 0x030201},
        {"12.9,0,0", 12},
        {"", 0},
        {" 133, 181 ,227", 0xE3B585},
        {"255,255,255", 0xFFFFFF},
        {"abc,5,6", 0x060500},
        {"1", 1},
        {"1,0,0", 1},
        {"-1,0,0", 0xFF},
        {",,7", 0x070000},
        {"99999999999,1,1", MakeColorRef(0xFF, 1, 1)},  // saturates like the C library
    };
    // EXPECT_EQ lets the loop go on after a mismatch. The quotes in the message make the empty
    // value visible.
    for (const Case& c : cases)
        EXPECT_EQ(ParseColorValue(c.value), c.expected) << "value \"" << c.value << "\"";
}

TEST(SkinColorRule, DefaultRoundTrips)
{
    // The exact text fixes the order of the components: 0x85 is 133 and comes first, 0xB5 is 181,
    // 0xE3 is 227. The round trip below can't do this, as it would still pass if both functions
    // swapped red and blue.
    EXPECT_EQ(FormatColorValue(0xE3B585), "133,181,227");
    for (COLORREF c : {0x000000u, 0x7F7F7Fu, 0x8B4C0Fu, 0x123456u})
        EXPECT_EQ(ParseColorValue(FormatColorValue(c)), c);
}

// GoogleTest builds a new fixture object for each test, so m_dir is set again before each body
// runs. A test writes its ini files first and then builds a CPathManager on m_dir, because the
// constructor is what picks the folders and colours.
class SkinPathManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // With an empty path m_dir would become "/" and Write would put files at the root of the
        // file system. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_FALSE(m_temp.Path().empty());
        // The closing slash is needed because the tests form the expected paths by plain joining,
        // as in m_dir + "Theme/Default/".
        m_dir = m_temp.Path() + "/";
    }

    // Replaces the whole file if it is already there, so a second call for UIStyle.ini leaves none
    // of the earlier sections. The unnamed stream closes at the end of its statement, so the text
    // is written out before a CPathManager reads it.
    void Write(const std::string& relative, const std::string& text)
    {
        const fs::path path = fs::path(m_dir) / relative;
        // An ofstream does not create folders, and names such as Theme/Blue/color_config.ini need
        // them. Folders that already exist are no error here.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    TempFolder m_temp{"skin_theme"};
    std::string m_dir;
};

TEST_F(SkinPathManagerTest, NoFilesGiveStyleZeroDefaults)
{
    CPathManager paths(m_dir);
    EXPECT_EQ(paths.GetUiStyle(), 0);
    EXPECT_EQ(paths.GetStylePath(), m_dir + "Theme/Default/");
    EXPECT_EQ(paths.GetCommonPath(), m_dir + "Theme/Common/");
    EXPECT_EQ(paths.GetLogoPath(), m_dir + "Theme/Logo/");
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[0], 0xB4B4B4u);
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[1], 0xFFFFFFu);
    EXPECT_EQ(paths.GetTitleTextColor(), 0x3C3C3Cu);
    EXPECT_EQ(paths.GetFlatDesign(), 1);
    EXPECT_EQ(paths.m_dwRGBDlgPopupBase, 0x7F7F7Fu);
    EXPECT_EQ(paths.m_dwRGBDlgPopupBaseBK, 0xFFFFFFu);
    // This getter returns the colour that the key m_dwRGBDlgPopupBaseCtrlBK sets; with no colour
    // file it is white.
    EXPECT_EQ(paths.GetCtrlBkColor(), 0xFFFFFFu);
}

// The built-in defaults depend on the style number: the first title colour and the popup base
// differ from those of style 0, while the second title colour stays white.
TEST_F(SkinPathManagerTest, StyleTwoWithoutColourFileUsesItsDefaults)
{
    // The lines end in CR LF here, so the number has to be read without the carriage return
    // upsetting it.
    Write("UIStyle.ini", "[CONFIG]\r\nUI_STYLE=2\r\n");
    CPathManager paths(m_dir);
    EXPECT_EQ(paths.GetUiStyle(), 2);
    // There is no [STYLE2] section to name a folder, so the path falls back to Default although
    // the style is 2.
    EXPECT_EQ(paths.GetStylePath(), m_dir + "Theme/Default/");
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[0], 0xE3B585u);
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[1], 0xFFFFFFu);
    EXPECT_EQ(paths.m_dwRGBDlgPopupBase, 0x8B4C0Fu);
}

TEST_F(SkinPathManagerTest, StyleFolderAndColoursComeFromTheFiles)
{
    // Two sections name a folder, and only the one matching UI_STYLE may count. Taking the last
    // section or always STYLE0 would give Theme/Other/ and fail.
    Write("UIStyle.ini", "[CONFIG]\nUI_STYLE=1\n[STYLE1]\nFOLDER=Blue\n[STYLE0]\nFOLDER=Other\n");
    // The colour file has to lie in the folder that FOLDER names, and both files must exist before
    // the manager is built.
    Write("Theme/Blue/color_config.ini",
          "[COLOR]\n"
          "m_dwRGBWndPopoTitle[0]=10,20\n"
          "m_nFlatDesign=0\n"
          "m_dwRGBDlgPopupBase=\n"
          "m_dwRGBDlgPopupBaseCtrlBK=1,2,3,4\n");
    CPathManager paths(m_dir);
    EXPECT_EQ(paths.GetStylePath(), m_dir + "Theme/Blue/");
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[0], 0x00140Au);
    EXPECT_EQ(paths.m_dwRGBWndPopoTitle[1], 0xFFFFFFu);  // absent: default
    EXPECT_EQ(paths.GetFlatDesign(), 0);
    EXPECT_EQ(paths.m_dwRGBDlgPopupBase, 0u);  // present but empty: black
    EXPECT_EQ(paths.GetCtrlBkColor(), 0x030201u);

    // The style number is read fresh; the folders stay as built.
    Write("UIStyle.ini", "[CONFIG]\nUI_STYLE=3\n");
    // ReadUiStyle returns the number now in the file without storing it: GetUiStyle still gives 1
    // afterwards. A changed style takes effect in a newly built manager.
    EXPECT_EQ(paths.ReadUiStyle(), 3);
    EXPECT_EQ(paths.GetUiStyle(), 1);
    EXPECT_EQ(paths.GetStylePath(), m_dir + "Theme/Blue/");
}

// The second constructor argument is a folder whose UIStyle.ini, when present, takes the place of
// the one in the program folder. Theme paths are still formed from the first argument.
TEST_F(SkinPathManagerTest, UserCopyOfUIStyleIsReadInThePrograms)
{
    Write("UIStyle.ini", "[CONFIG]\nUI_STYLE=1\n[STYLE1]\nFOLDER=Blue\n[STYLE2]\nFOLDER=Green\n");
    const std::string user = m_dir + "user/";
    // The user folder does not exist at this point, so the program's file with style 1 decides.
    EXPECT_EQ(CPathManager(m_dir, user).GetStylePath(), m_dir + "Theme/Blue/") << "no copy yet";
    // The style saved by the settings: the whole file copied, UI_STYLE changed.
    Write("user/UIStyle.ini", "[CONFIG]\nUI_STYLE=2\n[STYLE1]\nFOLDER=Blue\n[STYLE2]\nFOLDER=Green\n");
    CPathManager paths(m_dir, user);
    EXPECT_EQ(paths.GetUiStyle(), 2);
    // The program's file still says 1, so a result of 2 shows that the fresh read also goes to the
    // user's copy.
    EXPECT_EQ(paths.ReadUiStyle(), 2);
    EXPECT_EQ(paths.GetStylePath(), m_dir + "Theme/Green/") << "themes stay in the program folder";
}

// The flag may be written in the three-number form of a colour. Read as a colour, "1,0,0" also
// packs to 1, since red is the lowest byte.
TEST_F(SkinPathManagerTest, FlatDesignOfOneFollowedByZeros)
{
    Write("Theme/Default/color_config.ini", "[COLOR]\nm_nFlatDesign=1,0,0\n");
    EXPECT_EQ(CPathManager(m_dir).GetFlatDesign(), 1);
}

TEST_F(SkinPathManagerTest, UnsafeFolderNamesFallBackToDefault)
{
    // FOLDER becomes one part of a path below Theme/, so a parent step, either kind of slash or an
    // empty name is turned down and Default is used.
    for (const char* name : {"../../etc", "a/b", "..", "a\\b", ""}) {
        // The std::string around the first literal is needed because two char pointers can't be
        // added. Each pass overwrites the file, and the next line builds a new manager to read it.
        Write("UIStyle.ini", std::string("[CONFIG]\nUI_STYLE=0\n[STYLE0]\nFOLDER=") + name + "\n");
        EXPECT_EQ(CPathManager(m_dir).GetStylePath(), m_dir + "Theme/Default/") << name;
    }
}

TEST(SkinPathManager, SingletonLivesBesideTheExecutable)
{
    const std::string folder = GetSkinImageFolder();
    // This must be fatal, because calling back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(folder, CPathManager::GetInstance()->GetStylePath());
    // rfind with start position 0 can match only at index 0, so this is a "starts with" check. The
    // name of the style folder after Theme/ is left open.
    EXPECT_EQ(folder.rfind(CPathManager::GetInstance()->GetProgramDir() + "Theme/", 0), 0u);
    EXPECT_EQ(SkinImagePath("btn_bk.jpg"), wxString::FromUTF8(folder + "btn_bk.jpg"));
}

namespace {

// The pictures the windows load from the style folder, by window. A missing
// one is logged at every start and leaves its button or ground without a
// picture (cut captions over plain faces).
struct Window {
    // Used only in failure messages, to tell which window lacks its picture.
    const char* name;
    std::vector<std::string> pictures;
};

// Keeps the order of the endings: "ptz_btn_up" with "_normal.jpg" and "_over.jpg" gives
// ptz_btn_up_normal.jpg, then ptz_btn_up_over.jpg. No endings give an empty list.
std::vector<std::string> Prefixed(const std::string& base, const std::vector<std::string>& endings)
{
    std::vector<std::string> names;
    for (const std::string& ending : endings)
        names.push_back(base + ending);
    return names;
}

// Joins hand-written lists with two groups built from name parts. The list is not drawn from the
// windows' code, so a picture that a window starts or stops loading has to be changed here too.
std::vector<Window> ThemePictures()
{
    // Keep the spelling exact, capitals included: "Track_control_del.jpg" and
    // "track_control_play.jpg" differ in their first letter, which matters on file systems that
    // tell case apart.
    std::vector<Window> windows = {
        {"popup dialogs and buttons",
         {"btn_bk.jpg", "btn_bk_over.jpg", "btn_bk_unenable.jpg", "btn_long_bk.jpg", "btn_long_bk_over.jpg",
          "btn_long_bk_unenable.jpg", "dlg_btn_exit.jpg", "dlg_btn_exit_over.jpg", "msg_tip.png", "loading.gif"}},
        {"login and start",
         {"dlg_login_btn_sz.jpg", "dlg_login_btn_sz_over.jpg", "login_btn_min.jpg", "login_btn_min_over.jpg",
          "login_btn_close.jpg", "login_btn_close_over.jpg", "start.jpg", "login_bg.png", "login_bk2.png",
          "login_username.png", "login_btn.jpg", "login_btn_over.jpg", "dlg_login_btn_dl.jpg",
          "dlg_login_btn_dl_over.jpg", "dlg_login_btn_dl_unenable.jpg", "dl_buttom_on.jpg", "dl_buttom_click.jpg",
          "config_btn.jpg", "config_btn_over.jpg", "login_video.png", "login_speak.png", "login_GPS.png",
          "login_SYS.png", "login_alarm.png", "login_drive.png", "login_device.png", "login_report.png",
          "about_logo.png"}},
        {"top bar",
         {"top_tag_btn_map.jpg", "top_tag_btn_map_over.jpg", "top_tag_btn_video.jpg", "top_tag_btn_video_over.jpg",
          "top_tag_btn_record.jpg", "top_tag_btn_record_over.jpg", "top_tag_btn_track_back.jpg",
          "top_tag_btn_track_back_over.jpg", "top_tag_btn_other.jpg", "top_tag_btn_other_over.jpg",
          "top_tag_btn_other-1.jpg", "top_tag_btn_other_over-1.jpg", "top_tag_btn_system.jpg",
          "top_tag_btn_system_over.jpg", "top_tag_btn_bus_mgr.jpg", "top_tag_btn_bus_mgr_over.jpg",
          "top_tag_btn_menu.jpg", "top_tag_btn_menu_over.jpg", "top_tag_btn_min.jpg", "top_tag_btn_min_over.jpg",
          "top_tag_btn_exit.jpg", "top_tag_btn_exit_over.jpg", "top_tag_btn_reboot.jpg",
          "top_tag_btn_reboot_over.jpg", "top_tag_btn_reposition_max.jpg", "top_tag_btn_reposition_max_over.jpg",
          "top_tag_btn_reposition_normal.jpg", "top_tag_btn_reposition_normal_over.jpg", "top_tag_quib_btn_exit.jpg",
          "top_tag_quib_btn_exit_over.jpg", "top_tag_static_login.jpg", "logo.jpg"}},
        {"bottom bar and side toggles",
         {"btn_hide_down_normal.jpg", "btn_hide_down_over.jpg", "btn_hide_right_normal.jpg",
          "btn_hide_right_over.jpg", "btn_show_down_normal.jpg", "btn_show_down_over.jpg",
          "btn_show_right_normal.jpg", "btn_show_right_over.jpg"}},
        {"launcher",
         {"dlg_other_btn_alarm.jpg", "dlg_other_btn_alarm_over.jpg", "dlg_other_btn_dis_alarm.jpg",
          "dlg_other_btn_dis_alarm_over.jpg", "dlg_other_btn_sys.jpg", "dlg_other_btn_sys_over.jpg",
          "dlg_other_btn_record.jpg", "dlg_other_btn_record_over.jpg", "dlg_other_btn_web_client.jpg",
          "dlg_other_btn_web_client_over.jpg"}},
        {"camera pane and its pages",
         {"pan_cam_bg.png", "page_left_center1-5.jpg", "page_left_top1-2.jpg", "uinbut_system_normal.jpg",
          "uinbut_system_over.jpg", "tab4_on.jpg", "tab4_click.jpg", "cam_ptz_btn.jpg", "cam_ptz_btn_over.jpg",
          "quib_btn_bk.jpg", "quib_btn_bk_over.jpg", "quib_btn_bk_unenable.jpg", "pane_voip.png", "color_bri.png",
          "color_con.png", "color_sat.png", "color_hue.png", "color_exp.png"}},
        {"PTZ pad",
         {"ptz.jpg", "ptz_bg.jpg", "ptz_btn_cruise_normal.jpg", "ptz_btn_cruise_over.jpg",
          "ptz_btn_light_normal.jpg", "ptz_btn_light_over.jpg", "ptz_btn_wiper_normal.jpg",
          "ptz_btn_wiper_over.jpg", "ptz_btn_preset_point.jpg", "ptz_btn_preset_point_over.jpg",
          "ptz_slider_speed_bg.jpg", "ptz_slider_speed_channel.jpg", "ptz_slider_speed_thumb_normal.jpg",
          "ptz_slider_speed_thumb_over.jpg"}},
        {"video page toolbar",
         {"dlg_pane_view_bg.jpg", "dlg_pane_capture.jpg", "dlg_pane_capture_light.jpg",
          "dlg_pane_view_capture_over.jpg", "dlg_pane_view_sound_close.jpg", "dlg_pane_view_sound_close_light.jpg",
          "dlg_pane_view_sound_close_over.jpg", "dlg_pane_view_sound_open_light.jpg",
          "dlg_pane_view_sound_open_over.jpg", "dlg_pane_full_screen.jpg", "dlg_pane_full_screen_light.jpg",
          "dlg_pane_full_screen_over.jpg", "dlg_pane_exit_full_screen.jpg", "dlg_pane_exit_full_screen_over.jpg"}},
        {"record page and player",
         {"page_left_top1-4.jpg", "playback_tab.jpg", "playback_tab_over.jpg", "playback_tab_config.jpg",
          "playback_tab_config_over.jpg", "playback_play.jpg", "playback_play_over.jpg", "playback_pause.jpg",
          "playback_pause_over.jpg", "playback_stop.jpg", "playback_stop_over.jpg", "playback_i_fram.jpg",
          "playback_i_fram_over.jpg", "playback_i_fram_small.jpg", "playback_i_fram_over_small.jpg",
          "playback_cap.jpg", "playback_cap_over.jpg", "playback_cap_small.jpg", "playback_cap_over_small.jpg",
          "playback_sound_open.jpg", "playback_sound_open_over.jpg", "playback_sound_close.jpg",
          "playback_sound_close_over.jpg", "135.bmp", "345.bmp", "346.bmp", "451.bmp"}},
        {"track page",
         {"track_control_play.jpg", "track_control_play_over.jpg", "track_control_pause.jpg",
          "track_control_pause_over.jpg", "track_control_stop.jpg", "track_control_stop_over.jpg",
          "Track_control_del.jpg", "Track_control_del_over.jpg", "Track_control_export.jpg",
          "Track_control_export_over.jpg", "Track_control_save.jpg", "Track_control_save_over.jpg",
          "track_control_static_logo.png"}},
        {"map band, search and pickers",
         {"btn_quib_track_res_normal.jpg", "btn_quib_track_res_over.jpg", "uinbut_terminal_monitor_normal.jpg",
          "uinbut_terminal_monitor_over.jpg", "search.png"}},
    };
    // The PTZ directions and lens rows, each normal and under the mouse.
    Window ptz{"PTZ pad buttons", {}};
    // Fourteen buttons with two forms each give 28 names.
    for (const char* button : {"up", "down", "left", "right", "left_up", "right_up", "left_down", "right_down",
                               "focus_add", "focus_minus", "light_add", "light_minus", "zoom_add", "zoom_minus"})
        for (const std::string& name : Prefixed(std::string("ptz_btn_") + button, {"_normal.jpg", "_over.jpg"}))
            ptz.pictures.push_back(name);
    // push_back stores a copy, so the list has to be complete before this line.
    windows.push_back(ptz);
    // The video toolbar's split buttons and its other buttons in three forms.
    Window toolbar{"video page toolbar buttons", {}};
    // The form stands before the number here, as in dlg_pane_view_light_4.jpg; ten splits in three
    // forms give 30 names.
    for (const char* split : {"1", "2", "4", "6", "8", "9", "16", "36", "64", "100"})
        for (const char* form : {"dlg_pane_view_", "dlg_pane_view_light_", "dlg_pane_view_over_"})
            toolbar.pictures.push_back(std::string(form) + split + ".jpg");
    // For these the form is an ending instead, as in dlg_pane_flip_over.jpg, so Prefixed can build
    // them; another 30 names.
    for (const char* base : {"dlg_pane_Amplification", "dlg_pane_Shrink", "dlg_pane_flip", "dlg_pane_view_page_up",
                             "dlg_pane_view_page_down", "dlg_pane_view_size", "dlg_pane_view_mode",
                             "dlg_pane_view_start", "dlg_pane_view_stop", "dlg_pane_view_drop"})
        for (const std::string& name : Prefixed(base, {".jpg", "_light.jpg", "_over.jpg"}))
            toolbar.pictures.push_back(name);
    windows.push_back(toolbar);
    return windows;
}

TEST(SkinDefaultTheme, EveryPictureTheWindowsLoadIsInTheProgramFolderAndDecodes)
{
    // Starts wxWidgets for this scope and shuts it down at the end. It comes before the image
    // handlers, which are registered with the running library.
    wxInitializer toolkit;
    // Silences wxWidgets' own log messages while it lives, so a picture that fails to load is
    // reported once, by the test.
    wxLogNull quiet;
    // Without this only the BMP handler is registered, and the JPEG, PNG and GIF files would fail
    // to load.
    wxInitAllImageHandlers();
    // Joined with no separator added, so GetModuleDir must end in a slash. The path goes to
    // Default directly and doesn't depend on a UI_STYLE setting.
    const std::string style = GetModuleDir() + "../bin/Theme/Default/";
    // Stops here with one failure naming the folder, instead of one for each picture.
    ASSERT_TRUE(std::filesystem::is_directory(style)) << style;
    for (const Window& window : ThemePictures()) {
        for (const std::string& name : window.pictures) {
            const std::string path = style + name;
            if (!std::filesystem::is_regular_file(path)) {
                // Records the failure without ending the test, so a single run lists all the
                // missing pictures.
                ADD_FAILURE() << window.name << ": " << name << " is missing";
                // Skips the decoding, which would report the same picture a second time.
                continue;
            }
            wxImage picture;
            // LoadFile is given no type, so it goes by the file's content and not its ending. The
            // && keeps GetWidth from being called on an image that did not load.
            EXPECT_TRUE(picture.LoadFile(wxString::FromUTF8(path)) && picture.GetWidth() > 0)
                << window.name << ": " << name << " does not decode";
        }
    }
}

} // namespace
