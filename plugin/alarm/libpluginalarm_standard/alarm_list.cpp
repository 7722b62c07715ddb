// Building a vehicle's alarm list.
#include "plugin/alarm/libpluginalarm_standard/alarm_list.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"
#include "plugin/alarm/libpluginalarm_standard/registry.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kFenceOffSetting = 61;
constexpr int kViewModeSetting = 77;
constexpr int kIoInputsByType = 8;  // inputs 0 to 7: types 19 to 26
constexpr int kIoInputsMax = 12;    // inputs 8 to 11: types 41 to 44

// Filters what goes into the list. It holds references only, so the list and the registered map
// must outlive it.
class ListBuilder {
public:
    ListBuilder(AlarmLinkList& list, const std::map<int, int>& registered) : m_list(list), m_registered(registered) {}

    void Add(int type, const std::wstring& text)
    {
        if (text.empty() || !m_registered.count(type))
            return;
        // emplace keeps the entry already there, so if a type were added twice the first text
        // would stay.
        m_list.emplace(type, text);
    }
    void AddText(int type, int textId) { Add(type, CLanguage::GetInstance()->GetString(textId)); }

private:
    AlarmLinkList& m_list;
    const std::map<int, int>& m_registered;
};

// Builds text 31004, the level in brackets and text 64008, as in "<31004>(5)<64008>".
std::wstring AlarmLevelText(int level)
{
    wchar_t text[600];
    std::swprintf(text, std::size(text), L"%ls(%d)%ls", CLanguage::GetInstance()->GetString(31004).c_str(), level,
                  CLanguage::GetInstance()->GetString(64008).c_str());
    return text;
}

int AlarmListSetting(int id)
{
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id);
}

} // namespace

AlarmLinkList BuildAlarmLinkList(long vehicle, const std::map<int, int>& registered)
{
    AlarmLinkList list;
    ListBuilder add(list, registered);

    // With 8 in device integer 15, type 2 is labelled as level 1 and type 48 joins as level 5.
    // Otherwise type 2 has the plain text and 48 is left out.
    if (COMMONVEHICLE_GetDevInt(vehicle, 15) == 8) {
        add.Add(2, AlarmLevelText(1));
        add.Add(48, AlarmLevelText(5));
    } else {
        add.AddText(2, 31004);
    }
    add.AddText(3, 31005);
    add.AddText(4, 31006);
    add.AddText(10, 31012);
    add.AddText(15, 31024);

    // A non-zero integer 53 skips everything down to the IO inputs, which leaves the types added
    // above and the named inputs. Integer 52 then gates the larger group inside.
    if (COMMONVEHICLE_GetDevInt(vehicle, 53) == 0) {
        add.AddText(18, 31025);
        if (COMMONVEHICLE_GetDevInt(vehicle, 52) != 0) {
            add.AddText(6, 31008);
            add.AddText(11, 31013);
            add.AddText(14, 31023);
            add.AddText(9, 31011);
            if (AlarmListSetting(kViewModeSetting) != 0) {
                add.AddText(46, 31068);
                add.AddText(47, 31069);
                if (COMMONVEHICLE_GetDevInt(vehicle, 57) != 0)
                    add.AddText(216, 30051);
                static const std::pair<int, int> kViewModeTypes[] = {
                    {49, 31072},  {151, 30048}, {153, 30049}, {170, 31091}, {172, 31092},
                    {174, 31093}, {176, 31094}, {178, 31167}, {180, 31168}};
                for (const auto& [type, id] : kViewModeTypes)
                    add.AddText(type, id);
            }
            // A non-zero setting 61 removes these area types. It is tested again further down for
            // 27 and 28, which sit outside the integer 52 block and so stay available when 52 is
            // zero.
            if (AlarmListSetting(kFenceOffSetting) == 0) {
                static const std::pair<int, int> kFenceTypes[] = {
                    {29, 31029}, {31, 31031}, {33, 31033}, {30, 31030}, {32, 31032}, {34, 31034}};
                for (const auto& [type, id] : kFenceTypes)
                    add.AddText(type, id);
            }
            static const std::pair<int, int> kDiskTypes[] = {
                {155, 31142}, {157, 31143}, {159, 31144}, {162, 31157}, {166, 31159}, {168, 31166}};
            for (const auto& [type, id] : kDiskTypes)
                add.AddText(type, id);
            if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7()) {
                // Type and text id run in parallel: type 207 takes text 84107. A type inserted in
                // this range needs its text at the matching id.
                for (int type = 200; type <= 215; ++type)
                    add.AddText(type, 84100 + (type - 200));
                // The order of this table has no effect, because the map sorts by type.
                static const std::pair<int, int> kV7Types[] = {
                    {217, 84117}, {218, 84118}, {219, 84119}, {300, 31148}, {301, 31149}, {302, 31150},
                    {303, 31151}, {304, 31152}, {305, 31153}, {306, 31154}, {307, 31155}, {309, 31162},
                    {310, 31163}, {308, 31164}, {17, 31016},  {67, 31017},  {311, 31165}, {220, 84160},
                    {221, 84161}};
                for (const auto& [type, id] : kV7Types)
                    add.AddText(type, id);
            }
        }
        if (AlarmListSetting(kFenceOffSetting) == 0) {
            add.AddText(27, 31027);
            add.AddText(28, 31028);
        }
    }

    const int inputs = COMMONVEHICLE_GetDevInt(vehicle, 7);
    // The device's count is capped because alarm types exist for twelve inputs only.
    for (int i = 0; i < inputs && i < kIoInputsMax; ++i) {
        // The types come in two separate runs: input 3 is 19 + 3 = 22, input 8 is 33 + 8 = 41 and
        // input 11 is 44. The Io family in alarm_texts.cpp reverses this mapping, so both must
        // change together.
        const int type = i < kIoInputsByType ? 19 + i : 33 + i;
        // An input without a name gives an empty text, which Add drops.
        add.Add(type, COMMONVEHICLE_GetDevStr(vehicle, 6, i));
    }
    return list;
}

_tagAlarmLinkInfo MakeAlarmLinkInfo(int type, const std::wstring& text)
{
    _tagAlarmLinkInfo info{};
    CopyToField(info.szText, std::size(info.szText), platform::WideToUtf16(text));
    info.nAlarmType = type;
    // The type goes into the record twice: as nAlarmType and as a 16-bit value at
    // kAlarmLinkBodyTypeOffset, copied bytewise so that the offset needs no alignment.
    const int16_t bodyType = static_cast<int16_t>(type);
    std::memcpy(reinterpret_cast<uint8_t*>(&info) + kAlarmLinkBodyTypeOffset, &bodyType, sizeof(bodyType));
    return info;
}

int GetAlarmLinkInfo(int vehicleId, void* user, AlarmLinkInfoCallback callback)
{
    // The vehicle is looked up before the callback is tested, so an unknown id gives 1 even with a
    // null callback, while a known vehicle with a null callback gives 0.
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!vehicle)
        return 1;
    // A copy: the host's callback may call back into the plug-in.
    const std::map<int, int> registered = CArmTypeRegistry::GetInstance().ItemOffsets();
    const AlarmLinkList list = BuildAlarmLinkList(vehicle, registered);
    if (!callback)
        return 0;
    for (const auto& [type, text] : list) {
        // The record lives for one iteration; the callback must copy what it wants to keep.
        const _tagAlarmLinkInfo info = MakeAlarmLinkInfo(type, text);
        callback(user, &info);
    }
    return 0;
}
