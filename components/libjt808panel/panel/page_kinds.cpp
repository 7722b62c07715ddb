/*
 * Answers questions about a page kind, its size, title and kind of reply, from the number alone,
 * with no stored state.
 */
#include "components/libjt808panel/panel/page_kinds.h"

#include "components/libjt808panel/jt808panel.h"

namespace jt808 {

bool IsPageKind(int kind)
{
    return kind >= JT808_PAGE_FIRST && kind <= JT808_PAGE_LAST;
}

int PageWidth(int kind)
{
    if (!IsPageKind(kind))
        return 0;
    // The comparisons bind before the ?:, so kinds 11 and 32 are 640 wide and the other pages 560.
    return kind == JT808_PAGE_ALARM_HANDLING || kind == JT808_PAGE_CHECKPOST ? 640 : 560;
}

int PageHeight(int kind)
{
    if (!IsPageKind(kind))
        return 0;
    return kind == JT808_PAGE_CHECKPOST ? 460 : 400;
}

std::string PageName(int kind)
{
    switch (kind) {
    case JT808_PAGE_ALARM_HANDLING: return "Alarm handling";
    case JT808_PAGE_CHECKPOST: return "Check-post answer";
    case JT808_PAGE_PLATFORM_MSG: return "Platform message";
    case JT808_PAGE_ALARM_REPORT: return "Alarm handling report";
    // Makes no range check, so 99 gives "Page 99".
    default: return "Page " + std::to_string(kind);
    }
}

bool PageReportsAlarmState(int kind)
{
    return kind == JT808_PAGE_ALARM_HANDLING || kind == JT808_PAGE_CHECKPOST ||
           kind == JT808_PAGE_PLATFORM_MSG || kind == JT808_PAGE_ALARM_REPORT;
}

} // namespace jt808
