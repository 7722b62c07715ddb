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

    static void OnMessage(int kind, int code, void* user);
    static void OnCount(int count, void* user);
    static void OnData(const void* buffer, int length, void* user);

private:
    std::vector<int32_t> m_vehicleIds;
    std::atomic<int32_t> m_announced{0};
    void* m_handle = nullptr;
};
