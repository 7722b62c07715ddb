// The fragments of the status, alarm and extra texts.
#include "libdeskbase/model/texts/status_fragments.h"

#include "libdeskbase/model/io_alarm_store.h"
#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/model/texts/gps_record.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/texts/status_parts.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"

#include <cstdio>
#include <cstdlib>

namespace status_fragment_detail {

// Language ids.
constexpr int kSfNoPosition = 19984;
constexpr int kSfIdling = 19992;
constexpr int kSfAccOn = 62006;
constexpr int kSfAccOff = 62007;
constexpr int kSfParked = 63024;
constexpr int kSfOverspeed = 63025;
constexpr int kSfSecondOverspeed = 63035;
constexpr int kSfOverspeedStd = 63037;
// The ids ending in For are used when a duration in brackets follows the text.
constexpr int kSfOverspeedStdFor = 63038;
constexpr int kSfOverspeedStdQualified = 63039;
constexpr int kSfOverspeedStdQualifiedFor = 63040;
constexpr int kSfQualifier = 20046;
constexpr int kSfArrears = 10082;
constexpr int kSfExpiring = 10085;
constexpr int kSfDays = 68029;
constexpr int kSfInputs = 31077;
constexpr int kSfVideoLoss = 39814;
constexpr int kSfChannelFlag = 39816;
constexpr int kSfHeight = 19800;
constexpr int kSfSatellites = 19805;
// Used for disk types other than 2 and 3, and as the label of the second disk when the type is 2.
constexpr int kSfDiskName = 63033;
constexpr int kSfDiskName2 = 63028;
constexpr int kSfDiskName3 = 63034;
constexpr int kSfDiskMissing = 63029;
constexpr int kSfDiskOk = 63030;
constexpr int kSfDiskBad = 63031;
constexpr int kSfDriving1 = 20048;
constexpr int kSfDriving2 = 20049;

// Detail texts of the extended alarm data.
constexpr int kSfDetailLevel = 84120;
constexpr int kSfDetailValue = 84121;
// Takes the place of kSfDetailValue for level 4 of group 1, and labels the first value of group 3.
constexpr int kSfDetailValueAlt = 84122;
constexpr int kSfDetailLevel1 = 84124; // 84124..84127: levels 1 to 4
constexpr int kSfDetailFlag = 84130;
constexpr int kSfDetailFlagNo = 84131;
constexpr int kSfDetailFlagYes = 84132;
constexpr int kSfDetailSeconds = 84133;
constexpr int kSfDetailKind1 = 84113;
// Replaces the whole alarm text instead of being added to it.
constexpr int kSfDetailReplace = 84154;

// Alarm types.
constexpr int kSfAlarmOverspeed = 11;
// The two disks have separate types, so each can be shielded without the other.
constexpr int kSfAlarmDisk1 = 39;
constexpr int kSfAlarmDisk2 = 40;

// Bits of status word 1.
constexpr uint32_t kSfS1Valid = 1u << 0;
constexpr uint32_t kSfS1Acc = 1u << 1;
constexpr uint32_t kSfS1Parked = 1u << 13;
constexpr uint32_t kSfS1Speeding = 1u << 14;
constexpr uint32_t kSfS1SecondSpeeding = 1u << 16;
// Picks the qualified overspeed texts and also adds the qualifier to the safety alarms that are
// marked for it.
constexpr uint32_t kSfS1Qualifier = 1u << 17;
// When set, bits 29 and 30 of the same word hold the state of a second disk.
constexpr uint32_t kSfS1SecondDisk = 1u << 28;
// When set, DiskFragment writes nothing and returns 0.
constexpr uint32_t kSfS1NoDiskTexts = 1u << 31;

constexpr wchar_t kSfCommaBlank[] = L", ";
constexpr wchar_t kSfComma[] = L",";

constexpr int kSfRecordTemperatures = 4; // sTemperature holds four sensors
// Eight inputs come from status word 1 and eight from word 3.
constexpr int kSfInputLimit = 16;
// Video loss uses bits 0 to 7 of status word 3 and the channel flags bits 8 to 15. A larger limit
// would read the neighbouring group's bits as channels.
constexpr int kSfChannelLimit = 8;

using deskbase::AddSeparator;
using deskbase::AddStringStatus;
using deskbase::LangText;

// The bit must be 0 to 31, as a shift by the full width of the word is undefined.
bool SfBit(uint32_t word, int bit) { return (word >> bit) & 1u; }

// Widens each char by itself, which is right for plain ASCII such as the digits of SfDuration.
std::wstring SfAscii(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

// "(hh:mm:ss)" of a duration in seconds.
std::wstring SfDuration(int seconds)
{
    char buffer[48];
    // Hours are not carried into days: 3725 gives (01:02:05) and 90000 gives (25:00:00).
    std::snprintf(buffer, sizeof buffer, "(%02d:%02d:%02d)", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return SfAscii(buffer);
}

// One alarm of the safety fragment: its word and bit, alarm type, text,
// detail group (0 none) and whether the qualifier follows it.
struct SfSafetyAlarm {
    // SafetyFragment reads status word 2 for the value 2 and status word 4 for any other value.
    uint8_t word; // 2 or 4
    uint8_t bit;
    // Key for the shield lookup in RouteAlarm. It need not be unique: 302 and 308 each stand in
    // two rows, so shielding one of them covers both.
    int16_t type;
    int32_t text;
    uint8_t detail;
    bool qualified;
};

// Row order is the order of the texts. The rows cover bits 15, 16 and 25 to 31 of word 2 and bits
// 3 to 31 of word 4, the same bits as the masks at the top of SafetyFragment; a row for another
// bit needs its mask widened too.
constexpr SfSafetyAlarm kSfSafetyAlarms[] = {
    {2, 15, 205, 84105, 0, false}, {2, 16, 206, 84106, 0, false}, {2, 25, 300, 31148, 0, true},
    {2, 26, 301, 31149, 0, false}, {2, 27, 302, 31150, 0, false}, {2, 28, 303, 31151, 0, false},
    {2, 29, 304, 31152, 0, true},  {2, 30, 305, 31153, 0, false}, {2, 31, 306, 31154, 0, false},
    {4, 3, 2, 31004, 0, false},    {4, 4, 200, 84100, 1, true},   {4, 5, 49, 31072, 0, false},
    {4, 6, 201, 84101, 0, false},  {4, 7, 202, 84102, 0, false},  {4, 8, 203, 84103, 0, false},
    {4, 9, 204, 84104, 0, false},  {4, 10, 207, 84107, 0, false}, {4, 11, 208, 84108, 0, false},
    {4, 12, 209, 84109, 0, false}, {4, 13, 210, 84110, 0, false}, {4, 14, 14, 31023, 0, false},
    {4, 15, 211, 84111, 2, false}, {4, 16, 212, 84112, 2, false}, {4, 17, 213, 84113, 3, false},
    {4, 18, 214, 84114, 4, false}, {4, 19, 215, 84115, 0, false}, {4, 20, 216, 84116, 0, false},
    {4, 21, 217, 84117, 0, false}, {4, 22, 8, 31010, 0, false},   {4, 23, 218, 84118, 0, false},
    {4, 24, 219, 84119, 0, false}, {4, 25, 307, 31155, 0, false}, {4, 26, 308, 31164, 0, false},
    {4, 27, 309, 31162, 0, true},  {4, 28, 310, 31163, 0, false}, {4, 29, 311, 31165, 0, true},
    {4, 30, 302, 31166, 0, false}, {4, 31, 308, 31167, 0, false},
};

// Flags of the detail groups in uiExFlags.
constexpr uint32_t kSfDetailGroupFlag[] = {0, 1u << 0, 1u << 1, 1u << 2, 1u << 5};

std::wstring SfLabelled(int label, const std::wstring& value) { return LangText(label) + L":" + value; }
std::wstring SfLabelled(int label, int value) { return LangText(label) + L":" + std::to_wstring(value); }

// The alarm text with the details of its group.
std::wstring SfWithDetail(const std::wstring& text, int group, const _tagGPSVehicleStateExDataAlarm& ex)
{
    switch (group) {
    case 1: {
        // There are texts for levels 1 to 4 only, so another level leaves the alarm text without
        // details. Level 2 reads text 84125.
        const int level = ex.nExLevel1;
        if (level < 1 || level > 4)
            return text;
        return text + L"(" + SfLabelled(kSfDetailLevel, LangText(kSfDetailLevel1 + level - 1)) + L", " +
               SfLabelled(level == 4 ? kSfDetailValueAlt : kSfDetailValue, ex.nExValue1) + L")";
    }
    case 2: {
        const int level = ex.nExLevel2;
        // Unlike group 1, a level outside 1 to 4 is still shown, as its bare number.
        const std::wstring levelPart = level >= 1 && level <= 4 ? SfLabelled(kSfDetailLevel, LangText(kSfDetailLevel1 + level - 1))
                                                                : SfLabelled(kSfDetailLevel, level);
        return text + L"(" + levelPart + L", " + SfLabelled(kSfDetailValue, ex.nExValue2) + L", " +
               SfLabelled(kSfDetailFlag, LangText(ex.nExFlag2 != 0 ? kSfDetailFlagYes : kSfDetailFlagNo)) + L")";
    }
    case 3: {
        // Kinds 0 and 1 differ in the label of the second value; another kind has no label, so the
        // details are left out.
        if (ex.nExKind3 != 0 && ex.nExKind3 != 1)
            return text;
        return text + L"(" + SfLabelled(kSfDetailValueAlt, ex.nExValue3a) + L", " +
               SfLabelled(ex.nExKind3 == 0 ? kSfDetailSeconds : kSfDetailKind1, ex.nExValue3b) + L"s)";
    }
    case 4:
        // With the setting on, a value of 299 keeps the alarm's own text and 300 swaps it.
        if (deskbase::ReadSetting(INI_ID_CHUAN_STANDARD) != 0 && ex.nExValue4 >= 300)
            return LangText(kSfDetailReplace);
        return text;
    default:
        return text;
    }
}

// Disk state texts: "name(state)" or "name" + bad-disk text.
std::wstring SfDiskPart(const std::wstring& label, int textId, bool brackets)
{
    // The missing and OK states are passed with brackets on, the bad state with brackets off,
    // which puts its text straight after the label.
    return brackets ? label + L"(" + LangText(textId) + L")" : label + LangText(textId);
}

// List of the vehicle's channel names whose bit (first + i) is set.
void SfChannelList(uint32_t word, int first, CVehicleBase* vehicle, int title, std::wstring& extra)
{
    if (!vehicle)
        return;
    // Capped so that first + i stays inside the eight bits of this list, whatever channel count
    // the vehicle reports.
    const int channels = std::min(vehicle->GetChnCount(), kSfChannelLimit);
    std::wstring list;
    for (int i = 0; i < channels; ++i)
        if (SfBit(word, first + i))
            AddStringStatus(list, vehicle->GetChnName(static_cast<unsigned>(i)), kSfComma);
    // Without a set channel the title is left out as well.
    if (list.empty())
        return;
    AddSeparator(extra, kSfComma);
    extra += LangText(title) + L":" + list;
}

} // namespace status_fragment_detail

// Adds one alarm text to the alarm string, or to shieldTarget when the alarm type is shielded. A
// shielded alarm is thus still shown, but among the status or extra texts, and does not make the
// alarm test true.
void deskbase::RouteAlarm(std::wstring& alarm, std::wstring& shieldTarget, int alarmType, std::wstring_view text, bool force,
                bool qualifier)
{
    using namespace status_fragment_detail;
    // With force the text goes to shieldTarget without asking the shield table.
    const bool shielded = force || CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->FindAlarmType(alarmType);
    AddStringStatus(shielded ? shieldTarget : alarm, text, kSfCommaBlank);
    if (qualifier) {
        const std::wstring qualifierText = L"(" + LangText(kSfQualifier) + L")";
        // An empty language text would leave just the two brackets, so a length of 2 means that
        // there is nothing to add.
        if (qualifierText.size() > 2)
            alarm += qualifierText;
    }
}

void deskbase::PositionFragment(const _tagGPSVehicleGps& gps, std::wstring& status)
{
    using namespace status_fragment_detail;
    // A record whose valid bit is set still counts as without position when kGpsStatus2LastFix is
    // set.
    if (!(gps.uiStatus1 & kSfS1Valid) || (gps.uiStatus2 & kGpsStatus2LastFix))
        AddStringStatus(status, LangText(kSfNoPosition), kSfCommaBlank);
}

void deskbase::AccFragment(const _tagGPSVehicleGps& gps, std::wstring& status)
{
    using namespace status_fragment_detail;
    // ACC off wins over the parked bit. Idling needs ACC on, the parked bit and more than 180
    // seconds: 180 still reads as ACC on, 181 as idling.
    int id = kSfAccOn;
    if (!(gps.uiStatus1 & kSfS1Acc))
        id = kSfAccOff;
    else if ((gps.uiStatus1 & kSfS1Parked) && gps.nStateDuration > 180)
        id = kSfIdling;
    AddStringStatus(status, LangText(id), kSfCommaBlank);
}

void deskbase::SpeedFragment(const _tagGPSVehicleGps& gps, std::wstring& status, std::wstring& alarm)
{
    using namespace status_fragment_detail;
    // Without a valid position neither the parked nor the overspeed text is written.
    if (!IsValidGPS(gps))
        return;
    const uint32_t s1 = gps.uiStatus1;
    // At most one state is shown: parked hides both overspeed bits, and the first overspeed bit
    // hides the second.
    if (s1 & kSfS1Parked) {
        std::wstring text = LangText(kSfParked);
        if (gps.nStateDuration > 0)
            text += SfDuration(gps.nStateDuration);
        AddStringStatus(status, text, kSfCommaBlank);
    } else if (s1 & kSfS1Speeding) {
        std::wstring text;
        if (ReadSetting(INI_ID_CHUAN_STANDARD) != 0) {
            // The qualifier bit and the presence of a duration together choose one of four texts;
            // the duration is added just to the two For texts.
            const bool qualified = (s1 & kSfS1Qualifier) != 0;
            if (gps.nStateDuration <= 0)
                text = LangText(qualified ? kSfOverspeedStdQualified : kSfOverspeedStd);
            else
                text = LangText(qualified ? kSfOverspeedStdQualifiedFor : kSfOverspeedStdFor) + SfDuration(gps.nStateDuration);
        } else {
            // With the setting off, neither the qualifier nor the duration is shown.
            text = LangText(kSfOverspeed);
        }
        // Status is the shield target, so a shielded overspeed moves there instead of getting
        // lost.
        RouteAlarm(alarm, status, kSfAlarmOverspeed, text, false, false);
    } else if (s1 & kSfS1SecondSpeeding) {
        RouteAlarm(alarm, status, kSfAlarmOverspeed, LangText(kSfSecondOverspeed), false, false);
    }
}

void deskbase::Status1FlagsFragment(const _tagGPSVehicleGps& gps, std::wstring& status)
{
    using namespace status_fragment_detail;
    // The ids do not rise with the bits: bit 4 has 63000, bit 2 has 63001.
    static constexpr int kFlagTexts[] = {63001, 63002, 63000, 63003, 63004}; // bits 2..6
    for (int i = 0; i < 5; ++i)
        if (SfBit(gps.uiStatus1, 2 + i))
            AddStringStatus(status, LangText(kFlagTexts[i]), kSfCommaBlank);
}

void deskbase::NetworkFragment(uint32_t status2, std::wstring& text)
{
    using namespace status_fragment_detail;
    // Bits 8 and 9 form one pair, bits 10 and 11 another. The higher bit of a pair hides the lower
    // one, so at most two texts are added.
    if (SfBit(status2, 9))
        AddStringStatus(text, LangText(31042), kSfComma);
    else if (SfBit(status2, 8))
        AddStringStatus(text, LangText(31041), kSfComma);
    if (SfBit(status2, 11))
        AddStringStatus(text, LangText(31044), kSfComma);
    else if (SfBit(status2, 10))
        AddStringStatus(text, LangText(31043), kSfComma);
}

void deskbase::TemperatureFragment(const _tagGPSVehicleGps& gps, CVehicleBase* vehicle, std::wstring& text)
{
    using namespace status_fragment_detail;
    if (!vehicle)
        return;
    // The record holds four sensors: a larger count in the vehicle record
    // shows those four only.
    const int count = std::min<int>(vehicle->GetTempNameCount(), kSfRecordTemperatures);
    std::wstring part;
    for (int i = 0; i < count; ++i) {
        part += vehicle->GetExtraName(static_cast<unsigned>(i));
        // Tenths of a degree with one decimal, as "%0.1lf" of value / 10 shows them.
        const int tenths = gps.sTemperature[i];
        // The digits come from the magnitude and the sign is put in front later. That keeps it for
        // values under one degree: -5 becomes -0.5, where a plain division by 10 would give 0 and
        // drop the minus.
        int magnitude = tenths < 0 ? -tenths : tenths;
        wchar_t digits[16];
        // Filled from the end of the buffer to the front, so the steps run in reverse reading
        // order: blank, decimal, point, whole part, sign, colon. 235 gives ":23.5 " after the
        // sensor name.
        wchar_t* at = digits + 16;
        *--at = L' ';
        *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
        *--at = L'.';
        magnitude /= 10;
        // The loop runs at least once, so that 5 shows as 0.5 and not as .5.
        do {
            *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0);
        if (tenths < 0)
            *--at = L'-';
        *--at = L':';
        part.append(at, digits + 16);
    }
    AddStringStatus(text, part, kSfCommaBlank);
}

void deskbase::CostFragment(CVehicleBase* vehicle, std::wstring& text)
{
    using namespace status_fragment_detail;
    if (!vehicle)
        return;
    // On a V7 server the vehicle supplies the finished text, and the state and day count below are
    // not read.
    if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7()) {
        if (vehicle->GetV7State() != 0)
            text = vehicle->GetV7StateText();
        return;
    }
    int state = 0, days = 0;
    vehicle->GetConstsStatus(state, days);
    int head = 0;
    // Compared as whole values, not as bits: a state of 272, which has both bits set, shows
    // nothing.
    if (state == 256)
        head = kSfArrears;
    else if (state == 16)
        head = kSfExpiring;
    else
        return;
    // The day count is shown without its sign, so -3 reads as 3. It is widened first because abs
    // of the smallest int would overflow.
    AddStringStatus(text, LangText(head) + std::to_wstring(std::abs(static_cast<long long>(days))) + LangText(kSfDays),
                    kSfComma);
}

void deskbase::TwoStateFragment(uint32_t status2, std::wstring& status)
{
    using namespace status_fragment_detail;
    for (int i = 0; i < 5; ++i) {
        // The ids go in pairs, clear text first: for i = 2, bit 22 chooses 84145 when clear and
        // 84146 when set. Five texts are added whatever the bits are.
        const int clearText = 84141 + 2 * i; // the set text follows it
        AddStringStatus(status, LangText(SfBit(status2, 20 + i) ? clearText + 1 : clearText), kSfCommaBlank);
    }
}

void deskbase::FenceFragment(uint32_t status2, std::wstring& text)
{
    using namespace status_fragment_detail;
    // Bit 0 hides bit 1, and further down bit 6 hides bit 7 in the same way.
    if (SfBit(status2, 0))
        AddStringStatus(text, LangText(31035), kSfCommaBlank);
    else if (SfBit(status2, 1))
        AddStringStatus(text, LangText(31036), kSfCommaBlank);
    // The two middle ids are swapped against the bit order: bit 3 has 31031 and bit 4 has 31030.
    static constexpr int kFenceTexts[] = {31029, 31031, 31030, 31032}; // bits 2..5
    for (int i = 0; i < 4; ++i)
        if (SfBit(status2, 2 + i)) {
            AddStringStatus(text, LangText(kFenceTexts[i]), kSfCommaBlank);
            // Only the lowest set bit of this group is shown.
            break;
        }
    if (SfBit(status2, 6))
        AddStringStatus(text, LangText(31033), kSfCommaBlank);
    else if (SfBit(status2, 7))
        AddStringStatus(text, LangText(31034), kSfCommaBlank);
}

void deskbase::DrivingFragment(uint32_t status3, std::wstring& alarm)
{
    using namespace status_fragment_detail;
    // Both flags are gathered first, so that the title appears once with one or two entries in its
    // brackets.
    std::wstring list;
    if (SfBit(status3, 30))
        AddStringStatus(list, LangText(kSfDriving1), kSfComma);
    if (SfBit(status3, 31))
        AddStringStatus(list, LangText(kSfDriving2), kSfComma);
    // Added to the alarm text directly and not through RouteAlarm, so the alarm shield has no
    // effect on it.
    if (!list.empty())
        AddStringStatus(alarm, L"异常行驶:(" + list + L")", kSfComma);
}

void deskbase::TwoBitFragment(uint32_t status3, std::wstring& status)
{
    using namespace status_fragment_detail;
    // Bits 28 and 29 as a number from 0 to 3; values 0 and 3 share text 70219.
    const uint32_t state = (status3 >> 28) & 3u;
    AddStringStatus(status, LangText(state == 1 ? 70220 : state == 2 ? 70221 : 70219), kSfComma);
}

void deskbase::ThreeBitFragment(uint32_t status1, std::wstring& status)
{
    using namespace status_fragment_detail;
    // Indexed by bits 10 to 12 of status word 1, so eight entries cover every value. Values 0 and
    // 1 share a text, and 2 gives 63017.
    static constexpr int kStateTexts[] = {63032, 63032, 63017, 63018, 63019, 63020, 63015, 63026};
    AddStringStatus(status, LangText(kStateTexts[(status1 >> 10) & 7u]), kSfCommaBlank);
}

// Walks the alarm table and routes a text for each set bit. Returns false only when stopAtAlarm is
// on and the alarm text holds something, which ends the caller's alarm test.
bool deskbase::SafetyFragment(const _tagGPSVehicleGps& gps, CVehicleBase* vehicle, std::wstring& status, std::wstring& alarm,
                    bool stopAtAlarm)
{
    using namespace status_fragment_detail;
    // Quick way out when none of the table's bits is set; it also saves copying the extended data
    // from the vehicle.
    if (!(gps.uiStatus2 & 0xFE018000u) && !(gps.uiStatus4 & 0xFFFFFFF8u))
        return true;
    // Starts zeroed, so without a vehicle no detail flag is set. The details come from the
    // vehicle's stored data, not from the record passed in.
    _tagGPSVehicleStateExDataAlarm ex{};
    if (vehicle)
        vehicle->GetGPSVehicleStateExData(&ex);
    const bool qualifier = (gps.uiStatus1 & kSfS1Qualifier) != 0;
    for (const SfSafetyAlarm& a : kSfSafetyAlarms) {
        if (!SfBit(a.word == 2 ? gps.uiStatus2 : gps.uiStatus4, a.bit))
            continue;
        std::wstring text = LangText(a.text);
        // Details are added when the extended data flags their group as present; otherwise the
        // plain text stays.
        if (a.detail && vehicle && (ex.uiExFlags & kSfDetailGroupFlag[a.detail]))
            text = SfWithDetail(text, a.detail, ex);
        RouteAlarm(alarm, status, a.type, text, false, a.qualified && qualifier);
        // A shielded alarm went to the status text and leaves alarm as it was, so the search goes
        // on with the next row.
        if (stopAtAlarm && !alarm.empty())
            return false;
    }
    return true;
}

// Writes the state of one or two disks and returns 1 when that state counts as an alarm, else 0.
// The result does not depend on the shield, so it can be 1 while the alarm text stays empty.
int deskbase::DiskFragment(uint32_t status1, int diskType, CVehicleBase* vehicle, std::wstring& status, std::wstring& alarm)
{
    using namespace status_fragment_detail;
    // In a zero word the disk bits would read as state 0 and report a missing disk, so such a word
    // is taken as no disk data.
    if (status1 == 0 || (status1 & kSfS1NoDiskTexts))
        return 0;
    const std::wstring name = LangText(diskType == 2 ? kSfDiskName2 : diskType == 3 ? kSfDiskName3 : kSfDiskName);
    int alarmFlag = 0;
    // Disk state in bits 8 and 9: 0 missing, 1 OK, 2 bad. State 3 gives no text for a single disk.
    const int d1 = static_cast<int>((status1 >> 8) & 3u);
    if (!(status1 & kSfS1SecondDisk)) {
        switch (d1) {
        case 0: {
            const std::wstring part = SfDiskPart(name, kSfDiskMissing, true);
            // A missing disk stays a plain status text until the vehicle confirms it. Without a
            // vehicle there is nothing to wait for, and it is an alarm at once.
            if (vehicle && !vehicle->IsNoDiskConfirmed()) {
                AddStringStatus(status, part, kSfCommaBlank);
            } else {
                alarmFlag = 1;
                RouteAlarm(alarm, status, kSfAlarmDisk1, part, false, false);
            }
            break;
        }
        case 1:
            AddStringStatus(status, SfDiskPart(name, kSfDiskOk, true), kSfCommaBlank);
            break;
        case 2:
            alarmFlag = 1;
            RouteAlarm(alarm, status, kSfAlarmDisk1, SfDiskPart(name, kSfDiskBad, false), false, false);
            break;
        default:
            break;
        }
        return alarmFlag;
    }

    const int d2 = static_cast<int>((status1 >> 29) & 3u);
    // A forced disk has its fault text sent to the status text. An OK disk has no fault text, so
    // the flags take effect when the block below sets both.
    bool force1 = d1 == 1;
    bool force2 = d2 == 1;
    // For disk type 2 the first disk has to be OK; a good second disk does not make up for it.
    if (diskType == 2 && d1 != 1)
        alarmFlag = 1;
    if (alarmFlag == 0) {
        // With the setting on, or for type 2, one good disk is enough. With states 1 and 0 both
        // flags become true, the missing second disk goes to the status text and the result stays
        // 0.
        if (ReadSetting(INI_ID_DISK) != 0 || diskType == 2) {
            if (force1 || force2)
                force1 = force2 = true;
            else
                alarmFlag = 1;
        } else if (!(force1 && force2)) {
            // Otherwise both disks must be OK: the same states 1 and 0 now return 1, and the
            // missing disk is routed as an alarm of type 40 unless it is shielded.
            alarmFlag = 1;
        }
    }
    const bool oneName = diskType == 2;
    // For type 2 the two disks have different names; for other types they share one and are told
    // apart by the digits 1 and 2.
    const std::wstring label1 = oneName ? name : name + L"1";
    const std::wstring label2 = oneName ? LangText(kSfDiskName) : name + L"2";
    // Writes one disk's state. State 3 counts as OK when okOnThree is set, which is so for the
    // first disk; for the second it writes nothing.
    const auto disk = [&](int state, const std::wstring& label, int type, bool force, bool okOnThree) {
        if (state == 0)
            RouteAlarm(alarm, status, type, SfDiskPart(label, kSfDiskMissing, true), force, false);
        else if (state == 1 || (state == 3 && okOnThree))
            AddStringStatus(status, SfDiskPart(label, kSfDiskOk, true), kSfComma);
        else if (state == 2)
            RouteAlarm(alarm, status, type, SfDiskPart(label, kSfDiskBad, false), force, false);
    };
    disk(d1, label1, kSfAlarmDisk1, force1, true);
    disk(d2, label2, kSfAlarmDisk2, force2, false);
    return alarmFlag;
}

// Lists the active inputs in the extra text, raises an alarm for inputs that have gone silent, and
// records on the vehicle whether an input is active.
void deskbase::InputFragment(const _tagGPSVehicleGps& gps, CVehicleBase* vehicle, std::wstring& extra, std::wstring& alarm)
{
    using namespace status_fragment_detail;
    if (!vehicle)
        return;
    const int count = std::min(vehicle->GetIOCount(), kSfInputLimit);
    // The store answers 0 for every input while the feature is off.
    const bool watchSilence = ReadSetting(INI_ID_JUXAIO_ENABLE) != 0;
    std::wstring list;
    for (int i = 0; i < count; ++i) {
        // Inputs 0 to 7 sit in bits 20 to 27 of word 1. Inputs 8 to 15 sit in bits 16 to 23 of
        // word 3, so input 8 reads bit 16.
        const bool active = i < 8 ? SfBit(gps.uiStatus1, 20 + i) : SfBit(gps.uiStatus3, 8 + i);
        if (active) {
            // An active input is listed and not checked for silence.
            AddStringStatus(list, vehicle->GetIOName(static_cast<unsigned>(i)), kSfComma);
        } else if (watchSilence && JuxaIOStatusStore().IsIOStatusTimeOut(static_cast<unsigned>(vehicle->GetID()),
                                                          static_cast<unsigned>(i))) {
            // Inputs 1-8 are alarm types 19-26, inputs 9-16 types 49-56.
            const int type = i < 8 ? 19 + i : 41 + i;
            // The shield target is the extra text here, so a shielded fault appears next to the
            // input list.
            RouteAlarm(alarm, extra, type, vehicle->GetIOName(static_cast<unsigned>(i)) + L"故障", false, false);
        }
    }
    if (list.empty()) {
        // The vehicle's flag is written on each run that gets this far, the alarm test included.
        // It follows the active inputs alone: a silent input raises an alarm but leaves the flag
        // at 0.
        vehicle->SetIOStatusAlarm(0);
        return;
    }
    AddSeparator(extra, kSfComma);
    extra += LangText(kSfInputs) + L":" + list;
    vehicle->SetIOStatusAlarm(1);
}

void deskbase::VideoLossFragment(uint32_t status3, CVehicleBase* vehicle, std::wstring& extra)
{
    using namespace status_fragment_detail;
    // Channel i is bit i of status word 3.
    SfChannelList(status3, 0, vehicle, kSfVideoLoss, extra);
}

void deskbase::ChannelFlagFragment(uint32_t status3, CVehicleBase* vehicle, std::wstring& extra)
{
    using namespace status_fragment_detail;
    // Channel i is bit 8 + i of status word 3, right above the video loss bits.
    SfChannelList(status3, 8, vehicle, kSfChannelFlag, extra);
}

void deskbase::HeightAndSatellitesFragment(const _tagGPSVehicleGps& gps, std::wstring& extra)
{
    using namespace status_fragment_detail;
    // An altitude of exactly 0 is treated as no value and not shown, even with the setting on.
    if (gps.sAltitude != 0 && ReadSetting(INI_ID_IS_SHOW_HEIGHT) != 0)
        AddStringStatus(extra, LangText(kSfHeight) + L" " + FormatHeight2String(gps), kSfComma);
    // Only the low four bits are tested, so a value such as 0x20 adds no satellite text.
    if ((gps.usSatellite & 0xFu) > 0)
        AddStringStatus(extra, LangText(kSfSatellites) + L":" + FormatSatellites2String(gps), kSfComma);
}

