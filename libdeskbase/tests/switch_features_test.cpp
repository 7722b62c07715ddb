// Feature answers under each edition bit, privilege, shield and switch byte,
// the layout the client functions settle, and the run-time toggles.
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/tests/privilege_fixture.h"
#include "platform/ini_profile.h"

#include <array>
#include <optional>

namespace switch_features_test {

namespace {

using privilege_fixture::PrivilegeFixture;

// Binds a layout manager to the fixture's edition, privilege and settings objects, so a change to
// one of those shows in m_layout's answers. The two table tests over editions and layouts build
// their own managers instead, because a login or a received record would otherwise carry over from
// one case to the next.
class SwitchFeatures : public PrivilegeFixture {
protected:
    CLayoutMgr m_layout{&m_versions, &m_privileges, &m_store};
};

// The answers in this order.
enum Answer {
    // The position is the contract here: kAnswerNames, Read and the rows of expected values all
    // follow this order. A new answer goes before kAnswers, which sizes the arrays, and into the
    // same place in each of them. A row left one short still compiles, and its last value becomes
    // 0.
    RealMap, RealVideo, Track, Report, PlaybackMap, Playback, PaneNav, DevStatus, Ptz, Color, Voip,
    Talkback, AudioMonitor, Broadcast, CallStatus, AlarmShield, MultiPicture, MapButton, Voru, Dvs,
    Mobile, WifiSvr, kAnswers
};
// An entry missing here leaves a null pointer at the end of the array rather than a compile error.
const char* const kAnswerNames[kAnswers] = {
    "RealMap", "RealVideo", "Track", "Report", "PlaybackMap", "Playback", "PaneNav", "DevStatus", "PTZ", "Color", "Voip",
    "Talkback", "AudioMonitor", "Broadcast", "CallStatus", "AlarmShield", "MultiPicture", "MapButton", "VORU", "DVS",
    "Mobile", "WifiSvr",
};
using Answers = std::array<int, kAnswers>;

// One row of the table. The methods below each return a changed copy, so a row can be chained from
// the temporary that Case returns, and fields not mentioned keep the defaults given here.
struct SwitchCase {
    const char* name = "";
    Answers expected{};
    int mask = 0;
    // A bit mask like mask: sub-edition 0 is passed as 1.
    int subMask = 0;
    const wchar_t* localShield = L"";
    std::vector<int> shields;               // added by the customisation tool
    std::optional<int> userType;            // none: nobody logged in
    std::string privileges;
    // Pairs of switch index and new value. A row with any pair also sends the record, even when
    // sendFunctions is false.
    std::vector<std::pair<int, int>> bytes; // switch bytes changed from the initial record
    // Needed apart from bytes because sending has effects of its own: under edition 11 it clears
    // switches and forces the map page, with no byte changed by the row.
    bool sendFunctions = false;             // SetClientFunction (the initial record when no bytes change)
    int paneNav = 1;                        // setting 115

    // Takes bits, not edition numbers: edition 3 is 1 << 3, and editions 3 and 5 together are 8 |
    // 32 = 40.
    SwitchCase Editions(int m, int sub = 0) const { SwitchCase c = *this; c.mask = m; c.subMask = sub; return c; }
    SwitchCase Local(const wchar_t* text) const { SwitchCase c = *this; c.localShield = text; return c; }
    SwitchCase Shields(std::vector<int> ids) const { SwitchCase c = *this; c.shields = std::move(ids); return c; }
    SwitchCase User(int type, std::string list = "") const
    {
        SwitchCase c = *this;
        c.userType = type;
        c.privileges = std::move(list);
        return c;
    }
    // Replaces the whole list, so a second call in one chain would drop the changes of the first.
    SwitchCase Bytes(std::vector<std::pair<int, int>> changes) const { SwitchCase c = *this; c.bytes = std::move(changes); return c; }
    SwitchCase Send() const { SwitchCase c = *this; c.sendFunctions = true; return c; }
    SwitchCase PaneNavSetting(int v) const { SwitchCase c = *this; c.paneNav = v; return c; }
};

SwitchCase Case(const char* name, const Answers& expected)
{
    SwitchCase c;
    c.name = name;
    c.expected = expected;
    return c;
}

// Asks the questions in the order of Answer. Swapping two calls would compile and then report the
// mismatch under the wrong name.
Answers Read(CLayoutMgr& m)
{
    return {m.IsShowRealMap(), m.IsShowRealVideo(), m.IsShowTrack(), m.IsShowReport(), m.IsShowPlaybackMap(),
            m.IsShowPlayback(), m.IsShowPaneNav(), m.IsShowDevStatus(), m.IsShowPTZ(), m.IsShowColor(),
            m.IsShowVoipDlg(), m.IsShowTalkback(), m.IsShowAudioMonitor(), m.IsShowBroadcast(), m.IsShowCallStatus(),
            m.IsShowAlarmShield(), m.IsShowMultiPicture(), m.IsShowMapButton(), m.IsVORUDevValid(), m.IsDVSDevValid(),
            m.IsMoblieDevValid(), m.IsWifiSvrValid()};
}

// Sets every switch to the same value. memset fills byte by byte, which is exact here because each
// switch is one byte.
_tagClientFunction AllSwitches(uint8_t value)
{
    _tagClientFunction f;
    std::memset(f.bySwitch, value, sizeof f.bySwitch);
    return f;
}

// With these eight privileges an ordinary user is expected to get the same answers as the
// administrator while the switches are at their initial values.
const std::string kAllPrivileges = "613,621,623,624,626,631,641,662,";

//                               Map Vid Trk Rep PbM Pb Nav Dev PTZ Col Voip Tlk Aud Bc Call Shd Mul MBt VOR DVS Mob Wifi
const Answers kNothingReceived = {0, 0,  0,  0,  1,  0, 1,  1,  0,  1,  1,   0,  0,  1, 0,   0,  0,  0,  1,  1,  1,  1};
// Report is 0 even here, because it comes from switch byte 11 and not from a privilege alone, and
// that byte starts at 0.
const Answers kAdministrator   = {1, 1,  1,  0,  1,  1, 1,  1,  1,  1,  1,   1,  1,  1, 0,   1,  0,  1,  1,  1,  1,  1};
const Answers kEdition3        = {0, 1,  0,  0,  1,  0, 1,  0,  0,  1,  0,   0,  0,  1, 0,   1,  1,  1,  1,  1,  1,  1};
const Answers kEdition0        = {0, 1,  0,  0,  1,  1, 1,  0,  1,  1,  1,   0,  0,  1, 0,   0,  0,  0,  1,  1,  1,  1};

// Takes the base row by value, so the shared constants stay as they are. Use it where a case
// differs from a known row in a few answers only.
Answers With(Answers a, std::initializer_list<std::pair<Answer, int>> changes)
{
    for (const auto& [answer, value] : changes)
        a[answer] = value;
    return a;
}

// Each row sets up edition, settings, shields, login and switch record in that order, then
// compares all the answers at once, so a side effect on an unrelated answer also fails.
TEST_F(SwitchFeatures, AnswersUnderEditionsPrivilegesAndSwitches)
{
    // Bytes 11 and 12 are left out because they are already 0 in the initial record. Those from 14
    // up stay at 1.
    const std::vector<std::pair<int, int>> allOff = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0},
                                                     {7, 0}, {8, 0}, {9, 0}, {10, 0}, {13, 0}};
    // Example: the third row logs in type 1 with 613, 621 and 623, then sets byte 11 to 2, byte 10
    // to 0 and byte 0 to 2. Report therefore reads 2, Broadcast 0 and VORU 2, while Playback stays
    // 0 for want of its privilege. The row with editions 3 and 5 expects the plain edition 3
    // answers, so bit 3 prevails there.
    const SwitchCase cases[] = {
        Case("nothing received", kNothingReceived),
        Case("administrator", kAdministrator).User(0),
        Case("user with map, video and talkback; report byte 2, broadcast off, VORU byte 2",
             {1, 1, 0, 2, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 2, 1, 1, 1})
            .User(1, "613,621,623,")
            .Bytes({{11, 2}, {10, 0}, {0, 2}}),
        Case("user without privileges, every switch off", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})
            .User(1)
            .Bytes(allOff),
        Case("user with every privilege, every switch off", {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0})
            .User(1, kAllPrivileges)
            .Bytes(allOff),
        Case("user with every privilege", kAdministrator).User(1, kAllPrivileges),
        Case("edition 0", kEdition0).Editions(1 << 0).User(0),
        Case("edition 0, sub-edition 0", With(kEdition0, {{Talkback, 1}, {AudioMonitor, 1}})).Editions(1 << 0, 1).User(0),
        Case("edition 3", kEdition3).Editions(1 << 3).User(0),
        Case("edition 3, shield 508", With(kEdition3, {{MultiPicture, 0}, {MapButton, 0}})).Editions(1 << 3).Shields({508}).User(0),
        Case("edition 3, nobody logged in", With(kEdition3, {{RealVideo, 0}, {AlarmShield, 0}})).Editions(1 << 3),
        Case("edition 5, device status off", kAdministrator).Editions(1 << 5).User(0).Bytes({{13, 0}}),
        Case("editions 3 and 5", kEdition3).Editions((1 << 3) | (1 << 5)).User(0),
        Case("edition 11", {1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1}).Editions(1 << 11).User(0).Send(),
        Case("edition 13, user with video", {1, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1})
            .Editions(1 << 13)
            .User(1, "621,"),
        Case("edition 16", With(kAdministrator, {{AlarmShield, 0}})).Editions(1 << 16).User(0),
        Case("edition 17", {1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0}).Editions(1 << 17).User(0),
        Case("edition 18", With(kAdministrator, {{Playback, 0}})).Editions(1 << 18).User(0),
        Case("setting 115 off", With(kAdministrator, {{PaneNav, 0}})).User(0).PaneNavSetting(0),
        Case("shields 621, 502, 500 in setting 128", With(kAdministrator, {{RealVideo, 0}, {Color, 0}, {DevStatus, 0}}))
            .Local(L"621,502,500")
            .User(0),
        Case("navigation pane by the device status alone", {0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1})
            .User(1)
            .Bytes({{7, 0}, {10, 0}}),
    };
    // The version object and the store outlive a case, so every field is written each time,
    // defaults included. Skipping one would leave the previous row's value in force.
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        CUserPrivilegeManger privileges(&m_versions, &m_store);
        CLayoutMgr layout(&m_versions, &privileges, &m_store);
        m_versions.SetVersionValue(c.mask);
        m_versions.SetSubVersionValue(c.subMask);
        m_store.UpdateIniStr(INI_ID_SHIELD_LOCAL_PRIVILEGE, c.localShield);
        m_store.UpdateIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV, c.paneNav);
        privileges.SetShieldPrivilege(c.shields.data(), static_cast<int>(c.shields.size()));
        // Tests whether a type is present, not its value: the administrator is type 0 and must
        // still be logged in.
        if (c.userType)
            privileges.SetUserPrivilege(Record(*c.userType, c.privileges));
        if (c.sendFunctions || !c.bytes.empty()) {
            _tagClientFunction* own = nullptr;
            layout.GetClientFunction(&own);
            ASSERT_NE(own, nullptr);
            // Works on a copy of the manager's own record, so bytes the row does not name keep
            // their initial values and the changes arrive through SetClientFunction.
            _tagClientFunction f = *own;
            for (const auto& [index, value] : c.bytes)
                f.bySwitch[index] = static_cast<uint8_t>(value);
            layout.SetClientFunction(&f);
        }
        const Answers got = Read(layout);
        for (int i = 0; i < kAnswers; ++i)
            EXPECT_EQ(got[i], c.expected[i]) << kAnswerNames[i];
        // Has no column of its own in the table because it must equal the playback map answer in
        // each row.
        EXPECT_EQ(layout.IsShowTrackMap(), got[PlaybackMap]);
    }
}

TEST_F(SwitchFeatures, InitialRecordAndItsOwnBytes)
{
    // The pointer leads to the record the manager itself reads, not to a copy, which is what lets
    // the edits below take effect without a call to SetClientFunction.
    _tagClientFunction* own = nullptr;
    m_layout.GetClientFunction(&own);
    ASSERT_NE(own, nullptr);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(own->bySwitch[i], (i == 11 || i == 12) ? 0 : 1) << i;
    // Edited in place, the answers follow at once.
    own->bySwitch[11] = 7;
    own->bySwitch[3] = 0;
    EXPECT_EQ(m_layout.IsShowReport(), 7);
    EXPECT_EQ(m_layout.IsWifiSvrValid(), 0);
    // Byte values come back as they are.
    const _tagClientFunction twos = AllSwitches(2);
    // The value 2 tells a byte passed through unchanged from one reduced to yes or no, which would
    // read 1.
    m_layout.SetClientFunction(&twos);
    EXPECT_EQ(m_layout.IsShowReport(), 2);
    EXPECT_EQ(m_layout.IsShowBroadcast(), 2);
    EXPECT_EQ(m_layout.IsVORUDevValid(), 2);
    EXPECT_EQ(m_layout.IsDVSDevValid(), 2);
    EXPECT_EQ(m_layout.IsMoblieDevValid(), 2);
    EXPECT_EQ(m_layout.IsWifiSvrValid(), 2);
    EXPECT_EQ(m_layout.IsShowPlaybackMap(), 2);
}

struct LayoutCase {
    const char* name;
    // The start page from the settings. Going by the rows, 0 is the video page, 1 the map page, 2
    // video with map, 3 its wide form and 5 the track page.
    int setting76;
    int mask;
    int userType;
    std::string privileges;
    int expected;
};

// The stored page is only a wish: when the functions arrive it is corrected to one the user may
// see. Page 2 with privilege 613 alone becomes 1, and page 3 with 613 and 621 stays 3. Page 3 with
// neither falls back to 0 and is not corrected a second time.
TEST_F(SwitchFeatures, ClientFunctionsSettleTheLayout)
{
    const LayoutCase cases[] = {
        {"video page, administrator", 0, 0, 0, "", 0},
        {"video with map, no video privilege, map button shown", 2, 0, 1, "613,", 1},
        {"video page, no video privilege", 0, 0, 1, "613,", 1},
        {"map page, no map button", 1, 0, 1, "621,", 0},
        {"wide video with map, nothing at all: only the first correction", 3, 0, 1, "", 0},
        {"wide video with map, map and video", 3, 0, 1, "613,621,", 3},
        {"track page stays", 5, 0, 1, "", 5},
        {"map page by the multi-picture window under edition 3", 1, 1 << 3, 1, "", 1},
        {"edition 11 forces the map page", 0, 1 << 11, 0, "", 1},
        {"edition 11 keeps no other page", 5, 1 << 11, 0, "", 1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        CUserPrivilegeManger privileges(&m_versions, &m_store);
        CLayoutMgr layout(&m_versions, &privileges, &m_store);
        m_versions.SetVersionValue(c.mask);
        m_store.UpdateIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT, c.setting76);
        privileges.InitLocalShield();
        privileges.SetUserPrivilege(Record(c.userType, c.privileges));
        EXPECT_EQ(layout.GetCurLayoutType(), 3); // nothing settles it before the functions arrive
        // No row expects type 7, so a type left unsettled is noticed. Sub-type 4 must come through
        // SetClientFunction untouched.
        layout.SetCurLayoutType(7, 4);
        const _tagClientFunction all = AllSwitches(1);
        layout.SetClientFunction(&all);
        EXPECT_EQ(layout.GetCurLayoutType(), c.expected);
        EXPECT_EQ(layout.GetCurLayoutSubType(), 4);
    }
}

// The administrator is logged in and every switch is sent as 1, so neither a missing privilege nor
// a sent 0 can account for the answers that go off.
TEST_F(SwitchFeatures, Edition11SwitchesOffWhatTheRecordSaid)
{
    m_versions.SetVersionValue(1 << 11);
    m_store.UpdateIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT, 0);
    m_privileges.SetUserPrivilege(Record(0, ""));
    const _tagClientFunction all = AllSwitches(1);
    m_layout.SetClientFunction(&all);
    EXPECT_EQ(m_layout.GetCurLayoutType(), 1);
    _tagClientFunction* own = nullptr;
    m_layout.GetClientFunction(&own);
    for (int i = 0; i < 28; ++i) {
        // These six are cleared in the manager's own record, as the sent one is const. Bytes 11
        // and 12 now read 1, unlike in the initial record, because the sent values replaced them.
        const bool off = i == 6 || i == 7 || i == 8 || i == 9 || i == 10 || i == 13;
        EXPECT_EQ(own->bySwitch[i], off ? 0 : 1) << i;
    }
    // One sum covers six answers: with none of them negative, 0 means that each is 0.
    EXPECT_EQ(m_layout.IsShowPTZ() + m_layout.IsShowColor() + m_layout.IsShowTalkback() +
                  m_layout.IsShowAudioMonitor() + m_layout.IsShowBroadcast() + m_layout.IsShowDevStatus(),
              0);
}

TEST_F(SwitchFeatures, TogglesFlipAndThePaneChoicePersists)
{
    EXPECT_EQ(m_layout.GetCurLayoutSubType(), -1);
    // Holds member function pointers, so that one loop can drive getters and flips of different
    // names.
    struct Toggle {
        const char* name;
        int (CLayoutMgr::*read)() const;
        void (CLayoutMgr::*flip)();
        int initial;
    };
    const Toggle toggles[] = {
        {"real run", &CLayoutMgr::IsShowRealRun, &CLayoutMgr::SetShowRealRun, 1},
        {"full screen", &CLayoutMgr::IsFullScreen, &CLayoutMgr::FullScreen, 0},
        {"track info", &CLayoutMgr::IsShowTrackInfo, &CLayoutMgr::SetShowTrackInfo, 1},
        {"lost and found", &CLayoutMgr::IsShowTrackLostAndFound, &CLayoutMgr::SetShowTrackLostAndFound, 1},
        {"validity analysis", &CLayoutMgr::IsShowTrackValidityAnalysis, &CLayoutMgr::SetShowTrackValidityAnalysis, 0},
    };
    // Flips twice: the first must give the opposite value, 1 - initial, and the second must bring
    // back the start, which a setter that only switches one way would fail.
    for (const Toggle& t : toggles) {
        EXPECT_EQ((m_layout.*t.read)(), t.initial) << t.name;
        (m_layout.*t.flip)();
        EXPECT_EQ((m_layout.*t.read)(), 1 - t.initial) << t.name;
        (m_layout.*t.flip)();
        EXPECT_EQ((m_layout.*t.read)(), t.initial) << t.name;
    }
    EXPECT_EQ(m_layout.IsShowRealList(), 1);

    // The navigation pane: written to config.ini, so a new store reads it back.
    const std::string config = m_dir.File("user/config.ini");
    // Takes no value but inverts the stored setting, so this first call turns the initial 1 into
    // 0.
    m_layout.SetShowPaneNav();
    EXPECT_EQ(m_store.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV), 0);
    EXPECT_EQ(platform::ProfileGetString("CLIENT_LAYOUT", "ShowPaneNav", "<none>", config), "0");
    m_layout.SetShowPaneNav();
    EXPECT_EQ(m_store.ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV), 1);
    EXPECT_EQ(platform::ProfileGetString("CLIENT_LAYOUT", "ShowPaneNav", "<none>", config), "<none>"); // the default is not kept
}

} // namespace

} // namespace switch_features_test
