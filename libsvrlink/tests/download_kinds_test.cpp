// Every download kind through the exports against the simulator: the
// request as the server logged it, and the callbacks a scripted reply gives.
#include "libsvrlink/tests/download_fixture.h"

#include <functional>
#include <optional>

namespace download_test {
namespace {


// One row of the table that drives the single parameterized test below. The first half scripts the
// server side (which request to look for, what it must carry, what to answer), the second half
// drives the client side (how to start, how to close, which callbacks must arrive). The test logs
// in, queues the reply, runs start, waits for as many callbacks as expected lists, closes, and
// only then compares callbacks and logged request. A new download kind therefore needs a new row
// in Cases() and no new test body.
struct KindCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    std::string name{};
    // Together with command this picks the queue the reply goes into and, afterwards, the logged
    // requests that are checked.
    uint8_t type = 0;
    uint16_t command = 0;
    std::vector<uint8_t> body{};                  // request body as logged
    // An empty vector is not the same as none: it still queues a reply, one with no payload, which
    // the Set and Delete cases for oil, snapshots and fences use.
    std::optional<std::vector<uint8_t>> reply{};  // queued with result 0; none: the simulator's own answer
    // Byte count per callback kind, handed to the sink. It has to agree with the lengths in
    // expected, for example 50 for AppInfo's single record.
    Sizes sizes{};
    StartFn start{};                              // opens, configures and starts through the exports
    CloseFn close = nullptr;
    // The complete callback sequence in order, end marks included. Its length is also the number
    // of callbacks the test waits for.
    std::vector<Event> expected{};
    // Passed to the login before start runs. The two cases with 2 here expect device list command
    // 76 instead of 32 or 60.
    uint16_t serverKind = 0;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a failure would show the struct as a dump of raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// SYSTEMTIME puts the day of the week between month and day, so the third value 0 means Sunday and
// the fourth, 13, is the day of the month.
const SYSTEMTIME kBegin{2026, 12, 0, 13, 10, 20, 30, 0};
// The 500 milliseconds make the last field nonzero, so a request or cursor that lost it would not
// compare equal.
const SYSTEMTIME kEnd{2026, 12, 0, 13, 11, 0, 0, 500};

// The structure's raw memory: eight 16-bit fields, 16 bytes. The offline file and reminder
// requests carry times in this form, and so does the reminder cursor.
std::vector<uint8_t> TimeBytes(const SYSTEMTIME& time) { return Bytes().Put(&time, sizeof(time)); }

const std::string kLongId(32, 'X');   // fills its whole field, no terminator
const std::string kText40 = "0123456789012345678901234567890123456789";
// Five characters longer than the 40-byte text fields it is sent in, so it shows where each
// request cuts: OfflineTasks keeps 39 characters, CopyOfflineTask keeps 40.
const std::string kText45 = kText40 + "ABCDE";

// Two 32-byte id slots, 64 bytes in all. It serves both as the caller's array and as the expected
// request bytes. The second slot has no terminator, so the ids can only be told apart by their
// fixed width, not by string length.
std::vector<uint8_t> TwoIds() { return Bytes().Text("10001", 32).Text(kLongId, 32); }

// Builds the table before any test body runs. The calls inside the start lambdas are made later,
// from the test. Those lambdas capture nothing, so they don't depend on this function's locals and
// build their own input from constants.
std::vector<KindCase> Cases()
{
    std::vector<KindCase> cases;

    // No count stands in front of this reply: its 50 bytes form one record of kind 1, followed by
    // the end mark with result 0.
    cases.push_back({.name = "AppInfo",
                     .type = 6, .command = 17,
                     .body = Bytes().Text("orvex", 260),
                     .reply = Filled(50, 0xA1),
                     .sizes = {.record = {{1, 50}}},
                     .start = Steps(SVRLINK_DOWNOpenAppInfo, SVRLINK_DOWNRegAppInfoCB, SVRLINK_DOWNStartAppInfo),
                     .close = SVRLINK_DOWNCloseAppInfo,
                     .expected = {Rec(1, Filled(50, 0xA1)), RecEnd(0)}});

    // Plain device list: the character setting is left alone, which gives command 32.
    const StartFn devList = [](Sink& sink) {
        SVRLINK_DOWNHANDLE handle = nullptr;
        EXPECT_EQ(SVRLINK_DEVOpenDevDownEx(&handle), 0);
        EXPECT_EQ(SVRLINK_DEVRegDevDownCBEx(handle, &sink, &Sink::Record), 0);
        // The 7 and 9 must not show up in the request: the expected body is just four zero bytes,
        // the same as for the extended start that passes 0 and 0.
        EXPECT_EQ(SVRLINK_DEVStartDevDownEx(handle, 7, 9), 0);
        return handle;
    };
    // Same sequence as devList plus one setting, shared by the command 60 case and by the first
    // kind-2 server case.
    const StartFn devListExtended = [](Sink& sink) {
        SVRLINK_DOWNHANDLE handle = nullptr;
        EXPECT_EQ(SVRLINK_DEVOpenDevDownEx(&handle), 0);
        // This setting is what turns command 32 into 60. It comes before the start call because
        // the command is fixed by the time the request goes out.
        EXPECT_EQ(SVRLINK_DEVSetCharEx(handle, 1), 0);
        EXPECT_EQ(SVRLINK_DEVRegDevDownCBEx(handle, &sink, &Sink::Record), 0);
        EXPECT_EQ(SVRLINK_DEVStartDevDownEx(handle, 0, 0), 0);
        return handle;
    };
    // Shared by the device list cases: kind 1 is a 104-byte group, kind 0 an 856-byte vehicle,
    // kind 4 a 960-byte relation. The relation kind occurs only in the three-count reply.
    const Sizes listSizes{.record = {{1, 104}, {0, 856}, {4, 960}}};
    // The reply opens with two counts, 1 and 2, so the records start at byte 8: one of 104 bytes,
    // then two of 856 at bytes 112 and 968. Different fill values reveal a wrong offset or a
    // swapped order.
    cases.push_back({.name = "DeviceList",
                     .type = 2, .command = 32,
                     .body = Le32(0),
                     .reply = Bytes().U32(1).U32(2).Fill(104, 1).Fill(856, 2).Fill(856, 3),
                     .sizes = listSizes,
                     .start = devList,
                     .close = SVRLINK_DEVCloseDevDownEx,
                     .expected = {Rec(1, Filled(104, 1)), Rec(0, Filled(856, 2)), Rec(0, Filled(856, 3)), RecEnd(0)}});
    // The first count is 0, so no kind 1 callback is expected and the single 856-byte record
    // follows the two counts directly at byte 8.
    cases.push_back({.name = "DeviceListExtended",
                     .type = 2, .command = 60,
                     .body = Le32(0),
                     .reply = Bytes().U32(0).U32(1).Fill(856, 4),
                     .sizes = listSizes,
                     .start = devListExtended,
                     .close = SVRLINK_DEVCloseDevDownEx,
                     .expected = {Rec(0, Filled(856, 4)), RecEnd(0)}});
    // 4 + 100 = 104 bytes, the size listed for kind 1. The UserInfo case reuses it as its kind 8
    // record.
    const std::vector<uint8_t> group = Bytes().U32(1).Text("North Co", 100);
    // 4 + 852 = 856 bytes, matching kind 0 in listSizes.
    const std::vector<uint8_t> vehicle = Bytes().U32(2).Text("Truck 7", 852);
    // 4 + 32 + 924 = 960 bytes, matching kind 4 in listSizes.
    const std::vector<uint8_t> relation = Bytes().U32(3).Text("Truck 7", 32).Text("10001", 924).Get();
    // This layout has three counts instead of two, so the records begin at byte 12: group at 12,
    // vehicle at 116, relation at 972, 1932 bytes in total. Reading only two counts would shift
    // each record by 4 bytes.
    const std::vector<uint8_t> list808 = Bytes().U32(1).U32(1).U32(1).Put(group).Put(vehicle).Put(relation);
    // The records must come out in the order they have in the reply: kind 1, then 0, then 4.
    cases.push_back({.name = "DeviceList808",
                     .type = 2, .command = 76,
                     .body = Le32(0),
                     .reply = list808,
                     .sizes = listSizes,
                     .start = devListExtended,   // the extended flag changes nothing on a kind-2 server
                     .close = SVRLINK_DEVCloseDevDownEx,
                     .expected = {Rec(1, group), Rec(0, vehicle), Rec(4, relation), RecEnd(0)},
                     .serverKind = 2});
    // Takes the same reply as the case before, but with a raw data callback registered too. The
    // payload then arrives once, whole and with its three counts, as raw kind 5, and no parsed
    // records are expected. Both callbacks still get their end mark, the record one first.
    cases.push_back({.name = "DeviceList808Raw",
                     .type = 2, .command = 76,
                     .body = Le32(0),
                     .reply = list808,
                     .sizes = listSizes,
                     .start =
                         [](Sink& sink) {
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             EXPECT_EQ(SVRLINK_DEVOpenDevDownEx(&handle), 0);
                             EXPECT_EQ(SVRLINK_DEVRegDevDownCBEx(handle, &sink, &Sink::Record), 0);
                             // Registering this second callback is the only thing that switches
                             // from parsed records to the raw payload. The record callback stays
                             // registered and gets just the end mark.
                             EXPECT_EQ(SVRLINK_DEVRegDevDownDataCBEx(handle, &sink, &Sink::RawData), 0);
                             EXPECT_EQ(SVRLINK_DEVStartDevDownEx(handle, 0, 0), 0);
                             return handle;
                         },
                     .close = SVRLINK_DEVCloseDevDownEx,
                     .expected = {Raw(5, list808), RecEnd(0), RawEnd(0)},
                     .serverKind = 2});

    // The directory server answers the status poll from its fleet: the
    // records carry the ids asked for, in order.
    cases.push_back({.name = "DeviceStatus",
                     .type = 2, .command = 13,
                     .body = Bytes().U32(2).U32(0).Text("10002", 32).Text("10001", 32),
                     .reply = std::nullopt,
                     .sizes = {.record = {{1, 32}}},
                     .start = Steps(SVRLINK_DEVOpenDevStatusDown, SVRLINK_DEVRegDevStatusCB,
                                    SVRLINK_DEVStartDevStatusDown,
                                    [](SVRLINK_DOWNHANDLE handle) {
                                        // The ids are given in descending order on purpose of the
                                        // check: the request and the records must both keep 10002
                                        // before 10001, so sorting them would fail. The body is a
                                        // count of 2, a zero word and two 32-byte ids, 72 bytes.
                                        const std::vector<char> ids = Ids({"10002", "10001"});
                                        EXPECT_EQ(SVRLINK_DEVSetStatusDevice(handle, ids.data(), 2), 0);
                                    }),
                     .close = SVRLINK_DEVCloseDevStatusDown,
                     .expected = {Rec(1, IdField("10002")), Rec(1, IdField("10001")), RecEnd(0)}});

    // The request has no payload. The reply is a count of 2 followed by bare 4-byte values, and
    // each value becomes its own kind 1 callback.
    cases.push_back({.name = "ArmShield",
                     .type = 6, .command = 3,
                     .body = {},
                     .reply = Bytes().U32(2).U32(7).U32(9),
                     .sizes = {.record = {{1, 4}}},
                     .start = Steps(SVRLINK_DEVOpenArmShieldDown, SVRLINK_DEVRegArmShieldDownCB,
                                    SVRLINK_DEVStartArmShieldDown),
                     .close = SVRLINK_DEVCloseArmShieldDown,
                     .expected = {Rec(1, Le32(7)), Rec(1, Le32(9)), RecEnd(0)}});

    // Three counts lead this reply, 1, 1 and 0, so the records start at byte 12. The 672-byte
    // record comes as kind 4 and the line record as kind 5; the zero count adds nothing.
    cases.push_back({.name = "MapTables",
                     .type = 6, .command = 21,
                     .body = {},
                     .reply = Bytes().U32(1).U32(1).U32(0).Fill(672, 5).Fill(kDownMapLineSize, 6),
                     .sizes = {.record = {{4, 672}, {5, static_cast<long>(kDownMapLineSize)}}},
                     .start = Steps(SVRLINK_DEVOpenMapTabDown, SVRLINK_DEVRegMapTabDownCB, SVRLINK_DEVStartMapTabDown),
                     .close = SVRLINK_DEVCloseMapTabDown,
                     .expected = {Rec(4, Filled(672, 5)), Rec(5, Filled(kDownMapLineSize, 6)), RecEnd(0)}});

    // Shared by the three user configuration cases, which differ only in the scripted reply.
    const StartFn userConfig = [](Sink& sink) {
        SVRLINK_DOWNHANDLE handle = nullptr;
        EXPECT_EQ(SVRLINK_DEVOpenUserInfoDown(&handle), 0);
        // The 9 is the whole request: it comes back as the 4-byte body of the cases using this
        // start.
        EXPECT_EQ(SVRLINK_DEVSetUserInfoConfigDown(handle, 9), 0);
        EXPECT_EQ(SVRLINK_DEVRegUserInfoDownCB(handle, &sink, &Sink::SubKind), 0);
        EXPECT_EQ(SVRLINK_DEVStartUserInfoDown(handle), 0);
        return handle;
    };
    // The section number is both the callback's sub kind and the bit that announces the section in
    // the reply's leading mask.
    const Sizes sectionSizes{.sub = {{0, 4}, {1, 1028}, {2, 144}, {3, 552}, {4, 4}, {5, 28}}};
    // 0x3F sets bits 0 to 5, so six sections follow the 4-byte mask back to back: 4 + 1028 + 144 +
    // 552 + 4 + 28 = 1760 bytes, 1764 with the mask.
    cases.push_back({.name = "UserConfigAllSections",
                     .type = 6, .command = 49,
                     .body = Le32(9),
                     .reply = Bytes().U32(0x3F).Fill(4, 10).Fill(1028, 11).Fill(144, 12).Fill(552, 13).Fill(4, 14)
                                  .Fill(28, 15),
                     .sizes = sectionSizes,
                     .start = userConfig,
                     .close = SVRLINK_DEVCloseUserInfoDown,
                     .expected = {Sub(0, Filled(4, 10)), Sub(1, Filled(1028, 11)), Sub(2, Filled(144, 12)),
                                  Sub(3, Filled(552, 13)), Sub(4, Filled(4, 14)), Sub(5, Filled(28, 15)), SubEnd(0)}});
    // 0x21 sets bits 0 and 5. Absent sections take no room, so section 5 starts at byte 8, right
    // behind section 0, and its 28 bytes end exactly at the reply's 36.
    cases.push_back({.name = "UserConfigLastSectionWhole",
                     .type = 6, .command = 49,
                     .body = Le32(9),
                     .reply = Bytes().U32(0x21).Fill(4, 10).Fill(28, 15),   // 36 bytes
                     .sizes = sectionSizes,
                     .start = userConfig,
                     .close = SVRLINK_DEVCloseUserInfoDown,
                     .expected = {Sub(0, Filled(4, 10)), Sub(5, Filled(28, 15)), SubEnd(0)}});
    // Here 27 bytes remain at offset 8 for a section of 28. The cut section is left out rather
    // than handed over short or padded, yet the download still ends with result 0. Together with
    // the case before, this pins the length check to the exact byte.
    cases.push_back({.name = "UserConfigLastSectionCut",
                     .type = 6, .command = 49,
                     .body = Le32(9),
                     .reply = Bytes().U32(0x21).Fill(4, 10).Fill(27, 15),   // 35 bytes
                     .sizes = sectionSizes,
                     .start = userConfig,
                     .close = SVRLINK_DEVCloseUserInfoDown,
                     .expected = {Sub(0, Filled(4, 10)), SubEnd(0)}});

    // The reply is handed over untouched as raw kind 3. No end mark is listed, so one arriving
    // before the close returns would make the comparison fail.
    cases.push_back({.name = "Transparent",
                     .type = 6, .command = 68,
                     .body = Bytes().Put("hello", 5),
                     .reply = Bytes().Put("world!", 6),
                     .sizes = {},
                     .start =
                         [](Sink& sink) {
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             EXPECT_EQ(SVRLINK_OpenUserTransparent(&handle), 0);
                             // The length is passed explicitly, so the expected body is the five
                             // characters without a terminator.
                             EXPECT_EQ(SVRLINK_SetUserTransData(handle, "hello", 5), 0);
                             EXPECT_EQ(SVRLINK_RegUserTransparentCB(handle, &sink, &Sink::RawData), 0);
                             EXPECT_EQ(SVRLINK_StartUserTransparent(handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_CloseUserTransparent,
                     .expected = {Raw(3, Bytes().Put("world!", 6))}});

    // The records begin after a 20-byte header, the count and 16 more bytes, so the two 68-byte
    // records sit at bytes 20 and 88.
    cases.push_back({.name = "SubUsers",
                     .type = 6, .command = 52,
                     .body = Le32(5),
                     .reply = Bytes().U32(2).Zero(16).Fill(68, 20).Fill(68, 21),
                     .sizes = {.record = {{1, 68}}},
                     .start =
                         [](Sink& sink) {
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             // Only the 5 is expected in the request body; the 77 must not appear
                             // there.
                             EXPECT_EQ(SVRLINK_USROpenDownUsrList(&handle, 5, 77), 0);
                             EXPECT_EQ(SVRLINK_USRSetDownUsrListCB(handle, &sink, &Sink::Record), 0);
                             EXPECT_EQ(SVRLINK_USRStartDownUsrList(handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_USRCloseDownUsrList,
                     .expected = {Rec(1, Filled(68, 20)), Rec(1, Filled(68, 21)), RecEnd(0)}});
    // The header is 20 bytes as in SubUsers, but holds two counts: 4 + 4 + 12. The 68-byte record
    // at byte 20 arrives as kind 7 and the 104-byte group at byte 88 as kind 8.
    cases.push_back({.name = "UserInfo",
                     .type = 6, .command = 92,
                     .body = Le32(6),
                     .reply = Bytes().U32(1).U32(1).Zero(12).Fill(68, 22).Put(group),
                     .sizes = {.record = {{7, 68}, {8, 104}}},
                     .start =
                         [](Sink& sink) {
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             // Only the open call differs in name from SubUsers. It decides the
                             // command, 92 instead of 52, and the record kinds, while callback,
                             // start and close go through the same exports. Of the two numbers
                             // only the 6 is sent.
                             EXPECT_EQ(SVRLINK_USROpenDownUsrListEx(&handle, 6, 8), 0);
                             EXPECT_EQ(SVRLINK_USRSetDownUsrListCB(handle, &sink, &Sink::Record), 0);
                             EXPECT_EQ(SVRLINK_USRStartDownUsrList(handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_USRCloseDownUsrList,
                     .expected = {Rec(7, Filled(68, 22)), Rec(8, group), RecEnd(0)}});

    // A single count precedes the 1064-byte record, so it starts at byte 4.
    cases.push_back({.name = "OilResistance",
                     .type = 6, .command = 56,
                     .body = {},
                     .reply = Bytes().U32(1).Fill(1064, 23),
                     .sizes = {.record = {{1, 1064}}},
                     .start = Steps(SVRLINK_USROpenDevOliResistance, SVRLINK_USRSetDevOliResistanceCB,
                                    SVRLINK_USRStartDevOliResistance),
                     .close = SVRLINK_USRCloseDevOliResistance,
                     .expected = {Rec(1, Filled(1064, 23)), RecEnd(0)}});
    // Two records check the step between them: with 156 bytes each, they start at bytes 4 and 160.
    cases.push_back({.name = "SnapshotPlans",
                     .type = 6, .command = 60,
                     .body = {},
                     .reply = Bytes().U32(2).Fill(156, 24).Fill(156, 25),
                     .sizes = {.record = {{1, 156}}},
                     .start = Steps(SVRLINK_USROpenDevSnapshotPlan, SVRLINK_USRSetDevSnapshotPlanCB,
                                    SVRLINK_USRStartDevSnapshotPlan),
                     .close = SVRLINK_USRCloseDevSnapshotPlan,
                     .expected = {Rec(1, Filled(156, 24)), Rec(1, Filled(156, 25)), RecEnd(0)}});
    // Two ids are asked for but the reply counts one record, and one callback is expected: the
    // reply's count decides, not the request's. The record starts at byte 8, behind the count and
    // a zero word.
    cases.push_back({.name = "DeviceAddresses",
                     .type = 2, .command = 58,
                     .body = Bytes().U32(2).U32(0).Put(TwoIds()),
                     .reply = Bytes().U32(1).U32(0).Fill(68, 26),
                     .sizes = {.record = {{1, 68}}},
                     .start =
                         [](Sink& sink) {
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             EXPECT_EQ(SVRLINK_DEVOpenGetDevIP(&handle), 0);
                             EXPECT_EQ(SVRLINK_DEVSetGetDevIPCB(handle, &sink, &Sink::Record), 0);
                             const std::vector<uint8_t> ids = TwoIds();
                             // The ids go in with the start call itself, not through a separate
                             // setter. The unterminated second id must be sent with its full 32
                             // characters.
                             EXPECT_EQ(SVRLINK_DEVStartGetDevIP(handle, reinterpret_cast<const char*>(ids.data()), 2), 0);
                             return handle;
                         },
                     .close = SVRLINK_DEVCloseGetDevIP,
                     .expected = {Rec(1, Filled(68, 26)), RecEnd(0)}});
    // SVRLINK_USRSetDevFence stands in the callback registration slot of Steps: despite its name
    // it sets no fence here. Changing fences is covered by SetFence and DeleteFences.
    cases.push_back({.name = "Fences",
                     .type = 6, .command = 64,
                     .body = {},
                     .reply = Bytes().U32(1).Fill(604, 27),
                     .sizes = {.record = {{1, 604}}},
                     .start = Steps(SVRLINK_USROpenDevFence, SVRLINK_USRSetDevFence, SVRLINK_USRStartDevFence),
                     .close = SVRLINK_USRCloseDevFence,
                     .expected = {Rec(1, Filled(604, 27)), RecEnd(0)}});
    // As with Fences, the middle export registers the callback although its name doesn't say so.
    cases.push_back({.name = "DriveStatus",
                     .type = 6, .command = 88,
                     .body = {},
                     .reply = Bytes().U32(1).Fill(1088, 28),
                     .sizes = {.record = {{1, 1088}}},
                     .start = Steps(SVRLINK_USROpenVehiDirveStatus, SVRLINK_USRSetVehiDirveStatus,
                                    SVRLINK_USRStartVehiDirveStatus),
                     .close = SVRLINK_USRCloseVehiDirveStatus,
                     .expected = {Rec(1, Filled(1088, 28)), RecEnd(0)}});
    // The body is 132 bytes: five words up to byte 20, the begin and end times up to 52, the
    // 64-byte text up to 116, then 16 zero bytes.
    cases.push_back({.name = "OfflineFiles",
                     .type = 6, .command = 72,
                     .body = Bytes().U32(1).U32(2).U32(3).U32(4).U32(5).Put(TimeBytes(kBegin)).Put(TimeBytes(kEnd))
                                 .Text("plate A", 64).Zero(16),
                     .reply = Bytes().U32(1).Fill(256, 29),
                     .sizes = {.record = {{1, 256}}},
                     .start = Steps(SVRLINK_OFLOpenGetFileInfo, SVRLINK_OFLSetGetFileInfoCB,
                                    SVRLINK_OFLStartGetOflFileInfo,
                                    [](SVRLINK_DOWNHANDLE handle) {
                                        // Fills the first 20 bytes of the body; the five different
                                        // values show that their order is kept.
                                        EXPECT_EQ(SVRLINK_OFLSetGetFileInfo(handle, 1, 2, 3, 4, 5), 0);
                                        // Supplies the rest. The call takes the text first, but in
                                        // the request the two times come before it.
                                        EXPECT_EQ(SVRLINK_OFLSetQueryInfo(handle, "plate A", &kBegin, &kEnd), 0);
                                    }),
                     .close = SVRLINK_OFLCloseGetFileInfo,
                     .expected = {Rec(1, Filled(256, 29)), RecEnd(0)}});
    // The request is 60 bytes: the 40-byte text field, the number 42 and 16 zero bytes.
    cases.push_back({.name = "OfflineTasks",
                     .type = 6, .command = 74,
                     .body = Bytes().Text(kText45.substr(0, 39), 40).U32(42).Zero(16),
                     .reply = Bytes().Put("xyz", 3),
                     .sizes = {.record = {{1, 356}}},
                     .start = Steps(SVRLINK_OFLOpenGetDevOflTask, SVRLINK_OFLSetGetDevTaskCB, SVRLINK_OFLStartGetDevTask,
                                    [](SVRLINK_DOWNHANDLE handle) {
                                        // The text has 45 characters and its field 40 bytes, so 39
                                        // characters are kept and the last byte is left for the
                                        // terminator.
                                        EXPECT_EQ(SVRLINK_OFLSetGetDevTaskInfo(handle, kText45.c_str(), 42), 0);
                                    }),
                     .close = SVRLINK_OFLCloseGetDevTask,
                     // A short reply reaches the caller padded to the whole task record.
                     .expected = {Rec(1, Bytes().Put("xyz", 3).Zero(353)), RecEnd(0)}});

    // Shared by the two reminder cases of kind 2. The kind and the begin time make up the 20-byte
    // request: 4 + 16.
    const StartFn remind2 = [](Sink& sink) {
        SVRLINK_DOWNHANDLE handle = nullptr;
        EXPECT_EQ(SVRLINK_RMOpenRemindInfo(&handle, 2, &kBegin), 0);
        EXPECT_EQ(SVRLINK_RMSetRemindInfoCB(handle, &sink, &Sink::SubKind), 0);
        EXPECT_EQ(SVRLINK_RMStartRemindInfo(handle), 0);
        return handle;
    };
    // The reply ends with its second record, 4 + 2 x 168 = 340 bytes, so there is no cursor. The
    // kind 0 callback still comes, with no data, before the end mark; a caller can count on it
    // after the records.
    cases.push_back({.name = "Reminders",
                     .type = 6, .command = 90,
                     .body = Bytes().U32(2).Put(TimeBytes(kBegin)),
                     .reply = Bytes().U32(2).Fill(168, 30).Fill(168, 31),
                     .sizes = {.sub = {{2, 168}, {0, 0}}},
                     .start = remind2,
                     .close = SVRLINK_RMCloseRemindInfo,
                     .expected = {Sub(2, Filled(168, 30)), Sub(2, Filled(168, 31)), Sub(0, {}), SubEnd(0)}});
    // The next page's cursor follows the records.
    cases.push_back({.name = "RemindersWithTheNextPagesCursor",
                     .type = 6, .command = 90,
                     .body = Bytes().U32(2).Put(TimeBytes(kBegin)),
                     .reply = Bytes().U32(1).Fill(168, 30).Put(TimeBytes(kEnd)),
                     .sizes = {.sub = {{2, 168}, {0, 16}}},
                     .start = remind2,
                     .close = SVRLINK_RMCloseRemindInfo,
                     .expected = {Sub(2, Filled(168, 30)), Sub(0, TimeBytes(kEnd)), SubEnd(0)}});
    // A kind without a record size: the records all point at byte 4; the
    // 4 bytes left hold no cursor, so none is handed.
    cases.push_back({.name = "RemindersOfUnknownKind",
                     .type = 6, .command = 90,
                     .body = Bytes().U32(7).Put(TimeBytes(kBegin)),
                     .reply = Bytes().U32(3).Put("tail", 4),
                     .sizes = {.sub = {{7, 4}, {0, 4}}},
                     .start =
                         [](Sink& sink) {
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             // The kind is sent as given, and the same 7 labels the three record
                             // callbacks that the reply's count of 3 produces.
                             EXPECT_EQ(SVRLINK_RMOpenRemindInfo(&handle, 7, &kBegin), 0);
                             EXPECT_EQ(SVRLINK_RMSetRemindInfoCB(handle, &sink, &Sink::SubKind), 0);
                             EXPECT_EQ(SVRLINK_RMStartRemindInfo(handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_RMCloseRemindInfo,
                     .expected = {Sub(7, Bytes().Put("tail", 4)), Sub(7, Bytes().Put("tail", 4)),
                                  Sub(7, Bytes().Put("tail", 4)), Sub(0, {}), SubEnd(0)}});

    // One-shot changes: created, configured and started by one call.
    cases.push_back({.name = "AddMapLine",
                     .type = 6, .command = 25,
                     .body = Filled(kDownMapLineSize, 0x5A),
                     .reply = Bytes().U32(77).U32(1),
                     .sizes = {},
                     .start =
                         [](Sink& sink) {
                             // The call passes no length, so this buffer has to be a full
                             // kDownMapLineSize bytes, and the whole of it is expected in the
                             // request without a count in front.
                             const std::vector<uint8_t> line = Filled(kDownMapLineSize, 0x5A);
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             // The callback and its context are arguments here, and the handle
                             // comes back through the last one. Of the reply's two words the
                             // first, 77, is expected as the callback's value.
                             EXPECT_EQ(SVRLINK_CMDAddMapLine(line.data(), &sink, &Sink::Record, &handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {RecValue(1, 77), RecEnd(0)}});
    // The body is the count and both records, 4 + 2 x 1064 = 2132 bytes. The queued reply is
    // empty, and the caller still gets a kind 1 callback, with value 0, before the end mark.
    cases.push_back({.name = "SetOilResistance",
                     .type = 6, .command = 54,
                     .body = Bytes().U32(2).Fill(1064, 1).Fill(1064, 2),
                     .reply = std::vector<uint8_t>{},
                     .sizes = {},
                     .start =
                         [](Sink& sink) {
                             // The export gets a count but no byte length, so the records must lie
                             // back to back at 1064 bytes each. Different fills would expose a
                             // swap or a wrong step.
                             const std::vector<uint8_t> records = Bytes().Fill(1064, 1).Fill(1064, 2);
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             EXPECT_EQ(SVRLINK_MCSetDevOliResistance(records.data(), 2, &sink, &Sink::Record, &handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {RecValue(1, 0), RecEnd(0)}});
    // Same pattern as SetOilResistance with a 156-byte record: 4 + 156 = 160 bytes sent, and the
    // empty reply gives value 0.
    cases.push_back({.name = "SetSnapshotPlan",
                     .type = 6, .command = 58,
                     .body = Bytes().U32(1).Fill(156, 3),
                     .reply = std::vector<uint8_t>{},
                     .sizes = {},
                     .start =
                         [](Sink& sink) {
                             const std::vector<uint8_t> records = Filled(156, 3);
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             EXPECT_EQ(SVRLINK_MCSetDevSnapshotPlan(records.data(), 1, &sink, &Sink::Record, &handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {RecValue(1, 0), RecEnd(0)}});
    // The fence and the id count take 604 + 4 = 608 bytes, which is 19 x 32, so the size formula
    // counts them as 19 id slots on top of the two real ones.
    cases.push_back({.name = "SetFence",
                     .type = 6, .command = 62,
                     .body = Bytes().Fill(604, 0x33).U32(2).Put(TwoIds()),   // (2 + 19) x 32 = 672 bytes
                     .reply = std::vector<uint8_t>{},
                     .sizes = {},
                     .start =
                         [](Sink& sink) {
                             const std::vector<uint8_t> fence = Filled(604, 0x33);
                             const std::vector<uint8_t> ids = TwoIds();
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             // Fence and ids come from two separate buffers and are joined in one
                             // body: the fence first, the count at byte 604, the ids from byte 608
                             // with their full 32 bytes.
                             EXPECT_EQ(SVRLINK_MCSetDevFence(fence.data(), reinterpret_cast<const char*>(ids.data()), 2,
                                                             &sink, &Sink::Record, &handle),
                                       0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {RecValue(1, 0), RecEnd(0)}});
    // Fences are named by number here, so the body is a count and plain 4-byte values, 12 bytes in
    // all.
    cases.push_back({.name = "DeleteFences",
                     .type = 6, .command = 66,
                     .body = Bytes().U32(2).U32(11).U32(12),
                     .reply = std::vector<uint8_t>{},
                     .sizes = {},
                     .start =
                         [](Sink& sink) {
                             const uint32_t ids[] = {11, 12};
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             EXPECT_EQ(SVRLINK_MCDelDevFence(ids, 2, &sink, &Sink::Record, &handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {RecValue(1, 0), RecEnd(0)}});
    // The task is sent as it is, 100 bytes without a count. The call carries no length, so the
    // caller's buffer must hold the full 100 bytes.
    cases.push_back({.name = "SetOfflineTask",
                     .type = 6, .command = 76,
                     .body = Filled(100, 0x44),
                     .reply = Bytes().Put("ok", 2),
                     .sizes = {.record = {{1, 2}}},
                     .start =
                         [](Sink& sink) {
                             const std::vector<uint8_t> task = Filled(100, 0x44);
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             EXPECT_EQ(SVRLINK_MCSetDevOflTask(task.data(), &sink, &Sink::Record, &handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {Rec(1, Bytes().Put("ok", 2)), RecEnd(0)}});
    // The body is 108 bytes: three words, 32 zero bytes, then the two id slots from byte 44.
    cases.push_back({.name = "SetOfflineTaskForDevices",
                     .type = 6, .command = 86,
                     // ids keep at most 31 characters
                     .body = Bytes().U32(3).U32(4).U32(2).Zero(32).Text("10001", 32).Text(kLongId.substr(0, 31), 32),
                     .reply = Bytes().Put("m", 1),
                     .sizes = {.record = {{1, 1}}},
                     .start =
                         [](Sink& sink) {
                             const std::vector<uint8_t> ids = TwoIds();
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             // The count 2 comes before 3 and 4 in the call but after them in the
                             // request. The 32-character id loses its last character here, unlike
                             // in SetFence or DeleteOfflineTasks, where the slots are sent whole.
                             EXPECT_EQ(SVRLINK_MCSetMulDevOflTask(reinterpret_cast<const char*>(ids.data()), 2, 3, 4,
                                                                  &sink, &Sink::Record, &handle),
                                       0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {Rec(1, Bytes().Put("m", 1)), RecEnd(0)}});
    // The body is 144 bytes: 40 of text, the words 9 and 2, 32 zero bytes, then both id slots
    // unchanged from byte 80.
    cases.push_back({.name = "CopyOfflineTask",
                     .type = 6, .command = 78,
                     .body = Bytes().Text(kText40, 40).U32(9).U32(2).Zero(32).Put(TwoIds()),
                     .reply = Bytes().Put("c", 1),
                     .sizes = {.record = {{1, 1}}},
                     .start =
                         [](Sink& sink) {
                             const std::vector<uint8_t> ids = TwoIds();
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             // The 45-character text is cut to 40 and fills its field to the last
                             // byte, without a terminator. OfflineTasks cuts the same text to 39,
                             // so the two can't share one copying rule.
                             EXPECT_EQ(SVRLINK_MCCopyDevOflTask(reinterpret_cast<const char*>(ids.data()), 9, 2,
                                                                kText45.c_str(), &sink, &Sink::Record, &handle),
                                       0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {Rec(1, Bytes().Put("c", 1)), RecEnd(0)}});
    // The count and the two whole id slots make 68 bytes. The one-byte reply is expected as a kind
    // 1 record, not as a value as in DeleteFences.
    cases.push_back({.name = "DeleteOfflineTasks",
                     .type = 6, .command = 80,
                     .body = Bytes().U32(2).Put(TwoIds()),
                     .reply = Bytes().Put("d", 1),
                     .sizes = {.record = {{1, 1}}},
                     .start =
                         [](Sink& sink) {
                             const std::vector<uint8_t> ids = TwoIds();
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             EXPECT_EQ(SVRLINK_MCDelDevOflTask(reinterpret_cast<const char*>(ids.data()), 2, &sink,
                                                               &Sink::Record, &handle),
                                       0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {Rec(1, Bytes().Put("d", 1)), RecEnd(0)}});
    // A count of 1 precedes the 688-byte task, 692 bytes in all, while SetOfflineTask sends its
    // record without a count.
    cases.push_back({.name = "AddDownloadTask",
                     .type = 6, .command = 82,
                     .body = Bytes().U32(1).Fill(688, 0x55),
                     .reply = Bytes().Put("a", 1),
                     .sizes = {.record = {{1, 1}}},
                     .start =
                         [](Sink& sink) {
                             const std::vector<uint8_t> task = Filled(688, 0x55);
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             EXPECT_EQ(SVRLINK_MCAddDevDloadTask(task.data(), 1, &sink, &Sink::Record, &handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {Rec(1, Bytes().Put("a", 1)), RecEnd(0)}});
    // Same body layout as DeleteFences, but the reply's bytes are handed over as a record.
    cases.push_back({.name = "DeleteDownloadTasks",
                     .type = 6, .command = 84,
                     .body = Bytes().U32(2).U32(5).U32(6),
                     .reply = Bytes().Put("e", 1),
                     .sizes = {.record = {{1, 1}}},
                     .start =
                         [](Sink& sink) {
                             const uint32_t ids[] = {5, 6};
                             SVRLINK_DOWNHANDLE handle = nullptr;
                             EXPECT_EQ(SVRLINK_MCDelDevDloadTask(ids, 2, &sink, &Sink::Record, &handle), 0);
                             return handle;
                         },
                     .close = SVRLINK_CMDReleaseHandle,
                     .expected = {Rec(1, Bytes().Put("e", 1)), RecEnd(0)}});
    return cases;
}

// Joins the fixture, which supplies the simulator and the login, with GoogleTest's parameter
// access, so GetParam() yields the current row.
class DownloadKinds : public DownloadFixture, public ::testing::WithParamInterface<KindCase> {};

// Plays one row from login to close, then checks both directions: first what the caller was told,
// then what the server logged.
TEST_P(DownloadKinds, SendsItsRequestAndDeliversTheReply)
{
    const KindCase& c = GetParam();
    // Has to come before start, since the device list command depends on the server kind and the
    // request must carry this login's session.
    LoginAs(c.serverKind);
    // Queued before start so that the answer is ready when the request arrives. The test is for
    // presence, not for length, so an empty payload is queued as well.
    if (c.reply)
        sim.Downloads().QueueReplies(c.type, c.command, {sim::DownloadReply{.payload = *c.reply}});
    Sink sink(c.sizes);
    SVRLINK_DOWNHANDLE handle = c.start(sink);
    // Stops here because the close call further down needs a real handle.
    ASSERT_NE(handle, nullptr);
    // Returns once enough callbacks have come, so it catches missing ones. Surplus or wrong ones
    // are left to the comparison after the close.
    ASSERT_TRUE(sink.WaitCount(c.expected.size())) << sink.Count() << " callbacks";
    EXPECT_EQ(c.close(handle), 0);   // joins the worker: nothing more arrives
    // Compares only after the close, when the list can no longer grow. Order, kinds, bytes and end
    // marks must all match.
    EXPECT_EQ(sink.Events(), c.expected);

    const std::vector<sim::RequestRecord> requests = TcpRequests(sim, c.type, c.command);
    // A request sent under another type or command isn't in this list, so a wrong command shows up
    // as 0 here and a repeated request as 2.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].valid);
    EXPECT_EQ(requests[0].payload, c.body);
    // Ties the request to the session the directory handed out last, which is the one from this
    // test's login.
    EXPECT_EQ(requests[0].session, sim.Directory().LastSession());
}

// The name function puts the row's name at the end of the test name, as in
// All/DownloadKinds.SendsItsRequestAndDeliversTheReply/AppInfo, so one kind can be run alone with
// a filter. Without it the rows would only be numbered.
INSTANTIATE_TEST_SUITE_P(All, DownloadKinds, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

} // namespace
} // namespace download_test
