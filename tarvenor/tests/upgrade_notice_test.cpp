// The upgrade notice: names from the path, the download address, the XML
// document (parsed back) and the length each send command carries.
#include "platform/code_page.h"
#include "tarvenor/devices/files/dev_upgrade_run.h"
#include "tarvenor/devices/files/upgrade_notice.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

namespace upgrade_notice_test {

using namespace upgrade_notice;

// Checks the upgrade notice from the file path to the bytes sent, then CDevUpgradeRun, which
// uploads a chosen file and notifies the listed devices one after another. The run reaches the
// outside only through its Port; NoticePort answers from maps and logs the calls, so the tests
// compare whole call sequences. The usual order is to add devices, choose a file, report the
// upload done, select the file's row and call NotifyAll. The log is cleared between steps so that
// each comparison covers one step.
TEST(UpgradeNotice, NamesFromThePath)
{
    // The name is what follows the last slash or backslash, and is empty when the path has
    // neither. The version runs from the V of the first "_V" up to the next underscore:
    // M5_V2.1.7_full.bin gives V2.1.7, while a_V_b_V9_c gives just V because the later V9 is not
    // looked at.
    const struct {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* version;
    } cases[] = {
        {L"/fw/M5_V2.1.7_full.bin", L"M5_V2.1.7_full.bin", L"V2.1.7"},
        {L"C:\\fw\\M5_V3_x.bin", L"M5_V3_x.bin", L"V3"},
        {L"/fw/M5_V2.1.7.bin", L"M5_V2.1.7.bin", L""},   // no "_" after the version
        {L"/fw/M5-2.1_x.bin", L"M5-2.1_x.bin", L""},     // no "_V"
        {L"/fw/a_V_b_V9_c", L"a_V_b_V9_c", L"V"},        // the first "_V" counts
        {L"plain.bin", L"", L""},
        {L"/fw/", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.name) << platform::WideToUtf8(c.path);
        EXPECT_EQ(VersionOf(FileNameOf(c.path)), c.version) << platform::WideToUtf8(c.path);
    }
}

TEST(UpgradeNotice, AddressFromTheApplicationInformationOrTheDirectory)
{
    Server server;
    server.appAddress = "10.1.2.3";
    server.webPort = 8088;
    server.dirAddress = L"192.0.2.9";
    server.webUrl = L"http://web.example:80/";
    // While the application address is set, it supplies both the ip and, with the web port, the
    // start of the download address.
    Fields fields = MakeFields(L"M5_V2_a.bin", server, L"user", L"pw");
    EXPECT_EQ(fields.ip, L"10.1.2.3");
    EXPECT_EQ(fields.url, L"http://10.1.2.3:8088/devfile/M5_V2_a.bin");
    EXPECT_EQ(fields.port, 8088);
    EXPECT_EQ(fields.version, L"V2");

    // Without it the ip comes from the directory and the address from the web URL, whose own
    // trailing slash joins it to devfile. The port field still holds the web port 8088, although
    // the URL names 80.
    server.appAddress.clear();
    fields = MakeFields(L"M5_V2_a.bin", server, L"user", L"pw");
    EXPECT_EQ(fields.ip, L"192.0.2.9");
    EXPECT_EQ(fields.url, L"http://web.example:80/devfile/M5_V2_a.bin");
    EXPECT_EQ(fields.port, 8088);
}

TEST(UpgradeNotice, ValuesAreEscapedAndTheDocumentParses)
{
    Fields fields;
    fields.fileName = L"a&b<c>_V1_\"q\".bin";
    fields.version = L"V1";
    fields.url = L"http://h:1/devfile/a&b<c>_V1_\"q\".bin";
    fields.ip = L"h";
    fields.port = -5;
    fields.userName = L"o'neil";
    // Left unescaped, this password would close its element and open a second Pwd; the parse below
    // must give it back as one value.
    fields.password = L"p</Pwd><Pwd>x";
    const std::wstring xml = BuildXml(fields);
    EXPECT_EQ(xml.find(L'\n'), std::wstring::npos);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(xml.rfind(L"<Message><FileName>a&amp;b&lt;c&gt;_V1_&quot;q&quot;.bin</FileName><SoftVersion>V1<", 0),
              0u);

    TiXmlDocument doc;
    doc.Parse(platform::WideToUtf8(xml).c_str(), nullptr, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    const TiXmlElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "Message");
    // The order of the elements is checked along with their values, so moving one in BuildXml
    // fails here even if the document still parses.
    const char* order[] = {"FileName", "SoftVersion", "Url", "Ip", "Port", "UserName", "Pwd"};
    const char* values[] = {"a&b<c>_V1_\"q\".bin", "V1", "http://h:1/devfile/a&b<c>_V1_\"q\".bin", "h", "-5",
                            "o'neil", "p</Pwd><Pwd>x"};
    const TiXmlElement* child = root->FirstChildElement();
    for (size_t i = 0; i < std::size(order); ++i, child = child->NextSiblingElement()) {
        ASSERT_NE(child, nullptr) << order[i];
        EXPECT_STREQ(child->Value(), order[i]);
        // GetText returns null for an element without text, which is compared as an empty string.
        EXPECT_STREQ(child->GetText() ? child->GetText() : "", values[i]) << order[i];
    }
    // After the seven expected elements no sibling may be left.
    EXPECT_EQ(child, nullptr);
}

TEST(UpgradeNotice, WayByApplicationInformationAndItsLength)
{
    // With a first argument of 0 the second makes no difference. At 1 it decides between Utf8 and
    // AnsiMore, and at 2 AnsiMore is chosen even with 0.
    EXPECT_EQ(ChooseWay(0, 0), Way::Ansi);
    EXPECT_EQ(ChooseWay(0, 1), Way::Ansi);
    EXPECT_EQ(ChooseWay(1, 0), Way::Utf8);
    EXPECT_EQ(ChooseWay(1, 1), Way::AnsiMore);
    EXPECT_EQ(ChooseWay(2, 0), Way::AnsiMore);

    // The longest text that still goes out is 255 bytes for Ansi and Utf8 and 1023 for AnsiMore;
    // one more is refused, not cut short.
    const struct {
        Way way;
        size_t length;
        bool sent;
    } cases[] = {
        {Way::Ansi, 255, true}, {Way::Ansi, 256, false}, {Way::Utf8, 255, true},
        {Way::Utf8, 256, false}, {Way::AnsiMore, 1023, true}, {Way::AnsiMore, 1024, false},
    };
    for (const auto& c : cases) {
        // The buffer starts with old content to show that a refused text leaves it empty rather
        // than unchanged.
        std::string bytes = "old";
        EXPECT_EQ(Encode(std::wstring(c.length, L'x'), c.way, bytes), c.sent) << c.length;
        EXPECT_EQ(bytes.size(), c.sent ? c.length : 0u);
    }
    // UTF-8 counts bytes, not characters: 128 two-byte characters are 256 bytes.
    std::string bytes;
    EXPECT_FALSE(Encode(std::wstring(128, L'\u00e9'), Way::Utf8, bytes));
    // 127 two-byte characters make 254 bytes, the most that fits under 255 with characters of this
    // width.
    EXPECT_TRUE(Encode(std::wstring(127, L'\u00e9'), Way::Utf8, bytes));
    EXPECT_EQ(bytes.size(), 254u);
}

// A device missing from the maps counts as online and as taking its notice, so a test lists only
// the exceptions.
struct NoticePort : CDevUpgradeRun::Port {
    std::map<long, CDevUpgradeRun::Vehicle> vehicles;
    std::map<long, bool> delivers;
    std::vector<std::string> log;
    // The run is built from a reference to the port, so this pointer can only be set afterwards.
    // It is needed just when reenter is on.
    CDevUpgradeRun* run = nullptr;
    bool reenter = false;

    bool OpenUpload(const std::wstring& path) override
    {
        log.push_back("upload " + platform::WideToUtf8(path));
        return true;
    }
    bool ServerFile(int& id, std::string& name) override
    {
        id = 4;
        name = "srv/f";
        return true;
    }
    void CloseUpload() override { log.push_back("close-upload"); }
    CDevUpgradeRun::Vehicle VehicleOf(long device) override
    {
        auto it = vehicles.find(device);
        return it == vehicles.end() ? CDevUpgradeRun::Vehicle::Online : it->second;
    }
    bool Notify(long device, const std::wstring& fileName) override
    {
        // Logged before the re-entry, so a second run started from inside would leave its own
        // lines after this one.
        log.push_back("notify " + std::to_string(device) + " " + platform::WideToUtf8(fileName));
        if (reenter)
            run->NotifyAll(); // OK again from the wait's local loop
        auto it = delivers.find(device);
        return it == delivers.end() || it->second;
    }
    void Tip(int textId) override { log.push_back("tip " + std::to_string(textId)); }
    void Message(const std::wstring& text) override { log.push_back("message " + platform::WideToUtf8(text)); }
    // Texts are stood in for by their ids, "#" for a label and "E" for an error code, so expected
    // strings show which text was asked for.
    std::wstring Text(int textId) override { return L"#" + std::to_wstring(textId); }
    std::wstring ErrorText(int code) override { return L"E" + std::to_wstring(code); }
    void RestoreWindows() override {}
};

// Joins state and mark with a bar, so one comparison covers both columns of all rows in list
// order.
std::vector<std::string> DeviceStates(const CDevUpgradeRun& run)
{
    std::vector<std::string> states;
    for (const auto& row : run.Devices())
        states.push_back(platform::WideToUtf8(row.state) + "|" + platform::WideToUtf8(row.mark));
    return states;
}

TEST(DevUpgradeRun, NoticeRunSkipsNotifiedRowsAndTakesTheOthersOnTheNextOk)
{
    NoticePort port;
    CDevUpgradeRun run(port);
    port.run = &run;
    for (long device : {1L, 2L, 3L, 4L})
        EXPECT_TRUE(run.AddDevice(device, L"v", 1));
    run.ChooseFile(L"/fw/M5_V2.1_a.bin");
    // A type filter of -1 lets devices in while a file is chosen.
    EXPECT_TRUE(run.AddDevice(5, L"v", 3));
    run.OnUploadMessage(CDevUpgradeRun::kProgress, 40);
    // Label 40052 and the percentage are joined without a gap: "#40052" and "40%" read as
    // "#4005240%".
    EXPECT_EQ(run.Status(), L"#4005240%");
    run.OnUploadMessage(CDevUpgradeRun::kDone, 0);
    ASSERT_EQ(run.Files().size(), 1u);
    EXPECT_EQ(run.Files()[0].name, L"M5_V2.1_a.bin");
    EXPECT_EQ(run.Files()[0].version, L"V2.1");
    EXPECT_TRUE(run.Files()[0].uploaded);
    // An uploaded file alone does not enable OK; its row must be selected too.
    EXPECT_FALSE(run.OkEnabled());
    run.SelectFile(0);
    EXPECT_TRUE(run.OkEnabled());

    // Device 2 is offline, 4 has no vehicle, and 5 is reached but does not take the notice.
    // Devices 1 and 3 use the defaults.
    port.vehicles = {{2, CDevUpgradeRun::Vehicle::Offline}, {4, CDevUpgradeRun::Vehicle::None}};
    port.delivers = {{5, false}};
    port.log.clear();
    run.NotifyAll();
    // Rows 2 and 4 are passed over without a call to Notify, and the failure at 5 does not keep
    // the closing tip away.
    EXPECT_EQ(port.log, (std::vector<std::string>{"notify 1 M5_V2.1_a.bin", "notify 3 M5_V2.1_a.bin",
                                                   "notify 5 M5_V2.1_a.bin", "tip 40056"}));
    // Notified rows are marked SUCCESS. The two passed over get different states but the same
    // mark, and the failed one has a state of its own and an empty mark. None of these three
    // counts as notified, so the next run takes them.
    EXPECT_EQ(DeviceStates(run), (std::vector<std::string>{"#40056|SUCCESS", "#10544|#40045", "#40056|SUCCESS",
                                                            "#39931|#40045", "#40057|"}));
    // Once online, the next OK notifies only the rows not yet notified.
    port.vehicles.clear();
    port.delivers.clear();
    port.log.clear();
    run.NotifyAll();
    EXPECT_EQ(port.log, (std::vector<std::string>{"notify 2 M5_V2.1_a.bin", "notify 4 M5_V2.1_a.bin",
                                                   "notify 5 M5_V2.1_a.bin", "tip 40056"}));
    // OK again while a notice is awaited starts no second run.
    run.DeleteAllDevices();
    run.AddDevice(9, L"v", 1);
    // Notify now calls NotifyAll from inside the run. If that started a second run, the log would
    // hold another notice or tip for device 9.
    port.reenter = true;
    port.log.clear();
    run.NotifyAll();
    EXPECT_EQ(port.log, (std::vector<std::string>{"notify 9 M5_V2.1_a.bin", "tip 40056"}));
}

TEST(DevUpgradeRun, TheSamePathUploadsAgainOnlyAfterAFailure)
{
    NoticePort port;
    CDevUpgradeRun run(port);
    run.ChooseFile(L"/fw/a_V1_x.bin");
    // With no device listed the choice is answered by a tip and nothing is uploaded.
    EXPECT_EQ(port.log, std::vector<std::string>{"tip 40048"});  // no device yet
    run.AddDevice(1, L"v", 1);
    port.log.clear();
    run.ChooseFile(L"/fw/a_V1_x.bin");
    run.OnUploadMessage(CDevUpgradeRun::kFailed, 5);
    // A failed upload shows the same label 40052, followed by the text for its code, here 5.
    EXPECT_EQ(run.Status(), L"#40052E5");
    EXPECT_EQ(run.Files()[0].state, CDevUpgradeRun::kTextNotNotified);
    run.ChooseFile(L"/fw/b_V2_x.bin");
    run.OnUploadMessage(CDevUpgradeRun::kDone, 0);
    run.ChooseFile(L"/fw/a_V1_x.bin");  // failed before: uploads again, into its own row
    // The path is found in the list again, so the upload goes to row 0 and no third row is added,
    // as the size of 2 confirms below.
    EXPECT_EQ(run.FileRowIndex(), 0);
    run.OnUploadMessage(CDevUpgradeRun::kDone, 0);
    run.ChooseFile(L"/fw/b_V2_x.bin");  // uploaded: nothing to do
    // Three uploads for four choices: the last one adds no line. Each finished upload, failed or
    // done, closes before the next opens.
    EXPECT_EQ(port.log, (std::vector<std::string>{"upload /fw/a_V1_x.bin", "close-upload", "upload /fw/b_V2_x.bin",
                                                   "close-upload", "upload /fw/a_V1_x.bin", "close-upload"}));
    EXPECT_EQ(run.Files().size(), 2u);
    EXPECT_TRUE(run.Files()[0].uploaded);
    // Selecting -1 clears the choice of file, so NotifyAll gives its tip and sends nothing.
    run.SelectFile(-1);
    port.log.clear();
    run.NotifyAll();
    EXPECT_EQ(port.log, std::vector<std::string>{"tip 40047"});
}

TEST(DevUpgradeRun, DeletedRowsGoFromTheListAndARowDeletedDuringItsNoticeEndsTheRun)
{
    NoticePort port;
    CDevUpgradeRun run(port);
    for (long device : {1L, 2L, 3L, 4L})
        run.AddDevice(device, L"v", 1);
    // The indexes refer to the list before any deletion and may come unordered, repeated or out of
    // range. 0 and 2 remove devices 1 and 3; the second 2 and the 9 have no effect.
    run.DeleteDevices({2, 0, 2, 9});
    ASSERT_EQ(run.Devices().size(), 2u);
    EXPECT_EQ(run.Devices()[0].device, 2);
    EXPECT_EQ(run.Devices()[1].device, 4);
    EXPECT_TRUE(run.AddDevice(1, L"v", 1)) << "a deleted device may be listed again";
    EXPECT_FALSE(run.AddDevice(4, L"v", 1));

    struct DeletingPort : NoticePort {
        CDevUpgradeRun* owner = nullptr;
        bool Notify(long device, const std::wstring& fileName) override
        {
            // The base call is kept for its log line; its answer is not used, as this port always
            // reports delivery.
            NoticePort::Notify(device, fileName);
            // Row 0 is device 7, the one being notified. Device 8 then moves up to index 0, so an
            // index held by the run no longer points to the row it started with.
            owner->DeleteDevices({0}); // the operator deletes the row while its answer is awaited
            return true;
        }
    };
    DeletingPort deleting;
    CDevUpgradeRun second(deleting);
    deleting.owner = &second;
    for (long device : {7L, 8L})
        second.AddDevice(device, L"v", 1);
    second.ChooseFile(L"/fw/a_V1_x.bin");
    second.OnUploadMessage(CDevUpgradeRun::kDone, 0);
    second.SelectFile(0);
    deleting.log.clear();
    second.NotifyAll();
    // The run stops after the deletion instead of going on to device 8, yet still ends with its
    // tip.
    EXPECT_EQ(deleting.log, (std::vector<std::string>{"notify 7 a_V1_x.bin", "tip 40056"}));
    ASSERT_EQ(second.Devices().size(), 1u);
    EXPECT_EQ(second.Devices()[0].device, 8);
    EXPECT_NE(second.Devices()[0].mark, L"SUCCESS") << "the next row was never notified";
    // The early end must also release the buttons, or the operator could not start another run.
    EXPECT_TRUE(second.ButtonsEnabled());
}

} // namespace upgrade_notice_test
