#pragma once
// A geocoder backend for tests: answers "addr <lng>" / "city <lat>" (found
// unless the longitude is 0) and records every point it resolved; while
// held, Resolve waits until released.
#include "components/libmapview/geocoder_backend.h"

#include <chrono>
#include <condition_variable>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace mapview_test {

struct BackendControl {
    static constexpr auto kWait = std::chrono::seconds(20); // generous: loaded machines

    std::mutex lock;
    std::condition_variable changed;
    bool hold = false;
    std::vector<std::pair<double, double>> resolved; // lng, lat

    void Hold()
    {
        std::lock_guard<std::mutex> g(lock);
        hold = true;
    }
    void Release()
    {
        std::lock_guard<std::mutex> g(lock);
        hold = false;
        changed.notify_all();
    }
    // True once n points reached Resolve (a held one included).
    bool WaitResolved(size_t n)
    {
        std::unique_lock<std::mutex> lk(lock);
        return changed.wait_for(lk, kWait, [&] { return resolved.size() >= n; });
    }
};

inline std::wstring Degrees(const wchar_t* prefix, double v)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%ls%.6f", prefix, v);
    return text;
}

class HoldingBackend : public mapview::IGeocoderBackend {
public:
    // Shared: a closed geocoder's worker may still be inside Resolve.
    explicit HoldingBackend(std::shared_ptr<BackendControl> control) : m_control(std::move(control)) {}
    mapview::GeoAnswer Resolve(double lng, double lat) override
    {
        {
            std::unique_lock<std::mutex> lk(m_control->lock);
            m_control->resolved.emplace_back(lng, lat);
            m_control->changed.notify_all();
            m_control->changed.wait(lk, [&] { return !m_control->hold; });
        }
        if (lng == 0)
            return {false, L"unknown", L"unknown"};
        return {true, Degrees(L"addr ", lng), Degrees(L"city ", lat)};
    }

private:
    std::shared_ptr<BackendControl> m_control;
};

} // namespace mapview_test
