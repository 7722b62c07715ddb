#pragma once
// Whether a feature of the main program is shown: each answer combines the
// edition bits, the 28 client-function switches the server sends for the
// operator's company, the operator's privileges and shields, and a few
// settings. Also the main window's current page layout and the run-time
// toggles (full screen, running list, track panes). Answers are computed on
// every call, so they follow later changes of any of their inputs.
#include "base/download_records.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <cstdint>

class CConfigPelquinINI;
class CUserPrivilegeManger;
class CVersionsMgr;

// Section 5 of the user-configuration download: one on/off byte per switch
// (0 off, anything else on). Bytes 0-13: VORU, DVS, mobile, Wi-Fi server,
// track, map, PTZ, colour, talkback, listening, broadcast, report, school
// bus, device status; 14-27 unused.
struct _tagClientFunction {
    uint8_t bySwitch[28];
};
static_assert(sizeof(_tagClientFunction) == 28);
static_assert(sizeof(_tagClientFunction) == kDownUserConfigSectionSize[5]);

class DESKBASE_API CLayoutMgr {
public:
    // Edition bits, privileges and settings come from the objects given,
    // else the library's.
    explicit CLayoutMgr(const CVersionsMgr* versions = nullptr, CUserPrivilegeManger* privileges = nullptr,
                        CConfigPelquinINI* store = nullptr);
    virtual ~CLayoutMgr();
    CLayoutMgr(const CLayoutMgr& other);
    CLayoutMgr& operator=(const CLayoutMgr& other);

    // Feature answers: 1 or 0, or a switch byte's own value (0-255).
    int IsShowRealMap();
    int IsShowRealVideo();
    int IsShowTrack();
    int IsShowReport();
    int IsShowPlaybackMap();
    int IsShowTrackMap();
    int IsShowPlayback();
    int IsShowPaneNav();
    int IsShowDevStatus();
    int IsShowPTZ();
    int IsShowColor();
    int IsShowVoipDlg();
    int IsShowTalkback();
    int IsShowAudioMonitor();
    int IsShowBroadcast();
    int IsShowCallStatus();
    int IsShowAlarmShield();
    int IsShowMultiPicture();
    int IsShowMapButton();
    int IsVORUDevValid();
    int IsDVSDevValid();
    int IsMoblieDevValid();
    int IsWifiSvrValid();

    // Toggles: the Set operations and FullScreen flip them (0 becomes 1,
    // anything else 0).
    int IsShowRealRun() const { return m_nShowRealRun; }
    void SetShowRealRun();
    int IsShowRealList() const { return m_nShowRealList; }
    int IsFullScreen() const { return m_nFullScreen; }
    void FullScreen();
    int IsShowTrackInfo() const { return m_nShowTrackInfo; }
    void SetShowTrackInfo();
    int IsShowTrackLostAndFound() const { return m_nShowTrackLostAndFound; }
    void SetShowTrackLostAndFound();
    int IsShowTrackValidityAnalysis() const { return m_nShowTrackValidityAnalysis; }
    void SetShowTrackValidityAnalysis();
    // Flips setting 115 and writes it, so the choice persists.
    void SetShowPaneNav();

    int GetCurLayoutType() const { return m_nLayoutType; }
    int GetCurLayoutSubType() const { return m_nLayoutSubType; }
    void SetCurLayoutType(int type, int subType);

    // Copies the 28 bytes (null: none copied), then Init.
    void SetClientFunction(const _tagClientFunction* function);
    // The address of the class's own record, read and edited in place.
    void GetClientFunction(_tagClientFunction** out);
    // Layout type from setting 76, corrected for the map button and live
    // video; edition bit 11 forces the map page and switches off the device
    // status, PTZ, colour, talkback, listening and broadcast.
    void Init();
    void UnInit() {}

private:
    int Bit(int n) const;
    int Privilege(int id);
    int Shield(int id);
    int Byte(int n) const { return m_function.bySwitch[n]; }
    bool On(int n) const { return m_function.bySwitch[n] != 0; }
    CConfigPelquinINI* Settings() const;

    int32_t m_nLayoutType = 3;
    int32_t m_nLayoutSubType = -1;
    int32_t m_nShowRealRun = 1;
    int32_t m_nShowRealList = 1;
    int32_t m_nFullScreen = 0;
    int32_t m_nShowTrackInfo = 1;
    int32_t m_nShowTrackLostAndFound = 1;
    int32_t m_nShowTrackValidityAnalysis = 0;
    _tagClientFunction m_function;
    const CVersionsMgr* m_pVersions;
    CUserPrivilegeManger* m_pPrivileges;
    CConfigPelquinINI* m_pStore;
};

DESKBASE_STATIC_OBJECT(CLayoutMgr);
