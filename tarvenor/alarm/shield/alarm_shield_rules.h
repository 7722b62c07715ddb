#pragma once
// What the alarm shield page decides, without a window: its rows from the
// alarm-type table, the type numbers and comma text a choice stores, the
// apply step (local only, or the server request while none is pending) and
// the handling of the server's answer.
#include "base/alarm_plugin_records.h"
#include "controls/window/target_registry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CConfigPelquinINI;
class CVMgrDeviceUserAlarmShield;
struct _tagMngCmdMsg;

namespace alarm_shield {

// Numbers per receiving window.
constexpr uint32_t UM_SHIELD_ANSWER = 0x2501;  // to the page: wParam the server's result message
constexpr uint32_t UM_CLOSE_CONTAINER = 0x3400; // to the page's parent, wParam 0, lParam 0

constexpr int kIdList = 1041;
constexpr int kIdApply = 1;
constexpr int kIdExit = 2;
constexpr int kIdReload = 1597;

constexpr int kTextTitle = 69000;
constexpr int kTextSaved = 69001;
constexpr int kTextFailed = 69002;
constexpr int kTextColumnShield = 69005;
constexpr int kTextColumnName = 27097;
constexpr int kTextApply = 60007;
constexpr int kTextApplying = 60012;
constexpr int kTextExit = 10002;
constexpr int kTextReload = 39818;
constexpr int kTextNoGps = 31161;

// One list row: a type of the table, or the edition-18 row without record.
struct ShieldRow {
    bool hasRecord = false;
    _tagAlarmTypeName record{};
    bool checked = false;
};

// The rows of the table: every type with a name and a start type that is
// not 0, ticked when shielded; edition 18 adds the no-GPS row (setting 120).
std::vector<ShieldRow> BuildRows(const std::vector<_tagAlarmTypeName>& types,
                                 const std::function<bool(int key)>& shielded, bool edition18, bool noGpsShielded);
// Ticks each row with a record again from the current shield.
void RetickRows(std::vector<ShieldRow>& rows, const std::function<bool(int key)>& shielded);

// The numbers a choice stores: the start type of each ticked row with a
// record and its end type unless -1; their "%d" texts joined by ",".
struct ShieldChoice {
    std::vector<int32_t> types;
    std::wstring text;
};
ShieldChoice CollectChoice(const std::vector<ShieldRow>& rows);

// What the page shows after a step.
struct PageEffects {
    int buttonTextId = kTextApply;
    bool buttonEnabled = true;
    int messageTextId = 0;     // a message box; 0 none
    bool closePage = false;    // the page closes (OK)
    bool ignored = false;      // an answer that belongs to no pending request
};

// The page's request state. The server request carries the page's target
// id as its user value; its answer is posted there as UM_SHIELD_ANSWER.
class CAlarmShieldRules {
public:
    struct Editions {
        bool edition16 = false; // store locally only
        bool edition18 = false; // setting 120 from the last row; the page stays
    };

    CAlarmShieldRules(CConfigPelquinINI& settings, CVMgrDeviceUserAlarmShield& shield);
    // Releases a pending request.
    ~CAlarmShieldRules();
    CAlarmShieldRules(const CAlarmShieldRules&) = delete;
    CAlarmShieldRules& operator=(const CAlarmShieldRules&) = delete;

    void SetTargets(wnd::TargetId page, wnd::TargetId parent);
    void SetEditions(Editions editions) { m_editions = editions; }

    // Button 1: setting 120 (edition 18), then the local store (edition 16),
    // the abandon of a pending request, or the server request.
    PageEffects Apply(const std::vector<ShieldRow>& rows);
    // The local store alone (edition 16 and its hook).
    PageEffects StoreLocally(const std::vector<ShieldRow>& rows);
    // UM_SHIELD_ANSWER; the message stays the caller's.
    PageEffects OnAnswer(const _tagMngCmdMsg* message);

    bool IsPending() const { return m_request != nullptr; }
    const ShieldChoice& GetChoice() const { return m_choice; }

    // The request's callback, on the server library's thread.
    static void AnswerCallback(_tagMngCmdMsg* message, void* user);

private:
    void ReleaseRequest();
    // Setting 118 and the local list, then the server list; false when the
    // setting could not be written.
    bool StoreChoice();
    void PostCloseToParent() const;

    CConfigPelquinINI& m_settings;
    CVMgrDeviceUserAlarmShield& m_shield;
    Editions m_editions;
    wnd::TargetId m_page = 0;
    wnd::TargetId m_parent = 0;
    void* m_request = nullptr; // the pending request's handle
    ShieldChoice m_choice;
};

} // namespace alarm_shield
