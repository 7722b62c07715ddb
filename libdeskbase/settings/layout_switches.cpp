// Feature answers, toggles and the page layout of the main window.
#include "libdeskbase/settings/layout_switches.h"

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/user_privileges.h"
#include "libdeskbase/settings/versions_mgr.h"

#include <cstring>

namespace {

// Client-function bytes.
enum : int {
    // These are positions in bySwitch. SetClientFunction copies that array in as a whole, so
    // renumbering an entry changes which byte of the caller's data it reads.
    kSwitchVoru = 0,
    kSwitchDvs = 1,
    kSwitchMobile = 2,
    kSwitchWifiSvr = 3,
    kSwitchTrack = 4,
    kSwitchMap = 5,
    kSwitchPtz = 6,
    kSwitchColor = 7,
    kSwitchTalkback = 8,
    kSwitchListen = 9,
    kSwitchBroadcast = 10,
    kSwitchReport = 11,
    kSwitchSchoolBus = 12,
    kSwitchDevStatus = 13,
};

// Page numbers of the main window.
constexpr int kLayoutPageVideo = 0;
// Init compares these numbers with the value read from the settings, so changing one changes what
// a stored layout means.
constexpr int kLayoutPageMap = 1;
constexpr int kLayoutPageVideoMap = 2;
constexpr int kLayoutPageVideoMapWide = 3;

// The state before SetClientFunction is called: functions count as switched on, except report and
// school bus, which must be granted.
_tagClientFunction InitialClientFunction()
{
    _tagClientFunction f;
    std::memset(f.bySwitch, 1, sizeof f.bySwitch);
    f.bySwitch[kSwitchReport] = 0;
    f.bySwitch[kSwitchSchoolBus] = 0;
    return f;
}

// Any nonzero value counts as on, so 5 becomes 0 just as 1 does.
int FlipLayoutToggle(int value) { return value == 0 ? 1 : 0; }

} // namespace

// A null argument is kept and replaced by the shared instance at each use, so constructing this
// object does not touch the other managers.
CLayoutMgr::CLayoutMgr(const CVersionsMgr* versions, CUserPrivilegeManger* privileges, CConfigPelquinINI* store)
    : m_function(InitialClientFunction()), m_pVersions(versions), m_pPrivileges(privileges), m_pStore(store)
{
}

CLayoutMgr::~CLayoutMgr() = default;
CLayoutMgr::CLayoutMgr(const CLayoutMgr& other) = default;
CLayoutMgr& CLayoutMgr::operator=(const CLayoutMgr& other) = default;

int CLayoutMgr::Bit(int n) const
{
    const CVersionsMgr* versions = m_pVersions ? m_pVersions : CStaticObject<CVersionsMgr>::GetInstance();
    return versions->IsVersions(n);
}

int CLayoutMgr::Privilege(int id)
{
    CUserPrivilegeManger* privileges = m_pPrivileges ? m_pPrivileges : CStaticObject<CUserPrivilegeManger>::GetInstance();
    return privileges->IsPrivilege(id);
}

int CLayoutMgr::Shield(int id)
{
    CUserPrivilegeManger* privileges = m_pPrivileges ? m_pPrivileges : CStaticObject<CUserPrivilegeManger>::GetInstance();
    return privileges->IsPrivilegeShield(id);
}

CConfigPelquinINI* CLayoutMgr::Settings() const
{
    return m_pStore ? m_pStore : CStaticObject<CConfigPelquinINI>::GetInstance();
}

int CLayoutMgr::IsShowRealMap() { return !Bit(3) && On(kSwitchMap) && Privilege(613) ? 1 : 0; }

// Passes on the privilege answer as it comes, so callers should test for nonzero and not compare
// with 1.
int CLayoutMgr::IsShowRealVideo() { return Bit(11) ? 0 : Privilege(621); }

int CLayoutMgr::IsShowTrack() { return !Bit(3) && On(kSwitchTrack) && Privilege(631) ? 1 : 0; }

int CLayoutMgr::IsShowReport() { return Byte(kSwitchReport); }

// Unlike IsShowRealMap, this asks neither version bit 3 nor a privilege; the map byte alone
// decides.
int CLayoutMgr::IsShowPlaybackMap() { return Byte(kSwitchMap); }

int CLayoutMgr::IsShowTrackMap() { return IsShowPlaybackMap(); }

int CLayoutMgr::IsShowPlayback() { return Bit(11) || Bit(18) ? 0 : Privilege(641); }

int CLayoutMgr::IsShowPaneNav()
{
    if (Bit(17) || Settings()->ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV) == 0)
        return 0;
    // An empty pane is not worth showing: even with the setting on, the answer is 0 when none of
    // the four parts is available.
    return IsShowPTZ() || IsShowColor() || IsShowVoipDlg() || IsShowDevStatus() ? 1 : 0;
}

// The order ranks the rules: bit 3 hides the status even when bit 5 is set, and bit 5 alone shows
// it whatever the switch byte and the shield say.
int CLayoutMgr::IsShowDevStatus()
{
    if (Bit(3))
        return 0;
    if (Bit(5))
        return 1;
    return On(kSwitchDevStatus) && !Shield(500) ? 1 : 0;
}

int CLayoutMgr::IsShowPTZ() { return !Bit(3) && On(kSwitchPtz) && Privilege(626) ? 1 : 0; }

// A shield works the other way round from a privilege: a nonzero answer hides the item.
int CLayoutMgr::IsShowColor() { return On(kSwitchColor) && !Shield(502) ? 1 : 0; }

int CLayoutMgr::IsShowVoipDlg()
{
    // Bit 17 is tested here because the talkback and monitor answers below do not look at it
    // themselves.
    if (Bit(17) || Bit(3))
        return 0;
    return IsShowTalkback() || IsShowAudioMonitor() || IsShowBroadcast() || IsShowCallStatus() ? 1 : 0;
}

int CLayoutMgr::IsShowTalkback() { return !Bit(3) && On(kSwitchTalkback) && Privilege(623) ? 1 : 0; }

int CLayoutMgr::IsShowAudioMonitor() { return !Bit(3) && On(kSwitchListen) && Privilege(624) ? 1 : 0; }

int CLayoutMgr::IsShowBroadcast() { return Byte(kSwitchBroadcast); }

int CLayoutMgr::IsShowCallStatus() { return Bit(11); }

int CLayoutMgr::IsShowAlarmShield() { return Bit(16) ? 0 : Privilege(662); }

int CLayoutMgr::IsShowMultiPicture() { return Bit(3) && !Shield(508) ? 1 : 0; }

// The two cases exclude each other, as the real map needs version bit 3 clear and the
// multi-picture needs it set; the button serves whichever applies.
int CLayoutMgr::IsShowMapButton() { return IsShowRealMap() || IsShowMultiPicture() ? 1 : 0; }

int CLayoutMgr::IsVORUDevValid() { return Byte(kSwitchVoru); }

int CLayoutMgr::IsDVSDevValid() { return Bit(17) ? 0 : Byte(kSwitchDvs); }

int CLayoutMgr::IsMoblieDevValid() { return Bit(17) ? 0 : Byte(kSwitchMobile); }

int CLayoutMgr::IsWifiSvrValid() { return Bit(17) ? 0 : Byte(kSwitchWifiSvr); }

void CLayoutMgr::SetShowRealRun() { m_nShowRealRun = FlipLayoutToggle(m_nShowRealRun); }

void CLayoutMgr::FullScreen() { m_nFullScreen = FlipLayoutToggle(m_nFullScreen); }

void CLayoutMgr::SetShowTrackInfo() { m_nShowTrackInfo = FlipLayoutToggle(m_nShowTrackInfo); }

void CLayoutMgr::SetShowTrackLostAndFound() { m_nShowTrackLostAndFound = FlipLayoutToggle(m_nShowTrackLostAndFound); }

void CLayoutMgr::SetShowTrackValidityAnalysis()
{
    m_nShowTrackValidityAnalysis = FlipLayoutToggle(m_nShowTrackValidityAnalysis);
}

// The other toggles live in members of this object; this one is flipped in the settings store,
// where IsShowPaneNav reads it.
void CLayoutMgr::SetShowPaneNav()
{
    CConfigPelquinINI* store = Settings();
    store->WriteIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV,
                       store->ReadIniInt(INI_ID_CLIENT_LAYOUT_SHOW_PANE_NAV) == 0 ? 1 : 0);
}

// Takes the values as given, without the availability checks of Init and without storing them in
// the settings.
void CLayoutMgr::SetCurLayoutType(int type, int subType)
{
    m_nLayoutType = type;
    m_nLayoutSubType = subType;
}

// A null pointer keeps the present switches, but Init still runs and works out the page again.
void CLayoutMgr::SetClientFunction(const _tagClientFunction* function)
{
    if (function)
        m_function = *function;
    Init();
}

// Hands out the address of the member, not a copy. It is valid as long as this object, and changes
// made through it do not run Init.
void CLayoutMgr::GetClientFunction(_tagClientFunction** out)
{
    if (out)
        *out = &m_function;
}

void CLayoutMgr::Init()
{
    int type = Settings()->ReadIniInt(INI_ID_CLIENT_LAYOUT_LAYOUT);
    // The two combined pages count as both map and video pages, so either missing half can change
    // them.
    const bool mapPage = type == kLayoutPageMap || type == kLayoutPageVideoMap || type == kLayoutPageVideoMapWide;
    const bool videoPage = type == kLayoutPageVideo || type == kLayoutPageVideoMap || type == kLayoutPageVideoMapWide;
    // Page 2 without the map button becomes 0; with the button but without live video it becomes
    // 1; otherwise it stays 2.
    if (mapPage && !IsShowMapButton())
        type = kLayoutPageVideo;
    else if (videoPage && !IsShowRealVideo())
        type = kLayoutPageMap;
    // This version overrides the choice above. The bytes are cleared in m_function itself, and
    // since SetClientFunction ends in Init, newly set switches are cleared again.
    if (Bit(11)) {
        type = kLayoutPageMap;
        for (const int n : {kSwitchDevStatus, kSwitchPtz, kSwitchColor, kSwitchTalkback, kSwitchListen, kSwitchBroadcast})
            m_function.bySwitch[n] = 0;
    }
    // The adjusted page is kept only in memory; the stored setting and the sub-type stay as they
    // were.
    m_nLayoutType = type;
}
