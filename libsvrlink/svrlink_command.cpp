// The device-command exports and the command manager's exports.
#include "libsvrlink/svrlink_command.h"

#include "libsvrlink/command/mng_cmd_control.h"
#include "libsvrlink/command/mng_cmd_mgr.h"
#include "libsvrlink/command/mng_cmd_netflow.h"
#include "libsvrlink/command/mng_cmd_platform.h"
#include "libsvrlink/command/mng_cmd_read.h"
#include "libsvrlink/command/mng_cmd_text.h"
#include "libsvrlink/command/mng_cmd_transparent.h"
#include "libsvrlink/command/mng_cmd_user.h"

#include <memory>
#include <new>

namespace {

constexpr int kRefused = 1;

// Runs an export body; no exception leaves the library.
template <typename Body>
int Guarded(Body body)
{
    try {
        return body();
    } catch (...) {
        return kRefused;
    }
}

// Stores the command's callback and hands it to the manager.
int Submit(std::unique_ptr<CIMngCmd> cmd, void* user, SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    if (fn != nullptr)
        cmd->SetCallback(user, fn);
    return CIMngCmdMgr::Instance().Queue(std::move(cmd), handle);
}

bool DevIdnoFits(const char* devIdno)
{
    return MngCmdTextFits(devIdno, kMngCmdDevIdnoChars);
}

int SendSMS(bool extended, const char* devIdno, int value, const char* phone, const char* text)
{
    if (!DevIdnoFits(devIdno) || !MngCmdTextFits(phone, CIMngCmdSMS::kPhoneChars) ||
        !MngCmdTextFits(text, CIMngCmdSMS::kTextChars))
        return kRefused;
    return Guarded([&] {
        return Submit(std::make_unique<CIMngCmdSMS>(extended, MngCmdText(devIdno), value, MngCmdText(phone),
                                                    MngCmdText(text)),
                      nullptr, nullptr, nullptr);
    });
}

int SendText(CIMngCmdText::Form form, const char* devIdno, const char* text, int valueA, int valueB, void* user,
             SVRLINK_MCMsgCB fn)
{
    if (!DevIdnoFits(devIdno) || !MngCmdTextFits(text, CIMngCmdText::MaxChars(form)))
        return kRefused;
    return Guarded([&] {
        return Submit(std::make_unique<CIMngCmdText>(form, MngCmdText(devIdno), MngCmdText(text),
                                                     static_cast<uint16_t>(valueA), static_cast<uint16_t>(valueB)),
                      user, fn, nullptr);
    });
}

// A command built from the device id alone (and its other arguments).
template <typename Cmd, typename... Args>
int DeviceCommand(const char* devIdno, void* user, SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle, Args... args)
{
    if (!DevIdnoFits(devIdno))
        return kRefused;
    return Guarded([&] { return Submit(std::make_unique<Cmd>(MngCmdText(devIdno), args...), user, fn, handle); });
}

// A command built from a caller record that must be there.
template <typename Cmd>
int RecordCommand(const void* record, void* user, SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    if (record == nullptr)
        return kRefused;
    return Guarded([&] { return Submit(std::make_unique<Cmd>(record), user, fn, handle); });
}

} // namespace

// ---- command manager

SVRLINK_API int SVRLINK_MCStartWork()
{
    return Guarded([] { return CIMngCmdMgr::Instance().StartWork(); });
}

SVRLINK_API int SVRLINK_MCStopWork()
{
    return Guarded([] { return CIMngCmdMgr::Instance().StopWork(); });
}

SVRLINK_API int SVRLINK_MCRegMsgCB(void* user, SVRLINK_MCMsgCB fn)
{
    CIMngCmdMgr::Instance().RegMsgCB(user, fn);
    return 0;
}

SVRLINK_API int SVRLINK_MCReleaseMsg(_tagMngCmdMsg* msg)
{
    return CIMngCmdMgr::Instance().ReleaseMsg(msg);
}

SVRLINK_API int SVRLINK_MCReleaseHandle(SVRLINK_MCHANDLE handle)
{
    return CIMngCmdMgr::Instance().ReleaseHandle(handle);
}

// ---- texts and SMS

SVRLINK_API int SVRLINK_MCSendSMS(const char* devIdno, int value, const char* phone, const char* text)
{
    return SendSMS(false, devIdno, value, phone, text);
}

SVRLINK_API int SVRLINK_MCSendSMSEx(const char* devIdno, int value, const char* phone, const char* text)
{
    return SendSMS(true, devIdno, value, phone, text);
}

SVRLINK_API int SVRLINK_MCSendText(const char* devIdno, const char* text, void* user, SVRLINK_MCMsgCB fn)
{
    return SendText(CIMngCmdText::Form::Plain, devIdno, text, 0, 0, user, fn);
}

SVRLINK_API int SVRLINK_MCSendTextEx(const char* devIdno, const char* text, void* user, SVRLINK_MCMsgCB fn)
{
    return SendText(CIMngCmdText::Form::Extended, devIdno, text, 0, 0, user, fn);
}

SVRLINK_API int SVRLINK_MCSendTextMoreEx(const char* devIdno, const char* text, void* user, SVRLINK_MCMsgCB fn)
{
    return SendText(CIMngCmdText::Form::More, devIdno, text, 0, 0, user, fn);
}

SVRLINK_API int SVRLINK_MCSendTextMoreEx2(const char* devIdno, const char* text, int valueA, int valueB, void* user,
                                          SVRLINK_MCMsgCB fn)
{
    return SendText(CIMngCmdText::Form::More, devIdno, text, valueA, valueB, user, fn);
}

SVRLINK_API int SVRLINK_MCSendUserText(int value, const char* text, int valueA, int valueB, void* user,
                                       SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    if (!MngCmdTextFits(text, CIMngCmdUserText::kTextChars))
        return kRefused;
    return Guarded([&] {
        return Submit(std::make_unique<CIMngCmdUserText>(value, MngCmdText(text), static_cast<uint16_t>(valueA),
                                                         static_cast<uint16_t>(valueB)),
                      user, fn, handle);
    });
}

// ---- device controls

SVRLINK_API int SVRLINK_MCSendCtrl(const char* devIdno, int value, const char* text, const char* password)
{
    if (!MngCmdTextFits(text, CIMngCmdCtrl::kTextChars))
        return kRefused;
    return DeviceCommand<CIMngCmdCtrl>(devIdno, nullptr, nullptr, nullptr, static_cast<int32_t>(value),
                                       MngCmdText(text), password);
}

SVRLINK_API int SVRLINK_MCSendPtz(const char* devIdno, int a, int b, int c, int d, void* user, SVRLINK_MCMsgCB fn)
{
    const int32_t values[4] = {a, b, c, d};
    if (!DevIdnoFits(devIdno))
        return kRefused;
    return Guarded([&] { return Submit(std::make_unique<CIMngCmdPtz>(MngCmdText(devIdno), values), user, fn, nullptr); });
}

SVRLINK_API int SVRLINK_MCSetGpsInterval(const char* devIdno, int a, int b, int c, int d)
{
    const int32_t values[4] = {a, b, c, d};
    if (!DevIdnoFits(devIdno))
        return kRefused;
    return Guarded([&] {
        return Submit(std::make_unique<CIMngCmdGpsInterval>(MngCmdText(devIdno), values), nullptr, nullptr, nullptr);
    });
}

SVRLINK_API int SVRLINK_MCCheckCtrlUsr(const char* devIdno, const char* password)
{
    return DeviceCommand<CIMngCmdCheckCtrlUsr>(devIdno, nullptr, nullptr, nullptr, password);
}

SVRLINK_API int SVRLINK_MCSetMotionParam(const char* devIdno, int channel, const void* motion, void* user,
                                         SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    if (motion == nullptr)
        return kRefused;
    return DeviceCommand<CIMngCmdSetMotionParam>(devIdno, user, fn, handle, static_cast<int32_t>(channel), motion);
}

SVRLINK_API int SVRLINK_MCSetVideoColor(const char* devIdno, int channel, int color1, int color2, int color3,
                                        int color4, int color5, void* user, SVRLINK_MCMsgCB fn,
                                        SVRLINK_MCHANDLE* handle)
{
    const int32_t colors[kMngCmdVideoColorValues] = {color1, color2, color3, color4, color5};
    if (!DevIdnoFits(devIdno))
        return kRefused;
    return Guarded([&] {
        return Submit(std::make_unique<CIMngCmdSetVideoColor>(MngCmdText(devIdno), channel, colors), user, fn,
                      handle);
    });
}

SVRLINK_API int SVRLINK_MCSetDevFixGPS(const void* position, void* user, SVRLINK_MCMsgCB fn,
                                       SVRLINK_MCHANDLE* handle)
{
    return RecordCommand<CIMngCmdSetDevFixGPS>(position, user, fn, handle);
}

SVRLINK_API int SVRLINK_MCSendDispatchCommand(const char* devIdno, const void* dispatch, void* user,
                                              SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    if (dispatch == nullptr)
        return kRefused;
    return DeviceCommand<CIMngCmdSendDispatchCommand>(devIdno, user, fn, handle, dispatch);
}

// ---- readings

SVRLINK_API int SVRLINK_MCReadDevStatus(const char* devIdno, void* user, SVRLINK_MCMsgCB fn)
{
    return DeviceCommand<CIMngCmdReadStatus>(devIdno, user, fn, nullptr);
}

SVRLINK_API int SVRLINK_MCReadMotionParam(const char* devIdno, int channel, void* user, SVRLINK_MCMsgCB fn,
                                          SVRLINK_MCHANDLE* handle)
{
    return DeviceCommand<CIMngCmdReadMotionParam>(devIdno, user, fn, handle, static_cast<int32_t>(channel));
}

SVRLINK_API int SVRLINK_MCFreePresetGet(const char* devIdno, int channel, void* user, SVRLINK_MCMsgCB fn,
                                        SVRLINK_MCHANDLE* handle)
{
    return DeviceCommand<CIMngCmdFreePresetGet>(devIdno, user, fn, handle, static_cast<int32_t>(channel));
}

SVRLINK_API int SVRLINK_MCGetVideoColor(const char* devIdno, int channel, void* user, SVRLINK_MCMsgCB fn,
                                        SVRLINK_MCHANDLE* handle)
{
    return DeviceCommand<CIMngCmdGetVideoColor>(devIdno, user, fn, handle, static_cast<int32_t>(channel));
}

SVRLINK_API int SVRLINK_MCGetLastestSnapshot(const char* devIdno, int channel, void* user, SVRLINK_MCMsgCB fn,
                                             SVRLINK_MCHANDLE* handle)
{
    return DeviceCommand<CIMngCmdGetLastestSnapshot>(devIdno, user, fn, handle, static_cast<int32_t>(channel));
}

// ---- network flow

SVRLINK_API int SVRLINK_MCReadNetFlowStatistics(const char* devIdno, void* user, SVRLINK_MCMsgCB fn,
                                                SVRLINK_MCHANDLE* handle)
{
    return DeviceCommand<CIMngCmdReadNetFlowStatistics>(devIdno, user, fn, handle);
}

SVRLINK_API int SVRLINK_MCSetNetFlowParam(const char* devIdno, const void* flow, void* user, SVRLINK_MCMsgCB fn,
                                          SVRLINK_MCHANDLE* handle)
{
    if (flow == nullptr)
        return kRefused;
    return DeviceCommand<CIMngCmdSetNetFlowParam>(devIdno, user, fn, handle, flow);
}

SVRLINK_API int SVRLINK_MCClearNetFlowStatistics(const char* devIdno, void* user, SVRLINK_MCMsgCB fn,
                                                 SVRLINK_MCHANDLE* handle)
{
    return DeviceCommand<CIMngCmdClearNetFlowStatistics>(devIdno, user, fn, handle);
}

SVRLINK_API int SVRLINK_MCAdjustNetFlowStatistics(const char* devIdno, int value, void* user, SVRLINK_MCMsgCB fn,
                                                  SVRLINK_MCHANDLE* handle)
{
    return DeviceCommand<CIMngCmdAdjustNetFlowStatistics>(devIdno, user, fn, handle, static_cast<int32_t>(value));
}

// ---- user and map

SVRLINK_API int SVRLINK_MCChangeUsrPwd(const char* currentPassword, const char* newPassword, void* user,
                                       SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    return Guarded([&] {
        return Submit(std::make_unique<CIMngCmdChangeUsrPwd>(currentPassword, newPassword), user, fn, handle);
    });
}

SVRLINK_API int SVRLINK_MCSetUsrAlarmShield(const int32_t* types, int count, void* user, SVRLINK_MCMsgCB fn,
                                            SVRLINK_MCHANDLE* handle)
{
    if (count < 0 || static_cast<size_t>(count) > CIMngCmdSetUsrAlarmShield::kMaxTypes ||
        (count > 0 && types == nullptr))
        return kRefused;
    return Guarded([&] {
        return Submit(std::make_unique<CIMngCmdSetUsrAlarmShield>(types, static_cast<size_t>(count)), user, fn,
                      handle);
    });
}

SVRLINK_API int SVRLINK_MCAddMapMarker(const void* marker, void* user, SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    return RecordCommand<CIMngCmdAddMapMarker>(marker, user, fn, handle);
}

SVRLINK_API int SVRLINK_MCAddMapMarkerInfo(const void* info, void* user, SVRLINK_MCMsgCB fn,
                                           SVRLINK_MCHANDLE* handle)
{
    return RecordCommand<CIMngCmdAddMapMarkerInfo>(info, user, fn, handle);
}

SVRLINK_API int SVRLINK_MCDelMapMarker(uint32_t markerId, void* user, SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    return Guarded([&] { return Submit(std::make_unique<CIMngCmdDelMapMarker>(markerId), user, fn, handle); });
}

SVRLINK_API int SVRLINK_MCSetUsrMapConfig(const void* config, void* user, SVRLINK_MCMsgCB fn,
                                          SVRLINK_MCHANDLE* handle)
{
    return RecordCommand<CIMngCmdSetUsrMapConfig>(config, user, fn, handle);
}

// ---- transparent

SVRLINK_API int SVRLINK_MCTransparentPortData(const char* devIdno, int value, const void* data, int length,
                                              void* user, SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    // Data longer than the field is refused, not cut.
    if (length < 0 || static_cast<size_t>(length) > CIMngCmdTransparentData::kMaxData ||
        (length > 0 && data == nullptr))
        return kRefused;
    return DeviceCommand<CIMngCmdTransparentData>(devIdno, user, fn, handle, static_cast<int32_t>(value), data,
                                                  static_cast<size_t>(length));
}

SVRLINK_API int SVRLINK_MCTransparentConfig(const char* devIdno, int value, const void* block, void* user,
                                            SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    if (block == nullptr)
        return kRefused;
    return DeviceCommand<CIMngCmdTransparentConfig>(devIdno, user, fn, handle, static_cast<int32_t>(value), block);
}

SVRLINK_API int SVRLINK_MCTransparentConfigEx(const char* devIdno, int value, const void* block, void* user,
                                              SVRLINK_MCMsgCB fn, SVRLINK_MCHANDLE* handle)
{
    if (block == nullptr)
        return kRefused;
    return DeviceCommand<CIMngCmdTransparentConfigEx>(devIdno, user, fn, handle, static_cast<int32_t>(value),
                                                      block);
}

// ---- platform records

SVRLINK_API int SVRLINK_MCSetDevHandleAlarm(const void* record, void* user, SVRLINK_MCMsgCB fn,
                                            SVRLINK_MCHANDLE* handle)
{
    return RecordCommand<CIMngCmdDevHandleAlarm>(record, user, fn, handle);
}

SVRLINK_API int SVRLINK_MCAck809Platform(const void* record, void* user, SVRLINK_MCMsgCB fn,
                                         SVRLINK_MCHANDLE* handle)
{
    return RecordCommand<CIMngCmdAck809Platform>(record, user, fn, handle);
}

SVRLINK_API int SVRLINK_MCJT809Business(const void* record, void* user, SVRLINK_MCMsgCB fn,
                                        SVRLINK_MCHANDLE* handle)
{
    return RecordCommand<CIMngCmdJT809Business>(record, user, fn, handle);
}
