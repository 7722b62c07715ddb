// The file sending run without windows: the type check, the rows, and the
// run (upload, device transfers, stop and continue, stop and restart,
// offline devices, failures) driven through a recording port.
#include "tarvenor/devices/files/send_file_run.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace send_file_run_test {

// Takes the place of the windows and transfers. Actions go into the log in call order, while the
// plain fields decide what the port answers; a test sets those before it drives the run. Queries
// such as IsOnline and ServerFile leave no log entry.
struct RecordingPort : CSendFileRun::Port {
    std::set<long> offline;
    std::set<long> refused;
    bool uploadStarts = true;
    bool answer = true;
    std::vector<std::string> log;

    bool OpenUpload(const std::wstring& path) override
    {
        // Copies character by character, which is enough for the plain ASCII paths used here.
        log.push_back("upload " + std::string(path.begin(), path.end()));
        return uploadStarts;
    }
    bool ServerFile(int& id, std::string& name) override
    {
        // The same server file whatever was uploaded, so each send entry in the logs ends in "7
        // upgrade/7_fw.bin", even for a second file.
        id = 7;
        name = "upgrade/7_fw.bin";
        return true;
    }
    void CloseUpload() override { log.push_back("close-upload"); }
    bool OpenDeviceSend(long device, int fileKind, int id, const std::string& name) override
    {
        // Gives for example "send 1 k1 7 upgrade/7_fw.bin": device, file kind, server id and
        // server name.
        log.push_back("send " + std::to_string(device) + " k" + std::to_string(fileKind) + " " + std::to_string(id) +
                      " " + name);
        return !refused.count(device);
    }
    void CloseDeviceSend() override { log.push_back("close-send"); }
    bool IsOnline(long device) override { return !offline.count(device); }
    bool Ask(int textId) override
    {
        log.push_back("ask " + std::to_string(textId));
        return answer;
    }
    void Tip(int textId) override { log.push_back("tip " + std::to_string(textId)); }
    void Message(const std::wstring& text) override { log.push_back("message " + std::string(text.begin(), text.end())); }
    // Texts appear as their id and errors as "E" plus the code, so the status "#40052E5" reads as
    // text 40052 followed by the text of error 5.
    std::wstring Text(int textId) override { return L"#" + std::to_wstring(textId); }
    std::wstring ErrorText(int code) override { return L"E" + std::to_wstring(code); }
    void RestoreWindows() override { log.push_back("restore"); }
};

// Steps: "ok", "cancel", "up K V", "dev K V".
void Play(CSendFileRun& run, const std::string& steps)
{
    std::istringstream in(steps);
    std::string word;
    while (in >> word) {
        if (word == "ok") {
            run.OnOk();
        } else if (word == "cancel") {
            run.OnCancel();
        } else {
            // In the steps below, kind 1 is a failure with its code, kind 2 the end of a transfer
            // and kind 3 progress in percent.
            int kind = 0;
            int value = 0;
            in >> kind >> value;
            // Any word other than "ok", "cancel" and "up" is taken as a device message, so a
            // mistyped step isn't reported.
            if (word == "up")
                run.OnUploadMessage(kind, value);
            else
                run.OnDeviceMessage(kind, value);
        }
    }
}

// Each row as "progress|state|result".
std::vector<std::string> Rows(const CSendFileRun& run)
{
    std::vector<std::string> texts;
    auto narrow = [](const std::wstring& w) { return std::string(w.begin(), w.end()); };
    for (const auto& row : run.Rows())
        texts.push_back(narrow(row.progress) + "|" + narrow(row.state) + "|" + narrow(row.result));
    return texts;
}

TEST(SendFileRun, TypeCheck)
{
    using P = CSendFileRun::Picture;
    // Only kind 1 looks at the picture: it must be readable, have no side of 0 and be at most 352
    // by 288, both limits included. Kind 0 passes without a picture, kind -1 means no type was
    // chosen, and an unknown kind gives -1 instead of a text id.
    const struct {
        int kind;
        P picture;
        int refusal;
    } cases[] = {
        {-1, {true, 10, 10}, 40059}, {1, {false, 0, 0}, 40060}, {1, {true, 352, 288}, 0},
        {1, {true, 353, 288}, 40061}, {1, {true, 352, 289}, 40061}, {1, {true, 0, 5}, 40061},
        {1, {true, 5, 0}, 40061}, {0, {false, 0, 0}, 0}, {7, {true, 1, 1}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSendFileRun::TypeRefusal(c.kind, c.picture), c.refusal)
            << c.kind << " " << c.picture.width << "x" << c.picture.height;
    EXPECT_EQ(CSendFileRun::FileFilter(1), L"file (*.jpg;*.png;*.bmp)|*.jpg;*.png;*.bmp||");
    EXPECT_EQ(CSendFileRun::FileFilter(0), L"All file(*.*)|*.*||");
    // With no type chosen, both filters are offered, the pictures first.
    EXPECT_EQ(CSendFileRun::FileFilter(-1), L"file (*.jpg;*.png;*.bmp)|*.jpg;*.png;*.bmp|All file(*.*)|*.*||");
}

TEST(SendFileRun, TypeFilterOfMinusOneTakesEveryDevice)
{
    RecordingPort port;
    CSendFileRun run(port);
    // The arguments are device, name and device type. Adding the same device again is refused and
    // adds no row.
    EXPECT_TRUE(run.AddDevice(1, L"a", 1));
    EXPECT_FALSE(run.AddDevice(1, L"a", 1));
    run.ChooseFile(L"/f/x.bin");
    // Choosing a file sets no type filter by itself, so a device of another type still gets in.
    EXPECT_TRUE(run.AddDevice(2, L"b", 3));
    run.SetTypeFilter(1);
    // With the filter at 1 a device of type 3 is refused, while type 1 is still taken.
    EXPECT_FALSE(run.AddDevice(3, L"c", 3));
    EXPECT_TRUE(run.AddDevice(4, L"d", 1));
    // Clearing the path lifts the filter as well: device 3, refused a moment ago, is now accepted.
    run.ClearPath();
    EXPECT_TRUE(run.AddDevice(3, L"c", 3));
    EXPECT_EQ(run.Rows().size(), 4u);
}

// One run from start to end: the offline devices and the steps to play, then the expected port
// calls, rows, status line, button caption and flags.
struct RunCase {
    const char* name;
    std::set<long> offline;
    const char* steps;
    std::vector<std::string> log;
    std::vector<std::string> rows;
    // Text 40052 directly followed by the percentage or the error: "#4005210%" is 10 percent, not
    // a longer id.
    const char* status;
    int caption;
    bool browse;
    // Set by a stop during the device phase. The next OK then goes on with the devices that don't
    // have the file yet and uploads nothing.
    bool continueFlag;
    // Set by a stop during the upload. No server file exists yet, so the next OK has to upload
    // from the beginning.
    bool restartFlag;
};

TEST(SendFileRun, Table)
{
    const std::string s = "send ";
    // File kind, id and name as RecordingPort logs them; only the device number differs between
    // the send entries.
    const std::string f = " k1 7 upgrade/7_fw.bin";
    // In the first case "up 2 0" ends the upload, which closes it and starts device 1. The first
    // "dev 2 0" finishes device 1; device 2 is offline, so it gets text 10544 and device 3 starts
    // at once. The second finishes device 3, then the windows are restored and tip 40056 appears.
    // Error code 2 ends a run with a message, while another device error marks only its own row
    // and the next device follows.
    const RunCase cases[] = {
        {"three devices, the second offline", {2}, "ok up 3 40 up 2 0 dev 3 50 dev 2 0 dev 2 0",
         {"upload /f/fw.bin", "close-upload", s + "1" + f, "close-send", s + "3" + f, "close-send", "restore",
          "tip 40056"},
         {"100%|#40058|SUCCESS", "|#10544|", "100%|#40058|SUCCESS"}, "#40052100%", 40050, true, false, false},
        {"progress then a stop during the device phase", {}, "ok up 2 0 dev 3 30 ok",
         {"upload /f/fw.bin", "close-upload", s + "1" + f, "ask 40049", "close-send"},
         {"|#39919|", "|#40045|", "|#40045|"}, "#40052100%", 40050, true, true, false},
        {"continue skips SUCCESS rows and does not upload again", {}, "ok up 2 0 dev 2 0 ok ok dev 2 0 dev 2 0",
         {"upload /f/fw.bin", "close-upload", s + "1" + f, "close-send", s + "2" + f, "ask 40049", "close-send",
          s + "2" + f, "close-send", s + "3" + f, "close-send", "restore", "tip 40056"},
         {"100%|#40058|SUCCESS", "100%|#40058|SUCCESS", "100%|#40058|SUCCESS"}, "#40052100%", 40050, true, false,
         false},
        {"a stopped upload starts again from the beginning", {}, "ok up 3 30 ok ok up 3 10",
         {"upload /f/fw.bin", "close-upload", "upload /f/fw.bin"}, {"|#40045|", "|#40045|", "|#40045|"},
         "#4005210%", 25031, false, false, true},
        {"upload failure code 2", {}, "ok up 1 2",
         {"upload /f/fw.bin", "close-upload", "message #40055E2"}, {"|#40045|", "|#40045|", "|#40045|"}, "",
         40050, false, false, false},
        {"upload failure other code", {}, "ok up 1 5", {"upload /f/fw.bin", "close-upload"},
         {"|#40045|", "|#40045|", "|#40045|"}, "#40052E5", 40050, true, false, false},
        {"device failure other code goes on", {}, "ok up 2 0 dev 1 9 dev 2 0 dev 2 0",
         {"upload /f/fw.bin", "close-upload", s + "1" + f, "close-send", s + "2" + f, "close-send", s + "3" + f,
          "close-send", "restore", "tip 40056"},
         {"|E9|", "100%|#40058|SUCCESS", "100%|#40058|SUCCESS"}, "#40052100%", 40050, true, false, false},
        {"device failure code 2 ends the run, later rows untouched", {}, "ok up 2 0 dev 1 2",
         {"upload /f/fw.bin", "close-upload", s + "1" + f, "close-send", "message #40055E2"},
         {"|#40051|", "|#40045|", "|#40045|"}, "#40052100%", 40050, true, false, false},
        {"messages without a session are ignored", {}, "up 2 0 dev 2 0 dev 3 10", {},
         {"|#40045|", "|#40045|", "|#40045|"}, "", 40050, true, false, false},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPort port;
        port.offline = c.offline;
        CSendFileRun run(port);
        // Devices are added before the file is chosen, so the rows exist when ChooseFile resets
        // their results.
        for (long device : {1L, 2L, 3L})
            run.AddDevice(device, L"v", 1);
        run.ChooseFile(L"/f/fw.bin");
        // The chosen file resets the rows' results; a run marks them again.
        for (const auto& row : run.Rows())
            ASSERT_EQ(row.result, L"#40045");
        std::vector<std::string> before = Rows(run);
        Play(run, c.steps);
        EXPECT_EQ(port.log, c.log);
        std::vector<std::string> rows = Rows(run);
        // The result column holds the waiting text until a device has the file.
        for (auto& row : rows) {
            // Drops the six characters of "#40045" and keeps the bar: "|E9|#40045" becomes "|E9|",
            // the form used in the table. Rows that end in SUCCESS stay as they are.
            const std::string waiting = "|#40045";
            if (row.size() >= waiting.size() && row.compare(row.size() - waiting.size(), waiting.size(), waiting) == 0)
                row.resize(row.size() - 6);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(run.Status(), std::wstring(c.status, c.status + std::char_traits<char>::length(c.status)));
        EXPECT_EQ(run.OkCaption(), c.caption);
        EXPECT_EQ(run.BrowseEnabled(), c.browse);
        EXPECT_EQ(run.ContinueFlag(), c.continueFlag);
        EXPECT_EQ(run.RestartFlag(), c.restartFlag);
        (void)before;
    }
}

TEST(SendFileRun, OfflineDeviceIsTakenOnTheNextContinueAndANewFileSendsToAllAgain)
{
    RecordingPort port;
    // Device 2 is offline only during the first part. The run is stopped while device 1 is still
    // receiving, so device 2 hasn't been tried yet.
    port.offline = {2};
    CSendFileRun run(port);
    for (long device : {1L, 2L, 3L})
        run.AddDevice(device, L"v", 1);
    run.ChooseFile(L"/f/fw.bin");
    Play(run, "ok up 2 0 dev 3 50 ok");  // stopped during the first device
    // Device 2 comes back and the log is emptied, so what follows shows the continued run alone.
    port.offline.clear();
    port.log.clear();
    // The first OK continues: no upload, and device 1 is sent the file again because its transfer
    // never finished. Device 2 is now reached in its turn.
    Play(run, "ok dev 2 0 dev 2 0 dev 2 0");
    EXPECT_EQ(port.log, (std::vector<std::string>{"send 1 k1 7 upgrade/7_fw.bin", "close-send",
                                                   "send 2 k1 7 upgrade/7_fw.bin", "close-send",
                                                   "send 3 k1 7 upgrade/7_fw.bin", "close-send", "restore",
                                                   "tip 40056"}));
    // A run that has gone through all devices leaves nothing to continue, so the next OK starts
    // with an upload.
    EXPECT_FALSE(run.ContinueFlag());
    // Every device has the file: a new choice sends to all of them again.
    run.ChooseFile(L"/f/fw2.bin");
    port.log.clear();
    Play(run, "ok up 2 0 dev 2 0 dev 2 0 dev 2 0");
    EXPECT_EQ(port.log.front(), "upload /f/fw2.bin");
    // One closed transfer per device: the SUCCESS of the earlier file doesn't make the run skip
    // anyone.
    EXPECT_EQ(std::count(port.log.begin(), port.log.end(), "close-send"), 3);
}

TEST(SendFileRun, RefusalsAndCancel)
{
    RecordingPort port;
    CSendFileRun run(port);
    // Three refused starts: no file and no device, a device but no file, then a file but no
    // device. The first two both give tip 40047, so the path is checked before the rows.
    run.OnOk();
    run.AddDevice(1, L"v", 1);
    run.OnOk();
    run.ChooseFile(L"/f/a.bin");
    // Removes the devices but keeps the chosen path, otherwise the third refusal would be 40047
    // again.
    run.DeleteAllRows();
    run.OnOk();
    EXPECT_EQ(port.log, (std::vector<std::string>{"tip 40047", "tip 40047", "tip 40048"}));

    // A refused upload start ends as a failed upload, idle again.
    run.AddDevice(1, L"v", 1);
    // OpenUpload still logs the attempt and then returns false, so the log shows that the run
    // closes an upload that never started.
    port.uploadStarts = false;
    port.log.clear();
    run.OnOk();
    EXPECT_EQ(port.log, (std::vector<std::string>{"upload /f/a.bin", "close-upload"}));
    EXPECT_FALSE(run.UploadOpen());
    // A refused start is shown as error -1, through the same status text as an upload error
    // reported later.
    EXPECT_EQ(run.Status(), L"#40052E-1");
    EXPECT_TRUE(run.BrowseEnabled());

    // Cancel while uploading asks; "no" keeps the upload.
    port.uploadStarts = true;
    // The failed start left the path and the row in place, so OK can try again without a new
    // choice.
    run.OnOk();
    port.answer = false;
    // The result tells the caller whether it may close: false after a "no", with the upload still
    // running.
    EXPECT_FALSE(run.OnCancel());
    EXPECT_TRUE(run.UploadOpen());
    port.answer = true;
    // After a "yes" the upload is closed and, unlike a stop through OK, no restart is left
    // pending.
    EXPECT_TRUE(run.OnCancel());
    EXPECT_FALSE(run.UploadOpen());
    EXPECT_FALSE(run.RestartFlag());
}

} // namespace send_file_run_test
