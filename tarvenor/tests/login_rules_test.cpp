// The login side's rules without a window: input checks, result texts,
// remembered credentials entries, the check-box coupling, the port of the
// login settings and the password change checks.
#include "tarvenor/shell/dialogs/dlg_modify_password.h"
#include "tarvenor/shell/dialogs/dlg_msg_tip.h"
#include "tarvenor/shell/login/dlg_login_set.h"
#include "tarvenor/shell/login/login_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace login_rules;

// In the accepting rows the focus is None. A refusal shows in one of two ways, a text id or the
// length flag, so a caller that looks at textId alone would let an overlong user name through.
TEST(LoginRules, InputChecksInOrder)
{
    // One character over the longest values accepted below, 32 for the user and 128 for the
    // password, so these pairs pin both limits exactly.
    const std::wstring longUser(33, L'u');
    const std::wstring longPassword(129, L'p');
    const struct {
        std::wstring user, password, server;
        // Zero does not by itself mean accepted: the two overlong rows also have 0 here and are
        // told apart by the length flag.
        int textId;
        bool length;
        InputField focus;
    } cases[] = {
        {L"admin", L"", L"127.0.0.1", 0, false, InputField::None},      // empty password is sent
        {L"  admin ", L"pw", L" host ", 0, false, InputField::None},
        {std::wstring(32, L'u'), std::wstring(128, L'p'), L"h", 0, false, InputField::None},
        {longUser, L"pw", L"h", 0, true, InputField::User},
        {L"admin", longPassword, L"h", 0, true, InputField::Password},
        {L" \t ", L"pw", L"h", 10108, false, InputField::User},
        {L"admin", L"pw", L"  ", 10110, false, InputField::Server},
        {L"ad\x01min", L"pw", L"h", 10141, false, InputField::User},
        {L"admin\x7f", L"pw", L"h", 10141, false, InputField::User},
        {L"admin", L"pw", L"host\r\nX-Inject: 1", 10141, false, InputField::Server},
        {L"admin", L"pw", L"ho\x85st", 10141, false, InputField::Server},
        // Control characters in a password are the operator's business.
        {L"admin", L"p\x01w", L"h", 0, false, InputField::None},
    };
    for (const auto& c : cases) {
        // Many rows share text id 0, so the user's length is added to the trace to help find the
        // row that failed.
        SCOPED_TRACE(testing::Message() << c.textId << " " << c.user.size());
        const InputCheck check = CheckInputs(c.user, c.password, c.server);
        EXPECT_EQ(check.textId, c.textId);
        EXPECT_EQ(check.lengthMessage, c.length);
        EXPECT_EQ(check.focus, c.focus);
    }
}

TEST(LoginRules, ResultTexts)
{
    // Several codes share a text: 3 and 6 give 10118, while 1, 7, 11 and the negative -1 give
    // 10120.
    const std::pair<int, int> cases[] = {{1, 10120}, {3, 10118}, {4, 10119}, {5, 10122}, {6, 10118}, {7, 10120},
                                         {8, 10131}, {9, 10132}, {10, 50008}, {11, 10120}, {-1, 10120}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ResultTextId(code), text) << code;
}

TEST(LoginRules, CredentialsEntries)
{
    // The middle field is the password's place. It is written empty but keeps both commas, because
    // an entry is read back as three fields.
    EXPECT_EQ(FormatCredentials(L"admin", L"10.0.0.1"), L"admin,,10.0.0.1");
    const std::vector<std::wstring> entries = {
        L"bob,pa,ss,host",          // four fields: never used
        L"admin,,second",           // most recent for admin
        L"admin,old,first",
        L"carol",
    };
    // The first usable entry for the user wins. For admin that is index 1, so the server is
    // "second" and the older entry with password "old" is not reached.
    auto found = FindCredentials(entries, L"admin");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->server, L"second");
    EXPECT_EQ(found->password, L"");
    // A comma inside the password "pa,ss" splits the entry into four fields, so bob is not found
    // although his name matches.
    EXPECT_FALSE(FindCredentials(entries, L"bob"));
    EXPECT_FALSE(FindCredentials(entries, L"Admin")); // case-sensitive
    // A name alone, without password and server fields, does not count as an entry.
    EXPECT_FALSE(FindCredentials(entries, L"carol"));
    // The result holds positions in the list as passed, with unusable entries counted: bob's is 0,
    // so "admin,old,first" is 2. User and server must both match.
    EXPECT_EQ(MatchingEntries(entries, L"admin", L"first"), std::vector<int>{2});
    EXPECT_TRUE(MatchingEntries(entries, L"admin", L"third").empty());
}

TEST(LoginRules, CheckBoxCoupling)
{
    // Auto-login never stays on without remember-password.
    EXPECT_TRUE(ClickAutoLogin({false, false}).remember);
    EXPECT_TRUE(ClickAutoLogin({false, false}).autoLogin);
    // The pair passed in is the state before the click. Switching auto-login off leaves
    // remember-password on; the coupling works only when auto-login goes on.
    const CheckPair offAuto = ClickAutoLogin({true, true});
    EXPECT_TRUE(offAuto.remember);
    EXPECT_FALSE(offAuto.autoLogin);
    // Clearing remember-password takes auto-login with it, which keeps the pair from ending as
    // auto-login without stored credentials.
    const CheckPair offRemember = ClickRemember({true, true});
    EXPECT_FALSE(offRemember.remember);
    EXPECT_FALSE(offRemember.autoLogin);
    const CheckPair onRemember = ClickRemember({false, false});
    EXPECT_TRUE(onRemember.remember);
    EXPECT_FALSE(onRemember.autoLogin);
}

TEST(LoginSetRules, PortRange)
{
    using login_set_rules::ValidPort;
    EXPECT_EQ(ValidPort(L"65535"), 65535);
    EXPECT_EQ(ValidPort(L"1"), 1);
    // Leading digits are read and the rest is ignored, so text after the number does not refuse
    // it.
    EXPECT_EQ(ValidPort(L"6605abc"), 6605);
    EXPECT_FALSE(ValidPort(L"65536"));
    EXPECT_FALSE(ValidPort(L"0"));
    EXPECT_FALSE(ValidPort(L"-5"));
    EXPECT_FALSE(ValidPort(L"abc"));
    EXPECT_FALSE(ValidPort(L""));
    // Twenty digits do not fit even a 64-bit integer, so the value has to be refused and not
    // wrapped round into the valid range.
    EXPECT_FALSE(ValidPort(L"99999999999999999999"));
}

// Empty fields are looked at first, then lengths, then whether the new password and its
// confirmation agree. With all three empty the old password is reported, and with "new" typed
// twice the new field is reported, though the confirmation is just as short.
TEST(PasswordRules, FirstFailingCheckDecides)
{
    using password_rules::CheckPasswords;
    const struct {
        const wchar_t* oldPw;
        const wchar_t* newPw;
        const wchar_t* confirm;
        int textId;
        // Set for the length refusals, where three characters is too short and seventeen too long.
        // The last two rows show that 4 and 16 are both accepted. An empty field has its own text
        // and leaves this false.
        bool limits;
        // 0 is the old password, 1 the new one, 2 the confirmation, and -1 means no field needs
        // the focus.
        int focus;
    } cases[] = {
        {L"", L"", L"", 33045, false, 0},
        {L"old1", L"", L"", 33043, false, 1},
        {L"old1", L"new1", L"", 33044, false, 2},
        {L"old", L"new1", L"new1", 33046, true, 0},
        {L"old1", L"new", L"new", 33047, true, 1},
        {L"old1", L"new1", L"new", 33048, true, 2},
        {L"old1", L"12345678901234567", L"12345678901234567", 33047, true, 1},
        {L"old1", L"new1", L"NEW1", 33038, false, 2},
        {L"old1", L"new1", L"new1", 0, false, -1},
        {L"1234567890123456", L"abcd", L"abcd", 0, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textId);
        const auto check = CheckPasswords(c.oldPw, c.newPw, c.confirm);
        EXPECT_EQ(check.textId, c.textId);
        EXPECT_EQ(check.formatLimits, c.limits);
        EXPECT_EQ(check.focusField, c.focus);
    }
}

TEST(MsgTipButtons, TextsByMode)
{
    // An id of 0 stands for a button without text. Mode 1 has ok and cancel, mode 3 has texts for
    // all three, and the remaining modes below have no cancel text.
    EXPECT_EQ(CDlgMsgTip::ButtonTextIds(1).ok, 10001);
    EXPECT_EQ(CDlgMsgTip::ButtonTextIds(1).cancel, 10003);
    EXPECT_EQ(CDlgMsgTip::ButtonTextIds(1).no, 0);
    EXPECT_EQ(CDlgMsgTip::ButtonTextIds(3).ok, 10028);
    EXPECT_EQ(CDlgMsgTip::ButtonTextIds(3).cancel, 10003);
    EXPECT_EQ(CDlgMsgTip::ButtonTextIds(3).no, 10029);
    for (int mode : {0, 2, 4}) {
        EXPECT_EQ(CDlgMsgTip::ButtonTextIds(mode).ok, 10001);
        EXPECT_EQ(CDlgMsgTip::ButtonTextIds(mode).cancel, 0);
    }
}

} // namespace
