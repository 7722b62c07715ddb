// The debug trace of the large lists: one summary line per download, and the
// line per record only while detail traces are on.
#include "libsvrlink/tests/download_fixture.h"
#include "platform/debug_output.h"

#include <mutex>

namespace download_test {
namespace {

// The debug sink is a plain function without a user pointer, so the captured lines have to live in
// globals. The lock is needed because trace lines can come from a library thread while the test
// reads them.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;

void CaptureLine(const char* text)
{
    std::lock_guard<std::mutex> guard(g_linesMutex);
    // A line break written as a separate piece is dropped, which keeps one entry per trace line.
    if (std::strcmp(text, "\n") != 0)
        g_lines.emplace_back(text);
}

// Captures the debug output and sets the detail switch for one test.
class TraceCapture {
public:
    // The sink is installed last, after the old lines are gone and the switch is set, so nothing
    // is captured under the previous setting. The inner scope releases the lock before the
    // platform calls.
    explicit TraceCapture(bool detail)
    {
        {
            std::lock_guard<std::mutex> guard(g_linesMutex);
            g_lines.clear();
        }
        platform::SetDebugDetail(detail);
        platform::SetDebugOutputSink(&CaptureLine);
    }
    // Both settings outlive the test, so they are put back here for the tests that follow.
    ~TraceCapture()
    {
        platform::SetDebugOutputSink(nullptr);
        platform::SetDebugDetail(false);
    }
    // The captured lines that begin with one of the prefixes, in order.
    static std::vector<std::string> Lines(std::initializer_list<const char*> prefixes)
    {
        std::lock_guard<std::mutex> guard(g_linesMutex);
        std::vector<std::string> out;
        for (const std::string& line : g_lines) {
            for (const char* prefix : prefixes) {
                // rfind with position 0 can match only at the start of the line, which makes it a
                // prefix test.
                if (line.rfind(prefix, 0) == 0) {
                    out.push_back(line);
                    // A line that fits several prefixes is taken once.
                    break;
                }
            }
        }
        return out;
    }
};

class DownloadTrace : public DownloadFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(DownloadTrace, DeviceList808)
{
    const bool detail = GetParam();
    LoginAs(2);
    const std::vector<uint8_t> group = Bytes().U32(1).Text("North Co", 100);
    const std::vector<uint8_t> vehicle = Bytes().U32(2).Text("Truck 7", 852);
    Bytes relation;
    // One relation record of 960 bytes: the fields up to and including the 77 take 268 and zeros
    // fill the rest. The byte 0xFF is read as signed and prints as -1, hence the double dash in
    // "10001--1-77-2-5".
    relation.U32(3).Text("Truck 7", 32).Text("10001", 220).Fill(1, 0xFF).Fill(1, 2).Zero(2).Fill(1, 5).Zero(3);
    relation.U32(77).Zero(960 - 268);
    // The three leading counts announce 1 group, 2 vehicles and 1 relation, and the blocks must
    // follow in that order. The same vehicle is sent twice, so its detail line is expected twice.
    const std::vector<uint8_t> list = Bytes().U32(1).U32(2).U32(1).Put(group).Put(vehicle).Put(vehicle).Put(relation);
    sim.Downloads().QueueReplies(2, 76, {sim::DownloadReply{.payload = list}});

    // Created after the login, so the capture covers the download alone.
    TraceCapture capture(detail);
    Sink sink;
    SVRLINK_DOWNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_DEVOpenDevDownEx(&handle), 0);
    EXPECT_EQ(SVRLINK_DEVRegDevDownCBEx(handle, &sink, &Sink::Record), 0);
    EXPECT_EQ(SVRLINK_DEVStartDevDownEx(handle, 0, 0), 0);
    // 1 + 2 + 1 records and the end make 5 events, whether detail is on or off.
    ASSERT_TRUE(sink.WaitCount(5));
    EXPECT_EQ(SVRLINK_DEVCloseDevDownEx(handle), 0);

    std::vector<std::string> expected;
    if (detail)
        expected = {"Compamny:North Co", "Vehilce:Truck 7", "Vehilce:Truck 7", "Relation:Truck 7-10001--1-77-2-5"};
    // The summary follows the record lines and is expected in both settings.
    expected.push_back("CIDownConfigDevJT808::ParseReply Compamny:1 Vehilce:2 Relation:1");
    EXPECT_EQ(TraceCapture::Lines({"Compamny", "Vehilce", "Relation", "CIDownConfigDevJT808"}), expected);
}

TEST_P(DownloadTrace, DeviceStatus)
{
    const bool detail = GetParam();
    Login();
    TraceCapture capture(detail);
    Sink sink;
    SVRLINK_DOWNHANDLE handle = nullptr;
    ASSERT_EQ(SVRLINK_DEVOpenDevStatusDown(&handle), 0);
    EXPECT_EQ(SVRLINK_DEVRegDevStatusCB(handle, &sink, &Sink::Record), 0);
    // Asked for in descending order, so the checks below show that the trace keeps the order of
    // the request.
    const std::vector<char> ids = Ids({"10002", "10001"});
    EXPECT_EQ(SVRLINK_DEVSetStatusDevice(handle, ids.data(), 2), 0);
    EXPECT_EQ(SVRLINK_DEVStartDevStatusDown(handle), 0);
    ASSERT_TRUE(sink.WaitCount(3));
    EXPECT_EQ(SVRLINK_DEVCloseDevStatusDown(handle), 0);

    const std::vector<std::string> lines = TraceCapture::Lines({"CIDownConfigDevStatus::SAnalyDownRet"});
    // Two record lines and the summary, or the summary alone. This must be an ASSERT because the
    // lines are indexed next.
    ASSERT_EQ(lines.size(), detail ? 3u : 1u);
    if (detail) {
        // The text after "Time:" varies from run to run, so just the beginning is compared.
        EXPECT_EQ(lines[0].rfind("CIDownConfigDevStatus::SAnalyDownRet(IDNO:10002,Time:", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind("CIDownConfigDevStatus::SAnalyDownRet(IDNO:10001,Time:", 0), 0u) << lines[1];
    }
    EXPECT_EQ(lines.back(), "CIDownConfigDevStatus::SAnalyDownRet devices:2");
}

INSTANTIATE_TEST_SUITE_P(Detail, DownloadTrace, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

} // namespace
} // namespace download_test
