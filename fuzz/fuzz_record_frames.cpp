// The frames of a record search and a record download on arbitrary bytes:
// the stream is cut into "@@@" frames and every type-16 frame goes to the
// device search's and the server search's item handlers and to the
// download's chunk writer. Each delivered record is read in full, so an item
// shorter than it claims or a name without its NUL is caught.
#include "base/av_parse.h"
#include "base/net_head.h"
#include "libmedialink/download/down_chunk.h"
#include "libmedialink/search/date_srch_file.h"
#include "libmedialink/search/dir_srch_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

volatile uint32_t g_recordSink = 0;

void RecordFileSeen(const _tagGPSFile* file, void*)
{
    uint32_t sum = static_cast<uint32_t>(strnlen(file->szFile, sizeof(file->szFile)));
    sum += static_cast<uint32_t>(strnlen(file->szDevIDNO, sizeof(file->szDevIDNO)));
    const auto* bytes = reinterpret_cast<const uint8_t*>(file);
    for (size_t i = 0; i < sizeof(*file); ++i)
        sum += bytes[i];
    g_recordSink = g_recordSink + sum;
}

const std::string& RecordFuzzPath()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/fuzz-record-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        return std::string(pattern);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    CIDateSrchFile device("fuzz-device", 0);
    CIDirSrchFile server("fuzz-device", 2, 2);
    device.SetSearchFileCB(nullptr, &RecordFileSeen);
    server.SetSearchFileCB(nullptr, &RecordFileSeen);
    DownLocalFile file;
    if (truncate(RecordFuzzPath().c_str(), 0) != 0 || !file.Open(RecordFuzzPath()))
        return 0;

    CAVParse parse;
    parse.AllocBuffer(102400);
    size_t at = 0;
    while (at < size) {
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(size - at, parse.FreeSpace()));
        if (piece == 0) {
            parse.Reset();
            continue;
        }
        parse.InputData(input + at, piece);
        at += piece;
        while (const AVParseFrame* frame = parse.GetFrame()) {
            if (frame->type == kStreamFrameData && frame->length >= kStreamRecordHeadSize) {
                const uint8_t* words = frame->data + kStreamFrameHeadSize;
                const uint8_t* data = frame->data + kStreamRecordHeadSize;
                const uint32_t length = frame->length - kStreamRecordHeadSize;
                device.OnRecord(words, data, length);
                server.OnRecord(words, data, static_cast<uint16_t>(std::min<uint32_t>(frame->length, 0xFFFF)));
                uint32_t offset = 0;
                std::memcpy(&offset, words, sizeof(offset));
                file.WriteAt(static_cast<int64_t>(offset) - 1000, data, length);
            }
            parse.ReleaseFrame(frame);
        }
        parse.Compact();
    }
    file.CloseAndDropEmpty();
    return 0;
}
