// Reminder records from arbitrary bytes: the first byte picks the kind, the
// rest is cut into records of that kind's size. Each record's texts, days
// left (against a fixed day and its own expiry) and sort keys are built;
// days left stay within the kind's range.
#include "base/remind_records.h"
#include "tarvenor/alarm/expiry/chuan_tip_rules.h"

#include <cstdint>
#include <cstdlib>

namespace {

template <class Record>
void RemindFuzzKind(const uint8_t* data, size_t size)
{
    SYSTEMTIME today{};
    today.wYear = 2026;
    today.wMonth = 12;
    today.wDay = 31;
    for (size_t at = 0; at < size; at += sizeof(Record)) {
        const auto record = DecodeRemindRecord<Record>(data + at, size - at);
        if (!record) {
            if (size - at >= sizeof(Record))
                std::abort();
            break;
        }
        const int days = chuan_tip_rules::DaysLeft(record->stExpiry, record->nRemindDays, today);
        if (days < chuan_tip_rules::kExpired || (days > 0 && days > record->nRemindDays))
            std::abort();
        (void)chuan_tip_rules::StateText(days);
        (void)chuan_tip_rules::DaysLeftText(days, L"expired", L"%1 days");
        (void)chuan_tip_rules::DaysLeftSortKey(days);
        (void)chuan_tip_rules::FieldText(record->szTextA, sizeof record->szTextA, 64);
        (void)chuan_tip_rules::FieldText(record->szTextB, sizeof record->szTextB, 64);
        (void)RemindRecordId(data + at, size - at);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 4) {
    case 0: RemindFuzzKind<_tagRemindInsurance>(data + 1, size - 1); break;
    case 1: RemindFuzzKind<_tagRemindTransport>(data + 1, size - 1); break;
    case 2: RemindFuzzKind<_tagRemindLicense>(data + 1, size - 1); break;
    default: RemindFuzzKind<_tagRemindDriver>(data + 1, size - 1); break;
    }
    return 0;
}
