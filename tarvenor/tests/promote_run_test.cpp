// The equipment upgrade run without windows: the chosen file against the
// device of row 0, the rows' marks, and the run (upload, sessions, stop and
// resume, stop and retry, offline devices, failures) through a recording port.
#include "tarvenor/devices/files/promote_run.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace promote_run_test {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Logs the calls that open, close, ask or tell the user something, in order. The online query, the
// server file and the text lookups answer without a log entry, so they do not appear in the
// expected lists.
struct RecordingPort : CPromoteRun::Port {
    std::set<long> offline;
    bool uploadStarts = true;
    bool answer = true;
    std::vector<std::string> log;

    bool OpenUpload(const std::wstring& path, const _tagUpgradeFileInfo& info) override
    {
        log.push_back("upload " + Narrow(path) + " " + info.szName);
        return uploadStarts;
    }
    bool ServerFile(int& id, std::string& name) override
    {
        // This id and name come back in each "session" entry, which shows that the run passes the
        // uploaded file's server data on to the devices.
        id = 3;
        name = "upgrade/3_fw.bin";
        return true;
    }
    void CloseUpload() override { log.push_back("close-upload"); }
    bool OpenDeviceUpgrade(long device, const _tagUpgradeFileInfo& info, int id, const std::string& name) override
    {
        log.push_back("session " + std::to_string(device) + " " + info.szName + " " + std::to_string(id) + " " + name);
        return true;
    }
    void CloseDeviceUpgrade() override { log.push_back("close-session"); }
    // Devices count as online unless a test lists them.
    bool IsOnline(long device) override { return !offline.count(device); }
    bool Ask(int textId) override
    {
        log.push_back("ask " + std::to_string(textId));
        return answer;
    }
    void Tip(int textId) override { log.push_back("tip " + std::to_string(textId)); }
    void TipWithCaption(int textId, int captionId) override
    {
        log.push_back("tip " + std::to_string(textId) + "/" + std::to_string(captionId));
    }
    void Message(const std::wstring& text) override { log.push_back("message " + Narrow(text)); }
    // Texts come back as "#" plus their id and errors as "E" plus their code, so "#39923E2" reads
    // as text 39923 followed by error 2.
    std::wstring Text(int textId) override { return L"#" + std::to_wstring(textId); }
    std::wstring ErrorText(int code) override { return L"E" + std::to_wstring(code); }
    void RestoreWindows() override { log.push_back("restore"); }
};

// The version number and the name in the info block are set separately: Parsed(L"V2") still has
// "V1" as its name, and that name is what the upload and session entries show.
CPromoteRun::ParsedFile Parsed(const wchar_t* number, const char* text = "V1")
{
    CPromoteRun::ParsedFile parsed;
    parsed.accepted = true;
    parsed.versionNumber = number;
    std::snprintf(parsed.info.szName, sizeof(parsed.info.szName), "%s", text);
    parsed.info.iFileType = 1;
    return parsed;
}

// Plays a script of words: "ok" presses the start/stop button, while "up" and "dev" each take a
// kind and a value for an upload or device message. Kind 1 is an error with its code, 2 means
// finished and 3 is progress in percent, so "up 3 40" reports the upload at 40%.
void Play(CPromoteRun& run, const std::string& steps)
{
    std::istringstream in(steps);
    std::string word;
    while (in >> word) {
        if (word == "ok") {
            run.OnStartStop();
        } else {
            int kind = 0;
            int value = 0;
            in >> kind >> value;
            if (word == "up")
                run.OnUploadMessage(kind, value);
            else
                run.OnDeviceMessage(kind, value);
        }
    }
}

// Each row as "progress|state|mark".
std::vector<std::string> Rows(const CPromoteRun& run)
{
    std::vector<std::string> texts;
    for (const auto& row : run.Rows())
        texts.push_back(Narrow(row.progress) + "|" + Narrow(row.state) + "|" + Narrow(row.mark));
    return texts;
}

// The port is declared before the run because members are built in that order and the run is
// handed a reference to it. Devices have ids from 1, so row 0 is device 1.
struct Fixture {
    RecordingPort port;
    CPromoteRun run{port};
    explicit Fixture(int devices = 3)
    {
        for (long id = 1; id <= devices; ++id) {
            CPromoteRun::Device device;
            device.id = id;
            device.label = L"v";
            device.type = 1;
            // Only device 3 is of the bin kind; its finished state reads #39942 where the others
            // show #39935.
            device.binKind = id == 3;
            run.AddDevice(device);
        }
    }
};

TEST(PromoteRun, AddingDevices)
{
    Fixture f(0);
    CPromoteRun::Device d;
    d.id = 1;
    d.type = 3;
    EXPECT_TRUE(f.run.AddDevice(d));
    EXPECT_FALSE(f.run.AddDevice(d));
    // The plus sign turns each lambda into a plain function pointer, giving the list one common
    // type to loop over.
    for (auto change : {+[](CPromoteRun::Device& x) { x.exists = false; },
                        +[](CPromoteRun::Device& x) { x.online = false; },
                        +[](CPromoteRun::Device& x) { x.excluded = true; }}) {
        CPromoteRun::Device other = d;
        // A fresh id, so that the refusal comes from the changed field and not from the duplicate
        // check.
        other.id = 9;
        change(other);
        EXPECT_FALSE(f.run.AddDevice(other));
    }
    // A UFD file leaves the filter at -1: every type may still be added.
    f.run.ChooseFile(L"/f/QXV_VORU_a_b_c_d.UFD", Parsed(L"num"), 3, true);
    d.id = 2;
    d.type = 1;
    EXPECT_TRUE(f.run.AddDevice(d));
    // A DVR file sets the filter to 3.
    f.run.ChooseFile(L"/f/fw.bin", Parsed(L"V2"), 3, false);
    // From here on a device of type 1 is refused, though one was accepted just before; type 3
    // still gets in.
    EXPECT_EQ(f.run.TypeFilter(), 3);
    d.id = 4;
    EXPECT_FALSE(f.run.AddDevice(d));
    d.type = 3;
    EXPECT_TRUE(f.run.AddDevice(d));
}

TEST(PromoteRun, ChoosingFiles)
{
    Fixture f;
    CPromoteRun::ParsedFile refused;
    // A file that was not accepted brings a tip and leaves the path empty, so nothing is half
    // chosen.
    f.run.ChooseFile(L"/f/bad.bin", refused, 1, false);
    EXPECT_EQ(f.port.log, std::vector<std::string>{"tip 39905"});
    EXPECT_TRUE(f.run.Path().empty());

    CPromoteRun::ParsedFile ufd = Parsed(L"number");
    ufd.versionName = L"name";
    f.run.ChooseFile(L"/f/u.UFD", ufd, 1, true);
    EXPECT_EQ(f.run.Info(), L"number");
    EXPECT_EQ(f.run.Info2(), L"name");
    EXPECT_EQ(f.run.TypeFilter(), -1);

    f.run.ChooseFile(L"/f/a.bin", Parsed(L"V1"), 1, false);
    EXPECT_EQ(f.run.Info(), L"#39903V1,#39904:VORU");
    EXPECT_EQ(f.run.TypeFilter(), 1);
    // The upload ends, device 1 finishes and device 2 reaches 40%, which leaves one finished, one
    // running and one waiting row for the choices below.
    Play(f.run, "ok up 2 0 dev 2 0 dev 3 40");
    EXPECT_EQ(Rows(f.run), (std::vector<std::string>{"100%|#39935|SUCCESS", "40%|#39934|", "|#39906|"}));
    // The same file again keeps the marks and clears the rest.
    f.run.OnStartStop();  // stop the session
    // Finished rows keep their 100% and mark, so the same file need not go to them again; the
    // half-done second row loses its 40%.
    f.run.ChooseFile(L"/f/a.bin", Parsed(L"V1"), 1, false);
    EXPECT_EQ(Rows(f.run), (std::vector<std::string>{"100%|#39935|SUCCESS", "||", "||"}));
    // Another version of the same type clears every mark.
    f.run.ChooseFile(L"/f/b.bin", Parsed(L"V2"), 1, false);
    EXPECT_EQ(Rows(f.run), (std::vector<std::string>{"|#39906|#39906", "|#39906|#39906", "|#39906|#39906"}));

    // A device type other than 1, 2, 3 empties the list.
    f.port.log.clear();
    // Besides emptying the list, an unsupported type sets the filter back to -1.
    f.run.ChooseFile(L"/f/c.bin", Parsed(L"V3"), 7, false);
    EXPECT_EQ(f.port.log, std::vector<std::string>{"tip 39933/39932"});
    EXPECT_TRUE(f.run.Rows().empty());
    EXPECT_EQ(f.run.Info(), L"#39904:#31001");
    EXPECT_EQ(f.run.TypeFilter(), -1);
}

// One scripted run: what the port is to have logged and what the run shows when the script ends,
// including the button's text id and the two flags that tell how the next start continues.
struct RunCase {
    const char* name;
    std::set<long> offline;
    const char* steps;
    std::vector<std::string> log;
    std::vector<std::string> rows;
    const char* status;
    int button;
    bool resume;
    bool retry;
};

// The upload is closed before the first session opens, and one session closes before the next
// begins. After a stop in a session, the next start reopens that row's session without a second
// upload; after a stop during the upload, the file is sent from the beginning, and the status
// shows 10%, not the earlier 30%. Error 2 ends the run with a message, while error 6 just marks
// its row and moves on. Windows are restored and tip 39901 shown only when the last row has been
// passed.
TEST(PromoteRun, Table)
{
    const std::string s = "session ";
    const std::string f = " V1 3 upgrade/3_fw.bin";
    const RunCase cases[] = {
        {"three devices, the second offline, the third of the bin kind", {2},
         "ok up 3 40 up 3 140 up 2 0 dev 3 50 dev 2 0 dev 2 0",
         {"upload /f/a.bin V1", "close-upload", s + "1" + f, "close-session", s + "3" + f, "close-session",
          "restore", "tip 39901"},
         {"100%|#39935|SUCCESS", "|#10544|", "100%|#39942|SUCCESS"}, "#39920100%", 39908, false, false},
        {"stop during a session, then resume from the first unmarked row", {},
         "ok up 2 0 dev 2 0 dev 3 20 ok ok dev 2 0 dev 2 0",
         {"upload /f/a.bin V1", "close-upload", s + "1" + f, "close-session", s + "2" + f, "ask 39918",
          "close-session", s + "2" + f, "close-session", s + "3" + f, "close-session", "restore", "tip 39901"},
         {"100%|#39935|SUCCESS", "100%|#39935|SUCCESS", "100%|#39942|SUCCESS"}, "#39920100%", 39908, false, false},
        {"stop during the upload, then the upload starts again", {}, "ok up 3 30 ok ok up 3 10",
         {"upload /f/a.bin V1", "close-upload", "upload /f/a.bin V1"}, {"|#39906|", "|#39906|", "|#39906|"},
         "#3992010%", 39919, false, true},
        {"error 2 in a session leaves the remaining rows untouched", {}, "ok up 2 0 dev 1 2",
         {"upload /f/a.bin V1", "close-upload", s + "1" + f, "close-session", "message #39923E2"},
         {"|#39936|", "|#39906|", "|#39906|"}, "#39920100%", 39908, false, false},
        {"another error goes on with the next device", {}, "ok up 2 0 dev 1 6 dev 2 0 dev 2 0",
         {"upload /f/a.bin V1", "close-upload", s + "1" + f, "close-session", s + "2" + f, "close-session",
          s + "3" + f, "close-session", "restore", "tip 39901"},
         {"|E6|", "100%|#39935|SUCCESS", "100%|#39942|SUCCESS"}, "#39920100%", 39908, false, false},
        {"upload error 2 and another", {}, "ok up 1 2", {"upload /f/a.bin V1", "close-upload", "message #39923E2"},
         {"|#39906|", "|#39906|", "|#39906|"}, "", 39908, false, false},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        // Set before the script runs, because the run skips an offline device without opening a
        // session for it.
        fx.port.offline = c.offline;
        fx.run.ChooseFile(L"/f/a.bin", Parsed(L"V1"), 1, false);
        Play(fx.run, c.steps);
        EXPECT_EQ(fx.port.log, c.log);
        EXPECT_EQ(Rows(fx.run), c.rows);
        // The status is text 39920 with the percentage joined on, so "#3992010%" means 10%.
        EXPECT_EQ(Narrow(fx.run.Status()), c.status);
        EXPECT_EQ(fx.run.ButtonText(), c.button);
        EXPECT_EQ(fx.run.Resume(), c.resume);
        EXPECT_EQ(fx.run.RetryUpload(), c.retry);
    }
}

TEST(PromoteRun, BusyRefusalsAndCancel)
{
    Fixture f;
    // The list already has three devices, so this refusal is about the missing file.
    f.run.OnStartStop();
    EXPECT_EQ(f.port.log.back(), "tip 39916");
    EXPECT_EQ(f.run.WarnIfBusy(), 0);
    f.run.ChooseFile(L"/f/a.bin", Parsed(L"V1"), 1, false);
    f.run.OnStartStop();
    // The tip depends on the phase: 39934 while the file is uploading, 39925 once a device session
    // is open.
    EXPECT_EQ(f.run.WarnIfBusy(), 1);
    EXPECT_EQ(f.port.log.back(), "tip 39934");
    f.run.OnUploadMessage(2, 0);
    EXPECT_EQ(f.run.WarnIfBusy(), 1);
    EXPECT_EQ(f.port.log.back(), "tip 39925");
    // Declining the question keeps the session open and makes OnCancel return false; agreeing
    // closes it and returns true.
    f.port.answer = false;
    EXPECT_FALSE(f.run.OnCancel());
    EXPECT_TRUE(f.run.DeviceOpen());
    f.port.answer = true;
    EXPECT_TRUE(f.run.OnCancel());
    EXPECT_FALSE(f.run.DeviceOpen());
    f.run.ResetForShow();
    EXPECT_TRUE(f.run.Rows().empty());
    EXPECT_EQ(f.run.ButtonText(), 39908);
    // After the reset a start is refused just as at the beginning, so a file has to be chosen
    // anew.
    f.run.OnStartStop();
    EXPECT_EQ(f.port.log.back(), "tip 39916");
}

} // namespace promote_run_test
