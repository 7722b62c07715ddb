#pragma once
// The grid page's request that stores the operator's alarm shield on the
// server: the types sent, the pending request, and what its result does
// (a success replaces the server shield list). The result arrives on the
// server library's thread and is posted to the owner's target id.
#include "controls/window/target_registry.h"

#include <cstdint>
#include <vector>

struct _tagMngCmdMsg;

namespace alarm_link {

class ShieldRequest {
public:
    ShieldRequest(wnd::TargetId owner, uint32_t resultMessage);
    // Releases a pending request: no callback reaches the owner after it.
    ~ShieldRequest();
    ShieldRequest(const ShieldRequest&) = delete;
    ShieldRequest& operator=(const ShieldRequest&) = delete;

    // Gives up a pending request, then sends these types. False when the
    // library refused the request.
    bool Send(std::vector<int32_t> types);
    // The owner's handler of the result message (which the owner's payload
    // releases): 0 when done, else the language id to show.
    int OnResult(const _tagMngCmdMsg* message);
    void Release();
    bool IsPending() const { return m_handle != nullptr; }
    const std::vector<int32_t>& Types() const { return m_types; }

private:
    static void Callback(_tagMngCmdMsg* message, void* user);

    wnd::TargetId m_owner;
    uint32_t m_resultMessage;
    void* m_handle = nullptr;
    std::vector<int32_t> m_types;
};

} // namespace alarm_link
