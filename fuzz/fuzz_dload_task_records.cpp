// Download task records on arbitrary bytes: a record is read only from 688
// bytes or more, its row texts stay within their bounds, and a label or
// remark built from arbitrary text is cut at a character boundary inside
// its field.
#include "base/dload_task_records.h"
#include "platform/code_page.h"
#include "tarvenor/devices/tasks/dload_task_rules.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DloadTaskRecord record{};
    const bool decoded = dload_task::DecodeRecord(data, size, record);
    if (decoded != (size >= sizeof record))
        std::abort();
    if (decoded) {
        const dload_task::RowTexts row = dload_task::BuildRow(record, 1, L"", nullptr);
        for (size_t c : {1u, 3u, 8u})
            if (row.cells[c].size() > 520)
                std::abort();
        const auto batch = dload_task::BuildBatch(record, {std::string(reinterpret_cast<const char*>(data), size)});
        if (batch.size() != 2 || strnlen(batch[1].szDevIDNO, sizeof batch[1].szDevIDNO) > 63)
            std::abort();
    }

    dload_task::TaskInput input;
    input.label = platform::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    input.remark = input.label;
    const DloadTaskRecord built = dload_task::BuildRecord(input);
    const size_t length = strnlen(built.szLabel, sizeof built.szLabel);
    if (length >= sizeof built.szLabel || !platform::IsValidUtf8(std::string(built.szLabel, length)))
        std::abort();
    if (std::memcmp(built.szLabel, built.szRemark, sizeof built.szLabel) != 0 || built.nTaskId != -1)
        std::abort();
    return 0;
}
