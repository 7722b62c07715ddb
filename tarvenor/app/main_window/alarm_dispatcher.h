#pragma once
// The flow of one pushed alarm without windows: a platform user's online
// state goes to its own handler; any other alarm gets its handling code from
// the alarm plug-ins and the host carries out the code's steps in order; an
// alarm picture then goes to every plug-in. The main window is the host.
#include "tarvenor/app/main_window/alarm_dispatch_rules.h"

#include <cstddef>
#include <cstdint>

class CAlarmPluginMgr;

class IAlarmDispatchHost {
public:
    virtual void OnPlatformUserState(const uint8_t* record, std::size_t size) = 0;
    virtual void OnHandleStep(alarm_dispatch::HandleStep step, int code, const uint8_t* record, std::size_t size) = 0;

protected:
    ~IAlarmDispatchHost() = default;
};

class CAlarmDispatcher {
public:
    // plugins: null for the program's.
    explicit CAlarmDispatcher(CAlarmPluginMgr* plugins = nullptr);

    // The handling code carried out (-1 for a platform user state or a
    // record shorter than an alarm record).
    int Dispatch(const uint8_t* record, std::size_t size, IAlarmDispatchHost& host);
    // The steps of a code, in order, for the record.
    static void CarryOut(int code, const uint8_t* record, std::size_t size, IAlarmDispatchHost& host);

private:
    CAlarmPluginMgr* m_plugins;
};
