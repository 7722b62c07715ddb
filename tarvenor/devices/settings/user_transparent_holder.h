#pragma once
// One request on the server link's user-transparent channel: it owns the
// handle (a new request or Close stops and closes the one before, so an
// answer of an abandoned request never arrives) and posts the answer to a
// target id, never to a window pointer.
#include "controls/window/target_registry.h"

#include <cstddef>
#include <cstdint>

class CUserTransparentHolder {
public:
    // How the answer is posted: Outcome posts wParam 0 when the reply came
    // and 1 when the request failed; FirstWord posts the reply's first
    // 32-bit word and ignores the failure notice.
    enum class Reply { Outcome, FirstWord };

    CUserTransparentHolder() = default;
    ~CUserTransparentHolder() { Close(); }
    CUserTransparentHolder(const CUserTransparentHolder&) = delete;
    CUserTransparentHolder& operator=(const CUserTransparentHolder&) = delete;

    void Init() { Close(); }
    void SetNotify(wnd::TargetId target, uint32_t msg, Reply reply);
    // The service-state request "@#,1,<state>,<device id>" (100 bytes).
    bool Send(int state, int deviceId);
    // Any request; false when the channel could not be opened.
    bool SendBytes(const void* data, size_t length);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

private:
    static void OnReply(int kind, const void* buffer, int length, void* user);

    void* m_handle = nullptr;
    wnd::TargetId m_target = wnd::kNoTarget;
    uint32_t m_msg = 0;
    Reply m_reply = Reply::Outcome;
};
