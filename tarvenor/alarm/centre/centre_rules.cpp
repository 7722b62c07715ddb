/*
 * Converts between client alarms and centre records, and counts the events behind each map marker.
 * The conversions keep no state, while MarkerBook holds its entries between calls. For one key,
 * Raise opens the entry or counts it up, and Restore counts it down until the marker goes. The
 * book reaches the map only through the callbacks it is given.
 */
#include "tarvenor/alarm/centre/centre_rules.h"

#include "tarvenor/alarm/centre/centre_list_form.h"

#include <cstring>

namespace centre_rules {

namespace {
constexpr int16_t kCentrePlatformType = 113;
} // namespace

int ClientAlarmKey(int16_t type, int16_t subType)
{
    // Sub-type 2 gives 2 * 65536 + 113 = 131185, so sub-types of this one type get separate keys.
    if (type == kCentrePlatformType)
        return subType * 0x10000 + kCentrePlatformType;
    return type;
}

int ClientAlarmKey(const _tagGPSVehicleAlarm& alarm)
{
    return ClientAlarmKey(alarm.sAlarmType, alarm.sSubType);
}

_tagCentreAlarmRecord BuildAlarmRecord(const _tagGPSVehicleAlarm& alarm, int code)
{
    return BuildAlarmRecord(alarm.szDevIDNO, code);
}

_tagCentreAlarmRecord BuildAlarmRecord(const char* device, int code)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    _tagCentreAlarmRecord record{};
    record.ucHead = 0x01;
    record.usLength = kCentreAlarmRecordLength;
    // The whole field is copied without looking for a terminator, so device must have that many
    // readable bytes.
    std::memcpy(record.szDevIDNO, device, sizeof record.szDevIDNO);
    record.cQualifier = 'E';
    // Code 0x1A3 is written as '1', 'A', '3'; bits above the low 12 are dropped.
    record.szCode[0] = kDigits[(code >> 8) & 15];
    record.szCode[1] = kDigits[(code >> 4) & 15];
    record.szCode[2] = kDigits[code & 15];
    return record;
}

std::optional<CentreEvent> ReadEvent(const uint8_t* record, size_t size)
{
    if (!record || size < sizeof(_tagCentreEventRecord))
        return std::nullopt;
    _tagCentreEventRecord raw;
    std::memcpy(&raw, record, sizeof raw);
    CentreEvent event;
    event.placeable = raw.cPlaceable;
    event.customer.assign(raw.szCustomer, sizeof raw.szCustomer);
    event.isNew = raw.cQualifier == 'E';
    event.codeText.assign(raw.szCode, sizeof raw.szCode);
    std::wstring wide(event.codeText.begin(), event.codeText.end());
    int code = 0;
    // Text that does not parse leaves code empty, yet codeText still takes part in Key().
    if (centre_list_form::ParseHex(wide, code))
        event.code = code;
    return event;
}

void MarkerBook::Raise(const std::string& key, const std::function<int()>& create)
{
    const auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        ++found->second.count;
        return;
    }
    // An entry is stored even when the id is 0, so a later event with the same key only counts up
    // and does not call create again.
    m_entries[key] = Entry{1, create ? create() : 0};
}

void MarkerBook::Restore(const std::string& key, const std::function<void(int)>& remove)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    if (--found->second.count > 0)
        return;
    // The id is copied out first because erase invalidates found.
    const int id = found->second.markerId;
    m_entries.erase(found);
    if (remove)
        remove(id);
}

int MarkerBook::Count(const std::string& key) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? 0 : found->second.count;
}

int MarkerBook::MarkerId(const std::string& key) const
{
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? 0 : found->second.markerId;
}

void MarkerBook::Clear(const std::function<void(int)>& remove)
{
    for (const auto& entry : m_entries)
        if (remove)
            remove(entry.second.markerId);
    m_entries.clear();
}

} // namespace centre_rules
