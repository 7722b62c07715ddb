#include "tools/platform-sim/fence_store.h"

#include "base/download_records.h"
#include "tools/platform-sim/download_server.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

bool ReadU32(const std::vector<uint8_t>& bytes, size_t at, uint32_t& value)
{
    if (at > bytes.size() || bytes.size() - at < sizeof(uint32_t))
        return false;
    value = static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
            static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    return true;
}

void SetId(_tagGPSDevFence& fence, uint32_t id)
{
    for (int i = 0; i < 4; ++i)
        fence.ucReserved1[i] = static_cast<uint8_t>(id >> (8 * i));
}

bool SameDevice(const _tagGPSDevFence& a, const _tagGPSDevFence& b)
{
    return std::strncmp(a.szDevIDNO, b.szDevIDNO, sizeof(a.szDevIDNO)) == 0;
}

} // namespace

uint32_t FenceStore::FenceId(const _tagGPSDevFence& fence)
{
    return static_cast<uint32_t>(fence.ucReserved1[0]) | static_cast<uint32_t>(fence.ucReserved1[1]) << 8 |
           static_cast<uint32_t>(fence.ucReserved1[2]) << 16 | static_cast<uint32_t>(fence.ucReserved1[3]) << 24;
}

bool FenceStore::Set(const std::vector<uint8_t>& request)
{
    _tagGPSDevFence fence;
    uint32_t count = 0;
    if (!DecodeDevFence(request.data(), request.size(), fence) || !ReadU32(request, kGpsDevFenceSize, count))
        return false;
    const size_t idsAt = kGpsDevFenceSize + sizeof(uint32_t);
    if (count == 0 || count > (request.size() - idsAt) / kDownDevIdSize)
        return false;
    std::vector<_tagGPSDevFence> copies;
    for (uint32_t i = 0; i < count; ++i) {
        _tagGPSDevFence copy = fence;
        std::memcpy(copy.szDevIDNO, request.data() + idsAt + kDownDevIdSize * i, sizeof(copy.szDevIDNO));
        if (copy.szDevIDNO[0] == '\0')
            return false;
        copies.push_back(copy);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    for (const _tagGPSDevFence& copy : copies)
        Store(copy);
    return true;
}

void FenceStore::Store(_tagGPSDevFence fence)
{
    auto same = std::find_if(m_fences.begin(), m_fences.end(), [&](const _tagGPSDevFence& held) {
        return SameDevice(held, fence) && held.nAreaID == fence.nAreaID;
    });
    if (same != m_fences.end()) {
        SetId(fence, FenceId(*same));
        *same = fence;
        return;
    }
    SetId(fence, m_nextId++);
    m_fences.push_back(fence);
}

bool FenceStore::Delete(const std::vector<uint8_t>& request)
{
    uint32_t count = 0;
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
    return m_fences;
}

void FenceStore::Add(const std::vector<_tagGPSDevFence>& fences)
{
    std::lock_guard<std::mutex> guard(m_lock);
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

void InstallFenceDownloads(DownloadServer& downloads, FenceStore& store)
{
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
