// The download reply parsers on arbitrary payloads: the first byte picks the
// kind, the rest is the reply. Every record handed to a callback is read in
// full, so a parser that lets a count run past the reply is caught.
#include "base/download_records.h"
#include "libsvrlink/download/down_device_list.h"
#include "libsvrlink/download/down_lists.h"
#include "libsvrlink/download/down_user_config.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Record sizes by callback kind (the record callback) or sub-kind (the
// sub-kind callback); 0: a value or a pointer without a fixed size.
struct Sizes {
    std::map<int, size_t> bySlot;
    volatile uint8_t sink = 0;

    void Touch(int slot, const void* record)
    {
        const auto it = bySlot.find(slot);
        if (it == bySlot.end() || it->second == 0)
            return;
        std::vector<uint8_t> copy(it->second);
        std::memcpy(copy.data(), record, copy.size());
        sink = static_cast<uint8_t>(sink + copy[0] + copy.back());
    }
};

void OnRecord(int kind, const void* record, void* user)
{
    static_cast<Sizes*>(user)->Touch(kind, record);
}

void OnSubKind(int /*kind*/, int subKind, const void* record, void* user)
{
    static_cast<Sizes*>(user)->Touch(subKind, record);
}

// Opens the protected parser of a kind.
template <typename Kind>
struct Open : Kind {
    using Kind::Kind;
    int Parse(const uint8_t* data, size_t length) { return this->ParseReply(data, length); }
};

template <typename Kind, typename... Args>
int Run(Sizes& sizes, const uint8_t* data, size_t length, Args... args)
{
    Open<Kind> kind(args...);
    kind.SetRecordCB(&sizes, OnRecord);
    kind.SetSubKindCB(&sizes, OnSubKind);
    return kind.Parse(data, length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t which = input[0];
    // An exact heap copy, so a read past the reply is a read past the block.
    std::unique_ptr<uint8_t[]> reply(new uint8_t[size - 1 > 0 ? size - 1 : 1]);
    std::memcpy(reply.get(), input + 1, size - 1);
    const uint8_t* data = reply.get();
    const size_t length = size - 1;
    Sizes sizes;
    const char ids[64] = "10001";
    switch (which % 14) {
    case 0:
        sizes.bySlot = {{1, 104}, {0, 856}};
        Run<CIDownConfigDevEx>(sizes, data, length);
        break;
    case 1:
        sizes.bySlot = {{1, 104}, {0, 856}, {4, 960}};
        Run<CIDownConfigDevJT808>(sizes, data, length);
        break;
    case 2: {
        sizes.bySlot = {{1, 104}};
        Open<CIDownConfigDevStatus> kind;
        kind.SetDevices(ids, 2);
        kind.SetRecordCB(&sizes, OnRecord);
        kind.Parse(data, length);
        break;
    }
    case 3:
        sizes.bySlot = {{1, 68}};
        Run<CIDownDevIP>(sizes, data, length);
        break;
    case 4:
        sizes.bySlot = {{1, 4}};
        Run<CIDownConfigArmShield>(sizes, data, length);
        break;
    case 5:
        sizes.bySlot = {{4, 672}, {5, 220672}};
        Run<CIDownConfigMapTab>(sizes, data, length);
        break;
    case 6:
        sizes.bySlot = {{1, 68}};
        Run<CIDownSubUserInfo>(sizes, data, length, 1u);
        break;
    case 7:
        sizes.bySlot = {{7, 68}, {8, 104}};
        Run<CIDownUserInfoEx>(sizes, data, length, 1u, 2u);
        break;
    case 8:
        sizes.bySlot = {{1, 1064}};
        Run<CIDownDevOliResistance>(sizes, data, length);
        break;
    case 9:
        sizes.bySlot = {{1, 604}};
        Run<CIDownDevFence>(sizes, data, length);
        break;
    case 10:
        sizes.bySlot = {{1, 1088}};
        Run<CIDownVehiDriveStatus>(sizes, data, length);
        break;
    case 11:
        sizes.bySlot = {{1, 256}};
        Run<CIDownOflFileInfo>(sizes, data, length);
        break;
    case 12:
        sizes.bySlot = {{0, 4}, {1, 1028}, {2, 144}, {3, 552}, {4, 4}, {5, 28}};
        Run<CIDownConfigUserConfig>(sizes, data, length);
        break;
    default: {
        // The reminder kinds; the record callback is the sub-kind callback's
        // sub-kind, which is the reminder kind itself.
        const uint32_t kindNo = 1 + (length > 0 ? data[0] % 4 : 0);
        const size_t recordSizes[] = {300, 168, 360, 192};
        sizes.bySlot = {{static_cast<int>(kindNo), recordSizes[kindNo - 1]}};
        Run<CIDownRemaindInfo>(sizes, data, length, kindNo, nullptr);
        break;
    }
    }
    return 0;
}
