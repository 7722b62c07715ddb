// The server's record: its lines, an SMS command's phone and text bytes, the
// media sessions' starts and ends, and the capabilities the demo fleet's
// relation records declare.
#include "tools/platform-sim/request_journal.h"

#include "base/command_records.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "tools/platform-sim/command_journal.h"

#include "testsupport/temp_folder.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_downloads.h"
#include "tools/platform-sim/media_conn_peer.h"
#include "tools/platform-sim/media_journal.h"

#include "base/media_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using sim::JournalLine;
using sim::MediaConnRecord;

// Checks the JSON lines that the server keeps of commands and media sessions, from the building of
// a line to the written file. JournalLine collects fields in call order, CommandJournalLine fills
// one from a command's head and raw payload, and RequestJournal numbers lines and writes them.
// MediaJournalWatch keeps state: it is shown the same connection record again and again and
// returns only the lines that are new, so its tests change the record between looks. The last test
// checks the capability bits in the fleet's relation records.
std::vector<std::string> FileLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Json(const std::vector<JournalLine>& lines)
{
    std::vector<std::string> out;
    for (const JournalLine& line : lines)
        out.push_back(line.Json());
    return out;
}

TEST(RequestJournal, LinesAreJsonObjectsWithEscapedTexts)
{
    // Fields appear in the order of the calls, and quotes and backslashes in a text get a
    // backslash before them.
    EXPECT_EQ(JournalLine("command").Number("type", 2).Text("device", "10\"0\\1").Json(),
              R"({"kind":"command","type":2,"device":"10\"0\\1"})");
    // The newline and the byte E9 each become a four-digit escape of their own value, so no byte
    // is lost even when the text is not valid UTF-8.
    EXPECT_EQ(JournalLine("x").Text("name", std::string("a\n\xe9", 3)).Flag("on", true).Json(),
              R"({"kind":"x","name":"a\u000a\u00e9","on":true})");
    EXPECT_EQ(JournalLine("x").Numbers("colors", {1, -2}).Texts("devices", {"a", "b"}).Json(),
              R"({"kind":"x","colors":[1,-2],"devices":["a","b"]})");
}

// Both SMS commands (2/3, 2/62) name the phone and the text's bytes as they
// came: a legacy code page text stays byte for byte in the escapes.
TEST(RequestJournal, SmsCommandsNameThePhoneAndTheTextBytes)
{
    _tagMngCmdSMS body{};
    std::strcpy(body.szDevIDNO, "10001");
    std::strcpy(body.szPhone, "13800000000");
    std::strcpy(body.szText, "Hi \xC4\xE3");
    std::vector<uint8_t> payload(sizeof body);
    std::memcpy(payload.data(), &body, sizeof body);
    // The same payload goes through both commands, so the same fields must come out of each.
    for (const uint16_t command : {3, 62}) {
        _tagNetHead head{};
        head.ucType = 2;
        head.usCommand = command;
        const std::string line = sim::CommandJournalLine(head, payload, 1, 0).Json();
        EXPECT_NE(line.find(R"("device":"10001","phone":"13800000000","text":"Hi \u00c4\u00e3")"), std::string::npos)
            << line;
    }
}

// A saved map marker (6/19) names its kind, name and coordinate lists as the
// client sent them; the marker's id field is no device.
TEST(RequestJournal, AMarkerSaveNamesWhatWasDrawn)
{
    _tagGPSMapMarker marker{};
    marker.nID = 0;
    marker.nType = 2;
    std::strcpy(marker.szName, "Yard");
    // Two values to a list; the line must hold each list as one unsplit text.
    std::strcpy(marker.szJingDu, "113.91,113.95");
    std::strcpy(marker.szWeiDu, "22.54,22.51");
    std::vector<uint8_t> payload(sizeof marker);
    std::memcpy(payload.data(), &marker, sizeof marker);
    _tagNetHead head{};
    head.ucType = 6;
    head.usCommand = 19;
    const std::string line = sim::CommandJournalLine(head, payload, 1, 0).Json();
    EXPECT_NE(line.find(R"("type":6,"command":19,"device":"","marker-kind":2,"name":"Yard",)"
                        R"("longitudes":"113.91,113.95","latitudes":"22.54,22.51","attempt":1)"),
              std::string::npos)
        << line;
}

TEST(RequestJournal, WritesNumberedLinesOnlyOnceOpened)
{
    TempFolder folder;
    sim::RequestJournal journal;
    // Dropped, since no file is open yet. It takes no number either: the first line written after
    // Open has seq 1.
    journal.Write(JournalLine("lost"));
    ASSERT_TRUE(journal.Open(folder.File("record.jsonl")));
    journal.Write(JournalLine("first"));
    journal.Write(JournalLine("second").Number("channel", 3));
    // Read while the journal is still open, so Write must have brought each line to the file by
    // the time it returned.
    const std::vector<std::string> lines = FileLines(folder.File("record.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 tests the beginning only; the comparison stops before the value of ms,
    // which differs from run to run.
    EXPECT_EQ(lines[0].rfind(R"({"kind":"first","seq":1,"ms":)", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(R"({"kind":"second","channel":3,"seq":2,"ms":)", 0), 0u) << lines[1];
    // A folder that does not exist makes Open fail; it is not created.
    EXPECT_FALSE(journal.Open(folder.File("no-folder/record.jsonl")));
}

TEST(MediaJournal, LiveVideoStartsWithPlayAndEndsOnce)
{
    sim::MediaJournalWatch watch;
    MediaConnRecord record;
    record.kind = MediaConnRecord::Kind::Rtsp;
    // The line takes its device, channel and stream from this text: 10001, 2 and 1.
    record.pathText = "session,3,10001,2,1,0,0";
    record.requests.push_back({"SETUP", "", {}, 1});
    EXPECT_TRUE(watch.Look(record).empty()) << "not before PLAY";
    record.requests.push_back({"PLAY", "", {}, 2});
    EXPECT_EQ(Json(watch.Look(record)),
              std::vector<std::string>{R"({"kind":"live-open","device":"10001","channel":2,"stream":1})"});
    EXPECT_TRUE(watch.Look(record).empty()) << "once";
    record.videoFramesSent = 5;
    // The teardown ends the session although the connection is not finished yet. The finish
    // further down must not add a second end.
    record.teardown = true;
    EXPECT_EQ(Json(watch.Look(record)),
              std::vector<std::string>{
                  R"({"kind":"live-close","device":"10001","channel":2,"stream":1,"teardown":true,"videoFrames":5})"});
    record.finished = true;
    EXPECT_TRUE(watch.Look(record).empty()) << "one end";
}

TEST(MediaJournal, ConnectionSessionsAreNamedByTheirRequest)
{
    struct Case {
        uint16_t command;
        uint32_t requestKind;
        const char* name;
    };
    // The command alone does not settle the name: one live command stands for listening, talkback
    // and broadcast, and only the request kind tells them apart.
    for (const Case& c : {Case{kMediaCmdConnLive, sim::kMediaRequestLiveAudio, "listen"},
                          Case{kMediaCmdConnLive, sim::kMediaRequestTalkback, "talkback"},
                          Case{kMediaCmdConnLive, sim::kMediaRequestBroadcast, "broadcast"},
                          Case{kMediaCmdConnItem, kMediaRequestSnapshot, "snapshot"},
                          Case{kMediaCmdConnItem, kMediaRequestPlayback, "playback"}}) {
        SCOPED_TRACE(c.name);
        MediaConnRecord record;
        record.kind = MediaConnRecord::Kind::Conn;
        record.command = c.command;
        record.requestKind = c.requestKind;
        record.device = "10002";
        record.channel = 1;
        // A new watch for each case, because it remembers what it has already reported.
        sim::MediaJournalWatch watch;
        const std::vector<JournalLine> opened = watch.Look(record);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].Json().rfind(std::string(R"({"kind":")") + c.name + R"(-open","device":"10002","channel":1)", 0),
                  0u)
            << opened[0].Json();
        // These sessions have no teardown; the end of the connection closes them.
        record.finished = true;
        const std::vector<JournalLine> closed = watch.Look(record);
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_NE(closed[0].Json().find(std::string(c.name) + "-close"), std::string::npos);
    }
}

TEST(MediaJournal, AConnectionThatEndsUnstartedIsRecordedToo)
{
    sim::MediaJournalWatch watch;
    MediaConnRecord record;
    record.kind = MediaConnRecord::Kind::Rtsp;
    record.pathText = "session,3,10001,0,0,0,0";
    // PLAY never comes, so the finish yields a single line that lists the requests seen, in place
    // of an open and a close.
    record.requests.push_back({"DESCRIBE", "", {}, 1});
    record.finished = true;
    const std::vector<JournalLine> lines = watch.Look(record);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].Json().find(R"("kind":"live-unstarted")"), std::string::npos) << lines[0].Json();
    EXPECT_NE(lines[0].Json().find(R"("rtsp":["DESCRIBE"])"), std::string::npos) << lines[0].Json();
}

TEST(FleetCapabilities, DevicesDeclareWhatTheyDoAndTheDemoHasOneWithoutAudio)
{
    sim::Fleet fleet(4);
    for (size_t i = 0; i < fleet.AllDevices().size(); ++i)
        EXPECT_EQ(sim::MakeRelationRecord(fleet, i).uiCapability,
                  (1u << 0) | (1u << 3) | (1u << 5) | (1u << 6) | (1u << 7) | (1u << 8))
            << "video, text, snapshot, listening, fuel, talkback";
    // Changes the fleet, so it has to come after the loop above. Bits 5, 6 and 8 go and 1 + 8 +
    // 128 = 137 is left.
    ASSERT_TRUE(fleet.MakeDemoVideoOnlyVehicle());
    EXPECT_EQ(sim::MakeRelationRecord(fleet, 2).uiCapability, (1u << 0) | (1u << 3) | (1u << 7))
        << "the third vehicle streams video without snapshots, listening or talkback";
    // The second vehicle keeps its talkback bit, so only the chosen one was changed.
    EXPECT_EQ(sim::MakeRelationRecord(fleet, 1).uiCapability & (1u << 8), 1u << 8);
    sim::Fleet small(2);
    // The change applies to the third vehicle, and a fleet of two has none, so the call reports
    // false.
    EXPECT_FALSE(small.MakeDemoVideoOnlyVehicle());
}

} // namespace
