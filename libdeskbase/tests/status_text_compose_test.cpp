// The composition of the status, alarm and extra texts: which form a device
// gets, the order of the fragments, which record each part reads on
// vehicles with several devices, and the alarm test that stops early.
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/status_text_fixture.h"

#include <string>

namespace status_text_test {

namespace {

struct Texts {
    std::wstring status, alarm, extra;
};

class StatusTextCompose : public StatusTextFixture {
protected:
    static Texts Compose(const _tagGPSVehicleGps& gps, long dev, int withTemperatures = 0)
    {
        Texts t;
        COMMON_FormatStatus2String(gps, dev, t.status, t.alarm, t.extra, withTemperatures);
        return t;
    }
};

TEST_F(StatusTextCompose, FullFormOfAVehicleWithOneDevice)
{
    const long v = LoadVehicle({.ioCount = 2, .chnCount = 2, .tempCount = 1});
    const long dev = Device({});
    Setting(INI_ID_3G_NETWORK_JUDGE, 1);
    Setting(INI_ID_IS_SHOW_HEIGHT, 0);
    // ACC on, parked 10 s, flag bit 2, speed-state flags ignored while
    // parked, disk ok, three-bit state 2, input 2 active; mobile network;
    // fence flag 0; video loss on channel 2.
    _tagGPSVehicleGps g = Gps((1u << 1) | (1u << 13) | (1u << 2) | (1u << 8) | (2u << 10) | (1u << 21),
                              (1u << 9) | 1u, 1u << 1);
    g.nStateDuration = 10;
    g.usSatellite = 7;
    g.sTemperature[0] = 123;
    const Texts t = Compose(g, dev, 1);
    EXPECT_EQ(Text(62006) + L", " + Text(63024) + L"(00:00:10), " + Text(63001) + L", T1:12.3 , " + Text(63033) +
                  L"(" + Text(63030) + L"), " + Text(63017),
              t.status);
    EXPECT_EQ(Text(31042) + L", " + Text(31035), t.alarm);
    EXPECT_EQ(Text(19805) + L":7," + Text(31077) + L":In2," + Text(39814) + L":C2", t.extra);
    EXPECT_EQ(1, COMMON_IsAlarmStatus(g, dev));
    (void)v;

    // Without temperatures and with no current fix.
    g.uiStatus2 = kGpsStatus2LastFix;
    g.uiStatus3 = 0;
    const Texts u = Compose(g, dev);
    EXPECT_EQ(Text(62006) + L", " + Text(19984) + L", " + Text(63024) + L"(00:00:10), " + Text(63001) + L", " +
                  Text(63033) + L"(" + Text(63030) + L"), " + Text(63017),
              u.status);
    EXPECT_EQ(L"", u.alarm);
    EXPECT_EQ(0, COMMON_IsAlarmStatus(g, dev));
}

TEST_F(StatusTextCompose, FormChosenByDeviceAndEdition)
{
    SetServerV7(true);
    // Short form: position, network, cost, two-bit state, fence.
    Setting(INI_ID_3G_NETWORK_JUDGE, 1);
    const _tagGPSVehicleGps g = Gps(1u << 2, (1u << 8) | (1u << 6), 1u << 28, 1u << 3);
    const std::wstring shortStatus = Text(70220), shortAlarm = Text(31041) + L", " + Text(31033);
    struct Case {
        const char* what;
        DevSetup setup;
        int editionBit11;
        std::wstring status, alarm;
    } const cases[] = {
        {"mobile, protocol 2", {DEV_TYPE_MOBILE, 0, 0, 2}, 0, shortStatus, shortAlarm},
        {"edition bit 11", {DEV_TYPE_VORU, 0, 0, 0}, 1, shortStatus, shortAlarm},
        {"mobile, protocol 1: full", {DEV_TYPE_MOBILE, 0, 0, 1}, 0, Text(63001),
         Text(31041) + L", " + Text(31033) + L", " + Text(31004)},
        {"fixed video server: nothing", {DEV_TYPE_DVS, 0, 0, 0}, 0, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetEdition(11, c.editionBit11 != 0);
        const Texts t = Compose(g, Device(c.setup));
        EXPECT_EQ(c.status, t.status);
        EXPECT_EQ(c.alarm, t.alarm);
        EXPECT_EQ(L"", t.extra);
    }
    Texts none;
    COMMON_FormatStatus2String(g, 0, none.status, none.alarm, none.extra, 1);
    EXPECT_EQ(L"", none.status + none.alarm + none.extra);
    EXPECT_EQ(0, COMMON_IsAlarmStatus(g, 0));
}

TEST_F(StatusTextCompose, RecordsOfAVehicleWithTwoDevices)
{
    SetServerV7(true);
    // Device 0 records video and disks (capability bit 0), device 1 does not.
    const long v = LoadVehicle({.devices = {DevSetup{DEV_TYPE_VORU, 1, 0, 0}, DevSetup{DEV_TYPE_VORU, 0, 0, 0}}});
    Push(v, 0, Gps(2u << 8)); // disk 1 bad on the recorder
    Push(v, 1, Gps(1u << 5)); // flag bit 5 on the other device

    // The devices disagree: part B reads the recorder's record, then part A
    // the other device's, whatever record is passed.
    for (int index : {0, 1}) {
        const Texts t = Compose(Gps(1u << 3), Device(DevSetup{DEV_TYPE_VORU, index == 0 ? 1u : 0u, 0, 0}, index));
        if (index == 0) {
            EXPECT_EQ(Text(63032) + L", " + Text(62007) + L", " + Text(63003), t.status);
            EXPECT_EQ(Text(63033) + Text(63031), t.alarm);
        } else {
            // The device lacks capability bit 0: part B adds nothing.
            EXPECT_EQ(Text(62007) + L", " + Text(63003), t.status);
            EXPECT_EQ(L"", t.alarm);
        }
    }
}

TEST_F(StatusTextCompose, AgreeingDevicesReadTheRecorderForPartB)
{
    SetServerV7(true);
    const long v = LoadVehicle({.devices = {DevSetup{}, DevSetup{}}});
    Push(v, 0, Gps(2u << 8));
    Push(v, 1, Gps(1u << 8));
    // Part A reads the record passed in, part B the last recorder's (device 1).
    const Texts t = Compose(Gps(1u << 4), Device({}));
    EXPECT_EQ(Text(62007) + L", " + Text(63000) + L", " + Text(63033) + L"(" + Text(63030) + L"), " + Text(63032),
              t.status);
    EXPECT_EQ(L"", t.alarm);
}

TEST_F(StatusTextCompose, AlarmTestStopsAtTheFirstAlarm)
{
    SetServerV7(true);
    const long v = LoadVehicle({.ioCount = 1});
    const long dev = Device({});
    // A fence flag is an alarm before any safety alarm or disk state.
    EXPECT_EQ(1, COMMON_IsAlarmStatus(Gps(0, 1u << 6), dev));
    // A shielded safety alarm is none; the next one is.
    ShieldTypes({2});
    EXPECT_EQ(0, COMMON_IsAlarmStatus(Gps(1u << 8, 0, 0, 1u << 3), dev));
    EXPECT_EQ(1, COMMON_IsAlarmStatus(Gps(1u << 8, 0, 0, (1u << 3) | (1u << 6)), dev));
    // Disk texts switched off: no disk text at all.
    EXPECT_EQ(0, COMMON_IsAlarmStatus(Gps((1u << 31)), dev));
    // The input fragment sets the vehicle's IO-status flag in the test too.
    EXPECT_EQ(0, COMMON_IsAlarmStatus(Gps((1u << 8) | (1u << 20)), dev));
    EXPECT_EQ(1, COMMONVEHICLE_GetDevInt(v, 39));
    // The test ends at the first alarm, so the input fragment behind it is
    // never reached: with input 1 active, the flag keeps the value it had.
    // A fence alarm of part A and a disk alarm of part B end it alike.
    for (const _tagGPSVehicleGps& gps : {Gps((1u << 8) | (1u << 20), 1u << 6), Gps((1u << 9) | (1u << 20))}) {
        COMMONVEHICLE_SetIOStatusAlarm(v, 0);
        EXPECT_EQ(1, COMMON_IsAlarmStatus(gps, dev));
        EXPECT_EQ(0, COMMONVEHICLE_GetDevInt(v, 39));
    }

    // The vehicle's state text follows the same test.
    COMMONVEHICLE_SetOnline(v, 1);
    Push(v, 0, Gps(1u << 8, 0, 0, 1u << 7));
    EXPECT_EQ(CLanguage::GetInstance()->GetString(19993), COMMONVEHICLE_GetDevStr(v, 25));
}

TEST_F(StatusTextCompose, NetworkOfTheRecorderOnAVehicleWithTwoDevices)
{
    SetServerV7(true);
    Setting(INI_ID_3G_NETWORK_JUDGE, 1);
    Setting(INI_ID_DISK, 1);
    const long v = LoadVehicle({.devices = {DevSetup{}, DevSetup{}}});
    Push(v, 1, Gps(1u << 8, 1u << 10));
    // Device 0 is not on the mobile network: the recorder's network flags
    // follow its own.
    const long dev = Device({});
    const Texts t = Compose(Gps(1u << 8, 1u << 8), dev);
    EXPECT_EQ(Text(31041) + L"," + Text(31043), t.alarm);
}

} // namespace

} // namespace status_text_test
