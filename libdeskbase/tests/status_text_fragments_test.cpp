// The fragments of the status, alarm and extra texts: separators, speed,
// network, fence, driving, disks, inputs, channels, temperatures, fees and
// the safety alarms with their details, each routed through the shield.
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/io_alarm_store.h"
#include "libdeskbase/model/texts/status_fragments.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/status_text_fixture.h"
#include "platform/local_clock.h"

#include <string>
#include <vector>

namespace status_text_test {

namespace {

// Feeds chosen status words to one text fragment at a time and compares the whole resulting
// string, mostly through tables of cases. Fragments append to the strings they are given, so a
// case starts with fresh or cleared ones unless the separator is under test. The shield decides
// whether an alarm lands in the alarm text or the status or extra text. Names, counts and stored
// records come from the vehicle that LoadVehicle returns, which must therefore be loaded first.
// Settings, shield and server generation stay in force until the test changes them.
class StatusTextFragments : public StatusTextFixture {
protected:
    // The handle is the object's address held in a long, so this cast fits vehicle handles only,
    // not those that Device returns.
    static CVehicleBase* Veh(long handle) { return reinterpret_cast<CVehicleBase*>(handle); }
};

// A separator is added only to a text that is not empty and does not already end in exactly that
// separator. Thus "a, " gains a plain comma, because it ends in a space, and "a," gains the comma
// with space.
TEST_F(StatusTextFragments, SeparatorsAndParts)
{
    struct Case {
        std::wstring text, part, separator, expected;
    } const cases[] = {
        {L"", L"", L",", L""},        {L"a,", L"", L",", L"a,"},      {L"a, ", L"", L",", L"a, ,"},
        {L"a", L"", L", ", L"a, "},    {L"a, ", L"", L", ", L"a, "},    {L"a,", L"", L", ", L"a,, "},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        COMMON_AddSeparator(text, c.separator);
        EXPECT_EQ(c.expected, text) << c.text;
    }
    std::wstring text = L"a";
    COMMON_AddStringStatus(text, L"", L", ");
    EXPECT_EQ(L"a", text); // an empty part adds not even the separator
    // The separator passed with a part goes in front of that part, so b brings the comma with
    // space and c the plain comma.
    COMMON_AddStringStatus(text, L"b", L", ");
    COMMON_AddStringStatus(text, L"c", L",");
    EXPECT_EQ(L"a, b,c", text);
    text.clear();
    COMMON_AddStringStatus(text, L"x", L", ");
    EXPECT_EQ(L"x", text);
}

// Parked beats speeding and adds its duration when that is above 0: 3725 s is 1 h 2 min 5 s.
// Speeding ignores the duration unless setting 168 is on; then the qualified bit and a positive
// duration together pick one of four texts, and -4 counts as no duration.
TEST_F(StatusTextFragments, SpeedParkedAndOverspeed)
{
    constexpr uint32_t kParked = 1u << 13, kSpeeding = 1u << 14, kSecond = 1u << 16, kQualified = 1u << 17;
    struct Case {
        const char* what;
        uint32_t s1;
        int duration;
        int standard; // setting 168
        std::wstring status, alarm;
    } const cases[] = {
        {"parked, no duration", kParked, 0, 0, Text(63024), L""},
        {"parked 3725 s", kParked, 3725, 0, Text(63024) + L"(01:02:05)", L""},
        {"parked wins over speeding", kParked | kSpeeding, 5, 0, Text(63024) + L"(00:00:05)", L""},
        {"speeding", kSpeeding, 100, 0, L"", Text(63025)},
        {"speeding, standard, no duration", kSpeeding, 0, 1, L"", Text(63037)},
        {"speeding, standard, qualified", kSpeeding | kQualified, -4, 1, L"", Text(63039)},
        {"speeding, standard, 65 s", kSpeeding, 65, 1, L"", Text(63038) + L"(00:01:05)"},
        {"speeding, standard, qualified, 65 s", kSpeeding | kQualified, 65, 1, L"", Text(63040) + L"(00:01:05)"},
        {"second speed", kSecond, 0, 0, L"", Text(63035)},
        {"nothing", 0, 100, 1, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setting(INI_ID_CHUAN_STANDARD, c.standard);
        _tagGPSVehicleGps g = Gps(c.s1);
        g.nStateDuration = c.duration;
        std::wstring status, alarm;
        COMMON_FormatSpeedStatus2Str(g, status, alarm);
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.alarm, alarm);
    }
    // No valid fix: nothing; a shielded overspeed goes to the status text.
    std::wstring status, alarm;
    _tagGPSVehicleGps g = Gps(kSpeeding);
    // A zero latitude alone makes the fix invalid, although the valid flag is still set by Gps.
    g.nLatitude = 0;
    COMMON_FormatSpeedStatus2Str(g, status, alarm);
    EXPECT_EQ(L"", status + alarm);
    // The last case left this setting at 1, which would select another overspeed text below.
    Setting(INI_ID_CHUAN_STANDARD, 0);
    ShieldTypes({11});
    // Existing text shows that the shielded alarm is appended with a separator and does not
    // overwrite the status.
    status = L"s";
    COMMON_FormatSpeedStatus2Str(Gps(kSpeeding), status, alarm);
    EXPECT_EQ(L"s, " + Text(63025), status);
    EXPECT_EQ(L"", alarm);
}

// Where bits compete, one wins: network bit 9 over 8 and 11 over 10, fence bit 0 over 1, 3 over 4
// and 6 over 7. Two-bit value 3 reads like 0. The two-state case sets two bits but yields five
// texts, so clear bits are reported as well.
TEST_F(StatusTextFragments, NetworkFenceDrivingAndStateFlags)
{
    struct Case {
        const char* what;
        // These fragments share one signature: each takes the whole status word and picks out its
        // own bits, so a case passes the word unshifted.
        void (*fragment)(uint32_t, std::wstring&);
        uint32_t word;
        std::wstring expected;
    } const cases[] = {
        {"network 8+9", deskbase::NetworkFragment, (1u << 8) | (1u << 9), Text(31042)},
        {"network 8, 10", deskbase::NetworkFragment, (1u << 8) | (1u << 10), Text(31041) + L"," + Text(31043)},
        {"network 10+11", deskbase::NetworkFragment, (1u << 10) | (1u << 11), Text(31044)},
        {"fence 0+1", deskbase::FenceFragment, 3u, Text(31035)},
        {"fence 1, first of 3-5, 7", deskbase::FenceFragment, (1u << 1) | (1u << 3) | (1u << 4) | (1u << 7),
         Text(31036) + L", " + Text(31031) + L", " + Text(31034)},
        {"fence 2, 6+7", deskbase::FenceFragment, (1u << 2) | (1u << 6) | (1u << 7), Text(31029) + L", " + Text(31033)},
        {"fence 5", deskbase::FenceFragment, 1u << 5, Text(31032)},
        {"driving both", deskbase::DrivingFragment, 3u << 30,
         L"异常行驶:(" + Text(20048) + L"," + Text(20049) + L")"},
        {"driving second", deskbase::DrivingFragment, 1u << 31, L"异常行驶:(" + Text(20049) + L")"},
        {"two-bit 0", deskbase::TwoBitFragment, 0, Text(70219)},
        {"two-bit 1", deskbase::TwoBitFragment, 1u << 28, Text(70220)},
        {"two-bit 2", deskbase::TwoBitFragment, 2u << 28, Text(70221)},
        {"two-bit 3", deskbase::TwoBitFragment, 3u << 28, Text(70219)},
        {"three-bit 1", deskbase::ThreeBitFragment, 1u << 10, Text(63032)},
        {"three-bit 2", deskbase::ThreeBitFragment, 2u << 10, Text(63017)},
        {"three-bit 6", deskbase::ThreeBitFragment, 6u << 10, Text(63015)},
        {"three-bit 7", deskbase::ThreeBitFragment, 7u << 10, Text(63026)},
        {"two-state 20, 22", deskbase::TwoStateFragment, (1u << 20) | (1u << 22),
         Text(84142) + L", " + Text(84143) + L", " + Text(84146) + L", " + Text(84147) + L", " + Text(84149)},
    };
    for (const Case& c : cases) {
        std::wstring text;
        c.fragment(c.word, text);
        EXPECT_EQ(c.expected, text) << c.what;
    }
    std::wstring fence = L"x";
    COMMON_GetMapFenceStatus(1u, fence);
    EXPECT_EQ(L"x, " + Text(31035), fence);
}

// The disk state is the two-bit field at bit 8: 0 missing, 1 ok, 2 bad, 3 no text. A word that is
// 0 altogether says nothing, while word 1 has the same field value but reports a missing disk. Bit
// 31 switches the texts off.
TEST_F(StatusTextFragments, OneDiskStates)
{
    const std::wstring disk = Text(63033);
    struct Case {
        const char* what;
        uint32_t s1;
        int diskType;
        bool withVehicle; // with a vehicle whose missing disk is not confirmed
        int flag;
        std::wstring status, alarm;
    } const cases[] = {
        {"word 0", 0, 0, false, 0, L"", L""},
        {"texts off", 1u << 31, 0, false, 0, L"", L""},
        {"missing, no vehicle", 1, 0, false, 1, L"", disk + L"(" + Text(63029) + L")"},
        {"missing, not confirmed", 1, 0, true, 0, disk + L"(" + Text(63029) + L")", L""},
        {"ok", 1u << 8, 0, false, 0, disk + L"(" + Text(63030) + L")", L""},
        {"bad", 2u << 8, 0, false, 1, L"", disk + Text(63031)},
        {"state 3", 3u << 8, 0, false, 0, L"", L""},
        {"type 2 name", 1u << 8, 2, false, 0, Text(63028) + L"(" + Text(63030) + L")", L""},
        {"type 3 name", 2u << 8, 3, false, 1, L"", Text(63034) + Text(63031)},
    };
    Setting(INI_ID_DISK_ALARM_TIME, 180);
    const long v = LoadVehicle({});
    // One report of a missing disk: the streak has begun, not confirmed.
    Push(v, 0, Gps(0));
    // The "not confirmed" case depends on this state. Without a vehicle there is no streak to
    // consult, and a missing disk is an alarm at once.
    ASSERT_EQ(0, Veh(v)->IsNoDiskConfirmed());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring status, alarm;
        EXPECT_EQ(c.flag, deskbase::DiskFragment(c.s1, c.diskType, c.withVehicle ? Veh(v) : nullptr, status, alarm));
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.alarm, alarm);
    }
    // A shielded disk alarm keeps its flag but lands in the status text.
    ShieldTypes({39});
    std::wstring status, alarm;
    EXPECT_EQ(1, deskbase::DiskFragment(2u << 8, 0, nullptr, status, alarm));
    EXPECT_EQ(disk + Text(63031), status);
    EXPECT_EQ(L"", alarm);
}

// With setting 72 on, one disk in order is enough to put both texts into the status and return 0.
// With it off, each disk goes its own way and one alarm sets the flag. Disk type 2 forces both
// when disk 1 is ok, even with the setting off.
TEST_F(StatusTextFragments, TwoDiskStates)
{
    constexpr uint32_t kTwo = 1u << 28;
    // Disk 1 sits at bits 8-9 and disk 2 at bits 29-30. Values must stay within 0-3: a larger d2
    // would spill into bit 31, which switches disk texts off.
    const auto word = [](uint32_t d1, uint32_t d2) { return kTwo | (d1 << 8) | (d2 << 29); };
    const std::wstring missing = L"(" + Text(63029) + L")", ok = L"(" + Text(63030) + L")", bad = Text(63031);
    const std::wstring d1 = Text(63033) + L"1", d2 = Text(63033) + L"2";
    struct Case {
        const char* what;
        uint32_t s1;
        int diskType;
        int setting72;
        int flag;
        std::wstring status, alarm;
    } const cases[] = {
        {"72 on, 1 ok, 2 missing: both forced", word(1, 0), 0, 1, 0, d1 + ok + L", " + d2 + missing, L""},
        {"72 off, 1 ok, 2 missing", word(1, 0), 0, 0, 1, d1 + ok, d2 + missing},
        {"72 off, both ok", word(1, 1), 0, 0, 0, d1 + ok + L"," + d2 + ok, L""},
        {"72 on, none ok", word(0, 2), 0, 1, 1, L"", d1 + missing + L", " + d2 + bad},
        {"disk 1 state 3", word(3, 3), 0, 0, 1, d1 + ok, L""},
        // Type 2: one name, no digits; disk 2 takes the plain disk name.
        {"type 2, disk 1 missing", word(0, 1), 2, 0, 1, Text(63033) + ok, Text(63028) + missing},
        {"type 2, disk 1 ok forces both", word(1, 2), 2, 0, 0, Text(63028) + ok + L", " + Text(63033) + bad, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setting(INI_ID_DISK, c.setting72);
        std::wstring status, alarm;
        // No vehicle is passed, so a missing disk counts as an alarm without waiting for
        // confirmation.
        EXPECT_EQ(c.flag, deskbase::DiskFragment(c.s1, c.diskType, nullptr, status, alarm));
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.alarm, alarm);
    }
}

TEST_F(StatusTextFragments, VehicleDiskAlarmReadsBothDisks)
{
    const long v = LoadVehicle({});
    COMMONVEHICLE_SetOnline(v, 1);
    Setting(INI_ID_DISK, 0);
    // Two disks, the first ok and the second bad. The alarm query takes no record, so it has to
    // find this one stored on the vehicle.
    Push(v, 0, Gps((1u << 28) | (1u << 8) | (2u << 29)));
    std::wstring text;
    EXPECT_EQ(1, COMMONVEHICLE_IsDiskAlarm(v, text));
    EXPECT_EQ(Text(63033) + L"2" + Text(63031), text);
    // Both forced into the status text: no alarm.
    Setting(INI_ID_DISK, 1);
    // Only the setting changes, not the record, so the query must read the setting anew. Clearing
    // the text keeps the first result out of the last check.
    text.clear();
    EXPECT_EQ(0, COMMONVEHICLE_IsDiskAlarm(v, text));
    EXPECT_EQ(L"", text);
}

// An active input is listed by name in the extra text. An input that has reported before but is
// now silent beyond the time-out is named as faulty in the alarm text. Inputs without any report,
// such as 3, appear in neither.
TEST_F(StatusTextFragments, InputsActiveAndSilent)
{
    Setting(INI_ID_JUXAIO_ENABLE, 1);
    Setting(INI_ID_JUXAIO_TIME_OUT, 1);
    const time_t now = 1'800'000'000;
    // Freezes the time, so the reports below are exactly 7200 s old however long the test runs.
    platform::ScopedManualTime clock(now);
    const long v = LoadVehicle({.ioCount = 12});
    // Inputs 2 (index 1) and 9 (index 8) report for the last time two hours ago.
    const uint32_t old = PackedLocal(now - 7200);
    // The input index counts from 0, so 1 is the input named In2.
    COMMONJUXAIO_UpdateAlarmStatus(kVehicleId, 1, old);
    COMMONJUXAIO_UpdateAlarmStatus(kVehicleId, 8, old);
    COMMONJUXAIO_UpdateAlarmStatus(kVehicleId, 0, old); // input 1 is active: never faulty

    // Input 1 is bit 20 of word 1 and input 4 is bit 23, while input 12 comes from word 3, at bit
    // 19.
    _tagGPSVehicleGps g = Gps((1u << 20) | (1u << 23), 0, 1u << 19); // inputs 1, 4 and 12 active
    std::wstring extra = L"e", alarm;
    deskbase::InputFragment(g, Veh(v), extra, alarm);
    EXPECT_EQ(L"e," + Text(31077) + L":In1,In4,In12", extra);
    EXPECT_EQ(L"In2故障, In9故障", alarm);
    EXPECT_EQ(1, COMMONVEHICLE_GetDevInt(v, 39)); // IO-status flag

    // Input 1 now silent too. Input 2 is alarm type 20, input 9 type 49
    // (not 41): the shield moves them to the extra text.
    for (const auto& [type, expectedAlarm, expectedExtra] :
         {std::tuple{20, std::wstring(L"In1故障, In9故障"), std::wstring(L"In2故障")},
          {49, L"In1故障, In2故障", L"In9故障"},
          {41, L"In1故障, In2故障, In9故障", L""}}) {
        // Each call replaces the previous list: once type 49 is shielded, In2 is back in the alarm
        // text.
        ShieldTypes({type});
        std::wstring e, a;
        deskbase::InputFragment(Gps(), Veh(v), e, a);
        EXPECT_EQ(expectedAlarm, a) << type;
        EXPECT_EQ(expectedExtra, e) << type;
        EXPECT_EQ(0, COMMONVEHICLE_GetDevInt(v, 39)); // nothing active
    }
}

TEST_F(StatusTextFragments, ChannelsAndTemperatures)
{
    const long v = LoadVehicle({.chnCount = 12, .tempCount = 6});
    _tagGPSVehicleGps g = Gps(0, 0, (1u << 0) | (1u << 7) | (1u << 9) | (1u << 10) | (1u << 11));
    std::wstring extra;
    // Both fragments append to the same string, so the channel flags follow the video loss after a
    // comma.
    deskbase::VideoLossFragment(g.uiStatus3, Veh(v), extra);
    deskbase::ChannelFlagFragment(g.uiStatus3, Veh(v), extra);
    // Bits 9 and 10 are channel flags 2 and 3; bit 11 flags channel 4; video
    // loss looks at channels 1-8 only (bits 0-7).
    EXPECT_EQ(Text(39814) + L":C1,C8," + Text(39816) + L":C2,C3,C4", extra);
    EXPECT_EQ(1, COMMON_IsVideoLost(v, &g));
    // Sets bits 8-15 only, none of which belongs to the video loss of channels 1-8.
    g.uiStatus3 = 0xFF00u;
    EXPECT_EQ(0, COMMON_IsVideoLost(v, &g));
    EXPECT_EQ(0, COMMON_IsVideoLost(0, &g));

    // Six sensors in the vehicle record, four in the position record: the
    // text shows the four the record holds.
    g.sTemperature[0] = 215;
    g.sTemperature[1] = -35;
    // Zero is a real reading and is shown as 0.0, not skipped as a missing sensor.
    g.sTemperature[2] = 0;
    g.sTemperature[3] = 1000;
    std::wstring text = L"s";
    COMMON_FormatTemperatureInfo(g, v, text);
    // Every sensor text ends in a space, the last one too, so the result has a trailing space.
    EXPECT_EQ(L"s, T1:21.5 T2:-3.5 T3:0.0 T4:100.0 ", text);
    text.clear();
    COMMON_FormatTemperatureInfo(g, 0, text);
    EXPECT_EQ(L"", text);
}

TEST_F(StatusTextFragments, FeeStateAndGeneration7State)
{
    const time_t now = 1'800'000'000;
    platform::ScopedManualTime clock(now);
    const long v = LoadVehicle({});
    // A copy to edit and store again. The later steps reuse it, so the fee fields set here stay
    // until they are overwritten.
    _tagGPSDevInfo rec = *COMMONVEHICLE_GetDeviceInfo(v);
    rec.cFeeSwitch = 1;
    // A start two days in the past gives state 256. The text prints the negated day count, which
    // is why the test reads days from the vehicle and does not write a fixed number.
    rec.uiFeeStart = static_cast<uint32_t>(now - 2 * 86400);
    COMMONVEHICLE_SetDevInfo(v, &rec);
    int state = 0, days = 0;
    COMMONVEHICLE_GetConstsStatus(v, state, days);
    ASSERT_EQ(256, state);
    std::wstring alarm = L"a";
    COMMON_FormatCostsStatusEx(v, alarm);
    EXPECT_EQ(L"a," + Text(10082) + std::to_wstring(-days) + Text(68029), alarm);
    // Through a device of the vehicle.
    std::wstring viaDevice;
    // This device carries the id of the loaded vehicle's first device, which is how the call gets
    // from a device handle to the vehicle's fees.
    COMMON_FormatCostsStatus(Device({}), viaDevice);
    EXPECT_EQ(Text(10082) + std::to_wstring(-days) + Text(68029), viaDevice);

    rec.uiFeeStart = static_cast<uint32_t>(now + 3 * 86400);
    COMMONVEHICLE_SetDevInfo(v, &rec);
    std::wstring soon;
    COMMON_FormatCostsStatusEx(v, soon);
    // Checks only how the text begins, since a start three days ahead selects another wording and
    // the rest is left open.
    EXPECT_EQ(0u, soon.find(Text(10085)));

    // Generation 7: a state byte replaces what the text held.
    SetServerV7(true);
    rec.cV7State = 1;
    COMMONVEHICLE_SetDevInfo(v, &rec);
    std::wstring replaced = L"earlier alarm";
    COMMON_FormatCostsStatusEx(v, replaced);
    EXPECT_EQ(Text(20040), replaced);
    // The fee start still lies three days ahead, yet the text stays as it was: in generation 7 the
    // fee dates add nothing, and a state of 0 also keeps the earlier text.
    rec.cV7State = 0;
    COMMONVEHICLE_SetDevInfo(v, &rec);
    std::wstring kept = L"kept";
    COMMON_FormatCostsStatusEx(v, kept);
    EXPECT_EQ(L"kept", kept);
}

TEST_F(StatusTextFragments, SafetyAlarmsShieldQualifierAndDetails)
{
    SetServerV7(true);
    const long v = LoadVehicle({});
    const std::wstring q = L"(" + Text(20046) + L")";
    constexpr uint32_t kQualified = 1u << 17;
    // Order: word 2 bits 15, 16, 25-31, then word 4 bits 3-31.
    std::wstring status, alarm;
    // The bits are passed out of order to show that the text follows the fixed order of words and
    // bits. Without a vehicle the alarms appear with no details.
    deskbase::SafetyFragment(Gps(0, (1u << 26) | (1u << 15), 0, (1u << 3) | (1u << 30)), nullptr, status, alarm,
                             false);
    EXPECT_EQ(Text(84105) + L", " + Text(31149) + L", " + Text(31004) + L", " + Text(31166), alarm);
    // Qualified alarm: the qualifier follows it, also when it is shielded.
    status.clear();
    alarm.clear();
    // Of these two alarms only bit 25 of word 2 takes the qualifier; bit 5 of word 4 stays plain
    // although the qualified bit is set for the record.
    deskbase::SafetyFragment(Gps(kQualified, 1u << 25, 0, 1u << 5), nullptr, status, alarm, false);
    EXPECT_EQ(Text(31148) + q + L", " + Text(31072), alarm);
    ShieldTypes({300});
    status.clear();
    alarm.clear();
    deskbase::SafetyFragment(Gps(kQualified, 1u << 25), nullptr, status, alarm, false);
    EXPECT_EQ(Text(31148), status);
    // The shield moves just the alarm's own text. The qualifier stays behind and stands alone in
    // the alarm text.
    EXPECT_EQ(q, alarm);
    // Bits 27 of word 2 and 30 of word 4 share type 302.
    ShieldTypes({302});
    status.clear();
    alarm.clear();
    deskbase::SafetyFragment(Gps(0, 1u << 27, 0, 1u << 30), nullptr, status, alarm, false);
    EXPECT_EQ(Text(31150) + L", " + Text(31166), status);
    EXPECT_EQ(L"", alarm);
    // An empty list lifts the shield, so the detail checks below find their texts in the alarm
    // string again.
    ShieldTypes({});

    // Details from the vehicle's extended alarm data.
    _tagGPSVehicleStateExDataAlarm ex{};
    ex.uiExFlags = 1u | 2u | 4u | 32u;
    ex.nExLevel1 = 4;
    ex.nExValue1 = 12;
    ex.nExLevel2 = 9;
    ex.nExValue2 = 3;
    ex.nExFlag2 = 1;
    ex.nExValue3a = 7;
    ex.nExValue3b = 30;
    ex.nExKind3 = 1;
    // With setting 168 on, 300 is the lowest value that turns text 84114 into 84154; 299 is tried
    // further down.
    ex.nExValue4 = 300;
    COMMONVEHICLE_SetGPSVehicleStateExData(v, ex);
    Setting(INI_ID_CHUAN_STANDARD, 1);
    // Level 4 of group 1 has a word, text 84127, while level 9 of group 2 has none and appears as
    // the number. The flag of group 2 picks its last word: 1 gives 84132 and 0 gives 84131. Kind 1
    // lets group 3 show its values 7 and 30.
    struct Case {
        uint32_t bit4;
        std::wstring expected;
    } const cases[] = {
        {4, Text(84100) + L"(" + Text(84120) + L":" + Text(84127) + L", " + Text(84122) + L":12)"},
        {15, Text(84111) + L"(" + Text(84120) + L":9, " + Text(84121) + L":3, " + Text(84130) + L":" + Text(84132) + L")"},
        {17, Text(84113) + L"(" + Text(84122) + L":7, " + Text(84113) + L":30s)"},
        {18, Text(84154)},
    };
    for (const Case& c : cases) {
        status.clear();
        alarm.clear();
        deskbase::SafetyFragment(Gps(0, 0, 0, 1u << c.bit4), Veh(v), status, alarm, false);
        EXPECT_EQ(c.expected, alarm) << c.bit4;
    }
    // Other levels and kinds leave the text as it is; group 2 shows a level
    // in words, group 4 needs setting 168 and 300 or more.
    ex.nExLevel1 = 5;
    ex.nExLevel2 = 2;
    ex.nExFlag2 = 0;
    ex.nExKind3 = 2;
    ex.nExValue4 = 299;
    COMMONVEHICLE_SetGPSVehicleStateExData(v, ex);
    status.clear();
    alarm.clear();
    // Bit 16 draws on the same level, value and flag as bit 15 above, under its own alarm name.
    deskbase::SafetyFragment(Gps(0, 0, 0, (1u << 4) | (1u << 16) | (1u << 17) | (1u << 18)), Veh(v), status, alarm,
                             false);
    EXPECT_EQ(Text(84100) + L", " + Text(84112) + L"(" + Text(84120) + L":" + Text(84125) + L", " + Text(84121) +
                  L":3, " + Text(84130) + L":" + Text(84131) + L"), " + Text(84113) + L", " + Text(84114),
              alarm);
    // A group whose flag is clear: no detail.
    ex.uiExFlags = 0;
    COMMONVEHICLE_SetGPSVehicleStateExData(v, ex);
    alarm.clear();
    deskbase::SafetyFragment(Gps(0, 0, 0, 1u << 15), Veh(v), status, alarm, false);
    EXPECT_EQ(Text(84111), alarm);
}

} // namespace

} // namespace status_text_test
