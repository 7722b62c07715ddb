/*
 * Collects what the running-state, alarm and status callbacks deliver, so that a test can compare
 * it afterwards. The static functions get their Sink back through the user pointer. The
 * single-record callbacks go through Add, while Status appends to two lists that stay in step, one
 * entry per reply. The mutex is needed because callbacks arrive while the test thread polls the
 * counts.
 */
#pragma once
// Records that subscription callbacks received, for the subscription tests.
#include "base/status_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace subscribe_test {

// What the callbacks received: (callback name, device id, length).
struct Got {
    std::string what;
    std::string device;
    int length = 0;
    bool operator==(const Got&) const = default;
};

struct Sink {
    std::mutex mutex;
    std::vector<Got> got;
    std::vector<std::vector<std::string>> statusLists;
    std::vector<std::vector<int>> statusOnline; // per reply; empty when it had no online bytes

    void Add(const std::string& what, const char* id, int length)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An id that fills 32 bytes without a zero is read as 32 characters and no further.
        got.push_back({what, std::string(id, strnlen(id, 32)), length});
    }
    std::vector<Got> Items()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return got;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return got.size();
    }
    size_t StatusCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return statusLists.size();
    }

    static void Running(const _GPSVehicleState* r, void* user)
    {
        // This callback is given no length, so the record type's size is noted instead.
        static_cast<Sink*>(user)->Add("running", r->szDevIDNO, sizeof(*r));
    }
    static void StateEx(const _tagVehiStateExData* r, void* user)
    {
        static_cast<Sink*>(user)->Add("stateEx", r->szDevIDNO, sizeof(*r));
    }
    static void Alarm(const _tagGPSVehicleAlarm* r, int length, void* user)
    {
        static_cast<Sink*>(user)->Add("alarm", r->szDevIDNO, length);
    }
    static void Status(const _GPSVehicleState* first, const int8_t* online, int count, void* user)
    {
        auto* self = static_cast<Sink*>(user);
        std::vector<std::string> ids;
        for (const auto* r = first; r != first + count; ++r)
            ids.emplace_back(r->szDevIDNO, strnlen(r->szDevIDNO, 32));
        std::lock_guard<std::mutex> lock(self->mutex);
        self->statusLists.push_back(std::move(ids));
        // The bytes are signed, so 0xFF is kept as -1.
        self->statusOnline.push_back(online ? std::vector<int>(online, online + count) : std::vector<int>{});
    }
};

} // namespace subscribe_test
