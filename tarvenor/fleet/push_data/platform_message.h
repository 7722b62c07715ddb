#pragma once
// A platform message of the supervision platform as a line of the event
// pane (main thread): the main window calls this when the alarm plug-in
// asks for platform-message handling.
#include "base/status_records.h"

class IEventRows;

// Takes an event row from the event pool, stamps the local time, gives it
// the message's text and mark (platform_message_text.h) and inserts it into
// the event pane.
void FormatPlatformMessage(int subType, const _tagGPSVehicleAlarm& record, IEventRows& pane);
