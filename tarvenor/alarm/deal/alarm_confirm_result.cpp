// A confirmation's result: the message box and the confirmed mark.
#include "tarvenor/alarm/deal/alarm_confirm_result.h"

#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"

// Turns a posted confirmation result into a message for the operator and, on success, a change in
// the alarm store. ReadConfirmResult makes the decision, and the outcome is also returned to the
// caller.
alarm_deal::ConfirmOutcome ApplyConfirmResult(const CAlarmConfirmCommand::Result& result, CAlarmDataManager& alarms)
{
    const alarm_deal::ConfirmOutcome outcome = alarm_deal::ReadConfirmResult(result.code, result.content);
    switch (outcome.kind) {
    case alarm_deal::ConfirmOutcome::kConfirmed:
        ShowMsgTipById(alarm_deal::kTextConfirmSucceeded, std::wstring(), kMsgTipNotice);
        // Reached only for result code 0; the other outcomes leave the store untouched. The id was
        // copied from the record when the command started.
        alarms.UpdateAlarmState(result.alarmId, CAlarmDataManager::kFlagConfirmed);
        break;
    case alarm_deal::ConfirmOutcome::kServerError:
        ShowMsgTip(IDIRErrorString(outcome.errorCode), std::wstring(), kMsgTipNotice);
        break;
    case alarm_deal::ConfirmOutcome::kFailed:
        ShowMsgTipById(alarm_deal::kTextConfirmFailed, std::wstring(), kMsgTipNotice);
        break;
    case alarm_deal::ConfirmOutcome::kNothing:
        break;
    }
    return outcome;
}
