// SMS commands and device control against the loopback platform: the texts
// the rules build reach the terminals' side byte for byte; the SMS window's
// 140-byte cut arrives whole; a control carries the operator's password,
// and a wrong one is refused by the server.
#include "tarvenor/devices/send/send_sms_rules.h"
#include "tarvenor/devices/send/sms_command_rules.h"
#include "tarvenor/tests/loopback_login.h"

#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "tools/platform-sim/device_sms.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/sim_accounts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace sms_loopback_test {

// Sends through the library's SMS and control calls and reads back what the simulated device side
// logged. The fixture logs in first, starts the command work and then attaches the SMS recorder,
// which gets a callback for the password digest it needs to judge controls. Tests send, wait for
// the expected number of records and then compare them. TearDown undoes this in reverse, so the
// callback is gone before the login it reads from.
class SmsLoopbackTest : public loopback_login::LoopbackLoginTest {
protected:
    SmsLoopbackTest() : LoopbackLoginTest(2) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LoopbackLoginTest::SetUp());
        ASSERT_EQ(SVRLINK_MCStartWork(), 0);
        sms.emplace(sim.Commands(), [this] {
            // The operator's password as its login carried it.
            std::string digest;
            // The loop runs to the end, so the latest login counts; without any login the digest
            // stays empty.
            for (const sim::RequestRecord& request : sim.Directory().Requests())
                if (request.type == 1 && request.command == 1)
                    digest = request.password;
            return digest;
        });
    }
    void TearDown() override
    {
        SVRLINK_MCStopWork();
        sms.reset();
        LoopbackLoginTest::TearDown();
    }

    std::optional<sim::DeviceSms> sms;
};

TEST_F(SmsLoopbackTest, CommandTextsArriveByteForByte)
{
    // With the flag true the number given goes into the text as "1,13900000000". The second
    // command has it false with no number, and its text carries "0,110" instead.
    const sms_cmd::Head head{L"admin", L"123456", true, L"13900000000"};
    const std::vector<sms_cmd::Built> built = {
        sms_cmd::Reboot(head, L"5", L"10"),
        sms_cmd::Centre(sms_cmd::Head{L"admin", L"123456", false, L""}, L"10.0.0.9", L"8501"),
        sms_cmd::GetState(head, L"3G"),
    };
    for (const sms_cmd::Built& b : built) {
        // Building a command may yield no message, so this is checked before it is read.
        ASSERT_TRUE(b.message.has_value());
        const std::string text = platform::WideToAnsi(b.message->text);
        // The message's kind travels next to the text and comes back as the record's value: 11 for
        // the reboot, 9 for the centre address.
        ASSERT_EQ(SVRLINK_MCSendSMSEx("D1", b.message->kind, "13800000001", text.c_str()), 0);
    }
    ASSERT_TRUE(sms->WaitForCount(3));
    const std::vector<sim::DeviceSmsRecord> log = sms->Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, "*admin,123456,1,13900000000,REBOOT:5,10");
    EXPECT_EQ(log[0].value, 11);
    EXPECT_EQ(log[1].text, "*admin,123456,0,110,SETIP:10.0.0.9:8501");
    EXPECT_EQ(log[1].value, 9);
    EXPECT_EQ(log[2].text, "*admin,123456,1,13900000000,GETSTATE:3G");
    for (const sim::DeviceSmsRecord& record : log) {
        EXPECT_EQ(record.command, sim::DeviceSms::kSmsEx);
        EXPECT_EQ(record.device, "D1");
        EXPECT_EQ(record.phone, "13800000001");
    }
}

TEST_F(SmsLoopbackTest, AFreeTextIsCutTo140BytesAndArrivesWhole)
{
    // 71 two-byte characters: the library would refuse 142 bytes.
    const std::string text = send_sms::LibraryText(std::wstring(71, L'\u4e2d'));
    // 140 bytes are 70 whole characters; the 71st is dropped, not split.
    ASSERT_EQ(text.size(), 140u);
    // The uncut text is turned down by the call itself and leaves no record, so the first record
    // below is the cut one.
    EXPECT_NE(SVRLINK_MCSendSMS("D1", 0, "13800000001", platform::WideToAnsi(std::wstring(71, L'\u4e2d')).c_str()),
              0)
        << "the library takes no more than 140 bytes";
    ASSERT_EQ(SVRLINK_MCSendSMS("D1", 0, "13800000001", text.c_str()), 0);
    ASSERT_TRUE(sms->WaitForCount(1));
    EXPECT_EQ(sms->Log()[0].command, sim::DeviceSms::kSms);
    EXPECT_EQ(sms->Log()[0].text, text);
}

TEST_F(SmsLoopbackTest, AControlCarriesTheOperatorsPasswordAndAWrongOneIsRefused)
{
    // The call returns 0 even with the wrong password: the library only passes it on, and the
    // refusal shows in the record's result.
    ASSERT_EQ(SVRLINK_MCSendCtrl("D1", 5, "", "wrong"), 0);
    ASSERT_EQ(SVRLINK_MCSendCtrl("D1", 5, "", "secret"), 0);
    ASSERT_TRUE(sms->WaitForCount(2));
    const std::vector<sim::DeviceSmsRecord> log = sms->Log();
    // The records are in the order of sending, so the first is the wrong password's.
    EXPECT_FALSE(log[0].passwordRight);
    EXPECT_EQ(log[0].result, sim::DeviceSms::kWrongPassword);
    EXPECT_TRUE(log[1].passwordRight);
    EXPECT_EQ(log[1].result, 0);
    // The control's number arrives as the record's value.
    EXPECT_EQ(log[1].value, 5);
    EXPECT_TRUE(log[1].phone.empty()) << "no password digest is kept in the log";
}

} // namespace sms_loopback_test
