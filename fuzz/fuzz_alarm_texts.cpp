// The alarm texts on arbitrary alarm bodies: every family of both formatters
// runs on whatever the record holds, and the host's buffers are never
// written past their sizes or left without a terminating zero.
#include "plugin/alarm/libpluginalarm_standard/alarm_texts.h"
#include "plugin/alarm/libpluginalarm_standard/registry.h"
#include "plugin/alarm/libpluginalarm_standard/registry_table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kDescriptionChars = 40;
constexpr uint8_t kGuard = 0xA5;

void RegisterOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The registrations without the store: names stay empty here.
    for (const AlarmTypeRow& row : AlarmTypeRows())
        CArmTypeRegistry::GetInstance().Add(row.startType, row.endType, u"", AlarmSlotOffset(row.slot));
}

void CheckWrite(const AlarmText& text)
{
    std::vector<uint8_t> name(524 + 16, kGuard);
    std::vector<char16_t> description(kDescriptionChars + 8, u'#');
    WriteAlarmText(text, name.data(), description.data(), kDescriptionChars);
    for (size_t i = 524; i < name.size(); ++i)
        if (name[i] != kGuard)
            std::abort();
    for (size_t i = kDescriptionChars; i < description.size(); ++i)
        if (description[i] != u'#')
            std::abort();
    if (text.descriptionWritten &&
        std::char_traits<char16_t>::find(description.data(), kDescriptionChars, u'\0') == nullptr)
        std::abort();
    if (text.nameWritten) {
        char16_t written[260];
        std::memcpy(written, name.data(), sizeof(written));
        if (std::char_traits<char16_t>::find(written, 260, u'\0') == nullptr)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterOnce();
    // A body is at least its 716 bytes; shorter inputs are padded with zeros.
    std::vector<uint8_t> body(kAlarmBodyBytes, 0);
    std::memcpy(body.data(), data, size < body.size() ? size : body.size());
    const AlarmTextFields fields = DecodeAlarmBody(body.data());
    if (fields.text1.size() > 256 || fields.text2.size() > 259)
        std::abort();
    CheckWrite(FormatAlarmFull(fields, 0, 0));
    CheckWrite(FormatAlarmShort(fields));
    return 0;
}
