// Local names of downloaded files: the input fills the file record (name,
// times, channel, class, data offset) and the vehicle and alarm texts; every
// name the queue builds from them stays one plain file name.
#include "base/media_records.h"
#include "tarvenor/video/records/queue/download_names.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void CheckPlainName(const std::wstring& name)
{
    if (name.find(L'/') != std::wstring::npos || name == L"." || name == L"..")
        std::abort();
    for (wchar_t c : name)
        if (c < 0x20 || c == 0x7F)
            std::abort();
}

std::wstring WideOf(const uint8_t* data, size_t size)
{
    std::wstring text;
    for (size_t i = 0; i < size; ++i)
        text.push_back(static_cast<wchar_t>(data[i]));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    _tagGPSFile file{};
    const size_t head = std::min(size, sizeof(file));
    std::memcpy(&file, data, head);
    const uint8_t* rest = data + head;
    const size_t restSize = size - head;
    const size_t split = restSize / 2;
    const std::wstring vehicle = WideOf(rest, split);
    const std::wstring alarm = WideOf(rest + split, restSize - split);

    CheckPlainName(rec_queue::OwnName(file));
    CheckPlainName(rec_queue::PictureName(file));
    CheckPlainName(rec_queue::SegmentName(file, vehicle, alarm, file.iBegin, file.iEnd));
    (void)rec_queue::SegmentOffsets(file, file.iBegin, file.iEnd);
    (void)rec_queue::WholeFilePercentText(file.iBaseOffset, file.iFileLen);
    rec_queue::DownloadEntry entry;
    entry.file = file;
    (void)rec_queue::RowTimeText(entry);
    return 0;
}
