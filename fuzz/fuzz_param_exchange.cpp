// The parameter host's answer copies and fetch offsets on arbitrary input:
// byte 0 picks the block size, the next bytes are the device's answer; what
// follows, as (offset, length) pieces, goes through the fetch target. Every
// length word stays within the bytes behind it, a 1024-byte caller never
// sees more, and the fetched file always equals a plain model of the pieces
// within a small size limit.
#include "tarvenor/devices/params/param_exchange_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace param_exchange;
    if (size < 1)
        return 0;
    const bool extended = (data[0] & 1) != 0;
    const size_t blockBytes = extended ? sizeof(ConfigExchangeBufferEx) : sizeof(ConfigExchangeBuffer);
    const size_t answerBytes = std::min(size - 1, blockBytes);
    ConfigExchangeBufferEx reply{};
    const bool copied = CopyAnswer(data + 1, answerBytes, extended, reply);
    const int64_t capacity = extended ? kBlockDataEx : kBlockData;
    if (copied != (answerBytes >= 4) || reply.length < 0 || reply.length > capacity ||
        (answerBytes >= 4 && reply.length > static_cast<int64_t>(answerBytes - 4)))
        std::abort();
    ConfigExchangeBuffer response{};
    CopyToCaller(reply, response);
    if (response.length < 0 || response.length > 1024 || std::memcmp(response.data, reply.data, 1024) != 0)
        std::abort();

    // The pieces: 2 bytes offset, 1 byte length, then that many data bytes.
    constexpr uint64_t kLimit = 300;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    if (!file)
        return 0;
    CFetchFileWriter writer(file.get(), kLimit);
    std::vector<uint8_t> model;
    bool failed = false;
    size_t at = 1 + answerBytes;
    while (at + 3 <= size) {
        const uint64_t offset = data[at] | (uint64_t{data[at + 1]} << 8);
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        const uint8_t* piece = data + at + 3;
        at += 3 + length;
        const bool fits = !failed && offset + length <= kLimit;
        if (writer.Write(piece, length, offset) != fits)
            std::abort();
        if (!fits) {
            failed = true;
            continue;
        }
        if (model.size() < offset + length)
            model.resize(offset + length, 0);
        if (length != 0)
            std::memcpy(model.data() + offset, piece, length);
    }
    if (writer.Failed() != failed || writer.Size() != model.size())
        std::abort();
    std::fflush(file.get());
    std::rewind(file.get());
    std::vector<uint8_t> written(model.size() + 1);
    const size_t got = std::fread(written.data(), 1, written.size(), file.get());
    if (got != model.size() || !std::equal(model.begin(), model.end(), written.begin()))
        std::abort();
    return 0;
}
