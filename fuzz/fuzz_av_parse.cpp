// The re-assembler on arbitrary bytes cut into arbitrary chunks: it must
// never read or write outside its buffer, never return a frame that is not
// whole, and always make progress.
#include "base/av_parse.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // First byte picks the buffer size, second the chunk size.
    const uint32_t capacity = 64u + data[0] * 64u;
    const size_t chunk = 1u + data[1];
    data += 2;
    size -= 2;

    CAVParse parse;
    parse.AllocBuffer(capacity);
    size_t at = 0;
    size_t rounds = 0;
    while (at < size) {
        const size_t n = std::min<size_t>({chunk, size - at, static_cast<size_t>(parse.FreeSpace())});
        if (n == 0 || parse.InputData(data + at, static_cast<uint32_t>(n)) != 0)
            std::abort(); // the free space must always take something after a drain
        at += n;
        while (const AVParseFrame* f = parse.GetFrame()) {
            if (f->length < 8 || f->offset + f->length > parse.Fill() || std::memcmp(f->data, "@@@", 3) != 0)
                std::abort();
            parse.ReleaseFrame(f);
            if (++rounds > size)
                std::abort(); // more frames than bytes: no progress
        }
        parse.Compact();
    }
    return 0;
}
