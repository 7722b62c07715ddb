// The program's command line, its web address with the session and the
// single-instance lock file.
#include "tarvenor/app/application/instance_lock.h"
#include "tarvenor/app/application/tarvenor_app.h"
#include "tarvenor/app/application/web_url.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// ParseAppRunOptions takes the arguments without a program name. An option with a value uses up
// the next argument, while a flag stands alone.
TEST(AppRunOptions, FlagsAndValuesAreTakenAndAMissingValueRefuses)
{
    AppRunOptions options;
    // "--unknown" at the end does not make the parse fail, so unrecognised arguments are tolerated
    // while a missing value is not.
    ASSERT_TRUE(ParseAppRunOptions({"--server", "10.0.0.1", "--user", "ops", "--password-env", "PW", "--auto-login",
                                    "--exit-after-login", "--open-vehicle-video", "10001", "--demo-recordings", "10002",
                                    "--demo-polling", "10003", "--unknown"},
                                   options));
    EXPECT_EQ(options.server, L"10.0.0.1");
    EXPECT_EQ(options.user, L"ops");
    EXPECT_EQ(options.passwordEnv, "PW");
    EXPECT_TRUE(options.autoLogin);
    EXPECT_TRUE(options.exitAfterLogin);
    EXPECT_EQ(options.openVehicleVideo, "10001");
    EXPECT_EQ(options.demoRecordings, "10002");
    EXPECT_EQ(options.demoPolling, "10003");

    AppRunOptions none;
    ASSERT_TRUE(ParseAppRunOptions({}, none));
    EXPECT_TRUE(none.server.empty());
    EXPECT_FALSE(none.autoLogin);

    AppRunOptions broken;
    // Each of these options is the last argument, so no value follows it and the parse returns
    // false.
    EXPECT_FALSE(ParseAppRunOptions({"--user"}, broken));
    EXPECT_FALSE(ParseAppRunOptions({"--open-vehicle-video"}, broken));
    EXPECT_FALSE(ParseAppRunOptions({"--demo-recordings"}, broken));
    EXPECT_FALSE(ParseAppRunOptions({"--demo-polling"}, broken));
}

// The password is decoded from UTF-8 and the variable is removed in the same call, so it stays
// readable neither to later code nor to child processes that inherit the environment.
TEST(AppRunOptions, PasswordIsTakenOutOfTheEnvironmentOnce)
{
    // The bytes C3 A4 are the UTF-8 form of U+00E4, so six bytes become five wide characters.
    ScopedEnv variable("TARVENOR_OPTIONS_PASSWORD", "p\xC3\xA4ss");
    EXPECT_EQ(TakePasswordFromEnvironment("TARVENOR_OPTIONS_PASSWORD"), L"p\u00E4ss");
    EXPECT_EQ(std::getenv("TARVENOR_OPTIONS_PASSWORD"), nullptr);
    // The first call removed the variable, so a second call finds nothing and returns an empty
    // text. An empty variable name gives the same answer.
    EXPECT_EQ(TakePasswordFromEnvironment("TARVENOR_OPTIONS_PASSWORD"), L"");
    EXPECT_EQ(TakePasswordFromEnvironment(""), L"");
}

// The v7 flag selects the page path, and clientType adds ctype=1 between the session and the
// language. Redaction replaces the session value up to the next ampersand or the end of the text.
TEST(WebUrlSession, AddressByGenerationAndItsLogFormHidesTheSession)
{
    WebUrlParts parts;
    parts.base = L"http://10.0.0.1:8080/";
    parts.session = L"5f2c9a7e1b";
    parts.lang = L"en";
    parts.v7 = true;
    parts.clientType = true;
    EXPECT_EQ(ComposeWebUrlSession(parts),
              L"http://10.0.0.1:8080/wendrix/index.html?userSession=5f2c9a7e1b&ctype=1&lang=en");
    parts.v7 = false;
    parts.clientType = false;
    const std::wstring v6 = ComposeWebUrlSession(parts);
    EXPECT_EQ(v6, L"http://10.0.0.1:8080/login.html?userSession=5f2c9a7e1b&lang=en");

    const std::wstring logged = RedactWebUrlSession(v6);
    EXPECT_EQ(logged.find(L"5f2c9a7e1b"), std::wstring::npos);
    EXPECT_EQ(logged, L"http://10.0.0.1:8080/login.html?userSession=***&lang=en");
    // A session at the end, and an address without one.
    EXPECT_EQ(RedactWebUrlSession(L"a?userSession=xyz"), L"a?userSession=***");
    EXPECT_EQ(RedactWebUrlSession(L"http://h/x.html"), L"http://h/x.html");
}

// The base alone has 300 characters, so the limit applies to the composed result and the parts
// after the base are lost.
TEST(WebUrlSession, LongAddressesAreCutTo255Characters)
{
    WebUrlParts parts;
    parts.base = std::wstring(300, L'a');
    EXPECT_EQ(ComposeWebUrlSession(parts).size(), 255u);
}

// IsOpen tells that the file could be opened, and IsHeld that this object owns the lock. Callers
// must test IsHeld to learn whether they are the first instance.
TEST(AppInstanceLock, SecondInstanceOpensTheFileButDoesNotHoldIt)
{
    TempFolder folder("tarvenor-lock");
    const std::string path = folder.File("sub/tarvenor.lock");
    CAppInstanceLock first(path);
    ASSERT_TRUE(first.IsOpen());
    EXPECT_TRUE(first.IsHeld());
    {
        CAppInstanceLock second(path);
        EXPECT_TRUE(second.IsOpen());
        EXPECT_FALSE(second.IsHeld());
    }
    // The second object is gone by now, and its end must not take the lock away from the first.
    EXPECT_TRUE(first.IsHeld());
}

} // namespace
