/*
 * Cuts text fields out of raw records at fixed offsets and joins them into the summary a panel
 * shows. The alarm readers check the index against AlarmCount and the check-post readers check the
 * record size before FieldText touches the bytes; when a check fails they return an empty string.
 */
#include "components/libjt808panel/panel/page_data.h"

#include "components/libjt808panel/jt808panel.h"
#include "components/libjt808panel/panel/page_kinds.h"

#include <cstring>

namespace jt808 {

std::string FieldText(const uint8_t* field, size_t size)
{
    const void* end = std::memchr(field, 0, size);
    // A field without a zero byte is taken whole, so the read stays inside the field.
    const size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : size;
    return std::string(reinterpret_cast<const char*>(field), length);
}

int PageData::AlarmCount() const
{
    // Whole records only: 1496 bytes make 2, and a shorter rest would not count.
    return static_cast<int>(alarms.size() / JT808_ALARM_RECORD_BYTES);
}

std::string PageData::AlarmId(int index) const
{
    if (index < 0 || index >= AlarmCount())
        return {};
    // For index 1 the id starts at 748 + 32 = 780.
    return FieldText(alarms.data() + static_cast<size_t>(index) * JT808_ALARM_RECORD_BYTES + 32, 36);
}

std::string PageData::CheckPostText() const
{
    return checkPost.size() == JT808_CHECKPOST_RECORD_BYTES ? FieldText(checkPost.data() + 44, 476) : std::string();
}

std::string PageData::CheckPostSender() const
{
    return checkPost.size() == JT808_CHECKPOST_RECORD_BYTES ? FieldText(checkPost.data(), 40) : std::string();
}

std::string PageData::AlarmDevice(int index) const
{
    if (index < 0 || index >= AlarmCount())
        return {};
    return FieldText(alarms.data() + static_cast<size_t>(index) * JT808_ALARM_RECORD_BYTES, 32);
}

std::string PageData::Summary(int kind) const
{
    // A page handed alarms but no vehicle names each alarm's own device.
    std::string text = PageName(kind);
    if (vehicleId != 0)
        text += "\nVehicle " + std::to_string(vehicleId);
    text += "\nAlarms " + std::to_string(AlarmCount());
    for (int i = 0; i < AlarmCount(); ++i) {
        // Two alarms read as "Alarms 2: A1 (device D1), A2 (device D2)"; an empty device is left
        // out.
        text += (i ? ", " : ": ") + AlarmId(i);
        if (const std::string device = AlarmDevice(i); !device.empty())
            text += " (device " + device + ")";
    }
    if (!handlingText.empty())
        text += "\nHandling: " + handlingText;
    if (!checkPost.empty())
        text += "\nCheck-post from " + CheckPostSender() + ": " + CheckPostText();
    return text;
}

} // namespace jt808
