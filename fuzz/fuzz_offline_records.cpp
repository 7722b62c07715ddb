// The offline file and task records on arbitrary bytes: a record is taken
// only from enough bytes and comes back byte for byte; the offline-task
// window's state and the file list's row texts come from any such record.
#include "base/offline_records.h"
#include "tarvenor/devices/files/ofl_file_rules.h"
#include "tarvenor/devices/files/ofl_task_rules.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

template <class Record>
void CheckOfflineDecode(const uint8_t* data, size_t size)
{
    const auto record = DecodeOfflineRecord<Record>(data, size);
    if (record.has_value() != (size >= sizeof(Record)))
        std::abort();
    if (record && std::memcmp(&*record, data, sizeof(Record)) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckOfflineDecode<OflFileInfo>(data, size);
    CheckOfflineDecode<OflFileEntry>(data, size);
    CheckOfflineDecode<OflTaskInfo>(data, size);
    CheckOfflineDecode<OflTaskRecord>(data, size);

    ofl_task::COflTaskState state;
    state.SetDevice("10001");
    const bool taken = state.OnRecord(data, size);
    if (taken != (size >= sizeof(OflTaskRecord)) || state.TaskLoaded() != taken)
        std::abort();
    const ofl_task::Texts texts = state.CurrentTexts();
    if (state.Task().stTime.wYear == 0 && !texts.taskTime.empty())
        std::abort();
    const ofl_task::ButtonStates buttons = state.Buttons(true);
    if (buttons.set != (state.File().nFileId != 0) || buttons.copy != taken)
        std::abort();
    state.OnQueryEnd(true);

    if (const auto entry = DecodeOfflineRecord<OflFileEntry>(data, size)) {
        const auto [number, name] = ofl_file::SplitDescription(entry->info);
        const std::string description =
            OfflineFieldText(entry->info.szDescription, sizeof(entry->info.szDescription));
        const std::string joined = name.empty() ? number : number + "," + name;
        if (description.compare(0, joined.size(), joined) != 0)
            std::abort();
        const ofl_file::RowTexts row = ofl_file::RowFor(*entry, 0);
        if (row.number != L"1")
            std::abort();
    }
    return 0;
}
