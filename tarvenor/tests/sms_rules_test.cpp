// The SMS commands' texts byte for byte, their refusals (separators and
// control characters in a value, more than 69 characters), the SMS
// window's 140-byte cut at a character boundary and its rows, and the
// control prompt's titles.
#include "tarvenor/devices/send/ctrl_set_rules.h"
#include "tarvenor/devices/send/send_sms_rules.h"
#include "tarvenor/devices/send/sms_command_rules.h"
#include "tarvenor/devices/send/sms_dialog_rules.h"

#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sms_rules_test {

using sms_cmd::Built;
using sms_cmd::Head;

// Every builder returns a Built, which holds either a message (text and kind) or a refusal number.
// The table pins the exact text because the separators, the 0 or 1 flag and the phone are
// positional, so a misplaced comma would change the command's meaning.
TEST(SmsCommandRules, EachTextByteForByte)
{
    // Both heads carry a phone on purpose. With the flag false the texts below show "0,110" where
    // the phone would stand, so a builder that leaked the phone of a plain head would fail here.
    const Head plain{L"admin", L"123456", false, L"13900000000"};
    const Head receipt{L"admin", L"123456", true, L"13900000000"};
    struct Case {
        const char* name;
        Built built;
        std::wstring text;
        int kind;
    };
    // Reboot gives kind 11 and the other builders here give 9. Dialling maps 0 to ON and 1 to OFF,
    // while -1 leaves nothing after the colon. GetState on the plain head still yields
    // "1,13900000000", because it forces the receipt whatever the head's flag says.
    const std::vector<Case> cases = {
        {"reboot, receipt", sms_cmd::Reboot(receipt, L"5", L"10"), L"*admin,123456,1,13900000000,REBOOT:5,10", 11},
        {"reboot, none", sms_cmd::Reboot(plain, L"0", L"0"), L"*admin,123456,0,110,REBOOT:0,0", 11},
        {"centre", sms_cmd::Centre(plain, L"10.1.2.3", L"8501"), L"*admin,123456,0,110,SETIP:10.1.2.3:8501", 9},
        {"3G on", sms_cmd::Dialling(receipt, 0), L"*admin,123456,1,13900000000,SET3G:ON", 9},
        {"3G off", sms_cmd::Dialling(plain, 1), L"*admin,123456,0,110,SET3G:OFF", 9},
        {"3G none", sms_cmd::Dialling(plain, -1), L"*admin,123456,0,110,SET3G:", 9},
        {"new number", sms_cmd::SetNumber(plain, L"50001"), L"*admin,123456,0,110,SETNUM:50001", 9},
        {"new number, receipt", sms_cmd::SetNumber(receipt, L"50001"),
         L"*admin,123456,1,13900000000,SETNUM:50001", 9},
        {"state, receipt forced", sms_cmd::GetState(plain, L"VIDEO"), L"*admin,123456,1,13900000000,GETSTATE:VIDEO",
         9},
        {"state 3G", sms_cmd::GetState(receipt, L"3G"), L"*admin,123456,1,13900000000,GETSTATE:3G", 9},
    };
    for (const Case& c : cases) {
        // This has to be an ASSERT, since the two lines after it dereference the optional message.
        // A refusal therefore ends the whole test, and the output names the case and its refusal
        // number.
        ASSERT_TRUE(c.built.message.has_value()) << c.name << " refused " << c.built.refusal;
        EXPECT_EQ(c.built.message->text, c.text) << c.name;
        EXPECT_EQ(c.built.message->kind, c.kind) << c.name;
    }
}

TEST(SmsCommandRules, AValueThatWouldAddACommandIsRefusedBeforeSending)
{
    const Head head{L"admin", L"123456", false, L""};
    // The commands are built from commas, colons and a leading star, so a value holding one of
    // them could be read as a further field or command. Entries 0 to 4 put such a character, a
    // newline or 0x7f in an argument, 5 and 6 in the user name and password. The last has the
    // receipt flag clear, yet its phone is checked, because GetState sends the phone regardless.
    const std::vector<Built> refused = {
        sms_cmd::Reboot(head, L"5,SETIP:1.2.3.4:1", L"0"),
        sms_cmd::Reboot(head, L"0", L"1\n2"),
        sms_cmd::Centre(head, L"host:80", L"8501"),
        sms_cmd::Centre(head, L"1.2.3.4", L"*1"),
        sms_cmd::SetNumber(head, L"1\x7f"),
        sms_cmd::Reboot(Head{L"ad,min", L"1", false, L""}, L"0", L"0"),
        sms_cmd::Reboot(Head{L"admin", L"1:2", false, L""}, L"0", L"0"),
        sms_cmd::GetState(Head{L"admin", L"1", false, L"139,REBOOT"}, L"VIDEO"),
    };
    // The entries have no names, so the failure output prints the index into the list above.
    // Inserting an entry in the middle shifts the numbers of those after it.
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_FALSE(refused[i].message.has_value()) << i;
        EXPECT_EQ(refused[i].refusal, sms_cmd::kTextBadValue) << i;
    }
    // The phone field is not sent without the receipt, so it is not checked then.
    EXPECT_TRUE(sms_cmd::Reboot(Head{L"a", L"b", false, L"1,2"}, L"0", L"0").message.has_value());
}

TEST(SmsCommandRules, SixtyNineCharactersAreSentAndSeventyRefusedNeverCut)
{
    const Head head{L"admin", L"123456", false, L""};
    // "*admin,123456,0,110,SETNUM:" is 27 characters.
    const Built fits = sms_cmd::SetNumber(head, std::wstring(42, L'7'));
    // 27 characters of prefix and 42 digits make 69, the longest text accepted. The 43 digits
    // below make 70, and the result is a refusal with no message rather than a shortened number,
    // which would be a valid but wrong setting.
    ASSERT_TRUE(fits.message.has_value());
    EXPECT_EQ(fits.message->text.size(), 69u);
    const Built over = sms_cmd::SetNumber(head, std::wstring(43, L'7'));
    EXPECT_FALSE(over.message.has_value());
    EXPECT_EQ(over.refusal, sms_cmd::kTextTooLong);

    // Under a legacy code page of three bytes a character, 63 characters
    // are 153 bytes: more than an SMS carries, refused too.
    const std::string previous = platform::LegacyCodePage();
    // The legacy code page is shared state, so both texts are built between this call and the
    // restore, and the checks run after it. A failing check then cannot leave UTF-8 in force for
    // the tests that follow.
    ASSERT_TRUE(platform::SetLegacyCodePage("UTF-8"));
    // The fixed part "*", ",p,0,110,SET3G:ON" is 18 single-byte characters. With 45 wide
    // characters the text is 18 + 135 = 153 bytes, and with 40 it is 18 + 120 = 138. Both stay
    // under 69 characters, so the byte limit alone tells them apart.
    const Built wide = sms_cmd::Dialling(Head{std::wstring(45, L'\u4e2d'), L"p", false, L""}, 0);
    const Built fitting = sms_cmd::Dialling(Head{std::wstring(40, L'\u4e2d'), L"p", false, L""}, 0);
    platform::SetLegacyCodePage(previous);
    EXPECT_FALSE(wide.message.has_value());
    EXPECT_EQ(wide.refusal, sms_cmd::kTextTooLong);
    EXPECT_TRUE(fitting.message.has_value()) << "138 bytes";
}

TEST(SendSmsRules, TheLibraryTextIsCutTo140BytesAtACharacterBoundary)
{
    EXPECT_EQ(send_sms::LibraryText(L"hello"), "hello");
    EXPECT_EQ(send_sms::LibraryText(std::wstring(300, L'a')), std::string(140, 'a'));
    // Two bytes a character in the legacy code page.
    const std::wstring wide(71, L'\u4e2d');
    // 71 characters of two bytes are 142 bytes, so one whole character is dropped and 140 remain.
    // The expected bytes depend on the legacy code page in force, which this test does not set
    // itself.
    const std::string cut = send_sms::LibraryText(wide);
    EXPECT_EQ(cut.size(), 140u);
    EXPECT_EQ(cut.substr(0, 2), "\xd6\xd0");
    // The leading single byte shifts the pairs to odd offsets: 1 + 69 x 2 = 139 fits, and a
    // seventieth wide character would end at byte 141. A plain cut at 140 would keep its first
    // byte alone.
    const std::string odd = send_sms::LibraryText(L"a" + wide);
    EXPECT_EQ(odd.size(), 139u) << "never half a character";
    // Offset 137 is 1 + 68 x 2, the start of the sixty-ninth wide character, so this shows that
    // the last character kept is complete.
    EXPECT_EQ(odd.substr(137), "\xd6\xd0");
}

TEST(SendSmsRules, RowsAreVehiclesListedOnceAndResultsByReturnValue)
{
    send_sms::CSmsRows rows;
    EXPECT_TRUE(rows.Add(10));
    EXPECT_TRUE(rows.Add(4));
    EXPECT_FALSE(rows.Add(10));
    EXPECT_TRUE(rows.Add(7));
    // Rows keep the order in which they were added and are not sorted, and the refused second 10
    // leaves no trace.
    EXPECT_EQ(rows.Rows(), (std::vector<int32_t>{10, 4, 7}));
    // The numbers are row indices as they stood before the call: 0 is vehicle 10 and 2 is vehicle
    // 7, while 9 is past the end and ignored. Erasing in the given order with shifting rows would
    // leave 7 behind, since after the first removal index 2 no longer exists.
    rows.Remove({0, 2, 9});
    EXPECT_EQ(rows.Rows(), (std::vector<int32_t>{4}));
    EXPECT_TRUE(rows.Add(10)) << "a removed vehicle can come back";
    rows.Clear();
    EXPECT_TRUE(rows.Rows().empty());
    EXPECT_EQ(send_sms::ResultText(0), 69514);
    EXPECT_EQ(send_sms::ResultText(1), 69515);
}

TEST(SendSmsRules, TheIdSetHoldsSmallLargeAndNegativeIds)
{
    send_sms::CVehicleIdSet set;
    // The ids sit on edges: 63 and 64 around a multiple of 64, both sides of kDenseIds, and the
    // two ends of int. The smallest int is written as a subtraction because 2147483648 does not
    // fit an int literal.
    const std::vector<int> ids = {0, 63, 64, 5000, send_sms::CVehicleIdSet::kDenseIds - 1,
                                  send_sms::CVehicleIdSet::kDenseIds, 2147483647, -1, -2147483647 - 1};
    for (int id : ids) {
        EXPECT_FALSE(set.Contains(id)) << id;
        EXPECT_TRUE(set.Insert(id)) << id;
        EXPECT_FALSE(set.Insert(id)) << id;
    }
    // A second loop, run once all ids are in, catches an insert that disturbed an id added
    // earlier, which the checks inside the first loop could not see.
    for (int id : ids)
        EXPECT_TRUE(set.Contains(id)) << id;
    EXPECT_FALSE(set.Contains(62));
    EXPECT_FALSE(set.Contains(65));
    // One id is erased from the small ids and one from the negative ones. The checks after it show
    // that the neighbour 63 survives, that erasing an absent id is harmless, and that 64 can be
    // inserted again.
    set.Erase(64);
    set.Erase(-1);
    set.Erase(99999); // never held
    EXPECT_FALSE(set.Contains(64));
    EXPECT_TRUE(set.Contains(63));
    EXPECT_FALSE(set.Contains(-1));
    EXPECT_TRUE(set.Insert(64));
    // Clear has to empty the small and the very large ids alike, so one of each is looked up
    // afterwards.
    set.Clear();
    EXPECT_FALSE(set.Contains(0));
    EXPECT_FALSE(set.Contains(2147483647));
}

TEST(SmsDialogRules, InputsByCommandTypeAndMode)
{
    using sms_dlg::NumberInputs;
    using sms_dlg::TypeInputs;
    EXPECT_EQ(sms_dlg::InputsOf(0), (TypeInputs{true, false, false}));
    EXPECT_EQ(sms_dlg::InputsOf(1), (TypeInputs{false, true, false}));
    EXPECT_EQ(sms_dlg::InputsOf(2), (TypeInputs{false, false, true}));
    // With no command type selected, -1, none of the inputs is on. Types 0, 1 and 2 turn on
    // exactly one group each.
    EXPECT_EQ(sms_dlg::InputsOf(-1), (TypeInputs{false, false, false}));
    // The state query's receipt is checked and cannot be cleared.
    EXPECT_EQ(sms_dlg::NumberInputsOf(0), (NumberInputs{true, false, false, true}));
    // Mode 1 differs from the others in its last two flags, true and false: the receipt is ticked
    // and locked. That matches GetState, which sends the receipt even when the head's flag is
    // clear.
    EXPECT_EQ(sms_dlg::NumberInputsOf(1), (NumberInputs{false, true, true, false}));
    EXPECT_EQ(sms_dlg::NumberInputsOf(-1), (NumberInputs{false, false, false, true}));
}

TEST(SmsDialogRules, TargetMenuAndInstructions)
{
    EXPECT_TRUE(sms_dlg::TargetMenu(0, 0).empty());
    // The second argument decides whether 32951 is offered: with 0 the menu is 32952 alone, with 2
    // it is 32951, a 0 entry and 32952. With both arguments 0 there is no menu at all.
    EXPECT_EQ(sms_dlg::TargetMenu(3, 0), (std::vector<int>{32952}));
    EXPECT_EQ(sms_dlg::TargetMenu(3, 2), (std::vector<int>{32951, 0, 32952}));
    EXPECT_EQ(sms_dlg::InstructionsPath(L"/opt/t/", L"english"), L"/opt/t/SendMessageDoc/english.pdf");
    // The folder is given without its trailing slash here and the path still comes out with
    // exactly one. A language other than the two tested with a PDF, such as german, yields the
    // folder itself, without a file name.
    EXPECT_EQ(sms_dlg::InstructionsPath(L"/opt/t", L"chinese"), L"/opt/t/SendMessageDoc/chinese.pdf");
    EXPECT_EQ(sms_dlg::InstructionsPath(L"/opt/t/", L"german"), L"/opt/t/SendMessageDoc");
}

TEST(SmsDialogRules, RowsKeepTheirOwnPairAndEachVehicleOnce)
{
    sms_dlg::CMessageRows rows;
    EXPECT_TRUE(rows.Add({1, L"a", L"pa"}));
    EXPECT_TRUE(rows.Add({2, L"b", L"pb"}));
    // The refused row must not overwrite the first one's pair. Row 0 is read back below and still
    // holds "a" and "pa".
    EXPECT_FALSE(rows.Add({1, L"c", L"pc"})) << "a listed vehicle adds nothing";
    EXPECT_TRUE(rows.Add({3, L"c", L"pc"}));
    ASSERT_EQ(rows.Rows().size(), 3u);
    EXPECT_EQ(rows.Rows()[0].user, L"a");
    EXPECT_EQ(rows.Rows()[0].password, L"pa");
    // The indices are unsorted and partly out of range: 2 is vehicle 3, 0 is vehicle 1, and 7 and
    // -1 are ignored. Vehicle 2 remains, and vehicle 1 may be added again.
    rows.Remove({2, 0, 7, -1});
    ASSERT_EQ(rows.Rows().size(), 1u);
    EXPECT_EQ(rows.Rows()[0].vehicleId, 2);
    EXPECT_FALSE(rows.Contains(1));
    EXPECT_TRUE(rows.Add({1, L"d", L"pd"}));
}

TEST(SmsDialogRules, SendChecksAndMessagesOfBothDialogs)
{
    sms_dlg::CommandInputs reboot;
    reboot.closeDelay = L"5";
    reboot.restartDelay = L"10";
    reboot.phone = L"13900000000";
    // The inputs are complete, so the first argument, 0, is what brings 61016. With 2 the same
    // inputs return 0, meaning nothing stands in the way of sending.
    EXPECT_EQ(sms_dlg::CheckCommandSend(0, reboot), 61016);
    EXPECT_EQ(sms_dlg::CheckCommandSend(2, reboot), 0);
    sms_dlg::CommandInputs noPhone = reboot;
    noPhone.receipt = true;
    noPhone.phone.clear();
    EXPECT_EQ(sms_dlg::CheckCommandSend(2, noPhone), 61008);
    // With the receipt clear the phone field is not sent.
    const sms_cmd::Built built = sms_dlg::BuildCommand({1, L"u", L"p"}, reboot);
    ASSERT_TRUE(built.message);
    EXPECT_EQ(built.message->text, L"*u,p,0,110,REBOOT:5,10");
    EXPECT_EQ(built.message->kind, 11);
    // The copy still carries the two reboot delays, and they do not show up in the SET3G text: the
    // type decides which inputs are read.
    sms_dlg::CommandInputs dial = reboot;
    dial.type = 2;
    dial.dialling = 1;
    EXPECT_EQ(sms_dlg::BuildCommand({1, L"u", L"p"}, dial).message->text, L"*u,p,0,110,SET3G:OFF");
    EXPECT_EQ(sms_dlg::BuildCommand({1, L"u,x", L"p"}, reboot).refusal, 61031) << "a row's own user name is checked";

    struct NumberCase {
        const char* name;
        sms_dlg::NumberInputsEntered inputs;
        int refusal;
    };
    // The order of the checks shows in "number empty", which also lacks the phone its receipt
    // needs but reports 61009, not 61008. "no command" passes with 0, so passing this check does
    // not promise a message; BuildNumber still has to be asked.
    const std::vector<NumberCase> cases = {
        {"state without phone", {1, L"", L"VIDEO", true, L""}, 61008},
        {"number empty", {0, L"", L"", true, L""}, 61009},
        {"number, receipt without phone", {0, L"7", L"", true, L""}, 61008},
        {"number, no receipt", {0, L"7", L"", false, L""}, 0},
        {"no command", {-1, L"", L"", false, L""}, 0},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(sms_dlg::CheckNumberSend(c.inputs), c.refusal) << c.name;
    EXPECT_EQ(sms_dlg::BuildNumber(L"u", L"p", {0, L"7", L"", false, L"139"}).message->text, L"*u,p,0,110,SETNUM:7");
    // The receipt flag is false here, yet the text carries 1 and the phone, as the state query
    // does through GetState. The number command just above, with the same flag and phone, sends
    // 110.
    EXPECT_EQ(sms_dlg::BuildNumber(L"u", L"p", {1, L"", L"3G", false, L"139"}).message->text,
              L"*u,p,1,139,GETSTATE:3G");
    // With no command chosen the result has neither a message nor a refusal number. A caller must
    // therefore test the message itself: a refusal of 0 does not mean there is something to send.
    const sms_cmd::Built none = sms_dlg::BuildNumber(L"u", L"p", {-1, L"", L"", false, L""});
    EXPECT_FALSE(none.message);
    EXPECT_EQ(none.refusal, 0);
}

TEST(CtrlSetRules, TitlesByKindAndValue)
{
    auto text = [](int id) { return L"<" + std::to_wstring(id) + L">"; };
    struct Case {
        int kind;
        int value;
        std::wstring device;
        std::wstring title;
    };
    // Kind 13 picks its text by the value, kind 14 appends the value plus one (0 gives " 1"), and
    // a device name is joined with a dash. Kind 11 has no text of its own, so the dash and device
    // stand alone.
    const std::vector<Case> cases = {
        {1, 0, L"", L"<16070>"},
        {5, 0, L"Bus(5001)", L"<16074>-Bus(5001)"},
        {13, 1, L"", L"<64104>"},
        {13, 0, L"", L"<64105>"},
        {14, 1, L"", L"<64108> 2"},
        {14, 0, L"", L"<64108> 1"},
        {15, 0, L"", L"<16068>"},
        {18, 0, L"", L"<20036>"},
        {11, 0, L"Bus(5001)", L"-Bus(5001)"},
        {99, 0, L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ctrl_set::Title(c.kind, c.value, text, c.device), c.title) << c.kind << "/" << c.value;
    EXPECT_EQ(ctrl_set::Refusal(L""), 39733);
    // Non-empty text gives nullopt, which is distinct from any text id, so the caller can test for
    // a refusal without reserving a number.
    EXPECT_EQ(ctrl_set::Refusal(L"x"), std::nullopt);
}

} // namespace sms_rules_test
