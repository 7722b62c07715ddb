// The alarm store without a display: both forms, pairs by alarm id, the cap,
// removals, the operator's marks (also from another thread), the alarm-type
// table, cells, columns, the row menu and what clicks ask of windows. The
// alarm plug-in is the test module "alpha" (it names and formats alarms as
// "alpha:<type>" and "alpha param <first parameter> device <id>").
#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/ini_profile.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/tests/alarm_test_support.h"
#include "tarvenor/tests/fixed_shield_list.h"

#include <chrono>
#include <future>
#include <thread>

namespace alarm_store_test {
namespace {

using namespace alarm_test_support;

// The expected texts come from the same language file as the store's own, so they need not be
// repeated in the tests.
std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

// What the store asked of windows and markers.
class RecordingLinks : public IAlarmStoreLinks {
public:
    void AddAlarmMarker(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps*) override
    {
        added.push_back(AlarmIdKey::Of(record));
    }
    void RemoveAlarmMarker(const AlarmIdKey& id) override
    {
        // The id is recorded before the hook runs, so a hook can already find the removal in the
        // list.
        removed.push_back(id);
        if (onRemove)
            onRemove(id);
    }
    int GetAlarmMarkerId(const _tagGPSVehicleAlarm&) override { return markerId; }
    // The result tells the store whether there is a handling window at all; the index is the row
    // that window shows.
    bool GetAlarmDealWindow(wnd::TargetId& target, int& index) override
    {
        target = dealTarget;
        index = dealIndex;
        return dealTarget != wnd::kNoTarget;
    }
    wnd::TargetId GetMapPaneTarget() override { return mapTarget; }
    void SelectVehicle(int vehicleId) override { selected.push_back(vehicleId); }
    bool IsAlarmPictureShown() override { return pictureShown; }
    void ShowAlarmPicture(const _tagGPSVehicleAlarm& record) override { pictures.push_back(record.sAlarmType); }
    void ShowReportPage(const _tagGPSVehicleAlarm&, int subType) override { reports.push_back(subType); }
    void DownloadAndShowPicture(const _tagGPSVehicleAlarm& record) override { downloads.push_back(record.sAlarmType); }
    // Returning false stands for a cancelled picker, and that is the default here.
    bool PickVehicles(std::vector<int>& ids) override
    {
        ++picks;
        ids = picked;
        return pickOk;
    }
    // True means that a dispatch window is already on the screen, in which case the store must not
    // call ShowDispatch.
    bool SetDispatchAlarm(const AlarmIdKey& id) override
    {
        dispatchAlarm = id;
        return dispatchShown;
    }
    void ShowDispatch(const AlarmDispatchTargets& targets) override { dispatched.push_back(targets); }

    std::vector<AlarmIdKey> added, removed;
    std::function<void(const AlarmIdKey&)> onRemove;
    int markerId = 0;
    wnd::TargetId dealTarget = wnd::kNoTarget;
    int dealIndex = 0;
    wnd::TargetId mapTarget = wnd::kNoTarget;
    std::vector<int> selected, pictures, reports, downloads;
    bool pictureShown = false;
    int picks = 0;
    std::vector<int> picked;
    bool pickOk = false;
    AlarmIdKey dispatchAlarm;
    bool dispatchShown = false;
    std::vector<AlarmDispatchTargets> dispatched;
};

// A message target without a window: what it received.
class RecordingTarget final : public wnd::IMessageTarget {
public:
    // The target exists for messages from construction to destruction, so a test needs no clean-up
    // of its own when it ends early.
    RecordingTarget() : id(wnd::RegisterTarget(this)) {}
    ~RecordingTarget() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) override
    {
        messages.push_back({msg, wParam, lParam});
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    struct Message {
        uint32_t msg;
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Message&) const = default;
    };
    wnd::TargetId id;
    std::vector<Message> messages;
};

// The length is passed along, so an id with a zero byte inside keeps what follows it.
AlarmIdKey Id(const std::string& text) { return AlarmIdKey::FromText(text.data(), text.size()); }

class AlarmStoreTest : public AlarmSettingsFixture {
protected:
    // Loads the english texts, the test plug-in and three vehicles, of which vehicle 2 has the
    // mobile device. Tests start in generation 7, and those about generation 6 switch over
    // themselves.
    void SetUp() override
    {
        AlarmSettingsFixture::SetUp();
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        plugins.Place("libpluginalarm_a", "alpha");
        mgr.LoadFrom(plugins.Root(), L"english", L"/actions/");
        ASSERT_TRUE(LoadFleet({1, 2, 3}, {2}));
        store.SetLinks(&links);
        SetGeneration(7);
    }
    void TearDown() override
    {
        // The marks test writes this setting at each step, so it goes back to 1 for the tests that
        // follow.
        Settings().WriteIniInt(INI_ID_ARNORMAL_ALARM_DELETE, 1);
        AlarmSettingsFixture::TearDown();
    }

    void Add(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received = nullptr)
    {
        store.AddAlarm(&record, received);
    }
    std::string IdAt(int row)
    {
        _tagGPSVehicleAlarm record{};
        if (!store.CopyAlarm(row, record))
            return "<none>";
        // An id may fill its field without a terminator, so the search for the end is bounded by
        // the size. An id with an inner zero byte is cut there, which makes this helper unfit for
        // comparing such ids.
        return std::string(record.szAlarmId, strnlen(record.szAlarmId, sizeof(record.szAlarmId)));
    }

    PluginRoot plugins;
    CAlarmPluginMgr mgr;
    // The store gets the address of classes before that member is constructed, and classes then
    // needs the store's type table. The declarations must stay in this order, and the store's
    // constructor must not use the classes yet.
    CAlarmDataManager store{&mgr, &classes};
    CAlarmClassifyManager classes{&store.Types()};
    RecordingLinks links;
};

TEST_F(AlarmStoreTest, GenerationSevenPairsAStartAndAnEndRecordByTheirWholeAlarmId)
{
    const uint32_t t1 = PackedTime(2024, 3, 5, 6, 7, 8);
    const uint32_t t2 = PackedTime(2024, 3, 5, 6, 9, 0);
    Add(MakeAlarm("D1", "pair", 11, 0, 1, t1));
    // Type 61 is the end type of 11, so this record completes the pair opened by the line before
    // instead of making a row.
    Add(MakeAlarm("D1", "pair", 61, 0, 2, t2));
    // Ids that differ only after a zero byte are two alarms.
    std::string zeroA("zero\0aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaA", 36), zeroB("zero\0aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaB", 36);
    // The two ids differ only in their last byte, behind the zero. A comparison that stopped at
    // the zero would join them and leave four rows instead of five.
    Add(MakeAlarm("D1", zeroA, 11, 0, 3, t1));
    Add(MakeAlarm("D1", zeroB, 11, 0, 4, t1));
    // An end record alone, and a type the table does not know (a start).
    Add(MakeAlarm("D2", "end-only", 61, 0, 5, t2));
    Add(MakeAlarm("D2", "unknown", 999, 0, 6, t1));
    // Six records make five rows, because only the two named "pair" belong together.
    ASSERT_EQ(store.GetAlarmCount(), 5);

    // Newest first: unknown, end-only, zeroB, zeroA, pair.
    const struct {
        int row;
        bool start;
        bool end;
    } rows[] = {{0, true, false}, {1, false, true}, {2, true, false}, {3, true, false}, {4, true, true}};
    for (const auto& r : rows) {
        // One side of a pair may be missing, so code that reads a pair must check both pointers.
        _tagAlarmPair* pair = store.GetAlarmPair(r.row);
        ASSERT_NE(pair, nullptr);
        EXPECT_EQ(pair->start != nullptr, r.start) << r.row;
        EXPECT_EQ(pair->end != nullptr, r.end) << r.row;
    }
    EXPECT_EQ(store.GetAlarmCellText(4, 3), L"2024-03-05 06:07:08");
    EXPECT_EQ(store.GetAlarmCellText(4, 4), L"2024-03-05 06:09:00");
    EXPECT_EQ(store.GetAlarm(4)->nParam1, 2) << "the record of a pair is its end record";
    // A pair without a start record has an empty start time; the end time is not used in its
    // place.
    EXPECT_EQ(store.GetAlarmCellText(1, 3), L"");
    EXPECT_EQ(store.GetAlarmCellText(1, 4), L"2024-03-05 06:09:00");

    // A second start record overwrites the row's start record.
    const uint32_t t3 = PackedTime(2024, 3, 5, 7, 0, 0);
    // The late record updates its pair in place: the row stays the last one, although this time is
    // newer than those above it.
    Add(MakeAlarm("D1", "pair", 11, 0, 9, t3));
    EXPECT_EQ(store.GetAlarmCount(), 5);
    EXPECT_EQ(store.GetAlarmPair(4)->start->nParam1, 9);
    EXPECT_EQ(store.GetAlarmCellText(4, 3), L"2024-03-05 07:00:00");
    // Each new pair was filed in the classes once.
    EXPECT_EQ(classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses), 5);
}

class AlarmStoreCapTest : public AlarmStoreTest, public testing::WithParamInterface<int> {};

TEST_P(AlarmStoreCapTest, TheAlarmBeyondTheCapPushesOutTheOldestWithTheStoreLockReleased)
{
    const int generation = GetParam();
    SetGeneration(generation);
    // Fills the list exactly to the cap with distinct ids spread over devices D1 to D3. New alarms
    // enter at row 0, so "id-0" ends up in the last row.
    for (int i = 0; i < CAlarmDataManager::kMaxAlarms; ++i)
        Add(MakeAlarm("D" + std::to_string(1 + i % 3), "id-" + std::to_string(i), 11));
    ASSERT_EQ(store.GetAlarmCount(), CAlarmDataManager::kMaxAlarms);
    EXPECT_EQ(IdAt(CAlarmDataManager::kMaxAlarms - 1), "id-0");
    // Starts the count of removals afresh, so that only the alarm pushed out below is in the list.
    links.removed.clear();

    // While the pushed-out alarm's marker goes, another thread reads the
    // store (it would wait forever under the store lock) and the classes no
    // longer hold the alarm.
    int countSeenDuringRemoval = -1;
    // A value of -1 cannot be a count, so it would show that the marker was never removed.
    int classesDuringRemoval = -1;
    links.onRemove = [&](const AlarmIdKey&) {
        // The read has to come from another thread: with a lock that its own thread may take
        // again, a call from here would succeed and prove nothing.
        auto reader = std::async(std::launch::async, [this] { return store.GetAlarmCount(); });
        ASSERT_EQ(reader.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        countSeenDuringRemoval = reader.get();
        classesDuringRemoval = classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses);
    };
    Add(MakeAlarm("D1", "id-newest", 11));
    EXPECT_EQ(store.GetAlarmCount(), CAlarmDataManager::kMaxAlarms);
    EXPECT_EQ(IdAt(0), "id-newest");
    EXPECT_EQ(IdAt(CAlarmDataManager::kMaxAlarms - 1), "id-1");
    ASSERT_EQ(links.removed.size(), 1u);
    EXPECT_EQ(links.removed[0], Id("id-0"));
    // The count is back at the cap while the marker goes, so by then the new alarm is in the list
    // and the oldest is out.
    EXPECT_EQ(countSeenDuringRemoval, CAlarmDataManager::kMaxAlarms);
    if (generation == 7) {
        // At that moment the oldest alarm has left the classes and the new one is not filed yet,
        // hence one less than the cap. The next line finds the new one filed.
        EXPECT_EQ(classesDuringRemoval, CAlarmDataManager::kMaxAlarms - 1);
        EXPECT_EQ(classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses), CAlarmDataManager::kMaxAlarms);
        // The pushed-out id makes a new pair again.
        Add(MakeAlarm("D1", "id-0", 61));
        EXPECT_EQ(IdAt(0), "id-0");
        // Only the end record just added is there. The old start record went with its pair and
        // must not come back through the id.
        EXPECT_EQ(store.GetAlarmPair(0)->start, nullptr);
    }
}

// Each test of the suite runs once for generation 6 and once for generation 7.
INSTANTIATE_TEST_SUITE_P(BothForms, AlarmStoreCapTest, testing::Values(6, 7));

TEST_F(AlarmStoreTest, TheOperatorsMarksChangeAPairOnceAndReloadTheHandlingWindowOnIt)
{
    RecordingTarget deal;
    links.dealTarget = deal.id;
    Add(MakeAlarm("D1", "a", 11));
    Add(MakeAlarm("D2", "b", 300));
    // New alarms go to the top, so "b" is row 0 and "a" is row 1.
    links.dealIndex = 1; // the window shows "a"
    const int inClasses = classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses);
    ASSERT_EQ(inClasses, 2);

    // The first parameter of the message is the row to reload, here the one the window shows.
    const RecordingTarget::Message reload{CAlarmDataManager::kMsgAlarmDealReload, 1, 0};
    // The steps run in order on one store, and each builds on the state left by the one before.
    // Flag 1 confirms, 2 handles and 4 removes. Handling takes the alarm out of the classes while
    // its row stays, so classCount falls from 2 to 1 at "handle". Repeating a mark changes nothing
    // and sends no reload.
    const struct {
        const char* what;
        const char* id;
        int flags;
        int setting185;
        bool confirmed; // of "a" afterwards
        bool handled;
        int count;      // rows afterwards
        int classCount; // alarms in the classes afterwards
        int reloads;    // messages to the handling window
    } steps[] = {
        {"confirm", "a", 1, 1, true, false, 2, 2, 1},
        {"confirm again", "a", 1, 1, true, false, 2, 2, 0},
        {"confirm another row", "b", 1, 1, true, false, 2, 2, 0},
        {"handle", "a", 2, 1, true, true, 2, 1, 1},
        {"handle again", "a", 2, 1, true, true, 2, 1, 0},
        {"remove without setting 185", "a", 4, 0, true, true, 2, 1, 0},
        {"an id not in the store", "zz", 7, 1, true, true, 2, 1, 0},
        {"remove", "a", 4, 1, false, false, 1, 1, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The setting is written for each step because flag 4 depends on it: with 0 the row stays,
        // with 1 it goes.
        Settings().WriteIniInt(INI_ID_ARNORMAL_ALARM_DELETE, step.setting185);
        deal.messages.clear();
        store.UpdateAlarmState(Id(step.id), step.flags);
        wnd::DispatchPendingMessages();
        EXPECT_EQ(store.GetAlarmCount(), step.count);
        // "a" is row 1 only while both rows exist. Once it has been removed the pointer is null,
        // and both marks count as false.
        _tagAlarmPair* a = store.GetAlarmCount() == 2 ? store.GetAlarmPair(1) : nullptr;
        EXPECT_EQ(a && a->confirmed, step.confirmed);
        EXPECT_EQ(a && a->handled, step.handled);
        EXPECT_EQ(classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses), step.classCount);
        // This builds a list of as many equal messages as the step expects, so an extra message
        // fails the check as well as a missing one.
        EXPECT_EQ(deal.messages, std::vector<RecordingTarget::Message>(step.reloads, reload));
    }
    // The handled and confirmed texts of a row.
    store.UpdateAlarmState(Id("b"), 3);
    EXPECT_EQ(store.GetAlarmCellText(0, 10), Text(84129) + L"," + Text(84153));
    Add(MakeAlarm("D3", "c", 11));
    EXPECT_EQ(store.GetAlarmCellText(0, 10), L"Not handled,Not confirmed");
    // Handled pairs go on request, off the map; the classes had let them go.
    links.removed.clear();
    store.RemoveHandledAlarms();
    // Only "b" is handled, so "c" stays, and its marker stays with it.
    EXPECT_EQ(store.GetAlarmCount(), 1);
    EXPECT_EQ(IdAt(0), "c");
    EXPECT_EQ(links.removed, std::vector<AlarmIdKey>{Id("b")});
    EXPECT_EQ(classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses), 1);
}

TEST_F(AlarmStoreTest, MarksAndAddressesFromOtherThreadsAreTakenOnTheMainThread)
{
    RecordingTarget deal;
    links.dealTarget = deal.id;
    links.dealIndex = 0;
    Add(MakeAlarm("D1", "a", 11));
    // The geocoder's thread tells of an address: the handling window on that
    // alarm reloads it, by a message on the main thread.
    std::thread geocoder([this] { store.OnAlarmAddressReady(MakeAlarm("D1", "a", 11)); });
    geocoder.join();
    // No row has the id "elsewhere", so this report must not reload the window that shows "a".
    std::thread other([this] { store.OnAlarmAddressReady(MakeAlarm("D1", "elsewhere", 11)); });
    other.join();
    // Both threads have finished, yet the window has received nothing: delivery waits for the main
    // thread to dispatch.
    EXPECT_TRUE(deal.messages.empty());
    wnd::DispatchPendingMessages();
    // A second pass takes any message that was posted while the first one was being handled.
    wnd::DispatchPendingMessages();
    EXPECT_EQ(deal.messages,
              (std::vector<RecordingTarget::Message>{{CAlarmDataManager::kMsgAlarmDealReload, 0, 0}}));

    // Both marks are set in one call from a thread that must not touch the list itself.
    std::thread commandThread([this] { store.UpdateAlarmState(Id("a"), CAlarmDataManager::kFlagConfirmed |
                                                                            CAlarmDataManager::kFlagHandled); });
    commandThread.join();
    EXPECT_EQ(store.GetAlarmPair(0)->confirmed, 0) << "nothing changes off the main thread";
    EXPECT_EQ(classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses), 1);
    // At least one message must have been waiting, which shows that the marks were queued and not
    // lost.
    EXPECT_GE(wnd::DispatchPendingMessages(), 1);
    EXPECT_EQ(store.GetAlarmPair(0)->confirmed, 1);
    EXPECT_EQ(store.GetAlarmPair(0)->handled, 1);
    // The handled alarm leaves the classes on the main thread too, in step with the change of its
    // pair.
    EXPECT_EQ(classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses), 0);
}

TEST_F(AlarmStoreTest, RemovalsTakeTheirAlarmsOutOfTheClassesAndOffTheMap)
{
    // The rows read d, c, b, a from the top, so index 1 below is "c".
    for (const char* id : {"a", "b", "c", "d"})
        Add(MakeAlarm("D1", id, 11));
    store.RemoveAlarmAt(1); // "c"
    store.RemoveAlarmAt(-1);
    // After the first removal the rows are 0 to 2, so index 3 is just past the end. Like -1, it
    // changes nothing.
    store.RemoveAlarmAt(3);
    EXPECT_EQ(store.GetAlarmCount(), 3);
    EXPECT_EQ(IdAt(1), "b");
    store.RemoveAlarmByGuid(Id("a"));
    // An unknown id removes no row and asks for no marker to go, so the list below holds just two
    // ids.
    store.RemoveAlarmByGuid(Id("nothing"));
    EXPECT_EQ(store.GetAlarmCount(), 2);
    EXPECT_EQ(links.removed, (std::vector<AlarmIdKey>{Id("c"), Id("a")}));
    EXPECT_EQ(classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses), 2);
    store.ClearAlarms();
    EXPECT_EQ(store.GetAlarmCount(), 0);
    // Clearing takes the two remaining markers off the map, b and d, on top of the two removals
    // before it.
    EXPECT_EQ(links.removed.size(), 4u);
    EXPECT_EQ(classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses), 0);
    // Asking an empty store for a row gives a null pointer or an empty text, so callers must test
    // the record before they use it.
    EXPECT_EQ(store.GetAlarm(0), nullptr);
    EXPECT_EQ(store.GetAlarmCellText(0, 0), L"");
}

TEST_F(AlarmStoreTest, GenerationSixKeepsEveryRecordAndIgnoresTheGenerationSevenOperations)
{
    SetGeneration(6);
    Add(MakeAlarm("D1", "same", 11));
    // In generation 7 this end record would join the one before it; here it makes a row of its
    // own, so three records give three rows.
    Add(MakeAlarm("D1", "same", 61));
    Add(MakeAlarm("D1", "other", 11));
    ASSERT_EQ(store.GetAlarmCount(), 3);
    // All three flags are passed at once, and the later count shows that not even the removal took
    // place.
    store.UpdateAlarmState(Id("same"), 7);
    store.RemoveAlarmByGuid(Id("same"));
    store.RemoveHandledAlarms();
    wnd::DispatchPendingMessages();
    EXPECT_EQ(store.GetAlarmCount(), 3);
    EXPECT_EQ(store.GetAlarmPair(0), nullptr);
    EXPECT_EQ(classes.GetAlarmCount(CAlarmClassifyManager::kAllClasses), 0) << "generation 6 files no classes";
    // Removal by row works in generation 6 as well: "other" was the newest at row 0, and "same"
    // moves up.
    store.RemoveAlarmAt(0);
    EXPECT_EQ(IdAt(0), "same");
    // The generation-7 list is another list.
    SetGeneration(7);
    // The rows left in the generation 6 list do not show after the switch, so a change of
    // generation changes what every row index refers to.
    EXPECT_EQ(store.GetAlarmCount(), 0);
}

TEST_F(AlarmStoreTest, TheAlarmTypeTableKeepsTheFirstRecordOfAKeyAndNamesInputsByTheVehicle)
{
    const std::vector<_tagAlarmTypeName> list = store.GetAlarmTypeList();
    std::vector<int> starts;
    for (const auto& record : list)
        starts.push_back(record.nStartType);
    // The list follows the table and not the numbers. 61 appears as a start type of its own, and
    // yet lookups by 61 below lead to type 11, whose end type it is.
    EXPECT_EQ(starts, (std::vector<int>{11, 21, 43, 300, 5 * 65536 + 113, 38, 35, 130, 61})) << "empty names left out";
    EXPECT_EQ(store.GetAlarmTypeName(61), L"Overspeed");
    EXPECT_EQ(store.GetStartType(61, 0), 11);
    EXPECT_EQ(store.GetStartType(113, 5), 5 * 65536 + 113);
    // The key is built from both parts even when no record has it, so a caller gets a usable key
    // for an unknown sub type.
    EXPECT_EQ(store.GetStartType(113, 6), 6 * 65536 + 113) << "unknown: the key itself";
    EXPECT_EQ(store.GetStartType(500, 0), 500);
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev("D1");
    ASSERT_NE(vehicle, 0);
    // Given a vehicle, an input's alarm takes the name that vehicle has for the input, and types
    // 21 and 43 both lead to it. Without a vehicle the table's general name is used, as the check
    // of "Input three" shows.
    EXPECT_EQ(store.GetAlarmTypeName(21, vehicle), L"In3");
    EXPECT_EQ(store.GetAlarmTypeName(43, vehicle), L"In3");
    EXPECT_EQ(store.GetAlarmTypeName(21), L"Input three");
    EXPECT_EQ(store.GetAlarmTypeName(999, vehicle), L"");
    // Type 301 is missing from the list above but present in the map, so the two must not be taken
    // for the same set.
    EXPECT_EQ(store.GetAlarmTypeMap().count(301), 1u);

    // A table that stays empty is asked again later.
    CAlarmPluginMgr empty;
    CAlarmTypeTable table(&empty);
    // This lookup finds nothing because no plug-in is loaded yet. If that empty result were kept,
    // the lookup after LoadFrom would fail too.
    EXPECT_EQ(table.FindAlarmType(11), nullptr);
    empty.LoadFrom(plugins.Root(), L"english", L"/actions/");
    ASSERT_NE(table.FindAlarmType(11), nullptr);
    // After this the plug-ins can no longer answer, so a type that is still found must come from
    // the table's own records.
    empty.UnloadAll();
    EXPECT_NE(table.FindAlarmType(11), nullptr) << "a filled table is not asked again";

    // The plug-ins' types leave the fixed shield list.
    const FixedShieldList fixed(Settings(), L"11,7777");
    ASSERT_TRUE(fixed.Written());
    Settings().Init();
    store.ApplyPluginAlarmTypes();
    CVMgrDeviceUserAlarmShield* shield = CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance();
    EXPECT_EQ(shield->FindAlarmType(11), 0);
    EXPECT_EQ(shield->FindAlarmType(7777), 1);
}

TEST_F(AlarmStoreTest, CellsOfBothFormsTellTheVehicleTimesPluginTextsPositionAndStatus)
{
    // Positions are whole numbers in millionths of a degree: 113500000 is shown as 113.500000. The
    // cell gives the latitude first.
    _tagGPSVehicleGps received{};
    received.nLongitude = 113500000;
    received.nLatitude = 22250000;
    _tagGPSVehicleAlarm start = MakeAlarm("D1", "a", 11, 0, 5, PackedTime(2024, 3, 5, 6, 7, 8));
    SetGeneration(6);
    Add(start, &received);
    // The two forms number their columns differently: the position is column 4 here and column 6
    // in generation 7, so a column number means nothing without its generation.
    const struct {
        int column;
        std::wstring text;
    } v6[] = {
        {0, L"Truck 1"},
        {2, L"2024-03-05 06:07:08"},
        {3, L"alpha:11"},
        {4, L"22.250000,113.500000"},
        {5, L"alpha param 5 device 1001"},
        {7, L""},
        {8, L"Warning"},
        {9, L""},
    };
    for (const auto& c : v6)
        EXPECT_EQ(store.GetAlarmCellText(0, c.column), c.text) << "generation 6, column " << c.column;

    SetGeneration(7);
    Add(start, &received);
    // The end record differs in its parameter and comes without a position, so the cells below
    // show which record of the pair each text is taken from.
    Add(MakeAlarm("D1", "a", 61, 0, 6, PackedTime(2024, 3, 5, 6, 30, 0)));
    Add(MakeAlarm("D9", "b", 11, 0, 7));
    // Row 1 is the pair "a". Its type text comes from the end record, its description and position
    // from the start record. Row 0 has an unknown device and row 2 does not exist; both give empty
    // cells where there is nothing to tell.
    const struct {
        int row;
        int column;
        std::wstring text;
    } v7[] = {
        {1, 0, L"V1(D1)"}, // a generation-7 vehicle is named by its number
        {1, 2, L"alpha:61"},
        {1, 3, L"2024-03-05 06:07:08"},
        {1, 4, L"2024-03-05 06:30:00"},
        {1, 5, L"alpha param 5 device 1001"}, // the start record's description
        {1, 6, L"22.250000,113.500000"},
        {1, 10, L"Not handled,Not confirmed"},
        {1, 11, L""},
        {1, 12, L"Warning"},
        {0, 0, L""}, // no vehicle has device D9
        {0, 5, L"alpha param 7 device -1"},
        {0, 4, L""},
        {0, 7, L""},
        {0, 9, L""},
        {2, 0, L""}, // no such row
    };
    for (const auto& c : v7)
        EXPECT_EQ(store.GetAlarmCellText(c.row, c.column), c.text) << "row " << c.row << " column " << c.column;
}

TEST(AlarmListRules, ColumnsOfBothForms)
{
    using C = AlarmColumn;
    // A column that is not wanted keeps its place, with its last value or all its values at zero.
    // The list stays at nine entries for generation 6 and thirteen for generation 7, so later
    // columns keep the numbers the cell texts are asked by.
    EXPECT_EQ(AlarmListColumns(false, true, false),
              (std::vector<C>{{69101, 0, 80}, {10088, 2, 70}, {20001, 0, 130}, {20002, 0, 100}, {27020, 0, 160},
                              {20004, 0, 200}, {20013, 0, 200}, {0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(AlarmListColumns(false, false, true),
              (std::vector<C>{{69101, 0, 80}, {10088, 2, 0}, {20001, 0, 130}, {20002, 0, 100}, {0, 0, 0},
                              {20004, 0, 1000}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(AlarmListColumns(true, false, true),
              (std::vector<C>{{69101, 0, 80}, {10088, 2, 0}, {20002, 0, 150}, {84000, 0, 150}, {84001, 0, 150},
                              {84007, 0, 150}, {84002, 0, 150}, {84003, 0, 150}, {84004, 0, 150}, {84005, 0, 150},
                              {84006, 0, 150}, {0, 0, 0}, {0, 0, 0}}));
}

// The commands of a menu as the menu manager keeps it (0 a separator).
std::vector<int> MenuCommands(const AlarmMenuFacts& facts)
{
    // The entries go through the real menu manager, so the result also shows what it does with
    // separators, which come back as command 0.
    CMenuManager menu;
    menu.CreatePopup();
    for (const AlarmMenuEntry& entry : AlarmMenuEntries(facts)) {
        if (entry.command == 0)
            menu.AddSeparator();
        else
            menu.AddItem(entry.command, L"x");
    }
    std::vector<int> commands;
    for (const PopupMenuItem& item : menu.GetItems())
        commands.push_back(item.command);
    return commands;
}

TEST(AlarmListRules, RowMenuItems)
{
    AlarmMenuFacts all;
    all.generation7 = all.alarmExists = all.rowUnderCursor = all.shieldPageAllowed = all.pluginNamesType = true;
    all.linkagePrivilege = all.pluginHasAction = all.removeAlarmSetting = all.eventMenuSetting = true;
    all.deviceListens = all.deviceSnapshots = all.deviceTexts = all.chuanStandard = true;
    all.listEmpty = false;
    all.serverLevel = 6;
    // Two facts change together, and two commands go: 33293 and 32806 are missing from the
    // expected list.
    AlarmMenuFacts shielded = all;
    shielded.typeShielded = true;
    shielded.serverLevel = 5;
    // Compared with the full menu, edition 3 loses 32871, 33371 and 32806.
    AlarmMenuFacts edition3 = all;
    edition3.edition3 = true;
    // This case relies on the default values of the facts, so changing a default changes its
    // expected menu.
    AlarmMenuFacts v6Empty; // generation 6, nothing under the cursor, empty list
    AlarmMenuFacts v7Empty;
    v7Empty.generation7 = true;
    // The device facts stay true in this case, yet their commands are missing from the expected
    // menu, because the row belongs to generation 6.
    AlarmMenuFacts v6Row = all;
    v6Row.generation7 = false;
    v6Row.removeAlarmSetting = false;
    const struct {
        const char* what;
        AlarmMenuFacts facts;
        std::vector<int> commands;
    } cases[] = {
        {"everything", all, {33293, 32871, 0, 33138, 33141, 0, 33142, 0, 33069, 33296, 33121, 33100, 33071, 33371,
                             32806, 33368, 0, 33291}},
        {"shielded type, level 5", shielded, {32871, 0, 33138, 33141, 0, 33142, 0, 33069, 33296, 33121, 33100, 33071,
                                              33371, 33368, 0, 33291}},
        {"edition 3", edition3, {33293, 0, 33138, 33141, 0, 33142, 0, 33069, 33296, 33121, 33100, 33071, 33368, 0,
                                 33291}},
        {"generation 6, empty list", v6Empty, {33368}},
        {"generation 7, empty list", v7Empty, {33371, 33368}},
        {"generation 6 row", v6Row, {33293, 32871, 0, 33138, 33141, 33368, 0, 33291}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuCommands(c.facts), c.commands) << c.what;
}

TEST_F(AlarmStoreTest, TheRowMenuAsksThePluginsTheShieldAndTheDevice)
{
    Add(MakeAlarm("D1", "named", 11));
    Add(MakeAlarm("D1", "nameless", 2)); // taken by the plug-in, but it names no type 2
    // The newest record is row 0, so the alarm of type 11 is row 1.
    const AlarmMenuFacts named = store.GetAlarmMenuFacts(1);
    EXPECT_TRUE(named.alarmExists);
    EXPECT_TRUE(named.pluginNamesType);
    EXPECT_TRUE(named.pluginHasAction);
    EXPECT_FALSE(named.listEmpty);
    const AlarmMenuFacts nameless = store.GetAlarmMenuFacts(0);
    EXPECT_FALSE(nameless.pluginNamesType);
    EXPECT_FALSE(nameless.pluginHasAction);
    // With no row under the cursor the facts are still filled in, so the menu can be built for an
    // empty spot of the list.
    const AlarmMenuFacts none = store.GetAlarmMenuFacts(-1);
    EXPECT_FALSE(none.alarmExists);
    EXPECT_FALSE(none.rowUnderCursor);
}

TEST_F(AlarmStoreTest, ClicksAndDoubleClicksReachTheirWindows)
{
    RecordingTarget map;
    Add(MakeAlarm("D2", "io", 11));
    Add(MakeAlarm("D1", "area", 35));
    Add(MakeAlarm("D1", "picture", 38));
    Add(MakeAlarm("D1", "report", 113, 2));
    Add(MakeAlarm("D1", "dispatch", 113, 5));
    Add(MakeAlarm("D1", "file", 130));
    // Rows: file 0, dispatch 1, report 2, picture 3, area 4, io 5.

    store.LocateAlarm(5);
    EXPECT_EQ(links.selected, std::vector<int>{2});
    store.LocateAlarm(4); // no marker, no map: nothing
    links.markerId = 7;
    links.mapTarget = map.id;
    store.LocateAlarm(4);
    // The marker's number travels as the second parameter. The earlier call without a marker and a
    // map left no trace, so one message is all there is.
    EXPECT_EQ(map.messages, (std::vector<RecordingTarget::Message>{{0x2408, 8, 7}}));
    store.LocateAlarm(-1);
    // The six rows are 0 to 5, so 6 is the first index past the end.
    store.LocateAlarm(6);
    // The list still holds only the vehicle of row 5: locating the area alarm went to the map and
    // selected no vehicle.
    EXPECT_EQ(links.selected, std::vector<int>{2});

    store.HandleAlarm(3);
    links.pictureShown = true;
    store.HandleAlarm(3); // a shown picture keeps its alarm
    EXPECT_EQ(links.pictures, std::vector<int>{38});
    store.HandleAlarm(2);
    // The report page is told the sub type, 2, because type 113 alone does not tell the records
    // apart.
    EXPECT_EQ(links.reports, std::vector<int>{2});
    store.HandleAlarm(0);
    EXPECT_EQ(links.downloads, std::vector<int>{130});
    store.HandleAlarm(5); // type 11: nothing
    store.HandleAlarm(1); // the dispatch: the picker is cancelled
    // The picker was asked once. It answered false, and so no dispatch window may follow.
    EXPECT_EQ(links.picks, 1);
    EXPECT_TRUE(links.dispatched.empty());
}

TEST_F(AlarmStoreTest, TheDispatchListsThePickedOnlineMobileVehiclesAtTheAlarmsPosition)
{
    // Vehicle 2 has a mobile device; 1 and 2 are online.
    const auto mainDevice = [](int vehicleId) {
        return COMMONVEHICLE_GetDevInfo(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId), 1);
    };
    // The online state is kept outside the fixture, so the test sets it back at its end.
    COMMONDEV_SetOnline(mainDevice(1), 1);
    COMMONDEV_SetOnline(mainDevice(2), 1);
    // The record is passed straight to DispatchAlarm and never added to the store, so its position
    // has to be in its own Gps field.
    _tagGPSVehicleAlarm alarm = MakeAlarm("D1", "dispatch", 113, 5);
    alarm.Gps.nLongitude = 113500000;
    alarm.Gps.nLatitude = 22250000;
    links.pickOk = true;
    // Of the four, 1 is online but has no mobile device, 3 is not online, and 99 is not in the
    // fleet. That leaves vehicle 2.
    links.picked = {1, 2, 3, 99};
    store.DispatchAlarm(alarm);
    EXPECT_EQ(links.dispatchAlarm, Id("dispatch"));
    ASSERT_EQ(links.dispatched.size(), 1u);
    EXPECT_EQ(links.dispatched[0].vehicles, (std::vector<AlarmDispatchTargets::Vehicle>{{2, L"V2"}}));
    // In millionths of a degree the tolerance of 20000 is 0.02 degree, so the check finds the
    // right place without asking for the exact number.
    EXPECT_NEAR(links.dispatched[0].longitude, 113500000, 20000);
    EXPECT_NEAR(links.dispatched[0].latitude, 22250000, 20000);
    // A dispatch window already on the screen keeps its targets.
    links.dispatchShown = true;
    // SetDispatchAlarm now reports a window on the screen, so the store stops before ShowDispatch
    // and the count stays at one.
    store.DispatchAlarm(alarm);
    EXPECT_EQ(links.dispatched.size(), 1u);
    COMMONDEV_SetOnline(mainDevice(1), 0);
    COMMONDEV_SetOnline(mainDevice(2), 0);
}

} // namespace
} // namespace alarm_store_test
