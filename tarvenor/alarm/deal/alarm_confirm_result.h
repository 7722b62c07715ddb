#pragma once
// What the alarm handling window does with a confirmation's result on the
// main thread: tells the operator how it went and, when the server took it,
// sets the alarm's confirmed mark in the store.
#include "tarvenor/alarm/deal/alarm_confirm_command.h"
#include "tarvenor/alarm/deal/alarm_deal_rules.h"

class CAlarmDataManager;

alarm_deal::ConfirmOutcome ApplyConfirmResult(const CAlarmConfirmCommand::Result& result, CAlarmDataManager& alarms);
