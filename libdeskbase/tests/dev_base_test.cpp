// The device object: sets from the relation's lists, names, texts, lost
// tests, geocoding answers, PTZ bits, tests of protocol, maker and style,
// and the exports' refusal of handles that are not live devices.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/device/dev_vehicle_link.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"
#include "platform/local_clock.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace dev_base_test {

namespace {

using model_test::Put;
using model_test::Text;

// Baseline record for the tests below: four channels, two inputs, one output, and numbers short
// enough to leave room for a terminator. A test changes the fields it needs before handing the
// record to a device.
_tagGPSVehiDevRelation Relation(int type = DEV_TYPE_VORU)
{
    // Value initialisation zeroes the rest of the record, so names are empty and the name counts,
    // capability bits and main-device flag are 0 until a test sets them.
    _tagGPSVehiDevRelation r{};
    r.nDevID = 77;
    Put(r.szVehiIDNO, "VEH-7");
    Put(r.szDevIDNO, "DEV-7");
    Put(r.szSIM, "13800000000");
    Put(r.szChnList, "1,2,3,4");
    Put(r.szIOInList, "1,2");
    Put(r.szIOOutList, "5");
    r.nDevType = type;
    return r;
}

// Builds the concrete class T but hands it back as the base, so the tests go through the virtual
// interface. Callers often pass a temporary record, which is gone once the call ends, so the
// device has to keep its own copy. Later edits to a test's record reach the device only through
// another SetDevRelationInfo.
template <class T>
std::unique_ptr<CDevBase> MakeDev(const _tagGPSVehiDevRelation& r)
{
    auto dev = std::make_unique<T>();
    dev->SetDevRelationInfo(&r);
    return dev;
}

// The exports take a device as a long holding its address. The cast needs a long at least as wide
// as a pointer, otherwise it does not compile.
long Handle(CDevBase* dev) { return reinterpret_cast<long>(dev); }

class DevBaseTest : public model_test::ModelTest {
protected:
    // A status record with a position and the given local time.
    static _GPSVehicleState Status(time_t when)
    {
        // The record starts zeroed, so uiStatus2 carries no network or last-fix bits. Tests that
        // need such bits set them on the returned copy and pass it to UpdateVehiRunning.
        _GPSVehicleState st{};
        Put(st.szDevIDNO, "DEV-7");
        st.Gps.GpsTime = PackedLocal(when);
        st.Gps.nLongitude = 113000000;
        st.Gps.nLatitude = 22000000;
        st.Gps.uiStatus1 = kGpsStatus1Valid;
        return st;
    }
};

TEST_F(DevBaseTest, ClassNamesAndLiveRegistration)
{
    // The checks below compare against this starting count, so devices that are already live do
    // not disturb them.
    const int before = deskbase::LiveCount(deskbase::ObjKind::Device);
    auto voru = std::make_unique<CDevVORU>();
    auto dvs = std::make_unique<CDevDvs>();
    EXPECT_STREQ("CDevVORU", voru->GetClassName());
    EXPECT_STREQ("CDevDvs", dvs->GetClassName());
    EXPECT_TRUE(voru->IsKindOf(CDevBase::RuntimeClass()));
    EXPECT_TRUE(dvs->IsKindOf(CDevBase::RuntimeClass()));
    EXPECT_FALSE(voru->IsKindOf(CDevDvs::RuntimeClass()));
    EXPECT_STREQ("CDevBase", CDevBase::RuntimeClass()->m_lpszClassName);
    // CDevBase is the root of the runtime class chain, so IsKindOf has nowhere further to climb.
    EXPECT_EQ(nullptr, CDevBase::RuntimeClass()->m_pBaseClass);

    // Each object has a token of its own and 0 is never a device's token. The geocoding tests pass
    // this token instead of the address.
    EXPECT_NE(0u, voru->GetLiveToken());
    EXPECT_NE(voru->GetLiveToken(), dvs->GetLiveToken());
    // Liveness is a question of address and kind together: the same address asked for as a vehicle
    // is not live.
    EXPECT_TRUE(deskbase::IsLive(Handle(voru.get()), deskbase::ObjKind::Device));
    EXPECT_FALSE(deskbase::IsLive(Handle(voru.get()), deskbase::ObjKind::Vehicle));
    EXPECT_EQ(before + 2, deskbase::LiveCount(deskbase::ObjKind::Device));
    // The address is saved as a number first, because the pointer is gone after the reset. IsLive
    // can then be asked about an address whose object no longer exists.
    const long h = Handle(voru.get());
    voru.reset();
    EXPECT_FALSE(deskbase::IsLive(h, deskbase::ObjKind::Device));
    EXPECT_EQ(before + 1, deskbase::LiveCount(deskbase::ObjKind::Device));
}

TEST_F(DevBaseTest, SetsFromCommaLists)
{
    struct Case {
        std::string list;
        std::vector<int> numbers;
    };
    // Each piece between commas gives one number, and an empty piece gives 0, so the empty list
    // still holds {0} and a trailing comma adds a 0. Repeats merge. Parsing skips a leading blank,
    // accepts a sign and stops at the first non-digit: " 7x" gives 7 and "abc" gives 0. A number
    // too large for int becomes 2147483647.
    const Case cases[] = {
        {"", {0}},
        {"1,2,3,4", {1, 2, 3, 4}},
        {"3,1,3", {1, 3}},
        {"1,2,", {0, 1, 2}},
        {",5", {0, 5}},
        {" 7x,-2,+3,abc", {-2, 0, 3, 7}},
        {"99999999999", {2147483647}},
        // A full field has no terminator: it ends at the field's end and the
        // next field (the input list) is not read.
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,9", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        _tagGPSVehiDevRelation r = Relation();
        Put(r.szChnList, c.list);
        // The input list starts with 900 while the longest channel list ends in 9. A read running
        // over the end of the channel field would join them to 9900, which is looked for below.
        Put(r.szIOInList, "900");
        auto dev = MakeDev<CDevVORU>(r);
        // The count catches surplus members, which the loop over the expected numbers would not
        // notice.
        EXPECT_EQ(static_cast<int>(c.numbers.size()), dev->GetChnCount());
        for (int n : c.numbers) {
            // GetRealChn gives a number back unchanged when it is in the channel set, and -1 when
            // it is not.
            EXPECT_EQ(n, dev->GetRealChn(n));
            EXPECT_TRUE(dev->IsExistMoudleChn(static_cast<unsigned>(n)));
        }
        EXPECT_EQ(-1, dev->GetRealChn(900));
        EXPECT_EQ(-1, dev->GetRealChn(9900));
        EXPECT_EQ(-1, dev->GetRealChn(17));
    }
}

TEST_F(DevBaseTest, InputAndOutputSetsAndReload)
{
    _tagGPSVehiDevRelation r = Relation();
    Put(r.szIOInList, "1,4,4");
    Put(r.szIOOutList, "2,3");
    Put(r.szExtraList, "8,9");
    auto dev = MakeDev<CDevVORU>(r);
    // The list "1,4,4" counts as two inputs, because the repeated 4 is held once.
    EXPECT_EQ(2, dev->GetIOInCount());
    EXPECT_EQ(2, dev->GetIOCount());
    EXPECT_TRUE(dev->IsExistMoudleIOIn(4));
    EXPECT_FALSE(dev->IsExistMoudleIOIn(2));
    EXPECT_TRUE(dev->IsExistMoudleIOOut(3));
    EXPECT_FALSE(dev->IsExistMoudleIOOut(1));
    // 8 stands only in szExtraList, which does not feed the channel set.
    EXPECT_FALSE(dev->IsExistMoudleChn(8));

    // A second record replaces the first and rebuilds the sets; the other
    // members stay.
    dev->SetAlarm(1);
    dev->SetGPSAddress(L"Harbour Road");
    Put(r.szChnList, "9");
    Put(r.szIOInList, "");
    Put(r.szIOOutList, "7");
    dev->SetDevRelationInfo(&r);
    EXPECT_EQ(1, dev->GetChnCount());
    EXPECT_TRUE(dev->IsExistMoudleChn(9));
    EXPECT_FALSE(dev->IsExistMoudleChn(1));
    // An emptied list does not give an empty set: it holds the single number 0, so the count is 1.
    EXPECT_EQ(1, dev->GetIOInCount());
    EXPECT_TRUE(dev->IsExistMoudleIOIn(0));
    EXPECT_TRUE(dev->IsExistMoudleIOOut(7));
    EXPECT_FALSE(dev->IsExistMoudleIOOut(2));
    EXPECT_EQ(1, dev->GetAlarm());
    // The stored record must equal the given one byte for byte, so loading may not trim or
    // normalise any field.
    EXPECT_EQ(0, std::memcmp(&r, dev->GetDevRelationInfo(), sizeof(r)));
}

TEST_F(DevBaseTest, NumberTextsAndFullFields)
{
    _tagGPSVehiDevRelation r = Relation();
    auto dev = MakeDev<CDevVORU>(r);
    EXPECT_EQ(L"DEV-7", dev->GetIDNO());
    EXPECT_EQ(L"13800000000", dev->GetSim());
    EXPECT_EQ(dev->GetDevRelationInfo()->szDevIDNO, dev->GetIDNOForChar());
    EXPECT_EQ(dev->GetIDNOForChar(), dev->GetIDNOForChar2());
    EXPECT_EQ(dev->GetDevRelationInfo()->szSIM, dev->GetSimForChar());
    EXPECT_EQ(dev->GetDevRelationInfo()->szVehiIDNO, dev->GetVehicleForChar());

    // Fields filled to their width have no terminator: the narrow forms are
    // terminated copies and the texts stop at the field's end.
    const std::string idno(32, 'D'), sim(16, '5'), vehi(32, 'V'), rec(60, 'R');
    Put(r.szDevIDNO, idno);
    Put(r.szSIM, sim);
    Put(r.szVehiIDNO, vehi);
    Put(r.szRecText, rec);
    dev->SetDevRelationInfo(&r);
    // The comparison reads up to the terminator. Without a terminated copy, the text would run on
    // into whatever follows the 32 characters and come out longer than expected.
    EXPECT_EQ(idno, dev->GetIDNOForChar());
    EXPECT_EQ(sim, dev->GetSimForChar());
    EXPECT_EQ(vehi, dev->GetVehicleForChar());
    EXPECT_EQ(std::wstring(32, L'D'), dev->GetIDNO());
    EXPECT_EQ(std::wstring(16, L'5'), dev->GetSim());
    EXPECT_EQ(std::wstring(60, L'R'), dev->GetRecText());
}

TEST_F(DevBaseTest, TextConversionFollowsTheUtf8Flag)
{
    _tagGPSVehiDevRelation r = Relation();
    // D6 D0 in GBK and E4 B8 AD in UTF-8 are the same character, U+4E2D, so both fields must
    // decode to the same text, each under its own flag value.
    Put(r.Tail.Names.szTextA, "\xD6\xD0");     // GBK
    Put(r.Tail.Names.szTextB, "\xE4\xB8\xAD"); // UTF-8
    // The literal is split because a hex escape takes as many hex digits as follow it: written in
    // one piece, the 1 would become part of the escape.
    Put(r.szDevIDNO, "\xD6\xD0" "1");
    auto dev = MakeDev<CDevVORU>(r);
    EXPECT_EQ(L"\u4E2D", dev->GetTextA());
    SetUtf8(true);
    // The record is not loaded again after the flag changed, so the conversion has to look at the
    // flag when the text is read, not when the record is set.
    EXPECT_EQ(L"\u4E2D", dev->GetTextB());
    // The device number is ANSI whatever the flag says.
    EXPECT_EQ(L"\u4E2D" L"1", dev->GetIDNO());
}

TEST_F(DevBaseTest, InputNamesAndDefaults)
{
    _tagGPSVehiDevRelation r = Relation();
    Put(r.Tail.Names.szIONameLow[0], "Door");
    Put(r.Tail.Names.szIONameLow[7], "Brake");
    Put(r.Tail.Names.szIONameHigh[0], "Horn");
    // Sixteen characters fill this name to its width, leaving no terminator, and the reader must
    // stop at the end of the field.
    Put(r.Tail.Names.szIONameHigh[3], std::string(16, 'H'));
    auto voru = MakeDev<CDevVORU>(r);

    _tagGPSVehiDevRelation d = Relation(DEV_TYPE_DVS);
    Put(d.Tail.Dvs.szIOName[0], "Gate");
    Put(d.Tail.Dvs.szIOName[11], "Alarm");
    auto dvs = MakeDev<CDevDvs>(d);

    struct Case {
        int index;
        std::wstring voru, dvs;
    };
    // For the VORU, indexes 0 to 7 come from the low names and 8 onwards from the high ones, so
    // index 11 is szIONameHigh[3]. The DVS has one table reaching at least index 11. An empty name
    // or an index outside the tables gives the default with index + 1, so -1 gives 0. The VORU
    // default has a blank after the underscore, the DVS default has none.
    const Case cases[] = {
        {0, L"Door", L"Gate"},       {2, L"IO_ 3", L"IO_3"},  {7, L"Brake", L"IO_8"},
        {8, L"Horn", L"IO_9"},       {11, std::wstring(16, L'H'), L"Alarm"},
        {12, L"IO_ 13", L"IO_13"},   {-1, L"IO_ 0", L"IO_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.voru, voru->GetIOName(c.index));
        EXPECT_EQ(c.dvs, dvs->GetIOName(c.index));
    }
}

TEST_F(DevBaseTest, ExtraNamesAndDefaults)
{
    // The default name is this language text followed by index + 1.
    const std::wstring base = Text(39600);
    _tagGPSVehiDevRelation r = Relation();
    Put(r.Tail.Names.szTempName[0], "Front");
    Put(r.Tail.Names.szTempName[2], "Rear");
    auto voru = MakeDev<CDevVORU>(r);
    // Filled count 0: always the default.
    EXPECT_EQ(base + L"1", voru->GetExtraName(0));
    EXPECT_EQ(base + L"3", voru->GetExtraName(2));

    // A name is used when its index is below the count and the name is not empty. With a count of
    // 2, index 2 falls back to the default although "Rear" is still in the record.
    r.Tail.Names.ucTempCount = 2;
    voru->SetDevRelationInfo(&r);
    EXPECT_EQ(L"Front", voru->GetExtraName(0));
    EXPECT_EQ(base + L"2", voru->GetExtraName(1)); // empty name
    EXPECT_EQ(base + L"3", voru->GetExtraName(2)); // beyond the count
    EXPECT_EQ(base + L"0", voru->GetExtraName(-1));

    // The count comes from the record and may exceed the number of names, so it cannot serve as
    // the only bound. Index 4 is below 200 and still has to give the default.
    r.Tail.Names.ucTempCount = 200;
    // This text acts as a marker: a name lookup that ran past the table into this field would
    // return it instead of the default.
    Put(r.Tail.Names.szTextA, "not a name");
    voru->SetDevRelationInfo(&r);
    EXPECT_EQ(L"Rear", voru->GetExtraName(2));
    EXPECT_EQ(base + L"5", voru->GetExtraName(4)); // never past name 3

    _tagGPSVehiDevRelation d = Relation(DEV_TYPE_DVS);
    Put(d.Tail.Dvs.szExtraName[1], "Temp B");
    // The DVS keeps its names and their count in its own part of the tail, under the same rules:
    // index 0 is within the count but empty, index 2 is beyond it.
    d.Tail.Dvs.ucExtraCount = 2;
    auto dvs = MakeDev<CDevDvs>(d);
    EXPECT_EQ(base + L"1", dvs->GetExtraName(0));
    EXPECT_EQ(L"Temp B", dvs->GetExtraName(1));
    EXPECT_EQ(base + L"3", dvs->GetExtraName(2));
}

TEST_F(DevBaseTest, FreeTextsByDeviceKind)
{
    _tagGPSVehiDevRelation r = Relation();
    auto& n = r.Tail.Names;
    Put(n.szTextA, "A-text");
    Put(n.szTextB, "B-text");
    Put(n.szTextC, "C-text");
    Put(n.szTextD, std::string(16, 'd'));
    Put(n.szTextE, "E-text");
    Put(n.szTextF, "Driver");
    Put(n.szTextG, "555-0100");
    Put(r.szRecText, "record");
    auto voru = MakeDev<CDevVORU>(r);
    EXPECT_EQ(L"A-text", voru->GetTextA());
    EXPECT_EQ(L"B-text", voru->GetTextB());
    EXPECT_EQ(L"C-text", voru->GetTextC());
    EXPECT_EQ(std::wstring(16, L'd'), voru->GetTextD());
    EXPECT_EQ(L"E-text", voru->GetTextE());
    EXPECT_EQ(L"Driver", voru->GetTextF());
    EXPECT_EQ(L"555-0100", voru->GetTextG());
    EXPECT_EQ(L"record", voru->GetRecText());

    // The same bytes through a DVS: A to E are empty, F and G sit elsewhere.
    _tagGPSVehiDevRelation d = r;
    d.nDevType = DEV_TYPE_DVS;
    // The DVS fields lie over the same tail bytes as the VORU names, so these writes must follow
    // the copy from r. They change d alone and leave the VORU's record as it was.
    Put(d.Tail.Dvs.szTextF, "Keeper");
    Put(d.Tail.Dvs.szTextG, "555-0199");
    auto dvs = MakeDev<CDevDvs>(d);
    // The bytes copied from r still fill the tail, so an empty result shows that a DVS does not
    // read these texts at all.
    EXPECT_EQ(L"", dvs->GetTextA());
    EXPECT_EQ(L"", dvs->GetTextE());
    EXPECT_EQ(L"Keeper", dvs->GetTextF());
    EXPECT_EQ(L"555-0199", dvs->GetTextG());
}

TEST_F(DevBaseTest, TextEContinuationUnderUtf8)
{
    _tagGPSVehiDevRelation r = Relation();
    auto& n = r.Tail.Names;
    // The last character, F, tells the two readings apart: it shows when the 16-byte field is read
    // alone and disappears when only the first 15 bytes count.
    Put(n.szTextE, "0123456789ABCDEF"); // full 16 bytes
    Put(n.szTextEEx, "tail");
    auto dev = MakeDev<CDevVORU>(r);
    // Without the flag: the 16-byte field alone.
    EXPECT_EQ(L"0123456789ABCDEF", dev->GetTextE());

    SetUtf8(true);
    // The head's first 15 bytes, then the continuation.
    EXPECT_EQ(L"0123456789ABCDEtail", dev->GetTextE());

    // A full continuation still ends inside the buffer.
    Put(n.szTextEEx, std::string(40, 'x'));
    dev->SetDevRelationInfo(&r);
    // 15 head bytes and 40 continuation bytes make 55 characters, the longest text the two fields
    // can give.
    EXPECT_EQ(L"0123456789ABCDE" + std::wstring(40, L'x'), dev->GetTextE());

    // A short head hides the continuation.
    Put(n.szTextE, "short");
    dev->SetDevRelationInfo(&r);
    // The 40 x are still in the continuation field. It is the length of the head that decides, and
    // five bytes do not reach the 15 needed for joining.
    EXPECT_EQ(L"short", dev->GetTextE());

    // No continuation: the 15 bytes alone.
    Put(n.szTextE, "0123456789ABCDEF");
    Put(n.szTextEEx, "");
    dev->SetDevRelationInfo(&r);
    EXPECT_EQ(L"0123456789ABCDE", dev->GetTextE());

    // A UTF-8 character split across head and continuation joins up.
    Put(n.szTextE, std::string(14, 'a') + "\xE4");
    // Fourteen letters and E4 make exactly 15 head bytes, so the continuation applies. The bytes
    // must be joined before decoding: E4 alone and B8 AD alone are not valid UTF-8, while E4 B8 AD
    // is U+4E2D.
    Put(n.szTextEEx, "\xB8\xAD");
    dev->SetDevRelationInfo(&r);
    EXPECT_EQ(std::wstring(14, L'a') + L"\u4E2D", dev->GetTextE());
}

TEST_F(DevBaseTest, LostAfterTheLimitOfSetting67)
{
    // The setting counts hours: 72 means a limit of 259200 seconds.
    Setting(INI_ID_DEV_LOST_TIME, 72);
    const time_t now = 1780000000; // 2026
    // The clock is set by hand, so the age of a report changes only through Advance and the checks
    // at the exact limit do not depend on how fast the test runs.
    platform::ScopedManualTime clock(now);
    auto dev = MakeDev<CDevVORU>(Relation());
    _tagGPSTime t;
    // A starting value no real age could have shows whether the call wrote its output.
    int seconds = -5;

    // No status yet.
    EXPECT_EQ(0, dev->IsLost());
    EXPECT_EQ(0, dev->GetLostInfo(t, seconds));
    EXPECT_EQ(-5, seconds);

    _GPSVehicleState st = Status(now - 72 * 3600);
    ASSERT_EQ(1, dev->UpdateVehiRunning(&st, 0));
    EXPECT_EQ(0, dev->IsLost()); // exactly 72 h
    // The limit itself is not yet lost: the age has to exceed 259200 seconds. The time and the age
    // are reported all the same.
    EXPECT_EQ(0, dev->GetLostInfo(t, seconds));
    EXPECT_EQ(72 * 3600, seconds);
    EXPECT_EQ(st.Gps.GpsTime.uiValue, t.uiValue);

    clock.Advance(1);
    EXPECT_EQ(1, dev->IsLost()); // 72 h + 1 s
    EXPECT_EQ(1, dev->GetLostInfo(t, seconds));
    EXPECT_EQ(72 * 3600 + 1, seconds);
    EXPECT_EQ(1, dev->GetDevInt(17));

    // An explicit limit in minutes; 0 never counts as lost but still reports.
    seconds = 0;
    EXPECT_EQ(1, dev->GetLostInfoEx(t, seconds, 60));
    // 72 * 60 + 1 minutes are 259260 seconds, more than the age of 259201, so the device is not
    // lost. The 60 minutes of the line before are 3600 seconds and are long exceeded.
    EXPECT_EQ(0, dev->GetLostInfoEx(t, seconds, 72 * 60 + 1));
    EXPECT_EQ(0, dev->GetLostInfoEx(t, seconds, 0));
    EXPECT_EQ(72 * 3600 + 1, seconds);

    // Setting 67 at 0 switches the test off.
    Setting(INI_ID_DEV_LOST_TIME, 0);
    EXPECT_EQ(0, dev->IsLost());
    Setting(INI_ID_DEV_LOST_TIME, 72);

    // Online is never lost, and the outputs stay untouched.
    dev->SetOnline(1);
    // A year of silence would exceed both the setting and the one-minute limit used below, so the
    // online flag alone accounts for the answer.
    clock.Advance(365 * 24 * 3600);
    EXPECT_EQ(0, dev->IsLost());
    t = 0;
    seconds = -5;
    EXPECT_EQ(0, dev->GetLostInfoEx(t, seconds, 1));
    EXPECT_EQ(0u, t.uiValue);
    EXPECT_EQ(-5, seconds);
}

TEST_F(DevBaseTest, ThreeFailedLookupsClearTheAddress)
{
    auto dev = MakeDev<CDevVORU>(Relation());
    dev->SetGPSAddress(L"Pier 9");
    EXPECT_TRUE(dev->IsParseAddressOK());
    dev->SetParseAddressSuc(0);
    dev->SetParseAddressSuc(0);
    // One failure already turns this flag off, while the address itself stays until the third
    // failure in a row.
    EXPECT_FALSE(dev->IsParseAddressOK());
    dev->SetParseAddressSuc(1); // a success in between resets the count
    EXPECT_TRUE(dev->IsParseAddressOK());
    dev->SetParseAddressSuc(0);
    dev->SetParseAddressSuc(0);
    // There have been four failures by now, but only two since the last success, so the address is
    // still shown.
    EXPECT_EQ(L"Pier 9", dev->GetPositionText());
    dev->SetParseAddressSuc(0);
    EXPECT_NE(L"Pier 9", dev->GetPositionText());
    EXPECT_EQ(0, dev->GetDevInt(45));

    dev->SetParseAddressGps(113, 22);
    EXPECT_TRUE(dev->IsParseAddressGpsSame(113, 22));
    EXPECT_FALSE(dev->IsParseAddressGpsSame(113, 23));
}

TEST_F(DevBaseTest, ParseAnswerFindsTheDeviceByToken)
{
    auto dev = MakeDev<CDevVORU>(Relation());
    // The token travels through the callback's void pointer as a plain number and is not an
    // address to dereference. The answer looks the device up by it, which is why an answer may
    // arrive after the device is gone.
    void* token = reinterpret_cast<void*>(static_cast<uintptr_t>(dev->GetLiveToken()));

    dev->SetParseAddressState(1);
    CDevBase::ParseAddressCB(1, L"North Gate", L"Harbour City", 77, token);
    EXPECT_EQ(L"North Gate", dev->GetPositionText());
    // An answer ends the pending state whether it succeeded or not: the failed one below also
    // brings it back to 0.
    EXPECT_EQ(0, dev->GetParseAddressState());
    EXPECT_TRUE(dev->IsParseAddressOK());
    EXPECT_EQ(Text(20085), dev->GetCityText()); // the answer's city is not used

    // A non-zero result with an empty address is a failure; so is result 0.
    dev->SetParseAddressState(1);
    CDevBase::ParseAddressCB(1, L"", L"", 77, token);
    EXPECT_EQ(0, dev->GetParseAddressState());
    EXPECT_FALSE(dev->IsParseAddressOK());
    // This is the second failure in a row, after the empty address above. The text that came with
    // result 0 is not stored, so the earlier address still shows; the next call is the third
    // failure and clears it.
    CDevBase::ParseAddressCB(0, L"Ignored", nullptr, 77, token);
    EXPECT_EQ(L"North Gate", dev->GetPositionText());
    CDevBase::ParseAddressCB(0, nullptr, nullptr, 77, token);
    EXPECT_NE(L"North Gate", dev->GetPositionText()); // third failure

    // An answer for a deleted device does nothing, also after another device
    // has been built (it may take the freed memory).
    dev.reset();
    CDevBase::ParseAddressCB(1, L"Too Late", L"", 77, token);
    // The new device may sit at the old one's address. It has a different token, so the late
    // answer must not find it.
    auto other = MakeDev<CDevVORU>(Relation());
    CDevBase::ParseAddressCB(1, L"Too Late", L"", 77, token);
    EXPECT_EQ(0, other->GetParseAddressState());
    EXPECT_NE(L"Too Late", other->GetPositionText());
    EXPECT_TRUE(other->IsParseAddressOK());
    // A null token belongs to no device, so the answer has to be dropped without touching
    // anything.
    CDevBase::ParseAddressCB(1, L"Late", L"", 77, nullptr);
}

TEST_F(DevBaseTest, LateAnswersRacingReloadsAndReaders)
{
    // Answers for the devices of an old load keep arriving on another thread
    // while the load is replaced: they reach no new device. Answers for a
    // device that stays race its readers, who never see a torn text.
    auto kept = MakeDev<CDevVORU>(Relation());
    void* keptToken = reinterpret_cast<void*>(static_cast<uintptr_t>(kept->GetLiveToken()));
    std::vector<void*> oldTokens;
    std::vector<std::unique_ptr<CDevBase>> old;
    for (int i = 0; i < 8; ++i) {
        old.push_back(MakeDev<CDevVORU>(Relation()));
        // The tokens are kept apart from the devices because the thread goes on using them after
        // the devices are freed.
        oldTokens.push_back(reinterpret_cast<void*>(static_cast<uintptr_t>(old.back()->GetLiveToken())));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    // The thread captures the locals by reference, so it has to be joined before any of them is
    // destroyed.
    std::thread answers([&] {
        while (!stop.load()) {
            for (void* token : oldTokens)
                CDevBase::ParseAddressCB(1, L"Old load address", L"", 77, token);
            CDevBase::ParseAddressCB(1, L"Answered address of some length", L"", 77, keptToken);
            rounds.fetch_add(1);
        }
    });
    // Waiting for a few full rounds makes certain that answers are already flowing when the old
    // devices are freed, so the deletion really overlaps with them.
    while (rounds.load() < 5)
        std::this_thread::yield();
    old.clear(); // the reload frees the old devices
    std::vector<std::unique_ptr<CDevBase>> fresh;
    for (int i = 0; i < 8; ++i) {
        fresh.push_back(MakeDev<CDevVORU>(Relation()));
        // An answer resets the state to 0, so a 5 still standing at the end shows that no answer
        // for an old device reached this one.
        fresh.back()->SetParseAddressState(5);
    }
    const int until = rounds.load() + 200;
    while (rounds.load() < until) {
        kept->SetGPSAddress(L"Set by the reader");
        const std::wstring text = kept->GetPositionText();
        // The answering thread may write between the set and the read, so either complete text is
        // right. Anything else would be a mixture of the two or a partly copied string.
        EXPECT_TRUE(text == L"Set by the reader" || text == L"Answered address of some length") << text.size();
    }
    stop = true;
    // Joining first means the checks below see the final state, and no answer is still running
    // when the devices and tokens go out of scope.
    answers.join();
    for (auto& dev : fresh) {
        EXPECT_EQ(5, dev->GetParseAddressState());
        EXPECT_NE(L"Old load address", dev->GetPositionText());
    }
}

TEST_F(DevBaseTest, RefusedParseRequestClearsTheState)
{
    // The geocoder is closed in these tests, so every request is refused.
    auto dev = MakeDev<CDevVORU>(Relation());
    // A non-zero state beforehand makes the clearing visible. Without it, a request that left the
    // state alone would pass as well.
    dev->SetParseAddressState(3);
    dev->ParseCurGPS();
    EXPECT_EQ(0, dev->GetParseAddressState());
    COMMONDEV_SetParseAddressState(Handle(dev.get()), 4);
    COMMONDEV_ParseCurGPS(Handle(dev.get()));
    EXPECT_EQ(0, dev->GetDevInt(44));
}

TEST_F(DevBaseTest, PositionAndCityTexts)
{
    auto dev = MakeDev<CDevVORU>(Relation());
    _GPSVehicleState st = Status(1780000000);
    dev->UpdateVehiRunning(&st, 0);
    // While no address is known, the position text is the formatted coordinates and the city is
    // the language text. An address or city set later takes their place.
    EXPECT_EQ(FormatGPSToStr(st.Gps), dev->GetPositionText());
    EXPECT_EQ(Text(20085), dev->GetCityText());
    dev->SetGPSAddress(L"Quay 4");
    dev->SetGPSCity(L"Port Ardent");
    EXPECT_EQ(L"Quay 4", dev->GetPositionText());
    EXPECT_EQ(L"Port Ardent", dev->GetCityText());
    EXPECT_EQ(L"Quay 4", dev->GetDevStr(14));
    EXPECT_EQ(L"Port Ardent", dev->GetDevStr(15));

    // Coordinates that are the last valid fix: the language text only.
    st.Gps.uiStatus2 |= 1u << 18;
    dev->UpdateVehiRunning(&st, 0);
    // The address and city set above no longer show after this update either, although nobody
    // cleared them explicitly.
    EXPECT_EQ(Text(20085), dev->GetPositionText());
    EXPECT_EQ(Text(20085), dev->GetCityText());

    // A DVS shows the address alone.
    auto dvs = MakeDev<CDevDvs>(Relation(DEV_TYPE_DVS));
    dvs->UpdateVehiRunning(&st, 0);
    // With the same status a VORU shows the language text, but a DVS without an address stays
    // empty. Only its city falls back to the language text.
    EXPECT_EQ(L"", dvs->GetPositionText());
    dvs->SetGPSAddress(L"Depot");
    EXPECT_EQ(L"Depot", dvs->GetPositionText());
    EXPECT_EQ(Text(20085), dvs->GetCityText());
}

TEST_F(DevBaseTest, PtzBits)
{
    auto dev = MakeDev<CDevVORU>(Relation());
    // Commands 14 and 15 set and clear a bit in set 0, commands 16 and 17 do the same in set 1.
    // The getter takes the set first and the bit second.
    dev->SetPTZStatus(14, 3);
    EXPECT_EQ(1, dev->GetPTZStatus(0, 3));
    EXPECT_EQ(0, dev->GetPTZStatus(1, 3));
    dev->SetPTZStatus(16, 3);
    EXPECT_EQ(1, dev->GetPTZStatus(1, 3));
    dev->SetPTZStatus(15, 3);
    EXPECT_EQ(0, dev->GetPTZStatus(0, 3));
    EXPECT_EQ(1, dev->GetPTZStatus(1, 3)); // command 15 leaves set 1 alone
    dev->SetPTZStatus(17, 3);
    EXPECT_EQ(0, dev->GetPTZStatus(1, 3));

    dev->SetPTZStatus(14, 35); // bit 35 is bit 3
    EXPECT_EQ(1, dev->GetPTZStatus(0, 3));
    // Bit 31 is the top bit of a 32-bit word. The getter must still answer 1, not a negative
    // number.
    dev->SetPTZStatus(14, 31);
    EXPECT_EQ(1, dev->GetPTZStatus(0, 31));
    dev->SetPTZStatus(18, 3); // other commands change nothing
    dev->SetPTZStatus(13, 5);
    EXPECT_EQ(1, dev->GetPTZStatus(0, 3));
    EXPECT_EQ(0, dev->GetPTZStatus(0, 5));
    // Only sets 0 and 1 exist; another set number reads as 0 although bit 3 is on in set 0.
    EXPECT_EQ(0, dev->GetPTZStatus(2, 3));
    EXPECT_EQ(0, dev->GetPTZStatus(-1, 3));

    COMMONDEV_SetPTZStatus(Handle(dev.get()), 16, 7);
    EXPECT_EQ(1, COMMONDEV_GetPTZStatus(Handle(dev.get()), 1, 7));
}

TEST_F(DevBaseTest, UpgradeAndProtocol6Group)
{
    struct Case {
        int protocol, factory;
        bool capBit0, v7;
        int group, upgrade;
    };
    // Group membership and upgrade are separate answers: under protocol 6, maker 27 is in the
    // group without upgrade, while 20 and 24 may upgrade outside it. The maker 6 rows show the
    // capability rule: with bit 0 clear, generation 7 refuses the upgrade and the older generation
    // allows it. Protocol 1 allows it even with the bit clear.
    const Case cases[] = {
        {1, 0, false, true, 0, 1},  {1, 27, false, true, 0, 1}, {6, 27, true, true, 1, 0},
        {6, 6, true, true, 1, 1},   {6, 6, false, true, 1, 0},  {6, 6, false, false, 1, 1},
        {6, 20, true, true, 0, 1},  {6, 24, true, true, 0, 1},  {6, 23, true, true, 1, 1},
        {6, 22, true, true, 0, 0},  {2, 6, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << "/" << c.factory << "/" << c.capBit0 << "/" << c.v7);
        SetServerV7(c.v7);
        _tagGPSVehiDevRelation r = Relation();
        r.uiCapability = c.capBit0 ? 1u : 0u;
        auto dev = MakeDev<CDevVORU>(r);
        dev->SetProtocol(c.protocol);
        dev->SetFactoryType(static_cast<char>(c.factory));
        EXPECT_EQ(c.group, dev->IsProtocol6Group());
        EXPECT_EQ(c.upgrade, dev->IsEnableUpgrade());
    }
}

TEST_F(DevBaseTest, StyleVideoAndNetwork)
{
    struct Case {
        int type, protocol;
        bool edition11;
        int mobile, vehicle;
    };
    // Type 2 is decided by its protocol: 2 makes it mobile, 1 makes it a vehicle. Types 3 and 4
    // are neither. Edition 11 overrides this, so that even type 1 with protocol 1 turns mobile and
    // stops being a vehicle.
    const Case cases[] = {
        {1, 1, false, 0, 1}, {2, 2, false, 1, 0}, {2, 1, false, 0, 1}, {3, 2, false, 0, 0},
        {4, 0, false, 0, 0}, {1, 1, true, 1, 0},  {3, 0, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.protocol << "/" << c.edition11);
        SetEdition(11, c.edition11);
        _tagGPSVehiDevRelation r = Relation(c.type);
        r.cProtocol = static_cast<int8_t>(c.protocol);
        auto dev = MakeDev<CDevVORU>(r);
        EXPECT_EQ(c.mobile, dev->IsMobileStyle());
        EXPECT_EQ(c.vehicle, dev->IsVehicleStyle());
    }
    SetEdition(11, false);

    // Live video: capability bit 0 on generation 7, then the 3G rule.
    SetServerV7(true);
    _tagGPSVehiDevRelation r = Relation();
    auto dev = MakeDev<CDevVORU>(r);
    // The reason is written only on refusal. Starting from 9 lets the later checks tell an
    // untouched value from reason 1 (capability missing) and reason 2 (3G).
    int reason = 9;
    EXPECT_EQ(0, dev->IsEnableOpenVedio(reason));
    EXPECT_EQ(1, reason);
    r.uiCapability = 1;
    dev->SetDevRelationInfo(&r);
    _GPSVehicleState st = Status(1780000000);
    // Bits 9 and 11 each count as 3G, bit 10 does not. The word is assigned rather than combined,
    // so one network bit is on at a time.
    st.Gps.uiStatus2 = 1u << 11;
    dev->UpdateVehiRunning(&st, 0);
    EXPECT_EQ(1, dev->IsNet3G());
    reason = 9;
    EXPECT_EQ(1, dev->IsEnableOpenVedio(reason)); // setting 91 off
    EXPECT_EQ(9, reason);
    Setting(INI_ID_3G_NETWORK_JUDGE, 1);
    EXPECT_EQ(0, dev->IsEnableOpenVedio(reason));
    EXPECT_EQ(2, reason);
    st.Gps.uiStatus2 = 1u << 9;
    dev->UpdateVehiRunning(&st, 0);
    EXPECT_EQ(1, dev->IsNet3G());
    st.Gps.uiStatus2 = 1u << 10;
    dev->UpdateVehiRunning(&st, 0);
    EXPECT_EQ(0, dev->IsNet3G());
    reason = 9;
    // The 3G setting is still on here, so the video is allowed because of the network bit alone.
    EXPECT_EQ(1, COMMONDEV_IsEnableOpenVedio(Handle(dev.get()), reason));
    EXPECT_EQ(9, reason);
}

TEST_F(DevBaseTest, StoredValues)
{
    auto dev = MakeDev<CDevVORU>(Relation());
    // On a little-endian machine the bytes of 0x1401A8C0 lie in memory as C0 A8 01 14, which are
    // 192, 168, 1 and 20.
    dev->SetIPPort(0x1401A8C0, 6605); // 192.168.1.20 as on the wire
    EXPECT_EQ(L"192.168.1.20", dev->GetIP());
    EXPECT_EQ(6605, dev->GetPort());
    // The first two values are kept in signed 8-bit fields: 0x1FF loses its upper bit, leaving
    // 0xFF, which reads as -1. The other two keep their full value.
    dev->SetVehiFixGPS(0x1FF, -2, 1000, -1000);
    const _tagGPSVehiDevRelation* r = dev->GetDevRelationInfo();
    EXPECT_EQ(-1, r->cFixGps1);
    EXPECT_EQ(-2, r->cFixGps2);
    EXPECT_EQ(1000, r->nFixGpsValue1);
    EXPECT_EQ(-1000, r->nFixGpsValue2);
    // The disk type is a signed 8-bit value as well: 200 - 256 gives -56.
    dev->SetDiskType(static_cast<char>(200));
    EXPECT_EQ(-56, dev->GetDiskType());
    dev->SetDevVehicleHandle(1234);
    EXPECT_EQ(1234, dev->GetDevVehicleHandle());
    std::wstring text = L"keep";
    EXPECT_EQ(0, dev->IsDiskAlarm(text));
    EXPECT_EQ(L"keep", text);
    int state = 0, days = 9;
    dev->GetConstsStatus(state, days);
    EXPECT_EQ(DEV_COST_NORMAL, state);
    EXPECT_EQ(0, days);
    EXPECT_EQ(0, dev->IsArrears());
}

// Names through the vehicle, from a test link.
class TestVehicleLink : public IDevVehicleLink {
public:
    // Holds the number of the latest lookup. It is stored before the key is judged, so a test can
    // also see which number a failed lookup used.
    std::string lastKey;
    bool GetVehicleName(const char* key, std::wstring& name) override
    {
        lastKey = key;
        if (lastKey != "VEH-7" && lastKey != "DEV-7")
            return false;
        name = L"Truck " + platform::AnsiToWide(key);
        return true;
    }
    // These counts are what a device that is not the main one adds to its own indexes: 4 for
    // channels, 2 for inputs.
    bool GetMainDeviceCounts(const char* key, int& chn, int& io) override
    {
        lastKey = key;
        chn = 4;
        io = 2;
        return true;
    }
    // The index counts from 0 and the name from 1, so the returned text reveals which index the
    // device asked for after any shift.
    bool GetChnName(const char* key, int index, std::wstring& name) override
    {
        lastKey = key;
        name = L"CH" + std::to_wstring(index + 1);
        return true;
    }
    bool GetIOInName(const char* key, int index, std::wstring& name) override
    {
        lastKey = key;
        name = L"IN" + std::to_wstring(index + 1);
        return true;
    }
};

class DevVehicleNamesTest : public DevBaseTest {
protected:
    void SetUp() override
    {
        DevBaseTest::SetUp();
        // The library keeps a pointer to a member of this fixture, so the link is installed after
        // the base setup and must be taken out again before the fixture is destroyed.
        deskbase::SetDevVehicleLink(&m_link);
    }
    void TearDown() override
    {
        deskbase::SetDevVehicleLink(nullptr);
        DevBaseTest::TearDown();
    }
    TestVehicleLink m_link;
};

TEST_F(DevVehicleNamesTest, VehicleFoundByNumberOfTheGeneration)
{
    _tagGPSVehiDevRelation r = Relation();
    r.ucMainDev = 1;
    auto dev = MakeDev<CDevVORU>(r);
    // The number used to find the vehicle depends on the server generation at the time of the
    // call: switching to generation 7 below changes the key to the vehicle number without a
    // reload.
    EXPECT_EQ(L"Truck DEV-7", dev->GetVehicleName()); // generation 6: device number
    EXPECT_EQ(L"CH1", dev->GetDevStr(3));
    EXPECT_EQ(L"IN2", dev->GetDevStr(5, 1));
    SetServerV7(true);
    EXPECT_EQ(L"Truck VEH-7", dev->GetDevStr(1));
    EXPECT_EQ("VEH-7", m_link.lastKey);

    // Not the main device: numbered after the main device's channels and inputs.
    r.ucMainDev = 0;
    dev->SetDevRelationInfo(&r);
    // Channel index 0 is shifted by the main device's 4 channels to index 4, hence CH5. Input
    // index 1 is shifted by 2 to index 3, hence IN4.
    EXPECT_EQ(L"CH5", dev->GetChnName(0));
    EXPECT_EQ(L"IN4", dev->GetIOInNameEx(1));
    EXPECT_EQ(L"CH5", COMMONDEV_GetDevStr(Handle(dev.get()), 3));

    // A full vehicle number field is used whole, terminated.
    Put(r.szVehiIDNO, std::string(32, 'Q'));
    dev->SetDevRelationInfo(&r);
    // The link does not know this number, so the name is empty. The recorded key still shows that
    // exactly 32 characters were passed, with nothing from the next field.
    EXPECT_EQ(L"", dev->GetVehicleName());
    EXPECT_EQ(std::string(32, 'Q'), m_link.lastKey);

    deskbase::SetDevVehicleLink(nullptr);
    EXPECT_EQ(L"", dev->GetVehicleName());
    EXPECT_EQ(L"", dev->GetChnName(0));
}

TEST_F(DevBaseTest, ExportsRefuseHandlesThatAreNotLiveDevices)
{
    auto dev = MakeDev<CDevVORU>(Relation());
    const long live = Handle(dev.get());
    int kindDummy = 0;
    // Registering a plain int as a vehicle gives an address that is live but of the wrong kind, so
    // the exports have to check the kind as well as liveness.
    deskbase::RegisterLive(&kindDummy, deskbase::ObjKind::Vehicle);
    const long wrongKind = reinterpret_cast<long>(&kindDummy);
    auto gone = std::make_unique<CDevVORU>();
    // The device under test is built before this one, and no device is built after it is freed. A
    // new device at the same address would make this handle live again.
    const long stale = Handle(gone.get());
    gone.reset();

    EXPECT_EQ(77, COMMONDEV_GetDevInt(live, 1));
    EXPECT_STREQ("DEV-7", COMMONDEV_GetIDNOForChar(live));
    EXPECT_EQ(2, COMMONDEV_GetRealChn(live, 2));
    EXPECT_EQ(-1, COMMONDEV_GetRealChn(live, 9));

    for (const long h : {0L, stale, wrongKind}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(0, COMMONDEV_GetDevInt(h, 1));
        EXPECT_EQ(L"", COMMONDEV_GetDevStr(h, 2));
        EXPECT_EQ(L"", COMMONDEV_GetDevStr(h, 2, 0));
        EXPECT_EQ(nullptr, COMMONDEV_GetDevIDNOForChar(h));
        EXPECT_EQ(nullptr, COMMONDEV_GetIDNOForChar(h));
        EXPECT_EQ(nullptr, COMMONDEV_GetSimForChar(h));
        EXPECT_EQ(nullptr, COMMONDEV_GetVehicleForChar(h));
        EXPECT_EQ(nullptr, COMMONDEV_GetDevRelationInfo(h));
        EXPECT_EQ(0, COMMONDEV_GetDevVehicleHandle(h));
        EXPECT_EQ(nullptr, COMMONDEV_GetVehiRunning(h));
        EXPECT_EQ(nullptr, COMMONDEV_GetVehiInitialStatus(h));
        _GPSVehicleState st = Status(1780000000);
        EXPECT_EQ(0, COMMONDEV_UpdateVehiRunning(h, &st, 1));
        _tagGPSTime t = 5;
        // Each output starts with a different non-zero value, so the checks below show whether a
        // refused call wrote to it.
        int seconds = 6, state = 7, days = 8, reason = 9;
        EXPECT_EQ(0, COMMONDEV_GetLostInfo(h, t, seconds));
        EXPECT_EQ(0, COMMONDEV_GetLostInfoEx(h, t, seconds, 1));
        COMMONDEV_GetConstsStatus(h, state, days);
        EXPECT_EQ(0, COMMONDEV_IsEnableOpenVedio(h, reason));
        EXPECT_EQ(5u, t.uiValue);
        EXPECT_EQ(6, seconds);
        EXPECT_EQ(7, state);
        EXPECT_EQ(8, days);
        EXPECT_EQ(9, reason);
        std::wstring text = L"keep";
        EXPECT_EQ(0, COMMONDEV_IsDiskAlarm(h, text));
        EXPECT_EQ(L"keep", text);
        EXPECT_EQ(0, COMMONDEV_IsParseAddressGpsSame(h, 0, 0));
        EXPECT_EQ(0, COMMONDEV_GetPTZStatus(h, 0, 0));
        EXPECT_FALSE(COMMONDEV_IsExistMoudleChn(h, 1));
        EXPECT_FALSE(COMMONDEV_IsExistMoudleIOIn(h, 1));
        EXPECT_FALSE(COMMONDEV_IsExistMoudleIOOut(h, 5));
        // With a refused handle the number comes back unchanged, unlike a live device, which
        // answers -1 for a channel it does not have.
        EXPECT_EQ(5, COMMONDEV_GetRealChn(h, 5));
        // Setters do nothing (and do not touch the memory).
        _tagGPSVehiDevRelation r = Relation();
        COMMONDEV_SetDevRelationInfo(h, &r);
        COMMONDEV_SetDevVehicleHandle(h, 1);
        COMMONDEV_SetIPPort(h, 1, 2);
        COMMONDEV_SetProtocol(h, 1);
        COMMONDEV_SetFactoryType(h, 1);
        COMMONDEV_SetDiskType(h, 1);
        COMMONDEV_SetFlowStatus(h, 1);
        COMMONDEV_SetOnline(h, 1);
        COMMONDEV_SetAlarm(h, 1);
        COMMONDEV_SetUpdateVehiRunning(h, 1);
        COMMONDEV_SetVehiFixGPS(h, 1, 2, 3, 4);
        COMMONDEV_SetGPSAddress(h, L"x");
        COMMONDEV_SetGPSCity(h, L"x");
        COMMONDEV_SetParseAddressState(h, 1);
        COMMONDEV_SetParseAddressSuc(h, 0);
        COMMONDEV_SetParseAddressGps(h, 1, 2);
        COMMONDEV_ParseCurGPS(h);
        COMMONDEV_SetPTZStatus(h, 14, 1);
        COMMONDEV_UpdateDevInfo(h, nullptr);
    }
    // The dummy would have changed if a setter had written to the start of the wrong-kind object.
    EXPECT_EQ(0, kindDummy);
    // The dummy lives on the stack, so its entry must go before the function returns. Otherwise
    // the registry would go on reporting a dead address as live.
    deskbase::UnregisterLive(&kindDummy);
}

TEST_F(DevBaseTest, ExportsReachTheDevice)
{
    auto dev = MakeDev<CDevVORU>(Relation());
    const long h = Handle(dev.get());
    _GPSVehicleState st = Status(1780000000);
    EXPECT_EQ(1, COMMONDEV_UpdateVehiRunning(h, &st, 1));
    ASSERT_NE(nullptr, COMMONDEV_GetVehiRunning(h));
    EXPECT_EQ(st.Gps.nLongitude, COMMONDEV_GetVehiRunning(h)->Gps.nLongitude);
    // After the first status both getters return the same pointer, so the initial status is not a
    // separate record at this point.
    EXPECT_EQ(COMMONDEV_GetVehiRunning(h), COMMONDEV_GetVehiInitialStatus(h));
    COMMONDEV_SetUpdateVehiRunning(h, 1);
    EXPECT_EQ(0, dev->IsStatusUpdated());
    COMMONDEV_SetOnline(h, 1);
    COMMONDEV_SetAlarm(h, 1);
    COMMONDEV_SetProtocol(h, 6);
    COMMONDEV_SetFactoryType(h, 26);
    COMMONDEV_SetDiskType(h, 2);
    // The bytes of 0x0100007F lie in memory as 7F 00 00 01 on a little-endian machine, which gives
    // 127.0.0.1.
    COMMONDEV_SetIPPort(h, 0x0100007F, 80);
    COMMONDEV_SetDevVehicleHandle(h, 42);
    COMMONDEV_SetGPSAddress(h, L"Dock 2");
    COMMONDEV_SetGPSCity(h, L"Bay");
    // Values written through the exports are read from the object itself, and the other way round,
    // which shows that the handle leads to this very device.
    EXPECT_EQ(1, dev->GetOnline());
    EXPECT_EQ(1, dev->GetAlarm());
    EXPECT_EQ(1, dev->IsProtocol6Group());
    EXPECT_EQ(2, dev->GetDiskType());
    EXPECT_EQ(L"127.0.0.1", COMMONDEV_GetDevStr(h, 13));
    EXPECT_EQ(42, COMMONDEV_GetDevVehicleHandle(h));
    EXPECT_EQ(L"Dock 2", COMMONDEV_GetDevStr(h, 14));
    EXPECT_EQ(L"Bay", COMMONDEV_GetDevStr(h, 15));
    COMMONDEV_SetParseAddressGps(h, 5, 6);
    EXPECT_EQ(1, COMMONDEV_IsParseAddressGpsSame(h, 5, 6));
    EXPECT_EQ(dev->GetDevRelationInfo(), COMMONDEV_GetDevRelationInfo(h));
    EXPECT_TRUE(COMMONDEV_IsExistMoudleChn(h, 4));
    EXPECT_TRUE(COMMONDEV_IsExistMoudleIOIn(h, 2));
    EXPECT_TRUE(COMMONDEV_IsExistMoudleIOOut(h, 5));
}

} // namespace

} // namespace dev_base_test
