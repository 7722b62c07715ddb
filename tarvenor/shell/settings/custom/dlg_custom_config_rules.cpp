/*
 * Describes the settings grid as plain data and decides what an edited value writes.
 * BuildCategories produces the categories, items and options; the overload that takes a store
 * first reads the map types from it and then calls the other. The grid's owner finds the option
 * for a stored value with OptionIndexOf and hands an edited value, with its item, to WriteForEdit.
 * The resulting write goes to UpdateInMemory, which picks the store call by the type of the value.
 * Option positions are shared with the grid, so the order of an item's options must stay the same
 * between showing and editing.
 */
#include "tarvenor/shell/settings/custom/dlg_custom_config_rules.h"

#include <cwchar>
#include <initializer_list>
#include <utility>

#include "libdeskbase/settings/config_ini.h"

namespace custom_config {

namespace {

using settings_rules::ListItem;
using settings_rules::ListItems;

// An id with its fixed label (items the operator knows by their key carry
// the key's name).
using Labelled = std::pair<int, const wchar_t*>;

// Appends the items in the order given, with no options. It may be called several times for one
// category, which lets kinds alternate while the order on screen follows the calls.
void Add(Category& category, ItemKind kind, std::initializer_list<Labelled> items)
{
    for (const auto& [id, label] : items)
        category.items.push_back({id, kind, label, {}});
}

void AddChoice(Category& category, int id, const wchar_t* label, std::vector<Option> options)
{
    category.items.push_back({id, ItemKind::Choice, label, std::move(options)});
}

// A non-zero textId is looked up in the current language; with 0 the item's own text is used. Each
// caption ends in the value, so options with equal texts can still be told apart.
std::vector<Option> Options(const ListItems& items, const TextLookup& text)
{
    std::vector<Option> options;
    for (const ListItem& item : items) {
        const std::wstring caption = item.textId ? text(item.textId) : item.text;
        options.push_back({OptionCaption(caption, item.data), item.data});
    }
    return options;
}

// Each pair holds the text id first and the stored value second: {16054, 1} becomes the text of
// 16054 followed by "(1)" and writes 1.
std::vector<Option> TextOptions(std::initializer_list<std::pair<int, int>> textAndValue, const TextLookup& text)
{
    std::vector<Option> options;
    for (const auto& [textId, value] : textAndValue)
        options.push_back({OptionCaption(text(textId), value), value});
    return options;
}

// The captions are used as they stand, without a language lookup: {L"TCP", 0} shows "TCP(0)".
std::vector<Option> LiteralOptions(std::initializer_list<std::pair<const wchar_t*, int>> textAndValue)
{
    std::vector<Option> options;
    for (const auto& [caption, value] : textAndValue)
        options.push_back({OptionCaption(caption, value), value});
    return options;
}

} // namespace

// A negative value keeps its sign, so the geocoder's first option ends in "(-1)".
std::wstring OptionCaption(const std::wstring& text, int value) { return text + L"(" + std::to_wstring(value) + L")"; }

// One entry from the file is enough for the fixed list not to be consulted here.
std::vector<Option> MapTypeOptions(const std::vector<sys_map_rules::MapTypeEntry>& fileEntries,
                                   const TextLookup& text)
{
    if (!fileEntries.empty())
        return Options(sys_map_rules::MapTypeList(settings_rules::Editions{}, fileEntries), text);
    return Options(sys_map_rules::FixedMapTypeList(), text);
}

// The order of the calls below is the order on screen and also decides each item's position in the
// grid's flat list. A new item in the middle shifts the positions after it, so code that needs a
// certain property should look it up by setting id.
std::vector<Category> BuildCategories(const std::vector<sys_map_rules::MapTypeEntry>& mapTypes,
                                      const TextLookup& text)
{
    std::vector<Category> grid;
    // The reference points into grid, and the next push_back may move its elements. Finish one
    // category before starting the next: login, for example, must not be used once map has been
    // created.
    auto category = [&grid](const wchar_t* label) -> Category& {
        grid.push_back({label, {}});
        return grid.back();
    };

    Add(category(L"配置文件路径"), ItemKind::Path,
        {{0, L"config.ini"},
         {1, L"MapType.ini"},
         {2, L"UIStyle.ini"},
         {3, L"MapMarker.ini"},
         {4, L"ver.ini"},
         {5, L"app.ini"},
         {134, L"TreeAttention.ini"},
         {143, L"Platform.ini"},
         {191, L"AlarmDealText.ini"},
         {202, L"Map\\map.ini"}});

    Category& login = category(L"登录信息");
    Add(login, ItemKind::Switch, {{43, L"启动时自动登录"}});
    Add(login, ItemKind::Text,
        {{11, L"登录用户名"},
         {12, L"服务器IP"},
         {13, L"服务器端口"},
         {14, L"Web端口"},
         {15, L"(定制版)web链接"},
         {16, L"服务器IP"}});

    Category& map = category(L"地图和经纬度相关");
    Add(map, ItemKind::Switch,
        {{68, L"地图自动显示地址"},
         {99, L"IsEnableTrackbackInvalidPoint"},
         {100, L"IsShowMapinfoSpeed"},
         {101, L"IsShowMapinfoTime"},
         {102, L"IsCalibrationDirection"},
         {103, L"IsMapParseAddress"},
         {104, L"IsMapInsertVehicle"},
         {106, L"忽略GPS新数据"},
         {119, L"bMarker"},
         {138, L"地图分组"},
         {151, L"显示GPS高度(不为0时)"}});
    std::vector<Option> mapOptions = MapTypeOptions(mapTypes, text);
    // The extra option takes position 0, so a map type at position n in setting 9 stands at n + 1
    // in setting 203.
    std::vector<Option> geocoderOptions{{OptionCaption(kFollowMapTypeText, kFollowMapTypeValue), kFollowMapTypeValue}};
    // Copies the map types while mapOptions still holds them. After the move into setting 9 below,
    // the geocoder would be left with its first option alone.
    geocoderOptions.insert(geocoderOptions.end(), mapOptions.begin(), mapOptions.end());
    AddChoice(map, 9, L"地图类型", std::move(mapOptions));
    AddChoice(map, 203, L"地理位置解析类型", std::move(geocoderOptions));

    Category& talk = category(L"对讲相关");
    Add(talk, ItemKind::Switch, {{157, L"是否弹出设备上报的对讲请求窗口"}, {159, L"是否在显示对讲请求时同时播放提示声音"}});
    Add(talk, ItemKind::Text, {{160, L"对讲提示音"}, {161, L"提示音间隔时长"}});

    Category& inspection = category(L"808部标过检相关");
    Add(inspection, ItemKind::Switch,
        {{140, L"显示车牌颜色"}, {141, L"轨迹播放是否保留报警轨迹点"}, {147, L"显示地图Tip附加信息(高程,北纬等)"}});
    // Numbers like these are edited as text. The defaults and ranges are part of the label, and
    // WriteForEdit passes on the string as typed.
    Add(inspection, ItemKind::Text,
        {{142, L"轨迹回放每次画点数量,默认1000(1~10000)"}, {145, L"平台名称"}, {146, L"行业名称"}});

    Category& chuan = category(L"川标");
    Add(chuan, ItemKind::Switch, {{168, L"川标相关功能"}});
    Add(chuan, ItemKind::Text,
        {{179, L"报警查询每页显示数量,默认200(5~1000)"},
         {180, L"平台互通历史数据每页数量,默认200(5~1000)"},
         {181, L"每页数据多显示数量,默认3(0~10)"}});

    Add(category(L"设备右键菜单"), ItemKind::Switch,
        {{56, L"硬盘格式化"},
         {57, L"里程清除"},
         {58, L"清除报警"},
         {59, L"设备重启"},
         {60, L"重置出厂设置"},
         {89, L"是否要显示3G配置菜单"}});

    Category& io = category(L"Event信息栏中IO信息");
    Add(io, ItemKind::Switch, {{82, L"显示IO名称"}, {84, L"IO控制窗口"}});
    Add(io, ItemKind::Text, {{83, L"IO名称"}});

    Category& selvane = category(L"SelvaneOCX视频插件");
    Add(selvane, ItemKind::Switch, {{178, L"启用"}});
    Add(selvane, ItemKind::Text, {{165, L"服务器IP"}, {166, L"服务器端口"}});

    Category& varnok = category(L"Varnok视频插件");
    Add(varnok, ItemKind::Switch, {{172, L"启用"}});
    Add(varnok, ItemKind::Text, {{170, L"服务器IP"}, {171, L"服务器端口"}});

    Category& ortisk = category(L"Ortisk视频插件");
    // Switches and texts are added in turns so that the order stays 175, 173, 174, 176, 177. One
    // call per kind would group them differently.
    Add(ortisk, ItemKind::Switch, {{175, L"启用"}});
    Add(ortisk, ItemKind::Text, {{173, L"服务器IP"}, {174, L"服务器端口"}});
    Add(ortisk, ItemKind::Switch, {{176, L"拍照是否本地保存"}});
    Add(ortisk, ItemKind::Text, {{177, L"播放器标题"}});

    Category& brenmar = category(L"Brenmar视频插件");
    Add(brenmar, ItemKind::Switch, {{182, L"启用"}});
    Add(brenmar, ItemKind::Text, {{183, L"服务器IP"}, {184, L"服务器端口"}});

    Category& combos = category(L"ComboBox");
    // Options are listed by rising value, not by text id: value 0 shows text 16055 and value 1
    // shows 16054.
    AddChoice(combos, 17, L"码流类型", TextOptions({{16055, 0}, {16054, 1}}, text));
    AddChoice(combos, 24, L"播放模式", TextOptions({{39501, 0}, {39502, 1}}, text));
    AddChoice(combos, 25, L"显示比例", TextOptions({{39503, 0}, {39504, 1}, {39505, 2}}, text));
    AddChoice(combos, 26, L"预览协议", LiteralOptions({{L"TCP", 0}, {L"UDP", 1}}));
    // The units come from the rules in sys_map_rules, so this list follows any change made there.
    AddChoice(combos, 31, L"速度单位", Options(sys_map_rules::SpeedUnitList(), text));
    AddChoice(combos, 70, L"浏览器类型", LiteralOptions({{L"IE", 0}, {L"Webkit", 1}}));

    Category& edits = category(L"Edit");
    Add(edits, ItemKind::Text, {{21, L"轮询时长(s)"}});
    // PlainText is read and written like Text: MakeProperty creates the same property class, and
    // WriteForEdit returns the text.
    Add(edits, ItemKind::PlainText, {{22, L"下载路径"}});
    Add(edits, ItemKind::PlainText, {{23, L"抓拍路径"}});
    Add(edits, ItemKind::Text, {{27, L"DELAYMINSEC"}});
    Add(edits, ItemKind::Text, {{28, L"DELAYMAXSEC"}});
    Add(edits, ItemKind::Text, {{67, L"DevLostTime"}});
    Add(edits, ItemKind::Text, {{69, L"LeftWidth"}});
    // The single Colour item. Its colour is stored as an integer, so it goes through the same
    // store calls as a switch or a choice.
    Add(edits, ItemKind::Colour, {{74, L"OSD颜色"}});
    Add(edits, ItemKind::Text, {{107, L"DevListDelayTime"}});
    Add(edits, ItemKind::Text, {{108, L"DevStatusChangeTime"}});
    Add(edits, ItemKind::Text, {{139, L"Event高度(百分比),默认25"}});
    Add(edits, ItemKind::Text, {{32, L"VIDEO_AUTO_COLSE"}});
    Add(edits, ItemKind::Text, {{33, L"VIDEO_COLSE"}});
    Add(edits, ItemKind::Text, {{34, L"VOCIE_CLOSE"}});
    Add(edits, ItemKind::Text, {{81, L"TimeLogout"}});
    Add(edits, ItemKind::Text, {{92, L"GPS_UPDATE_TIME"}});
    Add(edits, ItemKind::Text, {{95, L"MaxCaptureCount"}});
    Add(edits, ItemKind::Text, {{113, L"PANE_VIEW_MAX"}});
    Add(edits, ItemKind::Text, {{117, L"ORVEX"}});
    Add(edits, ItemKind::Text, {{150, L"StartPictureShowTime"}});
    Add(edits, ItemKind::Text, {{155, L"TTSSendTimeSecond"}});
    Add(edits, ItemKind::Text, {{76, L"Layout"}});
    Add(edits, ItemKind::Text, {{186, L"LiChengOffest"}});
    Add(edits, ItemKind::Text, {{188, L"DiskAlarmTime"}});
    Add(edits, ItemKind::Text, {{189, L"ChuanDevLostTime"}});
    Add(edits, ItemKind::Text, {{190, L"ChuanValidTime"}});
    Add(edits, ItemKind::Text, {{196, L"PollingTime"}});
    Add(edits, ItemKind::Text, {{197, L"PollingCloseTime"}});
    Add(edits, ItemKind::Text, {{198, L"PollingVehicleCount"}});
    Add(edits, ItemKind::Text, {{201, L"JUXA IO报警状态超时,默认72(小时)"}});
    Add(edits, ItemKind::Text, {{204, L"UID"}});
    Add(edits, ItemKind::Text, {{206, L"InspectionTime"}});
    Add(edits, ItemKind::Text, {{207, L"视频放大倍数,范围(100~800),使用(,)分隔,软件排序,配置可以无序,默认为100,120,140,170,200,240,290,340,400"}});

    // The order here is the display order, not that of the ids: 63 follows 137. Each of these
    // settings shows as checked for any non-zero value, but an edit writes exactly 0 or 1.
    Add(category(L"CheckBox"), ItemKind::Switch,
        {{6, L"预览通道时提示窗口"},
         {7, L"PREVIDEOCOVER"},
         {10, L"GPSFIX"},
         {20, L"DDRAWRGB16"},
         {62, L"VideoTip3_4"},
         {72, L"Disk"},
         {73, L"OSD"},
         {86, L"809事务"},
         {87, L"SHOW_CITY_WND"},
         {88, L"SHOW_OIL_SETUP_MENU"},
         {90, L"MULI_SCREEN"},
         {91, L"3G_NETWORK_JUDGE"},
         {93, L"PrintNotes"},
         {94, L"ExpandNode"},
         {96, L"EXTEND_TREE"},
         {97, L"SnapshotCtrlBtn"},
         {98, L"OpenVideo"},
         {135, L"TrackAutoPlay"},
         {136, L"AdministrativeregionShow"},
         {137, L"AlarmAddressParse"},
         {63, L"SOUND_OPEN"},
         {35, L"GOOGLE_HOST_CHECK"},
         {36, L"IS_SHOW_VIWE_TITLE"},
         {44, L"DATA_WATER"},
         {53, L"OPEN_LOG"},
         {71, L"ALL_ONLINE"},
         {78, L"IsInsertAlarm"},
         {79, L"IsSavePic"},
         {114, L"ShowRealRun"},
         {115, L"ShowPaneNav"},
         {127, L"强制使用DDraw"},
         {133, L"ShowAttention"},
         {149, L"IsChannel5Monitor"},
         {154, L"TTSIsSendTime"},
         {156, L"IsShowDevFlip"},
         {162, L"ShowAllTrackFile"},
         {163, L"LostAndFound"},
         {164, L"VehicleSearchBtn"},
         {169, L"DlgTopTagShowAlarm"},
         {185, L"ArnormalAlarmDelete"},
         {195, L"DealSendTTS"},
         {199, L"AlarmAutoPopup"},
         {200, L"启用JUXAIO报警状态功能,默认0(不启用)"},
         {205, L"Inspection"},
         {208, L"启用翻转,镜像等功能"},
         {213, L"全屏时可移动窗口"}});
    return grid;
}

// The map types are read at each call, so a rebuilt grid shows the entries the store gives at that
// moment.
std::vector<Category> BuildCategories(CConfigPelquinINI& store, const TextLookup& text)
{
    return BuildCategories(sys_map_rules::ReadMapTypes(store), text);
}

// Compares values, not positions: for setting 203 a stored -1 gives index 0. If two options had
// the same value, the first would be taken.
int OptionIndexOf(const Item& item, int value)
{
    for (size_t i = 0; i < item.options.size(); ++i)
        if (item.options[i].value == value)
            return static_cast<int>(i);
    return -1;
}

// Turns the one field that belongs to the item's kind into a write. The type of the value matters:
// switches, choices and colours carry an int, texts a wstring, and UpdateInMemory chooses the
// store call by it.
std::optional<settings_rules::SettingWrite> WriteForEdit(const Item& item, const EditedValue& value)
{
    switch (item.kind) {
    case ItemKind::Switch:
        return settings_rules::SettingWrite{item.id, value.on ? 1 : 0};
    case ItemKind::Choice:
        // EditedValue starts with -1, so a choice without a selection ends here. The sign is
        // tested before the cast to an unsigned type.
        if (value.optionIndex < 0 || static_cast<size_t>(value.optionIndex) >= item.options.size())
            return std::nullopt;
        // Writes the option's value, not its position: position 0 of setting 203 writes -1.
        return settings_rules::SettingWrite{item.id, item.options[value.optionIndex].value};
    case ItemKind::Colour:
        // The colour travels as a plain integer and MakeProperty casts it back. Pure red, 0x0000FF
        // as a COLORREF, is written as 255.
        return settings_rules::SettingWrite{item.id, static_cast<int>(value.colour)};
    case ItemKind::Text:
    case ItemKind::PlainText:
        return settings_rules::SettingWrite{item.id, value.text};
    case ItemKind::Path:
        break;
    }
    return std::nullopt;
}

// A value that is no int must be a wstring, since std::get throws for any other type. The store's
// non-zero result counts as success.
bool UpdateInMemory(CConfigPelquinINI& store, const settings_rules::SettingWrite& write)
{
    if (const int* number = std::get_if<int>(&write.value))
        return store.UpdateIniInt(write.id, *number) != 0;
    return store.UpdateIniStr(write.id, std::get<std::wstring>(write.value)) != 0;
}

} // namespace custom_config
