// The remembered device users: the 20-byte file with the password field
// zero, passwords in the secret store (moved there from an older file as
// it loads, not remembered where no store answers), and the prompt's
// checks in their order.
#include "tarvenor/devices/send/dev_user_info.h"
#include "tarvenor/devices/send/dev_user_rules.h"
#include "tarvenor/shell/login/secret_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace dev_user_info_test {

// Runs CDevUserInfo against a real file in a folder of its own and an in-memory secret backend,
// then checks the dev_user rules as plain functions. The fixture installs the backend before the
// test body runs. Once a file path is loaded, a saved pair is split: the name goes to the file,
// and the password goes to the backend's map under that path and "device user " plus the id. Tests
// read both sides to see where a password ended up. A backend built with false refuses its calls,
// which shows what is kept when no store answers.
class DevUserMemoryStore : public ISecretBackend {
public:
    explicit DevUserMemoryStore(bool answers) : m_answers(answers) {}
    SecretResult Store(const std::wstring& s, const std::wstring& u, const std::wstring& p) override
    {
        if (!m_answers)
            return SecretResult::Unavailable;
        secrets[{s, u}] = p;
        return SecretResult::Ok;
    }
    SecretResult Lookup(const std::wstring& s, const std::wstring& u, std::wstring& p) override
    {
        ++lookups;
        if (!m_answers)
            return SecretResult::Unavailable;
        const auto it = secrets.find({s, u});
        if (it == secrets.end())
            return SecretResult::NotFound;
        p = it->second;
        return SecretResult::Ok;
    }
    SecretResult Clear(const std::wstring& s, const std::wstring& u) override
    {
        if (!m_answers)
            return SecretResult::Unavailable;
        // std::map::erase gives the number of entries removed, so clearing an absent key answers
        // NotFound rather than Ok.
        return secrets.erase({s, u}) ? SecretResult::Ok : SecretResult::NotFound;
    }
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> secrets;
    int lookups = 0;

private:
    bool m_answers;
};

// Builds one record as the file holds it: 4 bytes of id, 8 of user and 8 of password, 20 in all.
// The record starts zeroed, so shorter text is padded with zeros, while text of 8 or more bytes
// fills its field without a terminator.
std::vector<uint8_t> Record(int32_t id, const std::string& user, const std::string& password)
{
    _tagDevUserInfo record{};
    record.nVehiID = id;
    std::memcpy(record.szUser, user.data(), std::min<size_t>(user.size(), 8));
    std::memcpy(record.szPassword, password.data(), std::min<size_t>(password.size(), 8));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return {bytes, bytes + sizeof record};
}

class DevUserInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep test processes that run at the same time out of each
        // other's folder.
        m_folder = std::filesystem::temp_directory_path() /
                   ("devuser-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        m_path = (m_folder / "DevUserInfo").wstring();
        auto store = std::make_unique<DevUserMemoryStore>(true);
        // The raw pointer is taken before the move gives the object away; it stays valid only
        // while this backend is installed.
        m_store = store.get();
        m_previous = secret_store::SetBackend(std::move(store));
    }
    void TearDown() override
    {
        secret_store::SetBackend(std::move(m_previous));
        std::filesystem::remove_all(m_folder);
    }
    // Writes the records back to back, then extra stray bytes as an incomplete last record. They
    // come from a six-byte literal, so extra must not exceed 6.
    void WriteFile(const std::vector<std::vector<uint8_t>>& records, size_t extra = 0)
    {
        std::ofstream out(m_folder / "DevUserInfo", std::ios::binary);
        for (const auto& r : records)
            out.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
        out.write("\x09\x08\x07\x06\x05\x04", static_cast<std::streamsize>(extra));
    }
    std::vector<uint8_t> ReadFile() const
    {
        std::ifstream in(m_folder / "DevUserInfo", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_folder;
    std::wstring m_path;
    DevUserMemoryStore* m_store = nullptr;
    std::unique_ptr<ISecretBackend> m_previous;
};

TEST_F(DevUserInfoTest, TheFileHoldsUserNamesInAscendingIdWithThePasswordFieldZero)
{
    CDevUserInfo info;
    info.LoadCacheFileAt(m_path);
    info.SetDevUserInfo(30, L"admin", L"pw3");
    info.SetDevUserInfo(7, L"longusername", L"abcdefghij");
    std::vector<uint8_t> expected = Record(7, "longuse", "");
    const std::vector<uint8_t> second = Record(30, "admin", "");
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(ReadFile(), expected);
    EXPECT_EQ(m_store->secrets.at({m_path, L"device user 30"}), L"pw3");
    EXPECT_EQ(m_store->secrets.at({m_path, L"device user 7"}), L"abcdefg") << "cut like the file's 7 bytes";

    // A new process: names from the file, passwords from the store, cut to 6.
    CDevUserInfo again;
    again.LoadCacheFileAt(m_path);
    wchar_t user[8] = {};
    wchar_t password[8] = {};
    // The file holds "longuse" and the store "abcdefg", 7 characters each, and the getter hands
    // out 6 of them. It returns 1 for a known id; for the unknown id 8 it returns 0 and leaves the
    // caller's buffers alone.
    ASSERT_EQ(again.GetDevUserInfo(7, user, password), 1);
    EXPECT_EQ(std::wstring(user), L"longus");
    EXPECT_EQ(std::wstring(password), L"abcdef");
    wchar_t untouchedUser[8] = {};
    wchar_t untouchedPassword[8] = {};
    EXPECT_EQ(again.GetDevUserInfo(8, untouchedUser, untouchedPassword), 0);
    EXPECT_EQ(untouchedUser[0], L'\0');
    EXPECT_EQ(untouchedPassword[0], L'\0');
}

TEST_F(DevUserInfoTest, AnOlderFilesPasswordMovesToTheStoreAndLeavesTheFileAsItLoads)
{
    // 45 bytes: two records, a duplicate id whose first record wins, 5 bytes over.
    WriteFile({Record(5, "user5", "old5"), Record(5, "other", "x")}, 5);
    CDevUserInfo info;
    info.LoadCacheFileAt(m_path);
    EXPECT_EQ(info.Count(), 1u);
    EXPECT_EQ(info.Find(5)->user, L"user5");
    EXPECT_EQ(info.Find(5)->password, L"old5");
    EXPECT_EQ(m_store->secrets.at({m_path, L"device user 5"}), L"old5");
    EXPECT_EQ(ReadFile(), Record(5, "user5", "")) << "one record per id, no password on disk";

    info.SetDevUserInfo(9, L"nine", L"pw9");
    std::vector<uint8_t> expected = Record(5, "user5", "");
    const std::vector<uint8_t> nine = Record(9, "nine", "");
    expected.insert(expected.end(), nine.begin(), nine.end());
    EXPECT_EQ(ReadFile(), expected);
}

TEST_F(DevUserInfoTest, WithoutAnAnsweringStoreNoPasswordIsRemembered)
{
    // The returned backend is dropped here, which destroys the object m_store points to, so this
    // test must not use m_store. m_previous still holds the backend from before SetUp, and
    // TearDown restores that one.
    secret_store::SetBackend(std::make_unique<DevUserMemoryStore>(false));
    WriteFile({Record(5, "user5", "old5")});
    CDevUserInfo info;
    info.LoadCacheFileAt(m_path);
    EXPECT_EQ(ReadFile(), Record(5, "user5", "")) << "the clear password leaves the file at the load";
    info.SetDevUserInfo(6, L"six", L"pw6");
    ASSERT_EQ(ReadFile().size(), 40u);
    EXPECT_EQ(info.Find(6)->user, L"six");
    EXPECT_EQ(info.Find(6)->password, L"");
    EXPECT_EQ(info.Find(5)->password, L"") << "the older file's password is dropped, not kept";
    const std::vector<uint8_t> bytes = ReadFile();
    // The password field starts at 4 + 8 = 12 in a record, so with 40 bytes the loop visits
    // offsets 12 and 32 and checks 8 bytes at each.
    for (size_t at = 12; at < bytes.size(); at += 20)
        for (size_t b = 0; b < 8; ++b)
            EXPECT_EQ(bytes[at + b], 0) << at;
}

TEST_F(DevUserInfoTest, BeforeTheLoadAPairStaysInMemoryAndAMissingFileLoadsNothing)
{
    CDevUserInfo info;
    // No path is known before the load, so there is neither a file to write nor a key for the
    // store.
    info.SetDevUserInfo(3, L"abc", L"def");
    EXPECT_EQ(info.Find(3)->password, L"def");
    EXPECT_TRUE(m_store->secrets.empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "DevUserInfo"));
    info.LoadCacheFileAt(m_path); // missing: the map is kept
    EXPECT_EQ(info.Find(3)->user, L"abc");
}

TEST(DevUserRules, OkChecksCharactersThenEmptinessThenLength)
{
    using dev_user::CheckEntry;
    using dev_user::Refusal;
    struct Case {
        std::wstring user;
        std::wstring password;
        std::optional<Refusal> refusal;
    };
    // The number tells which check refused: 39735 a character, 39733 an empty text, 39734 the
    // length. The 6 is the longest length accepted, so "123456" passes and "1234567" does not.
    // Rows with two faults fix the order: "ad_min" with an empty password gives 39735, not 39733.
    const std::vector<Case> cases = {
        {L"admin", L"123456", std::nullopt},
        {L"Ab9", L"z", std::nullopt},
        {L"ad_min", L"", Refusal{39735, {}}},        // characters before emptiness
        {L"ad min", L"1", Refusal{39735, {}}},
        {L"adm\u00e9", L"1", Refusal{39735, {}}},
        {L"admin", L"12,3", Refusal{39735, {}}},
        {L"abcdefgh_", L"1", Refusal{39735, {}}},   // characters before length
        {L"", L"1", Refusal{39733, {}}},
        {L"admin", L"", Refusal{39733, {}}},
        {L"abcdefg", L"1", Refusal{39734, 6}},
        {L"admin", L"1234567", Refusal{39734, 6}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckEntry(c.user, c.password), c.refusal) << std::string(c.user.begin(), c.user.end());
}

TEST(DevUserRules, StartValuesAndWhatIsStored)
{
    EXPECT_EQ(dev_user::InitialUser(L"", L"admin"), L"admin");
    EXPECT_EQ(dev_user::InitialUser(L"bob", L"admin"), L"bob");
    EXPECT_TRUE(dev_user::SaveInitiallyChecked(L"a", L"b"));
    EXPECT_FALSE(dev_user::SaveInitiallyChecked(L"admin", L""));
    // The arguments are the save choice, the entered pair and the pair to compare with. Storing
    // needs the choice to be on and a difference in the pair.
    EXPECT_FALSE(dev_user::ShouldStore(true, L"a", L"b", L"a", L"b")) << "unchanged: not written again";
    EXPECT_TRUE(dev_user::ShouldStore(true, L"A", L"b", L"a", L"b")) << "case-sensitive";
    EXPECT_FALSE(dev_user::ShouldStore(false, L"x", L"y", L"a", L"b"));
    EXPECT_EQ(dev_user::Title(L"Device user", L"Bus 1"), L"Device user-Bus 1");
    EXPECT_EQ(dev_user::Title(L"Device user", L""), L"Device user");
}

} // namespace dev_user_info_test
