// The event line of a platform message on arbitrary records: the record's
// texts are read within the record whether terminated or not; only
// sub-types 22 to 32 make a line, and only 29 to 31 mark it.
#include "tarvenor/fleet/push_data/platform_message_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly one record on the heap, the input first, zeros after it.
    auto record = std::make_unique<_tagGPSVehicleAlarm>();
    std::memcpy(record.get(), data, size < sizeof *record ? size : sizeof *record);
    for (const int subType : {static_cast<int>(record->sSubType), 22 + static_cast<int>(size % 11)}) {
        const pushdata::PlatformMessageLine line = pushdata::FormatPlatformMessageText(subType, *record);
        const bool message = subType >= pushdata::kPlatformMessageFirst && subType <= pushdata::kPlatformMessageLast;
        if (!message && (!line.text.empty() || line.warn != 0))
            std::abort();
        if (line.warn != ((subType >= 29 && subType <= 31) ? 1 : 0))
            std::abort();
        if (subType == 32 && line.text != pushdata::RecordText(*record, offsetof(_tagGPSVehicleAlarm, szText)))
            std::abort();
    }
    for (const size_t offset : {size_t{164}, size_t{428}, size_t{747}, size_t{748}})
        if (pushdata::RecordText(*record, offset).size() > (offset < 748 ? 748 - offset : 0))
            std::abort();
    return 0;
}
