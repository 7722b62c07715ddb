// The top bar's menus as entry models.
#include "tarvenor/app/menus/top_bar_menus.h"

#include "base/module_path.h"
#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/hot_key_mgr.h"
#include "tarvenor/shell/work_area/work_area_state.h"
#include "tarvenor/video/decoder_card/decoder_card_exports.h"

#include <wx/event.h>
#include <wx/window.h>

#include <filesystem>
#include <system_error>

namespace top_bar_menus {

namespace {

// Room the page plug-ins' captions have (with the terminating zero).
constexpr size_t kPluginCaptionRoom = 260;

// This lookup and KeyText below turn to a singleton only when the context carries no function, so
// a caller that fills both text and hotKeyText can build the menus without the language table or
// the hot-key manager.
std::wstring Text(const Context& context, int id)
{
    return context.text ? context.text(id) : CLanguage::GetInstance()->GetString(id);
}

std::wstring KeyText(const Context& context, int hotKey)
{
    return context.hotKeyText ? context.hotKeyText(hotKey) : CHotKeyMgr::GetInstance()->GetKeyTextById(hotKey);
}

// caption, then a tab and the key text when the hot key has one.
std::wstring WithHotKey(const Context& context, std::wstring caption, int hotKey)
{
    const std::wstring key = KeyText(context, hotKey);
    return key.empty() ? caption : caption + L"\t" + key;
}

// cursor is a reference that moves on with each insertion, so entries come out in the order of the
// calls. The text id is stored beside the finished caption.
void Entry(CMenuManager& menu, int& cursor, int command, const Context& context, int textId)
{
    menu.InsertAt(cursor, {command, Text(context, textId), false, textId});
}

void HotKeyEntry(CMenuManager& menu, int& cursor, int command, const Context& context, int textId, int hotKey,
                 bool checked)
{
    menu.InsertAt(cursor, {command, WithHotKey(context, Text(context, textId), hotKey), checked, textId});
}

// The provincial platform entries: a V7 server following the provincial
// standard at server level 6 or above.
bool ProvincialPlatform(const Context& context)
{
    return context.serverV7 && context.chuanStandard && context.serverLevel >= 6;
}

// Picks one of four sets, and the first test that matches wins: the map alone, the video alone,
// four entries with a text of their own each, or four with two joined captions. A layout type
// outside 0 to 3, such as 4 for the track page, leaves all of them unchecked.
void LayoutEntries(CMenuManager& menu, int& cursor, int t, const Context& context)
{
    if (!context.showMapButton) {
        // A command's hot key depends on the set it appears in: the map layout shows key 4101 when
        // it stands alone but 4102 among four, and the video layout 4103 alone but 4100 among
        // four. A change to one call therefore does not carry over to the others.
        HotKeyEntry(menu, cursor, kCmdLayoutMap, context, 10007, 4101, t == 0);
        return;
    }
    if (context.Edition(11) || !context.showRealVideo) {
        HotKeyEntry(menu, cursor, kCmdLayoutVideo, context, 10006, 4103, t == 1);
        return;
    }
    if (context.showRealMap) {
        HotKeyEntry(menu, cursor, kCmdLayoutVideo, context, 10006, 4100, t == 1);
        HotKeyEntry(menu, cursor, kCmdLayoutMap, context, 10007, 4102, t == 0);
        HotKeyEntry(menu, cursor, kCmdLayoutVideoMap, context, 10023, 4103, t == 3);
        HotKeyEntry(menu, cursor, kCmdLayoutMapVideo, context, 10008, 4101, t == 2);
        return;
    }
    // The two split layouts have no text of their own in this set. Their captions join these two
    // texts in the order of the command, video/map for type 3 and map/video for type 2, and so
    // they pass no text id.
    const std::wstring video = Text(context, 10016);
    const std::wstring map = Text(context, 10007);
    HotKeyEntry(menu, cursor, kCmdLayoutVideo, context, 10016, 4100, t == 1);
    HotKeyEntry(menu, cursor, kCmdLayoutMap, context, 10007, 4102, t == 0);
    menu.InsertAt(cursor, {kCmdLayoutVideoMap, WithHotKey(context, video + L"/" + map, 4103), t == 3});
    menu.InsertAt(cursor, {kCmdLayoutMapVideo, WithHotKey(context, map + L"/" + video, 4101), t == 2});
}

} // namespace

// The values are copied once, so a switch or setting that changes later reaches a menu only when
// it is built again from a new context.
Context Current()
{
    CLayoutMgr& layout = work_area_state::Layout();
    CConfigPelquinINI& settings = work_area_state::Settings();
    Context context;
    // Only the numbers listed in these loops are asked for, so Edition(n) or Privilege(n) answers
    // false for any other n, whatever the program holds. A menu that starts testing a new number
    // needs it added here as well; the same goes for shield 505.
    for (int edition : {3, 11, 18, 19})
        if (work_area_state::Edition(edition))
            context.editions.insert(edition);
    for (int privilege : {631, 641, 661, 663, 664})
        if (work_area_state::Privilege(privilege))
            context.privileges.insert(privilege);
    if (work_area_state::PrivilegeShield(505))
        context.privilegeShields.insert(505);
    context.showMapButton = layout.IsShowMapButton() != 0;
    context.showRealVideo = layout.IsShowRealVideo() != 0;
    context.showRealMap = layout.IsShowRealMap() != 0;
    context.showTrack = layout.IsShowTrack() != 0;
    context.showReport = layout.IsShowReport() != 0;
    context.showAlarmShield = layout.IsShowAlarmShield() != 0;
    context.showTalkback = layout.IsShowTalkback() != 0;
    context.showTrackInfo = layout.IsShowTrackInfo() != 0;
    context.currentLayoutType = layout.GetCurLayoutType();
    context.showRealRun = settings.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_REAL_RUN) != 0;
    context.oilSetupMenu = settings.ReadIniInt(INI_ID_SHOW_OIL_SETUP_MENU) != 0;
    context.eventMenu = settings.ReadIniInt(INI_ID_EVENT_MENU) != 0;
    context.chuanStandard = settings.ReadIniInt(INI_ID_CHUAN_STANDARD) != 0;
    context.ioAlarmEnable = settings.ReadIniInt(INI_ID_JUXAIO_ENABLE) != 0;
    context.serverV7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    context.serverLevel = work_area_state::ServerLevel();
    // With the error argument, exists() reports a file-system failure by returning false instead
    // of throwing, so the entry is then left out. The directory is tested first because an empty
    // one would leave just the module's name to look for.
    std::error_code error;
    context.decoderCardLibrary =
        !GetModuleDir().empty() && std::filesystem::exists(GetModuleDir() + kDecoderCardModule, error);
    // The alarm-centre entry only while its partner library is loaded.
    const CPluginAlarmFandolo* centre = CPluginAlarmFandolo::Current();
    // Without a centre object both flags are false. The settings menu reads the login flag only
    // when the library is loaded.
    context.alarmCentreLoaded = centre && centre->IsLoaded();
    context.alarmCentreLoggedIn = centre && centre->IsLinkUp() != 0;
    return context;
}

// Works at the caller's cursor, so these entries can follow others already in the menu, while the
// View and Settings builders start at position 0 themselves.
void BuildSystemMenu(CMenuManager& menu, int& cursor, const Context& context)
{
    if (!context.Edition(3))
        Entry(menu, cursor, kCmdChangePassword, context, 33042);
    menu.InsertSeparatorAt(cursor);
    Entry(menu, cursor, kCmdAbout, context, 33020);
    menu.InsertSeparatorAt(cursor);
    if (context.Edition(18))
        Entry(menu, cursor, kCmdLogOut, context, 81002);
    else
        Entry(menu, cursor, kCmdExit, context, 33002);
}

// Builds from top to bottom: layouts, pages, event panel, full screen. layoutType decides the
// check marks of the layouts and pages; layoutSubType matters only for type 7, where it tells the
// page plug-ins apart.
void BuildViewMenu(CMenuManager& menu, int layoutType, int layoutSubType, const Context& context)
{
    int cursor = 0;
    const int t = layoutType;
    LayoutEntries(menu, cursor, t, context);

    // True until the page block has its separator. The first of the three page steps that runs
    // inserts it and clears the flag: with the track page hidden, the playback entry brings it;
    // with both present, only the track entry does.
    bool separatorPending = true;
    if (context.Privilege(631) && context.showTrack) {
        menu.InsertSeparatorAt(cursor);
        separatorPending = false;
        HotKeyEntry(menu, cursor, kCmdTrackPage, context, 10024, kHotKeyTrackPage, t == 4);
    }
    if (context.Privilege(641)) {
        if (separatorPending)
            menu.InsertSeparatorAt(cursor);
        separatorPending = false;
        HotKeyEntry(menu, cursor, kCmdPlaybackPage, context, 69311, kHotKeyPlaybackPage, t == 5);
    }
    if (context.showReport) {
        if (separatorPending)
            menu.InsertSeparatorAt(cursor);
        for (size_t i = 0; i < context.pagePluginCaptions.size(); ++i) {
            const int index = static_cast<int>(i);
            // Keeps at most 259 characters. The cut comes before the key text is appended, so a
            // long caption cannot push its key text out.
            std::wstring caption = context.pagePluginCaptions[i].substr(0, kPluginCaptionRoom - 1);
            // Indexes 0 to 10 get keys 4106 to 4116; from index 11 on the caption stands alone.
            if (index < kPagePluginsWithHotKey)
                caption = WithHotKey(context, std::move(caption), kHotKeyFirstPagePlugin + index);
            // The index ties command, key and check mark together: plug-in 2 has command 40002 and
            // key 4108, and is checked for layout type 7 with sub-type 2. The captions must
            // therefore stay in plug-in order.
            menu.InsertAt(cursor, {kCmdFirstPagePlugin + index, std::move(caption), t == 7 && layoutSubType == index});
        }
    }
    menu.InsertSeparatorAt(cursor);

    // This step goes by the context's layout type, not by the layoutType argument. Types 0 to 4
    // get the event-panel entry, so playback (5) and the plug-in pages (7) have none. On the track
    // page (4) the check mark follows showTrackInfo, on the others showRealRun.
    const int current = context.currentLayoutType;
    if (current >= 0 && current <= 4) {
        const bool checked = current == 4 ? context.showTrackInfo : context.showRealRun;
        menu.InsertAt(cursor, {kCmdEventPanel, Text(context, 10011), checked, 10011});
        menu.InsertSeparatorAt(cursor);
    }
    HotKeyEntry(menu, cursor, kCmdFullScreen, context, 33027, kHotKeyFullScreen, false);
}

void BuildSettingsMenu(CMenuManager& menu, const Context& context)
{
    int cursor = 0;
    if (context.Privilege(663))
        Entry(menu, cursor, kCmdSystemSettings, context, 33032);
    if (context.Privilege(664)) {
        menu.InsertSeparatorAt(cursor);
        Entry(menu, cursor, kCmdRecordSettings, context, 33035);
    }
    // Edition 3 ends here: it gets at most the system and record settings, whatever the remaining
    // switches say.
    if (context.Edition(3))
        return;

    // Puts the separator in together with its entry, so an entry whose condition fails leaves no
    // separator behind. The capture is by reference, so each call moves this function's cursor.
    const auto entry = [&](int command, int textId) {
        menu.InsertSeparatorAt(cursor);
        Entry(menu, cursor, command, context, textId);
    };
    if (context.Privilege(661))
        entry(kCmdAlarmConfig, 33018);
    if (context.showAlarmShield)
        entry(kCmdAlarmShield, 69000);
    // A privilege shield works the opposite way to a privilege: when 505 is set, the entry is
    // hidden.
    if (!context.PrivilegeShield(505) && !context.Edition(19) && context.oilSetupMenu)
        entry(kCmdOilResistance, 27086);
    if (context.Edition(11))
        entry(kCmdFenceAlarm, 70217);
    if (context.serverV7)
        entry(kCmdMediaList, 69004);
    if (context.decoderCardLibrary)
        entry(kCmdDecoderCard, 33123);
    if (context.showTalkback)
        entry(kCmdTalkbackRequest, 39654);
    // Called without a condition because the helper tests the context itself and inserts nothing,
    // not even a separator, when its test fails.
    AddCheckPostToneItem(menu, cursor, context);
    if (context.alarmCentreLoaded) {
        menu.InsertSeparatorAt(cursor);
        // The login state is part of the caption, as text 30100 followed by 30102 or 30103 in
        // brackets, so it shows the state at the time the context was read.
        const std::wstring state = Text(context, context.alarmCentreLoggedIn ? 30102 : 30103);
        menu.InsertAt(cursor, {kCmdAlarmCentre, Text(context, 30100) + L"(" + state + L")", false, 30100});
    }
    // The test is needed here for the reminder entry. The two helpers repeat it, since they are
    // declared in the header and can be called on their own.
    if (ProvincialPlatform(context)) {
        entry(kCmdBasicDataReminder, 67100);
        AddPlatformLinkItem(menu, cursor, context);
        AddPlatformAlarmQueryItem(menu, cursor, context);
    }
    if (context.ioAlarmEnable) {
        menu.InsertSeparatorAt(cursor);
        menu.InsertAt(cursor, {kCmdIoAlarmTime, L"IO报警状态时间配置"});
    }
    entry(kCmdLogoSettings, 80009);
    entry(kCmdHotKeySettings, 84603);
}

void AddCheckPostToneItem(CMenuManager& menu, int& cursor, const Context& context)
{
    if (!context.serverV7 || !context.eventMenu)
        return;
    menu.InsertSeparatorAt(cursor);
    Entry(menu, cursor, kCmdCheckPostTone, context, 83052);
}

void AddPlatformLinkItem(CMenuManager& menu, int& cursor, const Context& context)
{
    if (!ProvincialPlatform(context))
        return;
    menu.InsertSeparatorAt(cursor);
    Entry(menu, cursor, kCmdPlatformLink, context, 84309);
}

void AddPlatformAlarmQueryItem(CMenuManager& menu, int& cursor, const Context& context)
{
    if (!ProvincialPlatform(context))
        return;
    menu.InsertSeparatorAt(cursor);
    Entry(menu, cursor, kCmdPlatformAlarmQuery, context, 84310);
}

bool PassesToMainWindow(int command) { return command == kCmdEventPanel; }

bool PassToMainWindow(wxWindow* bar, int command)
{
    if (!PassesToMainWindow(command) || !bar || !bar->GetParent())
        return false;
    // ProcessEvent runs the handler before it returns, so the event can live on the stack. Going
    // through GetEventHandler() also reaches handlers pushed onto the parent.
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(bar);
    bar->GetParent()->GetEventHandler()->ProcessEvent(event);
    // The result of ProcessEvent is not looked at: true means the command was passed on, not that
    // a handler took it.
    return true;
}

} // namespace top_bar_menus
