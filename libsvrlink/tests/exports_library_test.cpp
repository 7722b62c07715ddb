// The library exports: start and stop, the retry count, the MD5 helper, the
// refusal of null handles and the logout at stop.
#include "libsvrlink/session/retry_count.h"
#include "libsvrlink/svrlink.h"
#include "libsvrlink/tests/exports_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace exports_test {
namespace {

// The second round shows that a stop leaves nothing behind that would keep the library from
// starting again.
TEST(ExportsLibrary, InitializeAndUnInitializeTwice)
{
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(SVRLINK_Initialize(0), 0);
        EXPECT_EQ(SVRLINK_UnInitialize(), 0);
    }
}

// The setter returns its argument, not the value it keeps: 25 comes back as 25 while 10 is stored,
// and -3 comes back as -3 while 1 is stored.
TEST(ExportsLibrary, RetryCountIsKeptBetweenOneAndTen)
{
    struct Case {
        int count;
        int stored;
    };
    for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{11, 10}, Case{25, 10}, Case{5, 5}, Case{1, 1}, Case{10, 10}}) {
        EXPECT_EQ(SVRLINK_SetRecntCount(c.count), c.count);
        EXPECT_EQ(SvrlinkRetryCount(), c.stored) << "count " << c.count;
    }
    // The count is not tied to a handle and outlives this test, so it is left at 2 for the tests
    // that follow.
    SVRLINK_SetRecntCount(2);
}

// The digest is 32 hex digits, so 33 bytes are the least that hold it with its terminator. A size
// of 32 is refused as a whole, not answered with a cut digest.
TEST(ExportsLibrary, Md5EncryptNeedsRoomForTheTerminator)
{
    char buffer[40];
    // The filler makes stray writes visible: buffer[0] must survive the refused call, and
    // buffer[33], the first byte past the stated size, the accepted one.
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(SVRLINK_Md5Encrypt("abc", buffer, 32), 1);
    EXPECT_EQ(buffer[0], 'x') << "nothing written";
    EXPECT_EQ(SVRLINK_Md5Encrypt("abc", buffer, 33), 0);
    EXPECT_STREQ(buffer, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(buffer[33], 'x');
    EXPECT_EQ(SVRLINK_Md5Encrypt(nullptr, buffer, 33), 1);
    EXPECT_EQ(SVRLINK_Md5Encrypt("abc", nullptr, 33), 1);
}

// Empty callbacks with the right signatures. Passing real functions leaves the null handle as the
// reason for the refusal.
void Status(const _GPSVehicleState*, const int8_t*, int, void*) {}
void Running(const _GPSVehicleState*, void*) {}
void StateEx(const _tagVehiStateExData*, void*) {}
void Alarm(const _tagGPSVehicleAlarm*, int, void*) {}

// The library is not started here, so the null check must not rely on it.
TEST(ExportsLibrary, NullHandlesAreRefused)
{
    const char ids[32] = "D1";
    const int results[] = {
        SVRLINK_VSSetStatusCB(nullptr, nullptr, &Status),
        SVRLINK_VSSetStatusDevice(nullptr, ids, 1),
        SVRLINK_VSStartVSChan(nullptr),
        SVRLINK_VSStopVSChan(nullptr),
        SVRLINK_VSCloseVehiStatus(nullptr),
        SVRLINK_VRSetRunningCB(nullptr, nullptr, &Running),
        SVRLINK_VRSetStateExDataCB(nullptr, nullptr, &StateEx),
        SVRLINK_VRAddDevice(nullptr, 1, "D1"),
        SVRLINK_VRDelDevice(nullptr, 1),
        SVRLINK_VRStartVRChan(nullptr),
        SVRLINK_VRStopVRChan(nullptr),
        SVRLINK_VRCloseVehiRun(nullptr),
        SVRLINK_VASetAlarmInfoCB(nullptr, nullptr, &Alarm),
        SVRLINK_VASetAlarmDevice(nullptr, ids, 1),
        SVRLINK_VAStartVAChan(nullptr),
        SVRLINK_VAStopVAChan(nullptr),
        SVRLINK_VACloseVehiAlarm(nullptr),
        // An Open without a place for the handle.
        SVRLINK_VSOpenVehiStatus(nullptr),
        SVRLINK_VROpenVehiRun(nullptr),
        SVRLINK_VAOpenVehiAlarm(nullptr),
    };
    // The number in the message is the zero-based position in the list above.
    for (size_t i = 0; i < std::size(results); ++i)
        EXPECT_EQ(results[i], 1) << "export #" << i;
}

TEST_F(ExportsFixture, UnInitializeWhileLoggedInLogsOutTwiceFirst)
{
    Login();
    ASSERT_EQ(Logouts(), 0u);
    EXPECT_EQ(SVRLINK_UnInitialize(), 0);
    // Polled, because the simulator counts the logouts on its own side.
    ASSERT_TRUE(Eventually([&] { return Logouts() == 2; }));
    // Everything is gone: a fresh login object knows no server.
    char host[80];
    char session[40];
    int port = 0;
    EXPECT_EQ(SVRLINK_GetDirSvr(host, sizeof(host), &port, session, sizeof(session)), 1);
    // Allows time for a third logout to show up before the count is checked again.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Logouts(), 2u);
    // TearDown stops the library yet again after this, so repeated stops have to return normally.
    EXPECT_EQ(SVRLINK_UnInitialize(), 0) << "a second stop is harmless";
}

} // namespace
} // namespace exports_test
