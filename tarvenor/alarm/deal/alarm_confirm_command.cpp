// The alarm confirmation command and the hand-over of its result.
#include "tarvenor/alarm/deal/alarm_confirm_command.h"

#include "base/log_writer.h"
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_http.h"
#include "tarvenor/alarm/deal/alarm_deal_rules.h"

#include <cstring>

// Sends one alarm confirmation and carries its answer to a window. Start closes the previous
// command, builds the request texts, opens the command, and fills this context before registering
// the callback and starting. The callback then reads the context on the library's thread and posts
// a copy of the result, so the context has to outlive the command; Close therefore frees it last.
struct CAlarmConfirmCommand::Context {
    wnd::TargetId target = wnd::kNoTarget;
    uint32_t msg = 0;
    AlarmIdKey alarmId;
};

CAlarmConfirmCommand::CAlarmConfirmCommand() = default;

CAlarmConfirmCommand::~CAlarmConfirmCommand() { Close(); }

void CAlarmConfirmCommand::Close()
{
    if (m_handle) {
        // Stop clears the callback and ends the worker before the context goes.
        SVRLINK_MNStopNormalCmd(m_handle);
        SVRLINK_MNCloseNormalCmd(m_handle);
        m_handle = nullptr;
    }
    m_context.reset();
}

bool CAlarmConfirmCommand::Start(const _tagGPSVehicleAlarm& record, const std::string& session, wnd::TargetId target,
                                 uint32_t msg)
{
    // One object holds one command at a time, so a second Start drops the first together with its
    // context.
    Close();
    const std::string device = AlarmDeviceNumber(record);
    const std::string head = alarm_deal::ConfirmHead(device, session);
    const std::string body =
        alarm_deal::ConfirmBody(std::string(record.szAlarmId, strnlen(record.szAlarmId, sizeof(record.szAlarmId))));
    SVRLINK_MNHANDLE handle = nullptr;
    if (SVRLINK_MNOpenNormalCmd(&handle, device.c_str(), head.c_str(), body.c_str()) != 0 || !handle) {
        CLogWriter::Write(CLogWriter::GetInstance(), 3, "alarm confirmation for device [%s] not opened",
                          device.c_str());
        return false;
    }
    // Stored before the start is tried, so that Close can release the handle if starting fails.
    m_handle = handle;
    // Counts opened commands, including one whose start fails below.
    ++m_starts;
    m_context = std::make_unique<Context>();
    m_context->target = target;
    m_context->msg = msg;
    m_context->alarmId = AlarmIdKey::Of(record);
    SVRLINK_MNSetNormalCmdCB(m_handle, m_context.get(), &CAlarmConfirmCommand::OnConfirmResult);
    if (SVRLINK_MNStartNormalCmd(m_handle) != 0) {
        Close();
        return false;
    }
    return true;
}

void CAlarmConfirmCommand::OnConfirmResult(int result, const char* content, void* user)
{
    // The server library's thread: copy and post; the window does the rest.
    const auto* context = static_cast<const Context*>(user);
    if (!context)
        return;
    Result copy;
    copy.code = result;
    // A null content leaves the optional empty, which ReadConfirmResult treats differently from an
    // empty text.
    if (content)
        copy.content = std::string(content);
    copy.alarmId = context->alarmId;
    // The payload owns its strings, so the window can read them after this callback has returned.
    wnd::Post(context->target, context->msg, static_cast<WPARAM>(result), 0,
              wnd::MessagePayload::Copy(std::move(copy)));
}
