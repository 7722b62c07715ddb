#pragma once
// The fleet's document-expiry reminders (configuration download 6/90): for
// every vehicle an insurance, a transport permit and a licence, and a
// driver per vehicle, whose expiry dates lie around the server's today:
// by index in turn expired days ago, expiring today (expired), to be
// reminded in a few days, and far off (normal). Each request reads a page
// from the position it names; the reply's position names the next page, and
// after the last page the position is zero again.
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class DownloadServer;
class Fleet;

// Days from today to the expiry of document `index` (0, 1, 2, 3, 0, ...)
// and the remind days every document carries.
constexpr int kReminderExpiryOffsets[4] = {-5, 0, 3, 90};
constexpr int32_t kReminderRemindDays = 30;
// Records per reply page.
constexpr size_t kReminderPageRows = 50;

// Every record of a kind (1 to 4) for a fleet, on `today`; none for another kind.
std::vector<std::vector<uint8_t>> BuildReminderRecords(const Fleet& fleet, uint32_t kind, const SYSTEMTIME& today);
// The date `days` from `date` (days may be negative).
SYSTEMTIME AddDays(const SYSTEMTIME& date, int days);

// The reply payload to a 6/90 request body (kind and position): the count,
// the page's records and the next page's position.
std::vector<uint8_t> BuildReminderReply(const Fleet& fleet, const std::vector<uint8_t>& request,
                                        const SYSTEMTIME& today);

// Answers 6/90 from the fleet with the local date as today.
void InstallFleetReminders(DownloadServer& downloads, const Fleet& fleet);

} // namespace sim
