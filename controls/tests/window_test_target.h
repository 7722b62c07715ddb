#pragma once
// A message target without a window, for the tests that need no display:
// records what it received; messages are delivered by calling
// wnd::DispatchPendingMessages() on the test's (main) thread.
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "controls/window/unreached_target.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct RecordingTarget final : wnd::IMessageTarget {
    RecordingTarget() : id(wnd::RegisterTarget(this)) {}
    ~RecordingTarget() { Unregister(); }
    void Unregister()
    {
        wnd::UnregisterTarget(id);
    }

    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM, wnd::MessagePayload& payload) override
    {
        log.push_back("m" + std::to_string(msg) + ":" + std::to_string(wParam));
        return handler ? handler(msg, payload) : 0;
    }
    void ReceiveHeldTimer(uint32_t timerId) override { log.push_back("t" + std::to_string(timerId)); }

    wnd::TargetId id;
    std::vector<std::string> log;
    std::function<LRESULT(uint32_t, wnd::MessagePayload&)> handler;
};

// Counts releases of handle payloads (from any thread).
struct ReleaseCounter {
    wnd::MessagePayload Make()
    {
        return wnd::MessagePayload::Handle(this, [this](void*) { ++released; });
    }
    std::atomic<int> released{0};
};

// Collects the reports of posts and sends that found no target while it lives.
struct UnreachedReports {
    struct Report {
        std::string what;
        wnd::TargetId target;
        uint32_t msg;
        bool operator==(const Report&) const = default;
    };
    UnreachedReports()
        : previous(wnd::SetUnreachedTargetHandler([this](const char* what, wnd::TargetId target, uint32_t msg) {
              seen.push_back({what, target, msg});
          }))
    {
    }
    ~UnreachedReports() { wnd::SetUnreachedTargetHandler(std::move(previous)); }
    UnreachedReports(const UnreachedReports&) = delete;
    UnreachedReports& operator=(const UnreachedReports&) = delete;

    std::vector<Report> seen;
    wnd::UnreachedTargetHandler previous;
};
