/*
 * Opens the JT808 panel host for the rest of the program, each time as a modal CDlgDB that is
 * filled through its setters before it runs. StartUp gives the panel its language path and then
 * installs the check-post window and the alarm handling form in their seams, so other code reaches
 * the host without calling it directly; RemoveOpeners takes them out again. Roll call has no
 * window: RollCall sends the request, and the panel's callback leaves the outcome in file-level
 * variables that two getters read.
 */
#include "tarvenor/devices/params/jt808_openers.h"

#include "base/log_writer.h"
#include "components/libjt808panel/jt808panel.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/checkpost/check_post_answer.h"
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"
#include "tarvenor/devices/params/dlg_db.h"

#include <atomic>

namespace jt808_host {

namespace {

// The check-post answer: the panel's check-post page over the query.
class CheckPostPanelAnswer : public ICheckPostAnswerWindow {
public:
    void RunAnswer(wxWindow* parent, const _tagCheckPostRecord& record, int index, int, const std::string&,
                   const std::string&) override
    {
        CDlgDB dlg(CDlgDBRules::kCheckPost, parent);
        dlg.SetCheckPostRecord(CDlgDBRules::CheckPostFromAlarm(record.Alarm));
        dlg.SetCheckPostIndex(index);
        dlg.SetAlarmRecords(&record.Alarm, 1);
        dlg.DoModal();
    }
};

// The seam holds this object's address, so it needs static storage.
CheckPostPanelAnswer g_checkPostAnswer;
int g_rollCallReplies = 0;
std::string g_lastRollCallDevice;

void RollCallReply(void*, const char* deviceId, int result)
{
    ++g_rollCallReplies;
    // A null id becomes an empty text, because a std::string must not be built from a null
    // pointer.
    g_lastRollCallDevice = deviceId ? deviceId : "";
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "Roll call of %s answered %d", g_lastRollCallDevice.c_str(),
                      result);
}

} // namespace

std::string LangPath()
{
    return platform::WideToUtf8(CStaticObject<CLangMgr>::GetInstance()->GetTermSetupLangPath(L"808"));
}

void StartUp()
{
    Dll_SetLangPath(LangPath().c_str());
    InstallOpeners();
}

void InstallOpeners()
{
    SetCheckPostAnswerWindow(&g_checkPostAnswer);
    // The form passes a single record, handled as an array of one; the reported state is dropped
    // here.
    CDlgAlarmDeal::SetHandleForm([](wxWindow* parent, const _tagGPSVehicleAlarm& record) {
        RunAlarmHandling(parent, &record, 1);
    });
}

void RemoveOpeners()
{
    // If another window has been installed meanwhile, it stays in place.
    if (GetCheckPostAnswerWindow() == &g_checkPostAnswer)
        SetCheckPostAnswerWindow(nullptr);
    CDlgAlarmDeal::SetHandleForm(nullptr);
}

int RunVehiclePanel(wxWindow* parent, int kind, int vehicleId)
{
    CDlgDB dlg(kind, parent);
    dlg.SetVehicleId(vehicleId);
    dlg.DoModal();
    // The dialog object outlives its modal loop, so the state can still be read here.
    return dlg.GetReportedState();
}

int RunAlarmHandling(wxWindow* parent, const _tagGPSVehicleAlarm* records, int count)
{
    CDlgDB dlg(CDlgDBRules::kAlarmHandling, parent);
    dlg.SetAlarmRecords(records, count);
    dlg.DoModal();
    return dlg.GetReportedState();
}

namespace {

int RunWithAlarmRecord(wxWindow* parent, int kind, const _tagGPSVehicleAlarm& record, int vehicleId)
{
    CDlgDB dlg(kind, parent);
    dlg.SetAlarmRecords(&record, 1);
    dlg.SetVehicleId(vehicleId);
    dlg.DoModal();
    return dlg.GetReportedState();
}

} // namespace

int RunAlarmReport(wxWindow* parent, const _tagGPSVehicleAlarm& record, int vehicleId)
{
    return RunWithAlarmRecord(parent, CDlgDBRules::kAlarmReport, record, vehicleId);
}

int RunPlatformMessage(wxWindow* parent, const _tagGPSVehicleAlarm& record, int vehicleId)
{
    return RunWithAlarmRecord(parent, CDlgDBRules::kPlatformMessage, record, vehicleId);
}

bool RollCall(long device)
{
    const _GPSVehicleState* running = device ? COMMONDEV_GetVehiRunning(device) : nullptr;
    if (!running)
        return false;
    // The callback is registered before the request goes out, so that an early reply finds it. A
    // true result means only that the call returned 0; the device's own result arrives in
    // RollCallReply.
    CP808_Msg(JT808_MSG_CALLNAME_REPLY, 0, reinterpret_cast<intptr_t>(&RollCallReply));
    return DLL808_CallName(running, static_cast<int>(sizeof *running)) == 0;
}

int RollCallReplies()
{
    return g_rollCallReplies;
}

std::string LastRollCallDevice()
{
    return g_lastRollCallDevice;
}

} // namespace jt808_host
