#pragma once
// What a page kind is: its size and its name in the panel.
#include <string>

namespace jt808 {

bool IsPageKind(int kind);
// 0 for a kind that is no page.
int PageWidth(int kind);
int PageHeight(int kind);
// "Alarm handling", "Check-post answer"... ("Page N" for the others).
std::string PageName(int kind);
// Pages that answer with an alarm state (0x3406).
bool PageReportsAlarmState(int kind);

} // namespace jt808
