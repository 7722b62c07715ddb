// Platform messages as event rows.
#include "tarvenor/fleet/push_data/platform_message.h"

#include "platform/local_clock.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/fleet/panes/event_rows.h"
#include "tarvenor/fleet/push_data/platform_message_text.h"

#include <utility>

// Builds the line from the record first, then moves it into a pooled event row that is handed to
// the pane.
void FormatPlatformMessage(int subType, const _tagGPSVehicleAlarm& record, IEventRows& pane)
{
    pushdata::PlatformMessageLine line = pushdata::FormatPlatformMessageText(subType, record);
    _tagEventInfo* event = EventPool().Alloc();
    event->kind = EVENT_NOTICE; // a plain row
    event->id = 0;
    // The row carries the local clock at the moment of handling, not a time out of the record.
    event->time = platform::GetLocalTime();
    event->text = std::move(line.text);
    event->warn = line.warn;
    pane.InsertEventRow(event, 0);
}
