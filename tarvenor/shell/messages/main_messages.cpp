// Helpers of the main program's window messages.
#include "tarvenor/shell/messages/main_messages.h"

#include <atomic>
#include <cstring>

namespace mainmsg {

bool IsSessionEndCode(int code)
{
    // The codes are not one range: 10 lies between them and gives false.
    switch (code) {
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
        return true;
    default:
        return false;
    }
}

namespace {

// Relaxed order is enough because the counter guards no other data.
std::atomic<std::size_t> g_liveRecordCopies{0};

} // namespace

void RecordBytesDelete::operator()(unsigned char* bytes) const
{
    if (!bytes)
        return;
    // The block must come from new[] in MakeRecordCopy, which counted it; any other block would
    // make the count wrong.
    delete[] bytes;
    g_liveRecordCopies.fetch_sub(1, std::memory_order_relaxed);
}

RecordCopy MakeRecordCopy(uint32_t kind, std::size_t size)
{
    RecordCopy copy;
    copy.kind = kind;
    if (size == 0)
        return copy;
    copy.bytes.reset(new unsigned char[size]()); // zeroed
    // Counted only after the allocation succeeded, so a throwing new leaves the count right.
    g_liveRecordCopies.fetch_add(1, std::memory_order_relaxed);
    copy.size = size;
    return copy;
}

std::size_t LiveRecordCopies()
{
    return g_liveRecordCopies.load(std::memory_order_relaxed);
}

wnd::MessagePayload MakeRecordPayload(uint32_t kind, const void* data, std::size_t size)
{
    // Without data the payload is empty and the kind is lost as well.
    if (!data || size == 0)
        return wnd::MessagePayload();
    RecordCopy copy = MakeRecordCopy(kind, size);
    std::memcpy(copy.bytes.get(), data, size);
    return wnd::MessagePayload::Copy(std::move(copy));
}

namespace {

bool ParseStreamKeyNumber(const std::wstring& text, int& value)
{
    // Keys are made of non-negative numbers; anything else is no key of ours.
    if (text.empty() || text.size() > 10)
        return false;
    long long number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        number = number * 10 + (c - L'0');
    }
    if (number > 0x7fffffff)
        return false;
    value = static_cast<int>(number);
    return true;
}

} // namespace

bool SplitStreamKey(const std::wstring& key, int& device, int& channel, int& stream)
{
    const size_t first = key.find(L'-');
    if (first == std::wstring::npos)
        return false;
    // For "3-12-0" first is 1 and second is 4, which cuts out "3", "12" and "0". A third dash is
    // refused, and an empty part as in "3--0" fails in the parser.
    const size_t second = key.find(L'-', first + 1);
    if (second == std::wstring::npos || key.find(L'-', second + 1) != std::wstring::npos)
        return false;
    int d = 0, c = 0, s = 0;
    if (!ParseStreamKeyNumber(key.substr(0, first), d) ||
        !ParseStreamKeyNumber(key.substr(first + 1, second - first - 1), c) ||
        !ParseStreamKeyNumber(key.substr(second + 1), s))
        return false;
    // The outputs are written only once all three parts are valid; on failure they keep their
    // values.
    device = d;
    channel = c;
    stream = s;
    return true;
}

} // namespace mainmsg
