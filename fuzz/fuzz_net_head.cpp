// The command-header, stream-frame-head and server-address decoders on
// arbitrary bytes.
#include "base/net_head.h"
#include "base/server_list.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Runs three independent decoders over the same bytes; a refused read only skips its own block,
// and a broken rule ends in abort, which libFuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    _tagNetHead head;
    if (NetHeadRead(data, size, head)) {
        (void)NetHeadIsValid(head, size);
        (void)NetHeadMatch(head, head.ucType, head.usCommand);
    } else if (size >= sizeof(_tagNetHead)) {
        // The command head may be refused only when the input is shorter than the struct.
        std::abort();
    }

    _tagStreamFrameHead frame;
    if (StreamFrameHeadRead(data, size, frame)) {
        // The raw-byte overload is given no size, so it runs only after the bounded read has
        // succeeded.
        if (StreamFrameLength(frame) != StreamFrameLength(data))
            std::abort();
        // What a writer makes of that length reads back the same.
        _tagStreamFrameHead again;
        StreamFrameInit(again, StreamFrameType(frame), StreamFrameLength(frame));
        if (StreamFrameLength(again) != StreamFrameLength(frame) || StreamFrameType(again) != StreamFrameType(frame))
            std::abort();
    }

    _tagServerAddress address;
    if (ServerAddressRead(data, size, address)) {
        ServerList list;
        // The field may fill its array without a NUL, so strnlen bounds the copy.
        const std::string preferred(address.szAddress1, strnlen(address.szAddress1, sizeof(address.szAddress1)));
        // The low bit of the first input byte picks the case: 0x31 passes the first address as
        // preferred, 0x32 passes an empty string.
        BuildServerList(list, address, (data[0] & 1) ? preferred.c_str() : "");
        if (list.empty() || list.size() > 3)
            std::abort();
    }
    return 0;
}
