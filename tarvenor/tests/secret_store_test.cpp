// The secret store: where no desktop store answers, nothing is remembered
// and the answer comes within the time-out; a backend swapped in for tests.
#include "tarvenor/shell/login/secret_store.h"
#include "testsupport/scoped_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace {

TEST(SecretStore, NoDesktopStoreAnswersUnavailableInTime)
{
    // Points the session bus at a socket that doesn't exist. It is set before the backend is made,
    // so that no desktop store of the machine running the test can answer.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-tarvenor-bus");
    // SetBackend hands back the backend it replaces. The test keeps it and puts it back at the
    // end, so later tests don't run against this one.
    auto previous = secret_store::SetBackend(secret_store::MakeDesktopBackend());
    secret_store::SetTimeoutMs(1500);
    const auto start = std::chrono::steady_clock::now();
    // Filled beforehand, so the check below shows that a failed Lookup empties the caller's string
    // and leaves no old password in it.
    std::wstring password = L"left over";
    EXPECT_EQ(secret_store::Store(L"srv", L"user", L"pw"), SecretResult::Unavailable);
    EXPECT_EQ(secret_store::Lookup(L"srv", L"user", password), SecretResult::Unavailable);
    EXPECT_TRUE(password.empty());
    EXPECT_EQ(secret_store::Clear(L"srv", L"user"), SecretResult::Unavailable);
    // Three calls, each bounded by the time-out and its grace.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    secret_store::SetBackend(std::move(previous));
}

// Keeps the secrets in a map for the life of the object, so the store's interface can be tested
// without a desktop.
class MemoryBackend : public ISecretBackend {
public:
    SecretResult Store(const std::wstring& s, const std::wstring& u, const std::wstring& p) override
    {
        // Storing again under the same server and user replaces the earlier password.
        secrets[{s, u}] = p;
        return SecretResult::Ok;
    }
    SecretResult Lookup(const std::wstring& s, const std::wstring& u, std::wstring& p) override
    {
        // When nothing is found, the caller's string is left as it was.
        auto it = secrets.find({s, u});
        if (it == secrets.end())
            return SecretResult::NotFound;
        p = it->second;
        return SecretResult::Ok;
    }
    SecretResult Clear(const std::wstring& s, const std::wstring& u) override
    {
        // erase returns the number of entries removed, here 0 or 1, so clearing an unknown pair
        // reports NotFound.
        return secrets.erase({s, u}) ? SecretResult::Ok : SecretResult::NotFound;
    }
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> secrets;
};

TEST(SecretStore, KeyedByServerAndUser)
{
    // The store takes ownership of the new backend; the previous one is held here until the end.
    auto previous = secret_store::SetBackend(std::make_unique<MemoryBackend>());
    EXPECT_EQ(secret_store::Store(L"a", L"u", L"one"), SecretResult::Ok);
    EXPECT_EQ(secret_store::Store(L"b", L"u", L"two"), SecretResult::Ok);
    std::wstring found;
    EXPECT_EQ(secret_store::Lookup(L"a", L"u", found), SecretResult::Ok);
    EXPECT_EQ(found, L"one");
    EXPECT_EQ(secret_store::Clear(L"a", L"u"), SecretResult::Ok);
    // Both entries have the same user, so this and the next lookup show that clearing server "a"
    // leaves the password of server "b" alone.
    EXPECT_EQ(secret_store::Lookup(L"a", L"u", found), SecretResult::NotFound);
    EXPECT_EQ(secret_store::Lookup(L"b", L"u", found), SecretResult::Ok);
    EXPECT_EQ(found, L"two");
    secret_store::SetBackend(std::move(previous));
}

} // namespace
