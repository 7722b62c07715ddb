#pragma once
// Sends one upgrade notice to a device and waits for its answer, up to a
// time limit, in a local loop that keeps the program painting (the waiter).
// The library's answer callback releases the message and only posts to the
// window's target; each notice has a serial of its own, so an answer that
// comes after its wait has ended never counts for a later notice. The
// notice's text is never logged.
#include "controls/window/target_registry.h"
#include "tarvenor/devices/files/upgrade_notice.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class CUpgradeNoticeSender {
public:
    static constexpr uint32_t UM_NOTICE_ANSWER = 0x1D03;
    static constexpr std::chrono::milliseconds kAnswerLimit{10000};

    // Runs the local loop until done() holds or limit has passed; true when done.
    using Waiter = std::function<bool(const std::function<bool()>& done, std::chrono::milliseconds limit)>;

    enum class Result { Delivered, TooLong, SendFailed, NoAnswer, Refused };

    CUpgradeNoticeSender(wnd::TargetId target, Waiter waiter) : m_target(target), m_waiter(std::move(waiter)) {}

    Result Send(const std::string& idno, const std::wstring& xml, upgrade_notice::Way way,
                std::chrono::milliseconds limit = kAnswerLimit);
    // The window passes UM_NOTICE_ANSWER's values here.
    void OnAnswer(uintptr_t serial, int result);

private:
    wnd::TargetId m_target;
    Waiter m_waiter;
    uint32_t m_serial = 0;
    bool m_answered = false;
    int m_result = 0;
};
