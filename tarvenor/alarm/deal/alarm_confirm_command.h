#pragma once
// One alarm confirmation sent to the server as a normal command. The
// command's result arrives on the server library's thread; it is copied and
// posted to the window's target, never handled there. Main thread.
#include "controls/window/target_registry.h"
#include "tarvenor/alarm/store/alarm_store_records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CAlarmConfirmCommand {
public:
    // What the target's message carries (payload), wParam the result code.
    struct Result {
        int code = 0;
        std::optional<std::string> content;
        AlarmIdKey alarmId;
    };

    CAlarmConfirmCommand();
    ~CAlarmConfirmCommand();
    CAlarmConfirmCommand(const CAlarmConfirmCommand&) = delete;
    CAlarmConfirmCommand& operator=(const CAlarmConfirmCommand&) = delete;

    // Closes a command still open, then confirms the record's alarm with the
    // login session; the result goes to target as message msg. False when the
    // command could not be opened or started.
    bool Start(const _tagGPSVehicleAlarm& record, const std::string& session, wnd::TargetId target, uint32_t msg);
    // Stops and closes the open command (its result, if not yet posted, never comes).
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // Commands opened so far.
    int GetStarts() const { return m_starts; }

private:
    struct Context;
    static void OnConfirmResult(int result, const char* content, void* user);

    void* m_handle = nullptr;
    std::unique_ptr<Context> m_context;
    int m_starts = 0;
};
