// The alarm-action file reader on arbitrary bytes, read as both file forms,
// and the conversion of every older record it finds: only whole records
// count, ids stay unique, a converted item names at most one preview channel.
#include "plugin/alarm/libpluginalarm_standard/arm_action_convert.h"
#include "plugin/alarm/libpluginalarm_standard/arm_action_file.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

// Each broken expectation calls abort(), which the fuzzer records as a crash for that input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::map<int32_t, _tagArmActionEx> records;
    // Division drops a trailing partial record: two whole records plus 5 bytes must count as 2.
    if (pluginalarm::DecodeActionRecords(bytes, records) != size / sizeof(_tagArmActionEx))
        std::abort();
    // The map may hold fewer entries than records were read, because repeated ids share one entry,
    // but never more.
    if (records.size() > size / sizeof(_tagArmActionEx))
        std::abort();
    for (const auto& [id, record] : records) {
        if (id != record.nVehicleID)
            std::abort();
    }
    if (pluginalarm::DecodeDefaultRecord(bytes).has_value() != (size >= sizeof(_tagArmActionEx)))
        std::abort();

    std::map<int32_t, _tagArmAction> older;
    if (pluginalarm::DecodeOldActionRecords(bytes, older) != size / sizeof(_tagArmAction))
        std::abort();
    // The default record joins the map under INT32_MIN so that the loop below converts it too;
    // try_emplace keeps a record already stored under that key. Finding no default despite enough
    // bytes for one is a failure.
    if (auto oldDefault = pluginalarm::DecodeOldDefaultRecord(bytes))
        older.try_emplace(INT32_MIN, *oldDefault);
    else if (size >= sizeof(_tagArmAction))
        std::abort();

    const _tagArmActionItemEx zero{};
    for (const auto& [id, old] : older) {
        _tagArmActionEx converted{};
        pluginalarm::ConvertOldRecord(old, converted);
        if (converted.nVehicleID != old.nVehicleID || converted.nEndSecond != old.nEndSecond)
            std::abort();
        for (int i = 0; i < ARM_ACTION_ITEM_COUNT; ++i) {
            const _tagArmActionItemEx& item = converted.items[i];
            // Items from index 46 up must stay all zero after the conversion.
            if (i >= 46 && std::memcmp(&item, &zero, sizeof(zero)) != 0)
                std::abort();
            // A preview mask of 0x04 passes and 0x05 fails; an action of 0x3F passes and 0x40
            // fails.
            if (std::popcount(item.uPreviewChannels) > 1 || (item.cAction & 0xC0) != 0)
                std::abort();
            if (item.uSnapshotChannels != 0 || item.szSoundFile[0] != 0)
                std::abort();
        }
    }
    return 0;
}
