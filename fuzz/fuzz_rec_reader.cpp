// The recording reader on arbitrary file contents: every record it indexes
// lies inside the file, and reading each one stays inside it.
#include "components/libplaycore/record/rec_reader.h"

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = memfd_create("fuzz_rec", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) == static_cast<ssize_t>(size)) {
        int error = 0;
        const auto reader = playcore::RecReader::Open("/proc/self/fd/" + std::to_string(fd), &error);
        if (reader) {
            std::vector<uint8_t> bytes;
            for (const playcore::RecRecord& record : reader->Records()) {
                if (record.End() > size)
                    std::abort();
                reader->ReadData(record, bytes);
            }
            (void)reader->KeyAtOrBefore(reader->LastStamp());
            (void)reader->FindVideo(reader->FirstStamp(), true, false);
        }
    }
    close(fd);
    return 0;
}
