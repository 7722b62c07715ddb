// The local recording library's found-file record turned into a file record,
// and the recording name read back from the path it carries.
#include "base/media_records.h"
#include "base/rec_file_name.h"
#include "tarvenor/video/records/sessions/local_record.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    _tagGPSFile file{};
    if (records::LocalRecordToGpsFile(data, size, file)) {
        // The name must stay terminated inside its field.
        if (std::memchr(file.szFile, 0, sizeof file.szFile) == nullptr)
            __builtin_trap();
        RecNameInfo info;
        ParseRecName(file.szFile, info);
    }
    return 0;
}
