#pragma once
// What the alarm-centre link decides: the client alarm key of a pushed
// alarm, the forwarded 152-byte record, the reading of a centre event and
// the book of centre markers on the map.
#include "base/centre_records.h"
#include "base/status_records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace centre_rules {

// The alarm type; for type 113 sub-type × 0x10000 + 113.
int ClientAlarmKey(int16_t type, int16_t subType);
int ClientAlarmKey(const _tagGPSVehicleAlarm& alarm);

// The record for an alarm and its centre code (0..0xFFF).
_tagCentreAlarmRecord BuildAlarmRecord(const _tagGPSVehicleAlarm& alarm, int code);
// The same from the first kCentreDeviceBytes bytes of the alarm's device
// number field.
_tagCentreAlarmRecord BuildAlarmRecord(const char* device, int code);

// A centre event as the link reads it.
struct CentreEvent {
    char placeable = '0';   // byte 34
    std::string customer;   // 8 characters as they stand
    bool isNew = false;     // qualifier 'E'
    std::string codeText;   // the 3 code characters as they stand
    std::optional<int> code; // codeText read as hexadecimal
    // The marker key: customer number and the code characters.
    std::string Key() const { return customer + codeText; }
};
// nullopt for a missing or short record.
std::optional<CentreEvent> ReadEvent(const uint8_t* record, size_t size);

// Markers the centre placed: one entry per key, counted by 'E' events.
class MarkerBook {
public:
    // A new event: an existing entry counts up; a new key asks for a marker
    // (create returns its id, 0 without a map) and is stored with count 1.
    void Raise(const std::string& key, const std::function<int()>& create);
    // A restore or handled event: counts down; at 0 the marker is deleted
    // (remove with its id) and the entry goes. Unknown keys change nothing.
    void Restore(const std::string& key, const std::function<void(int)>& remove);
    int Count(const std::string& key) const;
    int MarkerId(const std::string& key) const;
    size_t Size() const { return m_entries.size(); }
    // Every marker id, for clearing at unload.
    void Clear(const std::function<void(int)>& remove);

private:
    struct Entry {
        int count = 0;
        int markerId = 0;
    };
    std::map<std::string, Entry> m_entries;
};

} // namespace centre_rules
