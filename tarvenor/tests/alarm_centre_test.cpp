// The alarm-centre link: list form, forwarded record, centre events and the
// marker book as rules; the link itself against the loopback centre with
// the partner library stand-in in a temporary program folder.
#include "tarvenor/alarm/centre/centre_forwarder.h"
#include "tarvenor/alarm/centre/centre_list_form.h"
#include "tarvenor/alarm/centre/centre_rules.h"
#include "tarvenor/alarm/centre/dlg_alarm32_setup_rules.h"
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"
#include "tarvenor/shell/login/secret_store.h"

#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "testsupport/eventually.h"
#include "testsupport/temp_folder.h"
#include "tools/platform-sim/alarm_centre.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using centre_rules::MarkerBook;

// Tests the link to an alarm centre in three layers: plain rules (list text, record bytes, event
// parsing, marker counts, setup texts), then the whole link, then the sending queue alone. The
// link fixture starts a centre on the loopback, writes a settings file that carries the centre's
// port, and opens a CPluginAlarmFandolo on it, so the settings must be written before Open. Alarms
// given to ForwardAlarm arrive as records kept by the centre. Events pushed by the centre go
// through a sink into a locked queue, which the test thread drains onto a recording map host. The
// queue tests rebuild each expected record from its number, so loss, damage and wrong order show.
TEST(CentreListFormTest, ReadsItemsAndRanges)
{
    struct Case {
        const wchar_t* text;
        std::set<int> codes;
    };
    // Codes are hexadecimal in either letter case, so "fff,a" gives 4095 and 10. A bad part costs
    // only itself: "zz,,4,-,5-x" still yields 4.
    const Case cases[] = {
        {L"1-3,5,7-8", {1, 2, 3, 5, 7, 8}},
        {L"FFE-1005", {0xFFE, 0xFFF}},   // a range never goes above FFF
        {L"1005-2000", {}},              // nor starts above it
        {L"8-6", {6, 7, 8}},             // bounds in either order
        {L"fff,a", {0xFFF, 0xA}},
        {L"1-2-3,4", {4}},               // three parts: ignored
        {L"zz,,4,-,5-x", {4}},           // unparsable parts skipped
        {L"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centre_list_form::Read(c.text), c.codes) << std::wstring(c.text).size();
}

TEST(CentreListFormTest, WritesRunsAscendingUpperCase)
{
    // The input order does not matter. 1, 2, 3 become "1-3", the lone 5 stands by itself, and 7, 8
    // become "7-8": a run of two is already written as a range.
    EXPECT_EQ(centre_list_form::Write({8, 1, 2, 3, 5, 7}), L"1-3,5,7-8");
    EXPECT_EQ(centre_list_form::Write({0xABC, 0xFFF, 0xFFE}), L"ABC,FFE-FFF");
    EXPECT_EQ(centre_list_form::Write({}), L"");
    // What Write produces must be readable by Read in the same base: 0x10 to 0x12 would come back
    // as other codes if one side used decimal. Code 0 has to survive the trip as well.
    EXPECT_EQ(centre_list_form::Read(centre_list_form::Write({0, 1, 0x10, 0x11, 0x12})),
              (std::set<int>{0, 1, 0x10, 0x11, 0x12}));
}

TEST(CentreRulesTest, ClientKeyAndForwardedRecordBytes)
{
    // Type 113 carries its sub-type above the low 16 bits: 2 * 65536 + 113 = 131185. Type 5
    // ignores its sub-type 9, so its key is the bare type number that the conversion settings use.
    EXPECT_EQ(centre_rules::ClientAlarmKey(113, 2), 2 * 0x10000 + 113);
    EXPECT_EQ(centre_rules::ClientAlarmKey(5, 9), 5);

    _tagGPSVehicleAlarm alarm{};
    // A short id travels with its terminator and what follows it.
    std::memcpy(alarm.szDevIDNO, "AB1\0XYZWQ", 9);
    const _tagCentreAlarmRecord record = centre_rules::BuildAlarmRecord(alarm, 0x12A);
    // The expected bytes are set by offset and not through the struct's fields, so a change of
    // packing or field order fails here. The 152 at offset 1 equals the record's size, the device
    // id starts at 3, the qualifier sits at 92 and the code's three upper-case digits at 93. The
    // bytes between them must be zero.
    uint8_t expected[152] = {};
    expected[0] = 0x01;
    expected[1] = 152;
    expected[2] = 0;
    // Nine id bytes went in and eight come out: the terminator and XYZW travel, while the Q must
    // not spill into offset 11.
    std::memcpy(expected + 3, "AB1\0XYZW", 8);
    expected[92] = 'E';
    std::memcpy(expected + 93, "12A", 3);
    EXPECT_EQ(std::memcmp(&record, expected, 152), 0);
}

TEST(CentreRulesTest, ReadsEventsAndCountsMarkers)
{
    EXPECT_FALSE(centre_rules::ReadEvent(nullptr, 64));
    const _tagCentreEventRecord raw = sim::AlarmCentre::MakeEvent("DEV00001", 'E', "a1f");
    // A buffer one byte short of 64 is refused and the full record accepted, so the length is
    // checked as well as the pointer.
    EXPECT_FALSE(centre_rules::ReadEvent(reinterpret_cast<const uint8_t*>(&raw), 63));
    const auto event = centre_rules::ReadEvent(reinterpret_cast<const uint8_t*>(&raw), sizeof raw);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->placeable, '1');
    EXPECT_TRUE(event->isNew);
    EXPECT_EQ(event->code, 0xA1F);
    // The key joins the customer's id with the code text as received. It keeps the lower-case
    // "a1f", although the code itself is parsed to 0xA1F.
    EXPECT_EQ(event->Key(), "DEV00001a1f");

    // The book counts raises per key, calling create on the first raise and remove when the count
    // is back at zero. Here the count goes 1, 2, 1, 0. The first marker gets id 41, so seeing 41
    // deleted shows that the book kept the id create returned. A restore for a key that has gone
    // calls nothing.
    MarkerBook book;
    std::vector<int> deleted;
    int made = 0;
    auto create = [&] { return 40 + ++made; };
    auto remove = [&](int id) { deleted.push_back(id); };
    book.Raise("k", create);
    book.Raise("k", create);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(book.Count("k"), 2);
    book.Restore("k", remove);
    EXPECT_TRUE(deleted.empty());
    book.Restore("k", remove);
    EXPECT_EQ(deleted, std::vector<int>{41});
    book.Restore("k", remove); // gone: nothing more
    EXPECT_EQ(book.Size(), 0u);
}

// Turns a text id into "T" and its number, so the expectations below pin which ids are used and in
// what order, without loading a language file.
std::wstring SetupTestText(int id)
{
    return L"T" + std::to_wstring(id);
}

TEST(Alarm32SetupRulesTest, CodeDialogChecksCharactersAndDuplicates)
{
    const std::set<int> codes{0x12A};
    struct Case {
        const wchar_t* text;
        bool add;
        std::optional<int> code;
        int message;
    };
    // Message 0 means accepted; otherwise the code is empty and the message tells why. An empty
    // text is code 0, which clashes only when 0 is already listed, as checked after the loop.
    // "12a" and "12A" are the same code: adding it is a duplicate, but with add false the existing
    // code may stay.
    const Case cases[] = {
        {L"fff", true, 0xFFF, 0},   {L"G", true, std::nullopt, 30124}, {L"1 2", true, std::nullopt, 30124},
        {L"", true, 0, 0},          {L"12a", true, std::nullopt, 30125}, {L"12A", false, 0x12A, 0},
    };
    for (const Case& c : cases) {
        const auto check = alarm32_setup_rules::CheckCode(c.text, c.add, codes);
        EXPECT_EQ(check.code, c.code) << std::wstring(c.text).size();
        EXPECT_EQ(check.messageId, c.message);
    }
    EXPECT_EQ(alarm32_setup_rules::CheckCode(L"", true, {0}).messageId, 30125);
}

TEST(Alarm32SetupRulesTest, TitleStateAndListsNeverShowThePassword)
{
    // The view is built from the link state, address, port, user name and session-only mark. No
    // password goes in, so neither text below can contain one.
    alarm32_setup_rules::ServerView view{true, L"10.1.2.3", 6906, L"ops", false};
    EXPECT_EQ(alarm32_setup_rules::Title(view, &SetupTestText), L"T30100 (T30102) 10.1.2.3:6906 ops");
    EXPECT_EQ(alarm32_setup_rules::StateText(view, &SetupTestText), L"T82502:T30102\r\nT82503:10.1.2.3:6906 ops");
    EXPECT_EQ(alarm32_setup_rules::StateColour(true), 0x8000u);
    EXPECT_EQ(alarm32_setup_rules::StateColour(false), 0xFFu);
    // With the link down, text 30102 gives way to 30103, and a password kept for the session only
    // adds a third line, 30127.
    view.linkUp = false;
    view.passwordSessionOnly = true;
    EXPECT_EQ(alarm32_setup_rules::StateText(view, &SetupTestText),
              L"T82502:T30103\r\nT82503:10.1.2.3:6906 ops\r\nT30127");

    const std::set<int> codes{1, 0x12A};
    const std::map<int, std::wstring> texts{{0x12A, L"Robbery"}};
    const std::set<int> shielded{0x12A};
    // The arguments are row, then column. Rows follow the codes in ascending order, so row 1 is
    // 0x12A: column 0 counts from one, 1 is the code in hexadecimal, 2 its text, 3 the given word
    // if the code is shielded. Row 0 holds code 1, which is not shielded, and row 2 lies past the
    // end; both give an empty cell.
    EXPECT_EQ(alarm32_setup_rules::ReceiveCell(1, 0, codes, texts, shielded, L"Yes"), L"2");
    EXPECT_EQ(alarm32_setup_rules::ReceiveCell(1, 1, codes, texts, shielded, L"Yes"), L"12A");
    EXPECT_EQ(alarm32_setup_rules::ReceiveCell(1, 2, codes, texts, shielded, L"Yes"), L"Robbery");
    EXPECT_EQ(alarm32_setup_rules::ReceiveCell(1, 3, codes, texts, shielded, L"Yes"), L"Yes");
    EXPECT_EQ(alarm32_setup_rules::ReceiveCell(0, 3, codes, texts, shielded, L"Yes"), L"");
    EXPECT_EQ(alarm32_setup_rules::ReceiveCell(2, 0, codes, texts, shielded, L"Yes"), L"");
    EXPECT_EQ(alarm32_setup_rules::ReceiveStatus(0x12A, true, shielded), L"Warning");
    // Being in the shield set is not enough: with the flag false the same code gets no status.
    EXPECT_EQ(alarm32_setup_rules::ReceiveStatus(0x12A, false, shielded), L"");
    const auto choices = alarm32_setup_rules::ConvertChoices(codes, texts);
    // Two codes give three choices, because a blank one with code -1 comes first; SetConvert takes
    // that -1 as the removal of a conversion. Codes are padded to three digits, so 1 becomes
    // "(001)", and a code without a text ends at the bracket.
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].label, L" ");
    EXPECT_EQ(choices[0].code, -1);
    EXPECT_EQ(choices[1].label, L"(001)");
    EXPECT_EQ(choices[2].label, L"(12A)Robbery");
    EXPECT_EQ(choices[2].code, 0x12A);
}

// Holds secrets in a map keyed by the first two arguments with a newline between them, which is
// why the tests look up "alarm-centre\nops". Built with available false, each operation answers
// Unavailable and leaves the map alone, which makes the link fall back to a password for the
// session.
class MemoryCentreSecrets : public ISecretBackend {
public:
    explicit MemoryCentreSecrets(bool available) : m_available(available) {}
    SecretResult Store(const std::wstring& s, const std::wstring& u, const std::wstring& p) override
    {
        if (!m_available)
            return SecretResult::Unavailable;
        secrets[s + L"\n" + u] = p;
        return SecretResult::Ok;
    }
    SecretResult Lookup(const std::wstring& s, const std::wstring& u, std::wstring& p) override
    {
        if (!m_available)
            return SecretResult::Unavailable;
        const auto it = secrets.find(s + L"\n" + u);
        if (it == secrets.end())
            return SecretResult::NotFound;
        // The output string is written on Ok only; after NotFound or Unavailable the caller's
        // string still holds what it held before.
        p = it->second;
        return SecretResult::Ok;
    }
    SecretResult Clear(const std::wstring& s, const std::wstring& u) override
    {
        if (!m_available)
            return SecretResult::Unavailable;
        // erase returns how many entries went, 0 or 1, so clearing an unknown key answers
        // NotFound.
        return secrets.erase(s + L"\n" + u) ? SecretResult::Ok : SecretResult::NotFound;
    }
    std::map<std::wstring, std::wstring> secrets;

private:
    bool m_available;
};

// The map side of centre events, recorded.
class RecordingMapHost : public ICentreMapHost {
public:
    // Says yes to one customer, the id that SetUp registers at the centre and PushAndApply sends
    // its events for.
    bool HasMarkerFor(const std::string& customer) override { return customer == "DEV00001"; }
    int ShowCentreAlarm(const _tagCentreEventRecord& record, const std::wstring& name) override
    {
        // Takes exactly eight bytes of the customer field, so the id needs no terminator.
        shown.emplace_back(std::string(record.szCustomer, 8), name);
        return ++nextId;
    }
    void DeleteMarker(int id) override { deleted.push_back(id); }
    std::vector<std::pair<std::string, std::wstring>> shown;
    std::vector<int> deleted;
    // Raised before it is returned, so the markers are numbered 101, 102 and so on, the ids that
    // the deletion checks expect.
    int nextId = 100;
};

// Reads in binary mode so that two snapshots can be compared byte for byte. A file that does not
// exist gives an empty string, in which a search for a password finds nothing.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class AlarmCentreLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ownership passes to secret_store in the next line. The raw pointer remains so that a
        // test can look into the map, and it is valid only while this backend is installed.
        secrets = new MemoryCentreSecrets(true);
        oldBackend = secret_store::SetBackend(std::unique_ptr<ISecretBackend>(secrets));
        ASSERT_FALSE(program.Path().empty());
        ASSERT_FALSE(user.Path().empty());
        centre.SetAccount("ops", "s3cret");
        centre.SetCustomer("DEV00001", "North depot");
        // The ports are given as 0 and read back afterwards through SessionPort and RecordPort, so
        // the settings file can be written only once the centre has started.
        ASSERT_TRUE(centre.Start("127.0.0.1", 0, 0));
    }
    void TearDown() override
    {
        // The link goes first because its sink uses postsLock and posts. Both are declared after
        // link, so plain member destruction would remove them while the partner's thread could
        // still deliver an event.
        link.reset();
        centre.Stop();
        secret_store::SetBackend(std::move(oldBackend));
    }
    // The same relative path is used under both roots. The program's file is the starting point
    // and must stay unchanged; the user's file receives what the link saves.
    std::string ProgramIni() const { return program.Path() + "/plugin/other/libAlarmFandolo/libAlarmFandolo.ini"; }
    std::string UserIni() const { return user.Path() + "/plugin/other/libAlarmFandolo/libAlarmFandolo.ini"; }
    // The program folder with the library and a settings file.
    void InstallLibrary(const std::string& extraIni = "")
    {
        const std::filesystem::path folder = program.Path() + "/plugin/other/libAlarmFandolo";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(ALARMFANDOLO_TEST_MODULE, folder / "libAlarmFandolo.so");
        std::ofstream ini(ProgramIni());
        // extraIni is written before the next section heading, so its lines belong to [ALARM32].
        // The conversion of 7 points to FFF, which AlarmType does not list, and the computed key
        // 131185 covers type 113 with sub-type 2.
        ini << "[ALARM32]\nAlarmType=1-3,12A\nServerIP=127.0.0.1\nServerPort=" << centre.SessionPort()
            << "\nUserName=ops\n" << extraIni << "[ALARM32_Convert]\nEnable=1\n5=12A\n7=FFF\n"
            << (2 * 0x10000 + 113) << "=2\n[ALARM32_Language]\n12A=Robbery\n";
    }
    void Open()
    {
        link = std::make_unique<CPluginAlarmFandolo>(platform::Utf8ToWide(program.Path()),
                                                     platform::Utf8ToWide(user.Path()));
        // Sessions and records use separate ports, and the record port was picked when the centre
        // started, so the link has to be told before it forwards anything.
        link->SetRecordPort(centre.RecordPort());
        // The sink does no more than move the post into the queue under the lock. The map host is
        // used by ApplyPosts alone, on the test's thread, and so needs no lock.
        link->SetEventSink([this](CentreEventPost&& post) {
            std::lock_guard<std::mutex> guard(postsLock);
            posts.push_back(std::move(post));
        });
    }
    // Main thread's side: applies what the partner's thread handed on.
    size_t ApplyPosts(RecordingMapHost& host)
    {
        // The queue is swapped out under the lock and applied after its release, so a slow
        // ApplyCentreEvent does not hold up the delivering thread. The result counts posts,
        // including those that change no marker.
        std::deque<CentreEventPost> taken;
        {
            std::lock_guard<std::mutex> guard(postsLock);
            taken.swap(posts);
        }
        for (const CentreEventPost& post : taken)
            link->ApplyCentreEvent(post, host);
        return taken.size();
    }
    bool LinkUp()
    {
        return Eventually([&] { return link->IsLinkUp() == 1; }, std::chrono::seconds(10));
    }
    void PushAndApply(int code, char qualifier, RecordingMapHost& host, size_t& applied)
    {
        ASSERT_EQ(centre.PushEvent(code, sim::AlarmCentre::MakeEvent("DEV00001", qualifier, "12A")), 1);
        // Waiting for each event before returning keeps the pushes of a test in order. An event
        // that places nothing still counts as applied, so the wait also ends for shielded or
        // ignored ones.
        ASSERT_TRUE(Eventually([&] {
            applied += ApplyPosts(host);
            return applied > 0;
        }));
        // Without this reset the next call would find applied above zero and return before its own
        // event had come.
        applied = 0;
    }

    TempFolder program{"centre-program"};
    TempFolder user{"centre-user"};
    sim::AlarmCentre centre;
    MemoryCentreSecrets* secrets = nullptr;
    std::unique_ptr<ISecretBackend> oldBackend;
    std::unique_ptr<CPluginAlarmFandolo> link;
    // Guards posts, which the sink fills from the partner's thread while the test thread empties
    // it.
    std::mutex postsLock;
    std::deque<CentreEventPost> posts;
};

TEST_F(AlarmCentreLinkTest, WithoutTheLibraryTheLinkIsInert)
{
    std::filesystem::create_directories(program.Path() + "/plugin/other/libAlarmFandolo");
    std::ofstream(ProgramIni()) << "[ALARM32]\nAlarmType=1-3\n";
    Open();
    EXPECT_FALSE(link->IsLoaded());
    // Connect answers 1 even with no library loaded, so its result does not prove a connection;
    // IsConnected and the centre's own counters do.
    EXPECT_EQ(link->Connect(), 1);
    EXPECT_FALSE(link->IsConnected());
    EXPECT_TRUE(link->Codes().empty()); // nothing read
    _tagGPSVehicleAlarm alarm{};
    alarm.sAlarmType = 5;
    link->ForwardAlarm(alarm);
    EXPECT_EQ(centre.Logins(), 0);
    EXPECT_EQ(centre.RecordConnections(), 0);
}

TEST_F(AlarmCentreLinkTest, SettingsMoveTheOldPasswordAndWriteOnlyTheUserCopy)
{
    InstallLibrary("Passwrod=s3cret\n");
    // Kept to compare after all the saves below: the program's file must still have the same
    // bytes, old password included.
    const std::string programBefore = ReadWholeFile(ProgramIni());
    Open();
    ASSERT_TRUE(link->IsLoaded());
    EXPECT_EQ(link->Codes(), (std::set<int>{1, 2, 3, 0x12A}));
    EXPECT_EQ(link->CodeTexts().at(0x12A), L"Robbery");
    EXPECT_EQ(link->Password(), L"s3cret");
    EXPECT_EQ(secrets->secrets[L"alarm-centre\nops"], L"s3cret");
    // The default "?" tells an empty value from a missing one: the user's copy has the key, but
    // with nothing in it.
    EXPECT_EQ(platform::ProfileGetString("ALARM32", "Passwrod", "?", UserIni()), "");

    int code = 0;
    EXPECT_EQ(link->ConvertCode(5, code), 1);
    EXPECT_EQ(code, 0x12A);
    EXPECT_EQ(link->ConvertCode(2 * 0x10000 + 113, code), 1); // type 113 sub-type 2
    EXPECT_EQ(code, 2);
    EXPECT_EQ(link->ConvertCode(7, code), 0); // FFF is not in the list
    EXPECT_EQ(link->ConvertCode(8, code), 0);

    link->SaveShieldList({2, 3});
    link->SetConvert(5, -1);
    link->SetConvert(9, 0x12A);
    link->SetReceive(0);
    // Conversions changed in the session take effect at once.
    EXPECT_EQ(link->ConvertCode(5, code), 0);
    EXPECT_EQ(link->ConvertCode(9, code), 1);
    EXPECT_EQ(code, 0x12A);
    // Taking 12A off the list suspends the conversion of type 9 but does not delete it. Once the
    // code is listed again, ConvertCode answers 1 without another SetConvert.
    link->SaveCodeList({1, 2, 3});
    EXPECT_EQ(link->ConvertCode(9, code), 0); // 12A left the list
    link->SaveCodeList({1, 2, 3, 0x12A});
    EXPECT_EQ(link->ConvertCode(9, code), 1);
    EXPECT_TRUE(link->SaveServer(L"127.0.0.1", centre.SessionPort(), L"ops", L"n3w"));
    // The same values a second time give false, so true stands for a change that was taken over.
    EXPECT_FALSE(link->SaveServer(L"127.0.0.1", centre.SessionPort(), L"ops", L"n3w"));
    EXPECT_EQ(ReadWholeFile(ProgramIni()), programBefore);
    const std::string copy = ReadWholeFile(UserIni());
    EXPECT_EQ(copy.find("s3cret"), std::string::npos);
    EXPECT_EQ(copy.find("n3w"), std::string::npos);
    EXPECT_EQ(platform::ProfileGetString("ALARM32", "AlarmShield", "", UserIni()), "2-3");
    // Getting the default back shows that SetConvert with -1 removed the entry instead of leaving
    // it blank.
    EXPECT_EQ(platform::ProfileGetString("ALARM32_Convert", "5", "gone", UserIni()), "gone");
    EXPECT_EQ(platform::ProfileGetString("ALARM32_Convert", "9", "", UserIni()), "12A");
    EXPECT_EQ(secrets->secrets[L"alarm-centre\nops"], L"n3w");

    // A second start reads the copy and the store.
    link.reset();
    Open();
    EXPECT_EQ(link->Password(), L"n3w");
    EXPECT_EQ(link->Receive(), 0);
    EXPECT_EQ(link->Shielded(), (std::set<int>{2, 3}));
    EXPECT_FALSE(link->PasswordSessionOnly());
}

TEST_F(AlarmCentreLinkTest, ANewUserLeavesNoOldSecretAndUnusablePortsChangeNothing)
{
    secrets->secrets[L"alarm-centre\nops"] = L"s3cret";
    InstallLibrary();
    Open();
    const int port = centre.SessionPort();
    EXPECT_TRUE(link->SaveServer(L"127.0.0.1", port, L"ops2", L"other"));
    // count is used because operator[] would insert the key whose absence is being checked. The
    // secret of "ops" must go when the user becomes "ops2", or it would stay in the store with
    // nothing referring to it.
    EXPECT_EQ(secrets->secrets.count(L"alarm-centre\nops"), 0u);
    EXPECT_EQ(secrets->secrets[L"alarm-centre\nops2"], L"other");

    // These values lie just outside or far from the range 1 to 65535. Address, user and password
    // differ too, so the old port and user name show that the call is refused as a whole and not
    // applied in part.
    for (const int unusable : {0, -1, 65536, 99999}) {
        EXPECT_FALSE(link->SaveServer(L"10.0.0.1", unusable, L"ops3", L"x")) << unusable;
        EXPECT_EQ(link->ServerPort(), port);
        EXPECT_EQ(link->UserName(), L"ops2");
    }
}

TEST_F(AlarmCentreLinkTest, WithoutASecretStoreThePasswordIsKeptForTheSessionOnly)
{
    // The returned backend is the fixture's own and is destroyed at the end of this statement, so
    // the raw pointer to it is cleared next.
    secret_store::SetBackend(std::make_unique<MemoryCentreSecrets>(false));
    secrets = nullptr;
    InstallLibrary();
    Open();
    EXPECT_TRUE(link->PasswordSessionOnly());
    EXPECT_TRUE(link->SaveServer(L"127.0.0.1", centre.SessionPort(), L"ops", L"s3cret"));
    EXPECT_TRUE(link->PasswordSessionOnly());
    EXPECT_EQ(ReadWholeFile(UserIni()).find("s3cret"), std::string::npos);
    // The saved file holds no password and the store is unavailable, so a successful login must
    // use the one kept in memory.
    ASSERT_EQ(link->Connect(), 1);
    EXPECT_TRUE(LinkUp());
}

TEST_F(AlarmCentreLinkTest, ForwardsExactRecordsAndSurvivesDrops)
{
    secrets->secrets[L"alarm-centre\nops"] = L"s3cret";
    InstallLibrary();
    Open();
    ASSERT_EQ(link->Connect(), 1);
    ASSERT_TRUE(LinkUp());

    _tagGPSVehicleAlarm alarm{};
    std::memcpy(alarm.szDevIDNO, "DEV00001", 8);
    alarm.sAlarmType = 5;
    link->ForwardAlarm(alarm);
    alarm.sAlarmType = 8; // no conversion: not sent
    link->ForwardAlarm(alarm);
    alarm.sAlarmType = 113;
    alarm.sSubType = 2;
    link->ForwardAlarm(alarm);
    ASSERT_TRUE(centre.WaitRecords(2, 10000));
    auto records = centre.Records();
    ASSERT_EQ(records.size(), 2u);
    // The literal is split after \x00 because D and E are hexadecimal digits and would otherwise
    // be read as part of the escape. The 11 bytes are three of header and eight of device id.
    EXPECT_EQ(std::memcmp(records[0].data(), "\x01\x98\x00" "DEV00001", 11), 0);
    EXPECT_EQ(std::memcmp(records[0].data() + 92, "E12A", 4), 0);
    // The alarm of type 8 was queued between the other two, so had it been sent, this place would
    // not hold E002.
    EXPECT_EQ(std::memcmp(records[1].data() + 92, "E002", 4), 0);
    // These are the first and last bytes of the two empty stretches, 11 to 91 and 96 to 151, on
    // either side of the qualifier and code at 92 to 95.
    for (size_t i : {size_t{11}, size_t{91}, size_t{96}, size_t{151}})
        EXPECT_EQ(records[0][i], 0) << i;

    // The centre closes the record connection: the next alarm goes over a new one.
    centre.DropRecordConnections();
    // The sub-type is still 2 from the alarm before; type 5 converts without regard to it.
    alarm.sAlarmType = 5;
    link->ForwardAlarm(alarm);
    ASSERT_TRUE(centre.WaitRecords(3, 10000));
    EXPECT_GE(centre.RecordConnections(), 2);

    // The session drops: the library dials again and the link comes back.
    centre.DropSessions();
    // The second login is awaited first, since IsLinkUp could still report the old session right
    // after the drop.
    ASSERT_TRUE(centre.WaitLogins(2, 10000));
    EXPECT_TRUE(LinkUp());

    // Forwarding off, or the link down: nothing more is sent.
    link->SetForwardEnabled(0);
    link->ForwardAlarm(alarm);
    // Forwarding is switched on again so that the closed link alone has to hold back the next
    // alarm.
    link->SetForwardEnabled(1);
    link->Disconnect();
    link->ForwardAlarm(alarm);
    // Waiting until the forwarder is empty keeps a record that is still queued from escaping the
    // count.
    EXPECT_TRUE(Eventually([&] { return link->Forwarder().Idle(); }));
    EXPECT_EQ(centre.Records().size(), 3u);
}

TEST_F(AlarmCentreLinkTest, ChangedPasswordReconnectsAndStaysOutOfTheSettingsFile)
{
    secrets->secrets[L"alarm-centre\nops"] = L"wrong";
    InstallLibrary();
    Open();
    ASSERT_EQ(link->Connect(), 1);
    // Connect answers 1 with a wrong password as well, because the refusal arrives later. The test
    // waits until the centre has counted it before it looks at the link.
    ASSERT_TRUE(centre.WaitRefusals(1, 10000));
    EXPECT_EQ(link->IsLinkUp(), 0);

    ASSERT_TRUE(link->SaveServer(L"127.0.0.1", centre.SessionPort(), L"ops", L"s3cret"));
    link->Disconnect();
    ASSERT_EQ(link->Connect(), 1);
    EXPECT_TRUE(LinkUp());
    // The last login is checked because attempts with the wrong password came before it.
    EXPECT_EQ(centre.LoginPasswords().back(), "s3cret");
    EXPECT_EQ(ReadWholeFile(UserIni()).find("s3cret"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(UserIni()).find("wrong"), std::string::npos);
}

TEST_F(AlarmCentreLinkTest, CentreEventsPlaceAndRemoveMarkers)
{
    secrets->secrets[L"alarm-centre\nops"] = L"s3cret";
    InstallLibrary();
    Open();
    ASSERT_EQ(link->Connect(), 1);
    ASSERT_TRUE(LinkUp());
    // LinkUp is the link's own view and this is the centre's. The centre must have the session
    // before it can push an event over it.
    ASSERT_TRUE(centre.WaitLoggedIn(1, 10000));
    RecordingMapHost host;
    size_t applied = 0;

    // Two 'E' events need two restores.
    PushAndApply(6, 'E', host, applied);
    PushAndApply(6, 'E', host, applied);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].first, "DEV00001");
    EXPECT_EQ(host.shown[0].second, L"North depot");
    PushAndApply(6, 'R', host, applied);
    EXPECT_TRUE(host.deleted.empty());
    // The 'R' event took the count from 2 to 1. Event 7 counts as handled although its qualifier
    // is 'E', so the count reaches 0 and marker 101 goes.
    PushAndApply(7, 'E', host, applied);
    EXPECT_EQ(host.deleted, std::vector<int>{101});

    // Receive off: new alarms place nothing, handled events still remove.
    PushAndApply(6, 'E', host, applied);
    link->SetReceive(0);
    PushAndApply(6, 'E', host, applied);
    // The key is the device id and code text joined. The count is 1 and not 2, because the event
    // that came with receive off was not counted, so one handled event is enough to remove marker
    // 102.
    EXPECT_EQ(link->Markers().Count("DEV00001" "12A"), 1);
    PushAndApply(7, 'E', host, applied);
    EXPECT_EQ(host.deleted, (std::vector<int>{101, 102}));

    // A shielded code places nothing.
    link->SetReceive(1);
    link->SaveShieldList({0x12A});
    link->SetShieldEnabled(1);
    PushAndApply(6, 'E', host, applied);
    EXPECT_EQ(link->Markers().Size(), 0u);
}

// A record port that takes a few bytes and then never reads: every send
// stalls and new connections wait in a full backlog.
class StalledPort {
public:
    StalledPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The small buffer is set before listen because accepted connections take their size from
        // the listening socket. Nothing here calls accept or reads, so a sender stalls once the
        // buffers are full.
        const int small = 1024;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // Bound to port 0, the socket gets a free port from the system and getsockname reads it
        // back. If a step fails, m_port stays 0, which the tests check first.
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(m_fd, 0) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~StalledPort()
    {
        if (m_filler >= 0)
            ::close(m_filler);
        ::close(m_fd);
    }
    // A copy would close the same descriptors a second time.
    StalledPort(const StalledPort&) = delete;
    StalledPort& operator=(const StalledPort&) = delete;
    uint16_t Port() const { return m_port; }
    // A connection of its own fills the backlog: the next connect waits
    // until its time-out. False when it could not connect.
    bool FillBacklog()
    {
        // The socket stays open in m_filler until the destructor, so that it goes on holding its
        // place in the backlog. connect succeeds without an accept, because the system completes
        // the handshake for waiting connections.
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        return m_filler >= 0 && ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

private:
    int m_fd = -1;
    int m_filler = -1;
    uint16_t m_port = 0;
};

// The bursts below number their records; the code follows the number, so a
// record made of two others does not read back as one of them.
std::string BurstNumber(int i)
{
    // Eight digits plus the terminator: 42 becomes "00000042". The fixed width lets BurstNumbers
    // cut the number back out of the record.
    char number[kCentreDeviceBytes + 1];
    std::snprintf(number, sizeof number, "%08d", i);
    return number;
}

int BurstCode(int i)
{
    // Runs through the 3840 codes from 0x100 to 0xFFF, all of three digits, and starts again at i
    // = 3840.
    return 0x100 + i % 0xF00;
}

// The burst number of each record at the centre; -1 for a record that is not
// exactly the one of its number.
std::vector<int> BurstNumbers(const std::vector<sim::AlarmCentre::Record>& records)
{
    std::vector<int> numbers;
    for (const auto& record : records) {
        const std::string digits(reinterpret_cast<const char*>(record.data()) + 3, kCentreDeviceBytes);
        int i = -1;
        // The digits are checked before stoi, which would throw on a damaged id. The record is
        // then rebuilt from its number and compared whole, so a right number with a wrong code
        // also gives -1.
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            i = std::stoi(digits);
            const _tagCentreAlarmRecord want = centre_rules::BuildAlarmRecord(BurstNumber(i).c_str(), BurstCode(i));
            if (std::memcmp(record.data(), &want, sizeof want) != 0)
                i = -1;
        }
        numbers.push_back(i);
    }
    return numbers;
}

TEST(CentreForwarderTest, ABurstReachesTheCentreWholeAndInOrder)
{
    sim::AlarmCentre centre;
    ASSERT_TRUE(centre.Start("127.0.0.1", 0, 0));
    CentreForwarder forwarder;
    const uint32_t address = forwarder.Address("127.0.0.1", centre.RecordPort());
    // A burst far faster than the worker sends, larger than any small bound.
    constexpr int kAlarms = 5'000;
    for (int i = 0; i < kAlarms; ++i) {
        char number[kCentreDeviceBytes + 1];
        std::snprintf(number, sizeof number, "%08d", i);
        forwarder.Queue(address, number, 0x100 + i % 0x100);
    }
    ASSERT_TRUE(centre.WaitRecords(kAlarms, 30000)) << centre.Records().size() << " arrived";
    // The last record can reach the centre before the worker has counted it, so Sent is read only
    // after the forwarder is idle.
    ASSERT_TRUE(Eventually([&] { return forwarder.Idle(); }));
    const auto records = centre.Records();
    ASSERT_EQ(records.size(), static_cast<size_t>(kAlarms));
    for (int i = 0; i < kAlarms; ++i) {
        char number[kCentreDeviceBytes + 1];
        std::snprintf(number, sizeof number, "%08d", i);
        const _tagCentreAlarmRecord want = centre_rules::BuildAlarmRecord(number, 0x100 + i % 0x100);
        // Comparing the record at place i with the one built from i catches a loss, a swap and a
        // damaged byte alike.
        ASSERT_EQ(std::memcmp(records[static_cast<size_t>(i)].data(), &want, sizeof want), 0) << "record " << i;
    }
    EXPECT_EQ(forwarder.Sent(), static_cast<uint64_t>(kAlarms));
    EXPECT_EQ(forwarder.Dropped(), 0u);
    centre.Stop();
}

TEST(CentreForwarderTest, AStalledCentreKeepsTheQueueBoundedAndIsGivenUpSoon)
{
    StalledPort port;
    ASSERT_NE(port.Port(), 0);
    CentreForwarder forwarder;
    const uint32_t address = forwarder.Address("127.0.0.1", port.Port());
    const char device[kCentreDeviceBytes] = {};
    // Well past the bound, so that it is reached.
    constexpr uint64_t kAlarms = 3 * CentreForwarder::kMaxQueued;
    size_t mostQueued = 0;
    for (uint64_t i = 0; i < kAlarms; ++i) {
        forwarder.Queue(address, device, 0x101);
        mostQueued = std::max(mostQueued, forwarder.Queued());
    }
    EXPECT_LE(mostQueued, CentreForwarder::kMaxQueued);
    ASSERT_TRUE(Eventually([&] { return forwarder.Idle(); }, std::chrono::seconds(30)));
    // How much the system accepts before the connection stalls is not fixed, so neither count is
    // checked alone. Their sum is exact: each record ends as either sent or dropped.
    EXPECT_EQ(forwarder.Sent() + forwarder.Dropped(), kAlarms);
}

TEST(CentreForwarderTest, ABurstPastTheBoundKeepsTheNewestInOrder)
{
    StalledPort stalled;
    ASSERT_NE(stalled.Port(), 0);
    ASSERT_TRUE(stalled.FillBacklog());
    sim::AlarmCentre centre;
    ASSERT_TRUE(centre.Start("127.0.0.1", 0, 0));
    CentreForwarder forwarder;
    const uint32_t blocked = forwarder.Address("127.0.0.1", stalled.Port());
    const uint32_t address = forwarder.Address("127.0.0.1", centre.RecordPort());
    // The worker takes a record whose connection cannot complete and waits
    // for it while the burst is queued.
    const char device[kCentreDeviceBytes] = {'S'};
    forwarder.Queue(blocked, device, 0x101);
    // Queued falls to 0 once the worker holds the record. From then on it takes no place under the
    // bound, and the drops during the burst are all the burst's own.
    ASSERT_TRUE(Eventually([&] { return forwarder.Queued() == 0; }));
    constexpr int kBurst = 100'000;
    size_t mostQueued = 0;
    for (int i = 0; i < kBurst; ++i) {
        forwarder.Queue(address, BurstNumber(i).c_str(), BurstCode(i));
        if (i % 97 == 0)
            mostQueued = std::max(mostQueued, forwarder.Queued());
    }
    // Still connecting: the newest kMaxQueued wait, the older ones are dropped.
    ASSERT_EQ(forwarder.Sent(), 0u);
    EXPECT_LE(mostQueued, CentreForwarder::kMaxQueued);
    EXPECT_EQ(forwarder.Queued(), CentreForwarder::kMaxQueued);
    EXPECT_EQ(forwarder.Dropped(), kBurst - CentreForwarder::kMaxQueued);

    ASSERT_TRUE(Eventually([&] { return forwarder.Idle(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(centre.WaitRecords(forwarder.Sent(), 30000));
    const std::vector<int> numbers = BurstNumbers(centre.Records());
    ASSERT_EQ(numbers.size(), CentreForwarder::kMaxQueued);
    // Drops take the oldest, so with N places the first record to arrive is number 100000 - N and
    // the rest follow without a gap.
    for (size_t k = 0; k < numbers.size(); ++k)
        ASSERT_EQ(numbers[k], static_cast<int>(kBurst - CentreForwarder::kMaxQueued + k)) << "record " << k;
    EXPECT_EQ(forwarder.Sent(), CentreForwarder::kMaxQueued);
    // One more than during the burst: the record for the stalled port was given up as well.
    EXPECT_EQ(forwarder.Dropped(), kBurst - CentreForwarder::kMaxQueued + 1);
    centre.Stop();
}

TEST(CentreForwarderTest, BurstsFasterThanTheWorkerArriveInOrderWithoutDuplicates)
{
    sim::AlarmCentre centre;
    ASSERT_TRUE(centre.Start("127.0.0.1", 0, 0));
    CentreForwarder forwarder;
    const uint32_t address = forwarder.Address("127.0.0.1", centre.RecordPort());
    // Some bursts go past the bound while the worker takes and sends; after
    // some the worker runs dry and sleeps, and the next must wake it.
    const int bursts[] = {1, 17, 2'000, 35'000, 1, 3, 25'000, 1, 500, 37'477};
    int queued = 0;
    for (size_t b = 0; b < std::size(bursts); ++b) {
        for (int i = 0; i < bursts[b]; ++i, ++queued)
            forwarder.Queue(address, BurstNumber(queued).c_str(), BurstCode(queued));
        // After bursts 0, 2, 4, 6 and 8 the queue is left to run empty, so the next burst meets an
        // idle worker. After the others the next burst follows at once.
        if (b % 2 == 0) {
            ASSERT_TRUE(Eventually([&] { return forwarder.Idle(); }, std::chrono::seconds(30))) << "burst " << b;
        }
    }
    ASSERT_EQ(queued, 100'000);
    ASSERT_TRUE(Eventually([&] { return forwarder.Idle(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(centre.WaitRecords(forwarder.Sent(), 30000));
    const std::vector<int> numbers = BurstNumbers(centre.Records());
    // In order, each once and whole, and the newest never dropped.
    ASSERT_FALSE(numbers.empty());
    for (size_t k = 0; k < numbers.size(); ++k) {
        // BurstNumbers gives -1 for a damaged record, so this catches one made of parts of two
        // others.
        ASSERT_GE(numbers[k], 0) << "record " << k;
        if (k > 0) {
            // Strictly rising numbers leave room for gaps from dropped records, but rule out a
            // repeat or a swap.
            ASSERT_GT(numbers[k], numbers[k - 1]) << "record " << k;
        }
    }
    EXPECT_EQ(numbers.back(), queued - 1);
    EXPECT_EQ(forwarder.Sent(), numbers.size());
    EXPECT_EQ(forwarder.Sent() + forwarder.Dropped(), static_cast<uint64_t>(queued));
    centre.Stop();
}

TEST(CentreForwarderTest, RecordsOlderThanTheAgeLimitAreDroppedUnsent)
{
    sim::AlarmCentre centre;
    ASSERT_TRUE(centre.Start("127.0.0.1", 0, 0));
    const char device[kCentreDeviceBytes] = {'D', '1'};
    {
        // A forwarder with the default age limit goes first and delivers. That shows the centre
        // accepts this record, so the limit is what stops those below.
        CentreForwarder fresh;
        fresh.Queue(fresh.Address("127.0.0.1", centre.RecordPort()), device, 0x101);
        ASSERT_TRUE(centre.WaitRecords(1, 10000));
    }
    // With a limit of 0 ms a record is too old by the time the worker takes it, so all three are
    // counted as dropped and the centre keeps the single record from before.
    CentreForwarder stale(std::chrono::milliseconds(0));
    const uint32_t address = stale.Address("127.0.0.1", centre.RecordPort());
    for (int i = 0; i < 3; ++i)
        stale.Queue(address, device, 0x101);
    ASSERT_TRUE(Eventually([&] { return stale.Idle(); }));
    EXPECT_EQ(stale.Sent(), 0u);
    EXPECT_EQ(stale.Dropped(), 3u);
    EXPECT_EQ(centre.Records().size(), 1u);
    centre.Stop();
}

} // namespace
