#pragma once
// The input-alarm status refresh: one custom query for a list of vehicle
// ids (every vehicle of the model on the first start); each returned status
// goes to the model's input-alarm store.
#include "tarvenor/shell/tasks/task_base.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CTaskIOAlarmStatuc : public CTaskBase {
public:
    CTaskIOAlarmStatuc() : CTaskBase(0) {}
    ~CTaskIOAlarmStatuc() override;
    void Start() override;
    void Stop() override;

    // The ids queried (filled on the first start when empty).
    const std::vector<int32_t>& GetVehicleIds() const { return m_vehicleIds; }
    void SetVehicleIds(std::vector<int32_t> ids) { m_vehicleIds = std::move(ids); }
    int GetAnnouncedCount() const { return m_announced.load(); }

    // The records of a data frame: the library hands its body, (id, status,
    // packed time) triples of int32, with the frame's length, which counts
    // the 16-byte head before the body. At most `announced` records are
    // used; each is handed to apply. Returns how many were.
    template <class Apply>
    static int ForEachStatus(const void* buffer, int length, int announced, Apply apply);

    static void OnMessage(int kind, int code, void* user);
    static void OnCount(int count, void* user);
    static void OnData(const void* buffer, int length, void* user);

private:
    std::vector<int32_t> m_vehicleIds;
    std::atomic<int32_t> m_announced{0};
    void* m_handle = nullptr;
};

template <class Apply>
int CTaskIOAlarmStatuc::ForEachStatus(const void* buffer, int length, int announced, Apply apply)
{
    constexpr int kHead = 16;
    constexpr int kRecord = 12;
    if (!buffer || length < kHead + kRecord || announced <= 0)
        return 0;
    int count = (length - kHead) / kRecord;
    if (count > announced)
        count = announced;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (int i = 0; i < count; ++i, bytes += kRecord) {
        uint32_t words[3];
        __builtin_memcpy(words, bytes, sizeof(words));
        apply(words[0], words[1], words[2]);
    }
    return count;
}
