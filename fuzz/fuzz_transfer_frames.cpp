// The frames of the transfers on arbitrary streams: the bytes go through the
// re-assembler as a session receives them, and every frame goes both to a
// parameter-file fetch (records) and to an upload (result blocks). What a
// callback is handed is read in full, so a length taken on trust is caught.
#include "base/av_parse.h"
#include "base/net_records.h"
#include "libsvrlink/transfer/dev_cfg_fetch.h"
#include "libsvrlink/upload/upload_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

volatile uint8_t g_transferSink = 0;

class FuzzFetch : public CIGetDevCfg {
public:
    FuzzFetch() : CIGetDevCfg("FUZZ") {}
    using CIGetDevCfg::OnRecord;
};

class FuzzUpload : public CULDevParamFile {
public:
    FuzzUpload() : CULDevParamFile(static_cast<const char*>(nullptr)) {}
    using CULFile::OnReply;
};

void TouchData(const void* data, int length, uint32_t word, void*)
{
    std::vector<uint8_t> copy(static_cast<size_t>(length));
    if (length > 0)
        std::memcpy(copy.data(), data, copy.size());
    g_transferSink = static_cast<uint8_t>(g_transferSink + word + (copy.empty() ? 0 : copy.back()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFetch fetch;
    fetch.SetDataCB(nullptr, &TouchData);
    FuzzUpload upload;
    CAVParse parse;
    parse.AllocBuffer(10240);
    const size_t piece = 1460;
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        if (parse.InputData(data + at, static_cast<uint32_t>(n)) != 0) {
            parse.Reset();
            continue;
        }
        while (const AVParseFrame* frame = parse.GetFrame()) {
            if (frame->type == kStreamFrameData && frame->length >= kStreamRecordHeadSize)
                fetch.OnRecord(frame->data + kStreamFrameHeadSize, frame->data + kStreamRecordHeadSize,
                               frame->length - kStreamRecordHeadSize);
            upload.OnReply(static_cast<uint8_t>(frame->type), frame->data + kStreamFrameHeadSize,
                           frame->length - kStreamFrameHeadSize);
            parse.ReleaseFrame(frame);
        }
        parse.Compact();
    }
    char name[256];
    int svrId = 0;
    upload.GetDestFileName(svrId, name, sizeof(name));
    g_transferSink = static_cast<uint8_t>(g_transferSink + std::strlen(name) + upload.GetDestFileID());
    return 0;
}
