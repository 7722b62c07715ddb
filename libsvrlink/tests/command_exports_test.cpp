// Every command class through its export: the type, command and exact body
// bytes the server logged, then the kind, result and six message values of
// a scripted reply.
#include "libsvrlink/tests/command_fixture.h"

#include <functional>

namespace command_test {
namespace {

// Runs a table of command exports against the simulated server. A row holds the call, the body the
// server must log, the reply to script and a check of the message values. One loop scripts the
// reply, sends, compares the logged payload byte for byte, waits for the message in a sink, checks
// it and releases it. Expected bodies are built from literal offsets, so a changed record layout
// shows up as a mismatch. The rows share the sinks and the simulator, so the loop clears script
// and log first and works from message counts taken before the send.
constexpr const char* kDev = "DEV-1";

// An expected body, written field by field at its offsets.
class Bytes {
public:
    // All bytes start at zero, so whatever a row does not write is expected to be zero in the
    // datagram too, padding and unused field tails included.
    explicit Bytes(size_t size) : m_bytes(size, 0) {}
    // Copies the characters without a terminator; the zero fill behind them supplies it. Offset
    // plus length must stay within the size given to the constructor.
    Bytes& Text(size_t at, const std::string& text)
    {
        std::memcpy(m_bytes.data() + at, text.data(), text.size());
        return *this;
    }
    // Copied with memcpy, so the offset needs no alignment; the byte order is that of the host. On
    // a little-endian host I32(36, -2) writes FE FF FF FF at 36 to 39.
    Bytes& I32(size_t at, int32_t value)
    {
        std::memcpy(m_bytes.data() + at, &value, 4);
        return *this;
    }
    Bytes& U16(size_t at, uint16_t value)
    {
        std::memcpy(m_bytes.data() + at, &value, 2);
        return *this;
    }
    Bytes& U8(size_t at, uint8_t value)
    {
        m_bytes.at(at) = value;
        return *this;
    }
    // Takes the whole block, so its length decides where it ends: the 44 motion bytes put at 36
    // fill an 80-byte body exactly.
    Bytes& Put(size_t at, const std::vector<uint8_t>& block)
    {
        std::memcpy(m_bytes.data() + at, block.data(), block.size());
        return *this;
    }
    // The implicit conversion lets a chain of setters stand directly where a row or a constant
    // wants a vector; it hands out a copy.
    operator std::vector<uint8_t>() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

std::string Upper(std::string text)
{
    // The cast to unsigned char comes first because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

using Values = intptr_t[6];

// The table fills these fields by position, so a new field belongs at the end with a default
// value; anywhere else it shifts the initialisers of the rows.
struct Row {
    const char* name;
    // Calls the export with the command sink as user value where it takes one.
    std::function<int(MsgSink*)> send;
    bool ownCallback;              // false: the result goes to the manager's callback
    // Type and command are those of the request. They select the scripted answer and the log
    // entries; a reply that comes back under another command number is noted in the row's name.
    uint8_t type;
    uint16_t command;
    // Compared as a whole vector, so a body of the wrong length fails as well as one with a wrong
    // byte.
    std::vector<uint8_t> body;
    // Empty means a reply that really has no payload, since Answer switches the simulator's
    // default payload off.
    std::vector<uint8_t> reply;    // payload of the scripted reply
    int32_t kind;
    // Has to run before the message is released: several values are pointers, and the sink copies
    // the record but not the memory behind them.
    std::function<void(const Values&)> check;
    bool answered = true;          // false: the server never answers; 101 after the give-up time
};

class CommandExports : public CommandFixture {};

TEST_F(CommandExports, EachCommandSendsItsBodyAndReportsItsValues)
{
    auto cb = &MsgSink::Callback;
    // The seeds differ so that blocks cannot be mistaken for each other: the motion block sent
    // starts with 1, the one replied with 21. A check can thus tell whether a value points to the
    // request or to the reply. Blocks longer than 256 bytes wrap and repeat.
    const auto motion = Pattern(kMngCmdMotionBytes, 1);
    const auto flow = Pattern(kMngCmdFlowBytes, 2);
    const auto dispatch = Pattern(kMngCmdDispatchBytes, 3);
    const auto marker = Pattern(kMngCmdMarkerBytes, 4);
    const auto markerInfo = Pattern(kMngCmdMarkerInfoBytes, 5);
    const auto mapConfig = Pattern(kMngCmdMapConfigBytes, 6);
    const auto portData = Pattern(10, 7);
    const auto config = Pattern(kMngCmdTransConfigBytes, 8);
    const auto configEx = Pattern(kMngCmdTransConfigExBytes, 9);
    const auto handleAlarm = Pattern(kMngCmdHandleAlarmBytes, 10);
    const auto ack809 = Pattern(kMngCmdAck809Bytes, 11);
    const auto jt809 = Pattern(kMngCmdJT809Bytes, 12);
    // Built by offsets rather than as a pattern because the message check reads the text at offset
    // 0 back as DEV-9.
    std::vector<uint8_t> fixGps = Bytes(kMngCmdFixGpsBytes).Text(0, "DEV-9").I32(32, 120).I32(36, 30);
    const int32_t shield[] = {5, 6, 7};
    const auto status = Pattern(kMngCmdStatusBytes, 20);
    const auto motionReply = Pattern(kMngCmdMotionBytes, 21);
    const auto flowReply = Pattern(kMngCmdFlowBytes, 22);
    const auto configReply = Pattern(kMngCmdTransConfigBytes, 23);
    const auto configExReply = Pattern(kMngCmdTransConfigExBytes, 24);
    const auto snapshot = Pattern(kMngCmdSnapshotBytes, 25);
    const std::vector<uint8_t> colors = Bytes(20).I32(0, 10).I32(4, 20).I32(8, 30).I32(12, 40).I32(16, 50);
    const std::vector<uint8_t> preset = Bytes(36).I32(0, 55);
    const std::vector<uint8_t> newMarker = Bytes(4).I32(0, 4242);
    const std::vector<uint8_t> newInfo = Bytes(4).I32(0, 77);

    auto dev = [](const Values& v) { EXPECT_EQ(TextAt(v[0]), kDev); };
    // first counts from 0 while the failure text counts from 1: zerosFrom(v, 4) covers v[4] and
    // v[5], reported as values 5 and 6.
    auto zerosFrom = [](const Values& v, int first) {
        for (int i = first; i < 6; ++i)
            EXPECT_EQ(v[i], 0) << "value " << i + 1;
    };
    // The data field spans 256 bytes from offset 36, so the length stands at 36 + 256 = 292 and
    // the body ends at 296. Only 10 data bytes are filled here; the other 246 must go out as
    // zeros.
    const std::vector<uint8_t> portBody =
        Bytes(296).Text(0, kDev).I32(32, 3).Put(36, portData).I32(292, static_cast<int32_t>(portData.size()));

    // The lambdas capture the blocks above by reference, which holds because the rows are used
    // only inside this test. Two rows share 2/68: they differ in the two 16-bit numbers at 1060
    // and 1062, which stay zero in the first.
    const std::vector<Row> rows = {
        {"SMS", [](MsgSink*) { return SVRLINK_MCSendSMS(kDev, 77, "13800001111", "hello"); }, false, 2, 3,
         Bytes(216).Text(4, kDev).Text(36, "13800001111").Text(68, "hello"), {}, kMngCmdKindSMS,
         [&](const Values& v) {
             dev(v);
             // The 77 is not in the expected body, whose first four bytes are zero, and the reply
             // is empty. It can only come back from what the command itself kept.
             EXPECT_EQ(v[1], 77);
             EXPECT_EQ(TextAt(v[2]), "13800001111");
             EXPECT_EQ(TextAt(v[3]), "hello");
             zerosFrom(v, 4);
         }},
        {"SMSEx, answered 2/63", [](MsgSink*) { return SVRLINK_MCSendSMSEx(kDev, 78, "139", "hi"); }, false, 2, 62,
         Bytes(216).Text(4, kDev).Text(36, "139").Text(68, "hi"), {}, kMngCmdKindSMS,
         [&](const Values& v) {
             dev(v);
             EXPECT_EQ(v[1], 78);
             EXPECT_EQ(TextAt(v[3]), "hi");
         }},
        {"Text", [&](MsgSink* s) { return SVRLINK_MCSendText(kDev, "hi there", s, cb); }, true, 2, 5,
         Bytes(288).Text(0, kDev).Text(32, "hi there"), {}, kMngCmdKindText,
         [&](const Values& v) {
             dev(v);
             EXPECT_EQ(TextAt(v[1]), "hi there");
             zerosFrom(v, 2);
         }},
        {"TextEx, answered 2/65", [&](MsgSink* s) { return SVRLINK_MCSendTextEx(kDev, "ex", s, cb); }, true, 2, 64,
         Bytes(288).Text(0, kDev).Text(32, "ex"), {}, kMngCmdKindText,
         [&](const Values& v) { EXPECT_EQ(TextAt(v[1]), "ex"); }},
        {"TextMoreEx", [&](MsgSink* s) { return SVRLINK_MCSendTextMoreEx(kDev, "more", s, cb); }, true, 2, 68,
         Bytes(1068).Text(0, kDev).Text(32, "more").U8(1064, 1), {}, kMngCmdKindText,
         [&](const Values& v) { EXPECT_EQ(TextAt(v[1]), "more"); }},
        {"TextMoreEx2", [&](MsgSink* s) { return SVRLINK_MCSendTextMoreEx2(kDev, "more2", 7, 9, s, cb); }, true, 2,
         68, Bytes(1068).Text(0, kDev).Text(32, "more2").U16(1060, 7).U16(1062, 9).U8(1064, 1), {},
         kMngCmdKindText, [&](const Values& v) { EXPECT_EQ(TextAt(v[1]), "more2"); }},
        {"Ptz", [&](MsgSink* s) { return SVRLINK_MCSendPtz(kDev, 1, -2, 3, 4, s, cb); }, true, 2, 9,
         Bytes(48).Text(0, kDev).I32(32, 1).I32(36, -2).I32(40, 3).I32(44, 4), {}, kMngCmdKindPtz,
         [&](const Values& v) {
             dev(v);
             EXPECT_EQ(v[1], 1);
             // The negative number must survive the widening from 32 bits to intptr_t with its
             // sign.
             EXPECT_EQ(v[2], -2);
             EXPECT_EQ(v[3], 3);
             zerosFrom(v, 4);
         }},
        {"Ctrl", [](MsgSink*) { return SVRLINK_MCSendCtrl(kDev, 5, "reboot", "secret"); }, false, 2, 7,
         Bytes(548).Text(0, kDev).I32(32, 5).Text(36, "reboot").Text(292, Upper(Md5("secret"))), {},
         kMngCmdKindCtrl,
         [&](const Values& v) {
             dev(v);
             EXPECT_EQ(v[1], 5);
             EXPECT_EQ(TextAt(v[2]), "reboot");
             // The message carries the same upper-case digest as the body at 292, not the password
             // that was passed in.
             EXPECT_EQ(TextAt(v[3]), Upper(Md5("secret")));
             zerosFrom(v, 4);
         }},
        {"ReadDevStatus", [&](MsgSink* s) { return SVRLINK_MCReadDevStatus(kDev, s, cb); }, true, 2, 11,
         Bytes(32).Text(0, kDev), status, kMngCmdKindReadStatus,
         [&](const Values& v) {
             dev(v);
             // The reply payload comes back as a block behind the value, so the bytes are
             // compared, not the pointer.
             EXPECT_EQ(BlockAt(v[1], kMngCmdStatusBytes), status);
             zerosFrom(v, 2);
         }},
        {"ChangeUsrPwd",
         [&](MsgSink* s) { return SVRLINK_MCChangeUsrPwd("old-pw", "", s, cb, nullptr); }, true, 1, 9,
         Bytes(512).Text(0, Md5("old-pw")), {}, kMngCmdKindChangeUsrPwd,
         [&](const Values& v) {
             EXPECT_EQ(TextAt(v[0]), Md5("old-pw"));
             // An empty new password gives an empty text here and zeros from offset 256 of the
             // body, not the digest of an empty string.
             EXPECT_EQ(TextAt(v[1]), "");
             zerosFrom(v, 2);
         }},
        {"SetGpsInterval", [](MsgSink*) { return SVRLINK_MCSetGpsInterval(kDev, 10, 20, 30, 40); }, false, 2, 15,
         Bytes(48).Text(0, kDev).I32(32, 10).I32(36, 20).I32(40, 30).I32(44, 40), {}, kMngCmdKindGpsInterval,
         [&](const Values& v) {
             dev(v);
             // The four numbers follow the device text, so the last one lands in v[4] and only
             // v[5] is left over.
             EXPECT_EQ(v[4], 40);
             EXPECT_EQ(v[5], 0);
         }},
        {"CheckCtrlUsr", [](MsgSink*) { return SVRLINK_MCCheckCtrlUsr(kDev, "ctl-pw"); }, false, 2, 17,
         Bytes(288).Text(0, kDev).Text(32, Md5("ctl-pw")), {}, kMngCmdKindCheckCtrlUsr,
         [&](const Values& v) {
             dev(v);
             // The digest keeps the case HexText gives it; the Ctrl row expects upper case
             // instead.
             EXPECT_EQ(TextAt(v[1]), Md5("ctl-pw"));
         }},
        {"ReadMotionParam", [&](MsgSink* s) { return SVRLINK_MCReadMotionParam(kDev, 3, s, cb, nullptr); }, true, 2,
         19, Bytes(36).Text(0, kDev).I32(32, 3), motionReply, kMngCmdKindReadMotionParam,
         [&](const Values& v) {
             // The values start with the number passed to the call; this message does not have the
             // device text in front, unlike the ones checked with dev.
             EXPECT_EQ(v[0], 3);
             EXPECT_EQ(BlockAt(v[1], kMngCmdMotionBytes), motionReply);
         }},
        {"SetMotionParam",
         [&](MsgSink* s) { return SVRLINK_MCSetMotionParam(kDev, 4, motion.data(), s, cb, nullptr); }, true, 2, 21,
         Bytes(80).Text(0, kDev).I32(32, 4).Put(36, motion), {}, kMngCmdKindSetMotionParam,
         [&](const Values& v) {
             EXPECT_EQ(v[0], 4);
             // The reply is empty, so the block must be the one handed to the export.
             EXPECT_EQ(BlockAt(v[1], kMngCmdMotionBytes), motion);
         }},
        {"ReadNetFlowStatistics", [&](MsgSink* s) { return SVRLINK_MCReadNetFlowStatistics(kDev, s, cb, nullptr); },
         true, 6, 38, Bytes(32).Text(0, kDev), flowReply, kMngCmdKindReadNetFlowStatistics,
         [&](const Values& v) { EXPECT_EQ(BlockAt(v[0], kMngCmdFlowBytes), flowReply); }},
        {"SetNetFlowParam", [&](MsgSink* s) { return SVRLINK_MCSetNetFlowParam(kDev, flow.data(), s, cb, nullptr); },
         true, 6, 40, Bytes(140).Text(0, kDev).Put(32, flow), {}, kMngCmdKindSetNetFlowParam,
         [&](const Values& v) { EXPECT_EQ(BlockAt(v[0], kMngCmdFlowBytes), flow); }},
        {"ClearNetFlowStatistics, answered 6/28",
         [&](MsgSink* s) { return SVRLINK_MCClearNetFlowStatistics(kDev, s, cb, nullptr); }, true, 6, 27,
         Bytes(32).Text(0, kDev), {}, kMngCmdKindClearNetFlowStatistics, [&](const Values& v) { dev(v); }},
        {"AdjustNetFlowStatistics",
         [&](MsgSink* s) { return SVRLINK_MCAdjustNetFlowStatistics(kDev, 12, s, cb, nullptr); }, true, 2, 29,
         Bytes(36).Text(0, kDev).I32(32, 12), {}, kMngCmdKindAdjustNetFlowStatistics,
         [&](const Values& v) {
             EXPECT_EQ(v[0], 12);
             zerosFrom(v, 1);
         }},
        {"SetUsrAlarmShield", [&](MsgSink* s) { return SVRLINK_MCSetUsrAlarmShield(shield, 3, s, cb, nullptr); },
         true, 6, 1, Bytes(16).I32(0, 3).I32(4, 5).I32(8, 6).I32(12, 7), {}, kMngCmdKindSetUsrAlarmShield,
         [&](const Values& v) {
             const auto* types = reinterpret_cast<const int32_t*>(v[0]);
             // A failed ASSERT in a check leaves only the lambda, enough to keep the next line
             // from reading through null; the loop then goes on to the release.
             ASSERT_NE(types, nullptr);
             EXPECT_EQ(types[2], 7);
             // The count travels beside the array pointer, as it does in the body: 3 at offset 0,
             // then 5, 6 and 7.
             EXPECT_EQ(v[1], 3);
         }},
        {"AddMapMarker", [&](MsgSink* s) { return SVRLINK_MCAddMapMarker(marker.data(), s, cb, nullptr); }, true, 6,
         19, marker, newMarker, kMngCmdKindAddMapMarker,
         [&](const Values& v) {
             EXPECT_EQ(BlockAt(v[0], kMngCmdMarkerBytes), marker);
             // The first value is the block that was sent, the second the number read from the
             // 4-byte reply.
             EXPECT_EQ(v[1], 4242);
         }},
        {"DelMapMarker", [&](MsgSink* s) { return SVRLINK_MCDelMapMarker(99, s, cb, nullptr); }, true, 6, 23,
         Bytes(8).I32(0, 99), {}, kMngCmdKindDelMapMarker,
         [&](const Values& v) {
             // The number fills only the first half of the 8-byte body; the other four bytes are
             // expected to be zero.
             EXPECT_EQ(v[0], 99);
             zerosFrom(v, 1);
         }},
        {"SendDispatchCommand",
         [&](MsgSink* s) { return SVRLINK_MCSendDispatchCommand(kDev, dispatch.data(), s, cb, nullptr); }, true, 2,
         34, Bytes(340).Text(0, kDev).Put(32, dispatch), {}, kMngCmdKindSendDispatchCommand,
         [&](const Values& v) { EXPECT_EQ(BlockAt(v[0], kMngCmdDispatchBytes), dispatch); }},
        {"AddMapMarkerInfo, answered 6/30",
         [&](MsgSink* s) { return SVRLINK_MCAddMapMarkerInfo(markerInfo.data(), s, cb, nullptr); }, true, 6, 29,
         markerInfo, newInfo, kMngCmdKindAddMapMarkerInfo,
         [&](const Values& v) {
             EXPECT_EQ(BlockAt(v[0], kMngCmdMarkerInfoBytes), markerInfo);
             // Here the number comes from a reply with command 30, although the request went out
             // as 29.
             EXPECT_EQ(v[1], 77);
         }},
        {"SetUsrMapConfig", [&](MsgSink* s) { return SVRLINK_MCSetUsrMapConfig(mapConfig.data(), s, cb, nullptr); },
         true, 6, 34, mapConfig, {}, kMngCmdKindSetUsrMapConfig,
         [&](const Values& v) { EXPECT_EQ(BlockAt(v[0], kMngCmdMapConfigBytes), mapConfig); }},
        {"TransparentPortData",
         [&](MsgSink* s) {
             // The export gets 10 bytes and their count, but the message gives back the complete
             // 296-byte body.
             return SVRLINK_MCTransparentPortData(kDev, 3, portData.data(), static_cast<int>(portData.size()), s, cb,
                                                  nullptr);
         },
         true, 2, 36, portBody, {}, kMngCmdKindTransparentData,
         [&](const Values& v) { EXPECT_EQ(BlockAt(v[0], 296), portBody); }},
        {"TransparentConfig",
         [&](MsgSink* s) { return SVRLINK_MCTransparentConfig(kDev, 4, config.data(), s, cb, nullptr); }, true, 2, 46,
         Bytes(1068).Text(0, kDev).I32(32, 4).Put(36, config), configReply, kMngCmdKindTransparentConfig,
         [&](const Values& v) { EXPECT_EQ(BlockAt(v[0], kMngCmdTransConfigBytes), configReply); }},
        {"TransparentConfigEx",
         [&](MsgSink* s) { return SVRLINK_MCTransparentConfigEx(kDev, 5, configEx.data(), s, cb, nullptr); }, true,
         2, 83, Bytes(2092).Text(0, kDev).I32(32, 5).Put(36, configEx), configExReply, kMngCmdKindTransparentConfig,
         [&](const Values& v) { EXPECT_EQ(BlockAt(v[0], kMngCmdTransConfigExBytes), configExReply); }},
        {"FreePresetGet", [&](MsgSink* s) { return SVRLINK_MCFreePresetGet(kDev, 2, s, cb, nullptr); }, true, 2, 48,
         Bytes(36).Text(0, kDev).I32(32, 2), preset, kMngCmdKindFreePresetGet,
         [&](const Values& v) {
             ASSERT_NE(v[0], 0);
             // Only the first four of the 36 reply bytes are compared; they hold 55.
             EXPECT_EQ(*reinterpret_cast<const uint32_t*>(v[0]), 55u);
         }},
        {"SetVideoColor",
         [&](MsgSink* s) { return SVRLINK_MCSetVideoColor(kDev, 1, 10, 20, 30, 40, 50, s, cb, nullptr); }, true, 2,
         50, Bytes(56).Text(0, kDev).I32(32, 1).I32(36, 10).I32(40, 20).I32(44, 30).I32(48, 40).I32(52, 50), {},
         kMngCmdKindSetVideoColor, [&](const Values& v) { dev(v); }},
        {"GetVideoColor", [&](MsgSink* s) { return SVRLINK_MCGetVideoColor(kDev, 1, s, cb, nullptr); }, true, 2, 52,
         Bytes(36).Text(0, kDev).I32(32, 1), colors, kMngCmdKindGetVideoColor,
         [&](const Values& v) { EXPECT_EQ(BlockAt(v[0], 20), colors); }},
        {"GetLastestSnapshot", [&](MsgSink* s) { return SVRLINK_MCGetLastestSnapshot(kDev, 2, s, cb, nullptr); }, true,
         2, 54, Bytes(36).Text(0, kDev).I32(32, 2), snapshot, kMngCmdKindGetLastestSnapshot,
         [&](const Values& v) { EXPECT_EQ(BlockAt(v[0], kMngCmdSnapshotBytes), snapshot); }},
        {"SetDevFixGPS", [&](MsgSink* s) { return SVRLINK_MCSetDevFixGPS(fixGps.data(), s, cb, nullptr); }, true, 2,
         56, fixGps, {}, kMngCmdKindSetDevFixGPS, [&](const Values& v) { EXPECT_EQ(TextAt(v[0]), "DEV-9"); }},
        {"SetDevHandleAlarm",
         [&](MsgSink* s) { return SVRLINK_MCSetDevHandleAlarm(handleAlarm.data(), s, cb, nullptr); }, true, 6, 70,
         handleAlarm, {}, kMngCmdKindDevHandleAlarm, [&](const Values& v) { EXPECT_EQ(TextAt(v[0]), ""); }},
        {"Ack809Platform", [&](MsgSink* s) { return SVRLINK_MCAck809Platform(ack809.data(), s, cb, nullptr); }, true,
         7, 2, ack809, {}, kMngCmdKindAck809Platform, [&](const Values& v) { EXPECT_EQ(TextAt(v[0]), ""); }},
        {"JT809Business", [&](MsgSink* s) { return SVRLINK_MCJT809Business(jt809.data(), s, cb, nullptr); }, true, 7,
         4, jt809, {}, kMngCmdKindJT809Business, [&](const Values& v) { EXPECT_EQ(TextAt(v[0]), ""); }},
        {"SendUserText", [&](MsgSink* s) { return SVRLINK_MCSendUserText(5, "note", 3, 4, s, cb, nullptr); }, true,
         6, 94, Bytes(280).I32(0, 5).Text(4, "note").U16(260, 3).U16(262, 4), {}, kMngCmdKindUserText,
         [&](const Values& v) {
             // TextAt turns a null value into the text <null>, so comparing with an empty string
             // also proves that the pointer is set.
             EXPECT_EQ(TextAt(v[0]), "");
             EXPECT_EQ(TextAt(v[1]), "note");
         }},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops the previous row's answer, so that only the answer set next can apply.
        Peer().ClearScripts();
        Peer().SetAnswer(row.type, row.command, Answer(0, row.reply));
        // Needed for the count of one below: both TextMoreEx rows log 2/68, and without clearing
        // the second would find two entries.
        sim.Directory().ClearRequests();
        MsgSink& sink = row.ownCallback ? cmdSink : mgrSink;
        // The sinks are not emptied between rows, so the count before the send is also the index
        // of the message this row will add.
        const size_t before = sink.Count();
        const size_t otherBefore = (row.ownCallback ? mgrSink : cmdSink).Count();

        // The sink is passed in all cases; rows without their own callback ignore it. The ASSERTs
        // in this loop end the whole test, so later rows do not run after such a failure.
        ASSERT_EQ(row.send(&cmdSink), 0);
        // The datagram arrives on the server's side after the export has returned, hence the wait.
        ASSERT_TRUE(WaitLogged(row.type, row.command));
        const auto logged = Logged(row.type, row.command);
        // The tick clock stands still during the exchange, so no resend can add a second entry.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].payload, row.body);
        // The request must carry the session the server gave out at the latest login.
        EXPECT_EQ(logged[0].session, sim.Directory().LastSession());

        if (!row.answered)
            Step(CIMngCmdMgr::kGiveUpMs);
        ASSERT_TRUE(sink.WaitCount(before + 1));
        const MsgSink::Entry entry = sink.Get(before);
        EXPECT_EQ(entry.copy.nKind, row.kind);
        EXPECT_EQ(entry.copy.nResult, row.answered ? 0 : kMngCmdResultTimeout);
        EXPECT_NE(entry.copy.hCommand, nullptr);
        // The order matters: check first, then release, since the values may point into memory the
        // command holds until then.
        row.check(entry.copy.nValue);
        EXPECT_EQ(sink.Release(before), 0);
        // The result must reach one sink only; a message delivered to both would show up in this
        // count.
        EXPECT_EQ((row.ownCallback ? mgrSink : cmdSink).Count(), otherBefore);
    }
    Peer().ClearScripts();
}

} // namespace
} // namespace command_test
