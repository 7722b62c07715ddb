#pragma once
// The decisions of the JT808 panel host (CDlgDB): its title by page kind,
// what it hands the panel in which order, and what the panel's answers do to
// the alarm and check-post stores.
#include "base/checkpost_records.h"
#include "base/status_records.h"
#include "tarvenor/alarm/store/alarm_store_records.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCheckPostList;

class CDlgDBRules {
public:
    // The panel's page kinds that carry data besides the vehicle.
    enum PageKind : int { kAlarmHandling = 11, kCheckPost = 32, kPlatformMessage = 34, kAlarmReport = 35 };

    // A call of the panel's CP808_Msg.
    struct PanelMessage {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        bool operator==(const PanelMessage&) const = default;
    };

    explicit CDlgDBRules(int kind) : m_kind(kind) {}

    int GetKind() const { return m_kind; }
    void SetVehicleId(int vehicleId) { m_vehicleId = vehicleId; }
    int GetVehicleId() const { return m_vehicleId; }
    void SetCheckPostRecord(const _tagCheckPostPanelRecord& record) { m_checkPost = record; }
    const _tagCheckPostPanelRecord& GetCheckPostRecord() const { return m_checkPost; }
    void SetCheckPostIndex(int index) { m_checkPostIndex = index; }
    int GetCheckPostIndex() const { return m_checkPostIndex; }
    // Appends count records (nothing for a count of 0 or less or null records).
    void AppendAlarmRecords(const _tagGPSVehicleAlarm* records, int count);
    void SetAlarmRecords(const _tagGPSVehicleAlarm* records, int count);
    const std::vector<_tagGPSVehicleAlarm>& GetAlarmRecords() const { return m_alarms; }
    int GetReportedState() const { return m_reportedState; }

    // The window's title; text(id) reads the language table. Empty for a
    // kind that has none.
    std::wstring Title(const std::function<std::wstring(int)>& text) const;

    // What the window hands the panel at initialisation, in order; the
    // addresses point into this object.
    std::vector<PanelMessage> InitMessages() const;

    // A state report of the panel: stores the flag and gives the alarm ids
    // to mark with it in the alarm store.
    std::vector<AlarmIdKey> ReportState(int flag);

    // The panel's answer to the check-post query: its text up to the first
    // zero, at most 255 bytes, goes into the list's row at the check-post
    // index. False (nothing changes) when the list no longer holds it.
    bool WriteCheckPostAnswer(CCheckPostList& list, const char* answer) const;
    static std::string AnswerText(const char* answer);

    // The panel's check-post record of a query's alarm record.
    static _tagCheckPostPanelRecord CheckPostFromAlarm(const _tagGPSVehicleAlarm& alarm);

private:
    int m_kind;
    int m_vehicleId = 0;
    _tagCheckPostPanelRecord m_checkPost{};
    std::vector<_tagGPSVehicleAlarm> m_alarms;
    int m_checkPostIndex = -1;
    int m_reportedState = 0;
};
