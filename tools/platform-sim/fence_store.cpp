/*
 * Keeps the fences in one vector behind one mutex and answers the download server's list, set and
 * delete requests from it. A request is decoded and checked completely before the lock is taken,
 * so a refused one changes nothing. Set and Add both stamp an id from a shared counter into the
 * record itself, and Delete finds fences again by reading that id back. The demo set is built
 * outside the store and handed over in a single Add.
 */
#include "tools/platform-sim/fence_store.h"

#include "base/download_records.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

// Leaves value untouched on failure. Testing at against the size first keeps the subtraction from
// wrapping below zero.
bool ReadU32(const std::vector<uint8_t>& bytes, size_t at, uint32_t& value)
{
    if (at > bytes.size() || bytes.size() - at < sizeof(uint32_t))
        return false;
    // Assembled byte by byte, so the host's byte order does not matter: 2A 01 00 00 reads as 42 +
    // 256 = 298.
    value = static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
            static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    return true;
}

void SetId(_tagGPSDevFence& fence, uint32_t id)
{
    // Lowest byte first, the order ListReply's clients send back and ReadU32 expects.
    for (int i = 0; i < 4; ++i)
        fence.ucReserved1[i] = static_cast<uint8_t>(id >> (8 * i));
}

bool SameDevice(const _tagGPSDevFence& a, const _tagGPSDevFence& b)
{
    // Bounded by the field size, so an id that fills the field without a terminator still
    // compares, and bytes after a terminator are ignored.
    return std::strncmp(a.szDevIDNO, b.szDevIDNO, sizeof(a.szDevIDNO)) == 0;
}

} // namespace

uint32_t FenceStore::FenceId(const _tagGPSDevFence& fence)
{
    return DevFenceId(fence);
}

bool FenceStore::Set(const std::vector<uint8_t>& request)
{
    _tagGPSDevFence fence;
    uint32_t count = 0;
    if (!DecodeDevFence(request.data(), request.size(), fence) || !ReadU32(request, kGpsDevFenceSize, count))
        return false;
    const size_t idsAt = kGpsDevFenceSize + sizeof(uint32_t);
    // The count was read just before idsAt, so the subtraction cannot wrap, and dividing avoids an
    // overflowing count * size. With 32-byte ids and 70 bytes left, 70 / 32 allows 2 devices; a
    // count of 3 is refused.
    if (count == 0 || count > (request.size() - idsAt) / kDownDevIdSize)
        return false;
    // Collected first, so that an empty id late in the list still leaves the store as it was.
    std::vector<_tagGPSDevFence> copies;
    for (uint32_t i = 0; i < count; ++i) {
        _tagGPSDevFence copy = fence;
        std::memcpy(copy.szDevIDNO, request.data() + idsAt + kDownDevIdSize * i, sizeof(copy.szDevIDNO));
        if (copy.szDevIDNO[0] == '\0')
            return false;
        copies.push_back(copy);
    }
    // One lock for the whole batch: a concurrent list shows all of its fences or none.
    std::lock_guard<std::mutex> guard(m_lock);
    for (const _tagGPSDevFence& copy : copies)
        Store(copy);
    return true;
}

void FenceStore::Store(_tagGPSDevFence fence)
{
    auto same = std::find_if(m_fences.begin(), m_fences.end(), [&](const _tagGPSDevFence& held) {
        // Device and area together form the key. A device named twice in one request therefore
        // ends up with one fence.
        return SameDevice(held, fence) && held.nAreaID == fence.nAreaID;
    });
    if (same != m_fences.end()) {
        // The old id must be read before the assignment overwrites it. Assigning in place also
        // keeps the fence's position in the list.
        SetId(fence, FenceId(*same));
        *same = fence;
        return;
    }
    // The counter only moves forward, also across Delete and Clear, so a client's old id does not
    // come to name a newer fence.
    SetId(fence, m_nextId++);
    m_fences.push_back(fence);
}

bool FenceStore::Delete(const std::vector<uint8_t>& request)
{
    uint32_t count = 0;
    // A count of zero is accepted here, unlike in Set, and removes nothing.
    if (!ReadU32(request, 0, count) || count > (request.size() - sizeof(uint32_t)) / sizeof(uint32_t))
        return false;
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i)
        ReadU32(request, sizeof(uint32_t) * (i + 1), ids[i]);
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_fences, [&](const _tagGPSDevFence& held) {
        return std::find(ids.begin(), ids.end(), FenceId(held)) != ids.end();
    });
    return true;
}

std::vector<uint8_t> FenceStore::ListReply() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return EncodeDevFenceList(m_fences);
}

std::vector<_tagGPSDevFence> FenceStore::Fences() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The copy is made while the lock is held, so the caller gets a snapshot it can read freely.
    return m_fences;
}

void FenceStore::Add(const std::vector<_tagGPSDevFence>& fences)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Iterates by value because the id is written into the copy. There is no search for the same
    // device and area, so adding a set twice stores it twice.
    for (_tagGPSDevFence fence : fences) {
        SetId(fence, m_nextId++);
        m_fences.push_back(fence);
    }
}

void FenceStore::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_fences.clear();
}

void AddDemoFences(FenceStore& store, const Fleet& fleet)
{
    struct Demo {
        size_t vehicle;
        int32_t area, areaAlarm, speedAlarm, maxSpeed, minSpeed, parkAlarm, parkDelay, begin, end, warnSpeed;
        const char* overSpeed;
        const char* warn;
        const char* lowSpeed;
    };
    const Demo demos[] = {
        {0, 1, kFenceAlarmInside, kFenceAlarmInside, 60, 0, kFenceAlarmNone, 60, 0, 86399, 55,
         "Over the speed limit at the gate", "Approaching the speed limit", ""},
        {1, 2, kFenceAlarmOutside, kFenceAlarmNone, 0, 0, kFenceAlarmInside, 600, 6 * 3600, 22 * 3600, 0, "", "",
         ""},
        {2, 3, kFenceAlarmInside, kFenceAlarmOutside, 80, 20, kFenceAlarmOutside, 1800, 8 * 3600, 18 * 3600, 70,
         "Slow down in the harbour", "Mind the harbour limit", "Keep moving in the yard"},
    };
    std::vector<_tagGPSDevFence> fences;
    for (const Demo& d : demos) {
        // A smaller fleet gets fewer fences: with two vehicles only the first two rows are used.
        if (d.vehicle >= fleet.Vehicles().size())
            continue;
        _tagGPSDevFence f;
        // The copies below stop one byte short of each field, so this zero fill is what terminates
        // a text that was cut.
        std::memset(&f, 0, sizeof f);
        const std::string& device = fleet.Vehicles()[d.vehicle].deviceId;
        std::memcpy(f.szDevIDNO, device.data(), std::min(device.size(), sizeof f.szDevIDNO - 1));
        f.nAreaID = d.area;
        f.nAreaAlarm = d.areaAlarm;
        f.nSpeedAlarm = d.speedAlarm;
        f.nMaxSpeed = d.maxSpeed;
        f.nMinSpeed = d.minSpeed;
        f.nParkAlarm = d.parkAlarm;
        f.nParkDelay = d.parkDelay;
        f.nBeginSecond = d.begin;
        f.nEndSecond = d.end;
        f.nWarnSpeed = d.warnSpeed;
        std::strncpy(f.szOverSpeedTip, d.overSpeed, sizeof f.szOverSpeedTip - 1);
        std::strncpy(f.szWarnSpeedTip, d.warn, sizeof f.szWarnSpeedTip - 1);
        std::strncpy(f.szLowSpeedTip, d.lowSpeed, sizeof f.szLowSpeedTip - 1);
        fences.push_back(f);
    }
    store.Add(fences);
}

void InstallFenceDownloads(DownloadServer& downloads, FenceStore& store)
{
    // The providers keep this plain pointer, so the store must outlive their use by the download
    // server.
    FenceStore* s = &store;
    downloads.SetProvider(kDownTypeConfig, kDownCmdFence, [s](const _tagNetHead&, const std::vector<uint8_t>&) {
        DownloadReply reply;
        reply.payload = s->ListReply();
        return reply;
    });
    downloads.SetProvider(kDownTypeConfig, kDownCmdSetFence,
                          [s](const _tagNetHead&, const std::vector<uint8_t>& request) {
                              DownloadReply reply;
                              reply.result = s->Set(request) ? 0 : 1;
                              return reply;
                          });
    downloads.SetProvider(kDownTypeConfig, kDownCmdDelFence,
                          [s](const _tagNetHead&, const std::vector<uint8_t>& request) {
                              DownloadReply reply;
                              reply.result = s->Delete(request) ? 0 : 1;
                              return reply;
                          });
}

} // namespace sim
