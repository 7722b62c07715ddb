#pragma once
// A registered message target for tests: keeps, in order, the wParam of each
// post of one message number (a session's or window's owner as they see it).
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"

#include <cstdint>
#include <vector>

namespace window_test {

class WParamProbe : public wnd::IMessageTarget {
public:
    explicit WParamProbe(uint32_t message) : id(wnd::RegisterTarget(this)), m_message(message) {}
    ~WParamProbe() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM, wnd::MessagePayload&) override
    {
        if (msg == m_message)
            results.push_back(static_cast<int>(wParam));
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    wnd::TargetId id;
    std::vector<int> results;

private:
    uint32_t m_message;
};

} // namespace window_test
