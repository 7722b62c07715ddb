// The plug-in as the program loads and drives it: by its path in the program
// folder, prepared in the program's order, its action files in a private folder.
#include "plugin/alarm/libpluginalarm_standard/tests/alarm_plugin_host.h"
#include "plugin/alarm/libpluginalarm_standard/tests/host_fleet.h"

#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"
#include "testsupport/file_bytes.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <limits>
#include <vector>

namespace alarm_host_test {
namespace {

// Drives the built module through its entry points. Each test loads it, prepares it against a
// private folder, hands links in and checks the result code, the link filled in return or the
// bytes of the action files. Settings live in two places, the records held by the loaded module
// and the files on disk, so some tests close and reload the module to prove that a value really
// came from the file. The edition value and the shield list are objects outside the module that
// still steer its answers, so a test that changes them must put them back.
constexpr size_t kRecordBytes = sizeof(_tagArmActionEx);

class AlarmPluginHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.Path().empty());
        ASSERT_TRUE(host.Load(AlarmPluginHost::ProgramFolderModule())) << host.library.LastError();
    }

    // A second step after loading, not part of SetUp, because one test needs the module in its
    // unprepared state. The trailing slash matters: file names are appended directly to this
    // folder text.
    bool Prepare() { return host.Prepare(L"english", platform::Utf8ToWide(temp.Path() + "/")); }

    // Everything but the two ids is zero, so a link made here is switched off (nTimeEnable 0)
    // until the test sets it. A test that stores a link and expects its values back must set
    // nTimeEnable to 1 first.
    static _tagArmActionLink Link(int32_t vehicle, int32_t type)
    {
        _tagArmActionLink link{};
        link.nVehicleID = vehicle;
        link.nAlarmType = type;
        return link;
    }

    // The vehicle ids of action_ex, in file order.
    std::vector<int32_t> FileVehicleIds(const std::string& name = "action_ex") const
    {
        const std::string bytes = ReadFileBytes(temp.File(name));
        std::vector<int32_t> ids;
        // Steps by whole records and stops when fewer than kRecordBytes remain, so a partial
        // record at the end yields no id and an empty file yields an empty list.
        for (size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
            int32_t id = 0;
            // The vehicle id is the first four bytes of a record. Copying them out avoids reading
            // an int32_t through a char pointer that may not be aligned.
            std::memcpy(&id, bytes.data() + at, sizeof(id));
            ids.push_back(id);
        }
        return ids;
    }

    // Declared before host, so it is destroyed after it: the folder is still there while the host
    // goes away.
    TempFolder temp{"pluginalarm-host"};
    AlarmPluginHost host;
};

TEST_F(AlarmPluginHostTest, FreshModuleRefusesWorkBeforeItsPreparation)
{
    // The module was not resident before this test loaded it.
    host.library.Close();
#if defined(TARVENOR_SANITIZER_RUNTIME)
    // The sanitizer runtime keeps closed modules mapped.
    if (dlopen(AlarmPluginHost::ProgramFolderModule().c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr)
        GTEST_SKIP() << "the module stays resident under the address sanitizer";
#endif
    // RTLD_NOLOAD gives a handle only if the module is already mapped, so null proves that the
    // close unmapped it. Otherwise the next load would find the old static state, and the refusals
    // below would say nothing about a fresh module.
    ASSERT_EQ(dlopen(AlarmPluginHost::ProgramFolderModule().c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    ASSERT_TRUE(host.Load(AlarmPluginHost::ProgramFolderModule()));

    // Messages 0 and 6 answer 0 and 7 answers 1, which puts the limit between 6 and 7. The largest
    // unsigned number would slip under that limit as -1 if the comparison were signed.
    EXPECT_EQ(host.SendMsg(0, 1, 2), 0);
    EXPECT_EQ(host.SendMsg(6, 0, 0), 0);
    EXPECT_EQ(host.SendMsg(7, 0, 0), 1);
    EXPECT_EQ(host.SendMsg(std::numeric_limits<uint32_t>::max(), 0, 0), 1);

    EXPECT_EQ(host.SetLangPath(L"english"), 1) << "no module handle yet";
    // Type 2 has an action item, so the refusals that follow come from the missing preparation and
    // not from the type.
    _tagArmActionLink link = Link(5, 2);
    EXPECT_EQ(host.GetDevAction(&link), 1);
    EXPECT_EQ(host.GetDefultAction(&link), 1);
    EXPECT_EQ(host.SetDefultAction(&link), 1);
    EXPECT_EQ(host.UpdateAction(&link), 1);
    EXPECT_EQ(host.ReloadAlarmAction(), 1);
    // Answers 0 even though nothing is kept, so the result code can't show that a setting was
    // stored. The check for an empty folder at the end does that.
    EXPECT_EQ(host.SetDevAction(1, &link), 0);
    EXPECT_EQ(host.UnInitialize(), 0);

    ASSERT_TRUE(Prepare());
    EXPECT_EQ(host.ReloadAlarmAction(), 0);
    EXPECT_TRUE(temp.Entries().empty()) << "nothing was stored before the preparation";
}

TEST_F(AlarmPluginHostTest, VehicleWithoutRecordGetsTheBuiltInDefault)
{
    ASSERT_TRUE(Prepare());
    // 52 is the end type of 2 (2 + 50). Both must come back as type 2 with the same values.
    for (int32_t type : {2, 52}) {
        _tagArmActionLink link = Link(5, type);
        ASSERT_EQ(host.GetDevAction(&link), 0) << type;
        EXPECT_EQ(link.nVehicleID, 5);
        EXPECT_EQ(link.nAlarmType, 2) << "an end type answers with its start type";
        EXPECT_EQ(link.nTimeEnable, 1);
        EXPECT_EQ(link.nBeginSecond, 0);
        // The last second of a day, 24 * 3600 - 1, so the default window from 0 covers the whole
        // day.
        EXPECT_EQ(link.nEndSecond, 86399);
        EXPECT_EQ(link.item.nSoundCount, 3);
        EXPECT_EQ(link.item.sRecordSeconds, 30);
        EXPECT_EQ(link.item.sPreviewCloseSeconds, 30);
        EXPECT_EQ(link.item.cAction, 0);
    }
    // Type 1 is known but has no action item.
    _tagArmActionLink link = Link(5, 1);
    // Compared byte by byte below, to show that neither call writes to the link. The two calls
    // still differ in their result for an item-less type: 1 for the vehicle's action, 0 for the
    // default.
    const _tagArmActionLink before = link;
    EXPECT_EQ(host.GetDevAction(&link), 1);
    EXPECT_EQ(host.GetDefultAction(&link), 0);
    EXPECT_EQ(std::memcmp(&link, &before, sizeof(link)), 0);
    // Unknown and negative types.
    _tagArmActionLink unknown = Link(5, 400);
    EXPECT_EQ(host.GetDevAction(&unknown), 1);
    EXPECT_EQ(host.GetDefultAction(&unknown), 1);
    unknown.nAlarmType = -2;
    EXPECT_EQ(host.GetDefultAction(&unknown), 1);
}

TEST_F(AlarmPluginHostTest, SetDevActionHoldsEachVehicleAndWritesThemInIdOrder)
{
    // The editor's links carry the vehicles' ids from the host's model.
    ASSERT_TRUE(host_fleet::LoadVehicles({7, 3, 9}));
    ASSERT_EQ(host_fleet::VehicleId(7), 7);
    ASSERT_TRUE(Prepare());
    // A template: vehicle id 0 is replaced in each of the three copies below, which otherwise
    // carry the same setting.
    _tagArmActionLink setting = Link(0, 2);
    setting.nTimeEnable = 1;
    setting.nBeginSecond = 3600;
    setting.nEndSecond = 7200;
    setting.item.uPreviewChannels = 0x5;
    setting.item.cAction = ARM_ACTION_PREVIEW | ARM_ACTION_SOUND;
    std::strcpy(setting.item.szSoundFile, "siren.wav");
    setting.item.nSoundCount = 4;
    std::array<_tagArmActionLink, 3> links{setting, setting, setting};
    // Handed over as 7, 3, 9, so the 3, 7, 9 found in the file can only come from sorting by id.
    links[0].nVehicleID = host_fleet::VehicleId(7);
    links[1].nVehicleID = host_fleet::VehicleId(3);
    links[2].nVehicleID = host_fleet::VehicleId(9);
    EXPECT_EQ(host.SetDevAction(3, links.data()), 0);

    EXPECT_EQ(FileVehicleIds(), (std::vector<int32_t>{3, 7, 9}));
    EXPECT_EQ(temp.Entries(), (std::vector<std::string>{"action_ex"})) << "no temporary file stays";
    // The item of type 2 is slot 16 of the record.
    const std::string bytes = ReadFileBytes(temp.File("action_ex"));
    _tagArmActionItemEx stored;
    // A record is a 16-byte head followed by 92-byte items, so slot 16 starts at 16 + 92 * 16 =
    // 1488. The fixed numbers pin the file layout independently of the struct's own member
    // offsets.
    std::memcpy(&stored, bytes.data() + 16 + 92 * 16, sizeof(stored));
    EXPECT_EQ(stored.uPreviewChannels, 0x5u);
    EXPECT_STREQ(stored.szSoundFile, "siren.wav");

    // Asks with end type 52 although type 2 was stored, so each read also passes through the
    // mapping to the start type.
    for (int32_t vehicle : {3, 7, 9}) {
        _tagArmActionLink link = Link(vehicle, 52);
        ASSERT_EQ(host.GetDevAction(&link), 0);
        EXPECT_EQ(link.nAlarmType, 2);
        EXPECT_EQ(link.nBeginSecond, 3600);
        EXPECT_EQ(link.item.nSoundCount, 4);
        EXPECT_EQ(link.item.cAction, ARM_ACTION_PREVIEW | ARM_ACTION_SOUND);
    }
    // Another type of the same vehicle keeps the default item.
    _tagArmActionLink other = Link(7, 4);
    // One record holds the items of many types. Storing type 2 created the record for vehicle 7,
    // and its item for type 4 must hold the default count 3, not zero.
    ASSERT_EQ(host.GetDevAction(&other), 0);
    EXPECT_EQ(other.item.nSoundCount, 3);

    // A fresh load of the module reads them back.
    host.library.Close();
    // The close dropped the records held in memory, so what is read after this load must come from
    // action_ex.
    ASSERT_TRUE(host.Load(AlarmPluginHost::ProgramFolderModule()));
    ASSERT_TRUE(Prepare());
    _tagArmActionLink reread = Link(9, 2);
    ASSERT_EQ(host.GetDevAction(&reread), 0);
    EXPECT_STREQ(reread.item.szSoundFile, "siren.wav");
}

TEST_F(AlarmPluginHostTest, SwitchedOffRecordHandsOutNothing)
{
    ASSERT_TRUE(Prepare());
    _tagArmActionLink off = Link(4, 2);
    // The switch belongs to the stored record; the count 9 below is saved with it but must not be
    // handed out.
    off.nTimeEnable = 0;
    off.item.nSoundCount = 9;
    ASSERT_EQ(host.SetDevAction(1, &off), 0);

    _tagArmActionLink link = Link(4, 2);
    // 77 is neither the stored count 9 nor the default 3, so a write from either source would
    // show. The call still reports 0, so a caller can't tell a switched-off record from the result
    // alone.
    link.item.nSoundCount = 77;
    const _tagArmActionLink before = link;
    EXPECT_EQ(host.GetDevAction(&link), 0);
    EXPECT_EQ(std::memcmp(&link, &before, sizeof(link)), 0);
}

TEST_F(AlarmPluginHostTest, DefaultChangesOnlyTheLinksAlarmType)
{
    ASSERT_TRUE(Prepare());
    _tagArmActionLink setting = Link(0, 4);
    setting.nTimeEnable = 1;
    setting.nEndSecond = 43200;
    setting.item.nSoundCount = 7;
    ASSERT_EQ(host.SetDefultAction(&setting), 0);
    // The file is exactly one record long: the defaults of all types share it, and changing type 4
    // rewrites its item inside that record.
    EXPECT_EQ(std::filesystem::file_size(temp.File("default_ex")), kRecordBytes);

    // 54 is the end type of 4 and must reach the default that was just stored under 4.
    _tagArmActionLink four = Link(0, 54);
    ASSERT_EQ(host.GetDefultAction(&four), 0);
    EXPECT_EQ(four.nAlarmType, 4);
    EXPECT_EQ(four.item.nSoundCount, 7);
    EXPECT_EQ(four.nEndSecond, 43200);
    _tagArmActionLink two = Link(0, 2);
    // Still the built-in 3, since the new default touched the item of type 4 alone.
    ASSERT_EQ(host.GetDefultAction(&two), 0);
    EXPECT_EQ(two.item.nSoundCount, 3);
    // A vehicle without a record takes the new default.
    _tagArmActionLink vehicle = Link(12, 4);
    ASSERT_EQ(host.GetDevAction(&vehicle), 0);
    EXPECT_EQ(vehicle.item.nSoundCount, 7);

    _tagArmActionLink unknown = Link(0, 400);
    EXPECT_EQ(host.SetDefultAction(&unknown), 1);
}

TEST_F(AlarmPluginHostTest, UpdateActionChecksAndKeepsNothing)
{
    ASSERT_TRUE(Prepare());
    _tagArmActionLink link = Link(3, 2);
    link.item.nSoundCount = 8;
    // A valid link gets 0, then a negative vehicle id and an unknown type each get 1. Only one
    // field is wrong at a time, so each check is tested by itself.
    EXPECT_EQ(host.UpdateAction(&link), 0);
    link.nVehicleID = -1;
    EXPECT_EQ(host.UpdateAction(&link), 1);
    link.nVehicleID = 3;
    link.nAlarmType = 400;
    EXPECT_EQ(host.UpdateAction(&link), 1);
    EXPECT_TRUE(temp.Entries().empty());
    _tagArmActionLink read = Link(3, 2);
    ASSERT_EQ(host.GetDevAction(&read), 0);
    // The built-in 3 and not the 8 passed in: a result of 0 means the link is acceptable, not that
    // it was saved.
    EXPECT_EQ(read.item.nSoundCount, 3);
}

TEST_F(AlarmPluginHostTest, ReloadKeepsHeldRecordsAndAddsNewOnes)
{
    ASSERT_TRUE(Prepare());
    _tagArmActionLink held = Link(3, 2);
    held.nTimeEnable = 1;
    held.item.nSoundCount = 5;
    ASSERT_EQ(host.SetDevAction(1, &held), 0);

    // Another writer's file: vehicle 3 differs, vehicle 11 is new; a torn tail.
    _tagArmActionEx records[2]{};
    // The same vehicle and type as the held record but with count 1 instead of 5, so the value
    // read after the reload shows which side won.
    records[0].nVehicleID = 3;
    records[0].nTimeEnable = 1;
    records[0].items[16].nSoundCount = 1;
    records[1].nVehicleID = 11;
    records[1].nTimeEnable = 1;
    records[1].items[16].nSoundCount = 6;
    std::string bytes(reinterpret_cast<const char*>(records), sizeof(records));
    // 100 bytes are less than one record. The reload must still succeed and take the two whole
    // records before them.
    bytes.append(100, '\x7f');
    WriteFileBytes(temp.File("action_ex"), bytes);

    ASSERT_EQ(host.ReloadAlarmAction(), 0);
    _tagArmActionLink three = Link(3, 2);
    ASSERT_EQ(host.GetDevAction(&three), 0);
    // 5 is the held value; the file's 1 lost. Reloading therefore doesn't pick up outside changes
    // to a vehicle the module already holds.
    EXPECT_EQ(three.item.nSoundCount, 5);
    _tagArmActionLink eleven = Link(11, 2);
    ASSERT_EQ(host.GetDevAction(&eleven), 0);
    EXPECT_EQ(eleven.item.nSoundCount, 6);
}

// The host's alarm record: 748 bytes, the type at byte 144.
std::array<char, 748> AlarmRecord(int16_t type)
{
    std::array<char, 748> record{};
    // The type is two bytes wide at this offset; the rest of the record stays zero.
    std::memcpy(record.data() + 144, &type, sizeof(type));
    return record;
}

TEST_F(AlarmPluginHostTest, HandlingCodeFollowsEditionsShieldAndItems)
{
    ASSERT_TRUE(Prepare());
    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    CVMgrDeviceUserAlarmShield* shield = CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance();
    // The edition value outlives this test, so it is saved here and restored after the loop.
    const int savedVersions = versions->GetVersionValue();

    // One row gives the alarm type, the edition bits, the shielded types and the expected code.
    // The rows fix an order of precedence. Types 17, 67 and 129 keep their codes even when
    // shielded, as does 68 with bit 0. For 2, 162, 400 and 130 the shield gives 0. Unshielded,
    // type 2 gets 8 with bit 13 alone but 9 with bits 0 and 13 together, and types without an
    // action item, such as 1 and 400, get 14.
    struct Case {
        int16_t type;
        int editions;
        std::vector<int> shielded;
        int32_t code;
    };
    const int bit0 = 1 << 0;
    const int bit13 = 1 << 13;
    const std::vector<Case> cases = {
        {17, bit13, {17}, 1},  {67, 0, {67}, 1},   {127, bit13, {}, 2}, {129, 0, {129}, 3},
        {18, bit0, {}, 4},     {68, bit0, {68}, 4}, {18, 0, {}, 9},      {2, 0, {}, 9},
        {2, 0, {2}, 0},        {52, 0, {}, 9},      {162, 0, {}, 9},     {162, 0, {162}, 0},
        {400, 0, {}, 14},      {400, 0, {400}, 0},  {2, bit13, {}, 8},   {18, bit0 | bit13, {}, 4},
        {2, bit0 | bit13, {}, 9}, {1, 0, {}, 14},  {130, bit0, {130}, 0},
    };
    for (const Case& c : cases) {
        versions->SetVersionValue(c.editions);
        // Must replace the list, not add to it: type 2 is shielded in one row and has to yield 8
        // in a later row with an empty list.
        shield->SetListAlarmShield(c.shielded.data(), static_cast<int>(c.shielded.size()));
        const auto record = AlarmRecord(c.type);
        // EXPECT rather than ASSERT, so a wrong code doesn't leave the test before the edition
        // value and shield list are put back.
        EXPECT_EQ(host.GetAlarmHandle(record.data()), c.code)
            << "type " << c.type << " editions " << c.editions << " shielded " << c.shielded.size();
    }
    versions->SetVersionValue(savedVersions);
    shield->SetListAlarmShield(nullptr, 0);
    EXPECT_EQ(host.GetAlarmHandle(nullptr), 0);
}

} // namespace
} // namespace alarm_host_test
