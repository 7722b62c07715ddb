#pragma once
// Platform business requests of a server linked to a JT/T 809 supervision
// platform: re-send or exchange a vehicle's positions (types 1-4), log the
// server in to or out of the platform, ask for the link state (6-8). One
// request object per owner (the device pane, the top bar); each reply goes
// to the owner's window as the notify message with the server library's
// result message as a handle payload, which the owner releases
// (SVRLINK_MCReleaseMsg, the payload's release).
//
// Main thread only, except OnReply. The command handles of requests still
// waiting for their reply are kept and released once the reply has come
// and when the object is re-initialised or destroyed: the library then
// calls no callback of them any more, so no reply reaches a request that is
// gone. Replies come back to the object first (its own message target) and
// are handed on from there.
#include "base/command_records.h"
#include "controls/window/target_registry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class IBusinessTimeChooser;
struct _tagMngCmdMsg;

class CJT809Request : private wnd::IMessageTarget {
public:
    enum BusinessType : int32_t {
        TYPE_RESEND_POSITIONS = 1,
        TYPE_APPLY_EXCHANGE = 2,
        TYPE_CANCEL_EXCHANGE = 3,
        TYPE_RESEND_DYNAMIC = 4,
        TYPE_LINK_LOGIN = 6,
        TYPE_LINK_LOGOUT = 7,
        TYPE_LINK_STATE = 8,
    };
    // The notify message both owners use.
    static constexpr uint32_t kReplyMessage = 0x1636;
    // Send results besides the library's (0 queued, 101 not logged in, 1 refused).
    static constexpr int kTimeCancelled = -1;

    CJT809Request();
    ~CJT809Request();
    CJT809Request(const CJT809Request&) = delete;
    CJT809Request& operator=(const CJT809Request&) = delete;

    // Clears the notify window and message and the body, and gives up the
    // requests still waiting.
    void Init();
    void SetNotify(wnd::TargetId window, uint32_t message);
    // The business-time choice of the types that take a time range.
    void SetTimeChooser(IBusinessTimeChooser* chooser) { m_chooser = chooser; }

    // Clears the body, sets the type and sends it.
    int Send(int32_t type);
    // Clears the body and copies the device id (at most 31 characters);
    // type 3 is sent at once, the others only after the time choice was
    // confirmed (kTimeCancelled, nothing sent, when it was not or when no
    // chooser is set).
    int SendForDevice(int32_t type, const char* deviceId);

    const _tagJT809BusinessReq& GetBody() const { return m_body; }
    // Requests sent and not answered yet.
    std::size_t PendingCount() const { return m_pending.size(); }

    // The library's reply callback (library thread); user value the
    // object's target id.
    static void OnReply(_tagMngCmdMsg* message, void* user);

private:
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) override;
    void ReceiveHeldTimer(uint32_t) override {}
    int SendBody();
    void ReleasePending();

    wnd::TargetId m_self = wnd::kNoTarget;
    wnd::TargetId m_notifyWindow = wnd::kNoTarget;
    uint32_t m_notifyMessage = 0;
    IBusinessTimeChooser* m_chooser = nullptr;
    _tagJT809BusinessReq m_body{};
    std::vector<void*> m_pending; // command handles waiting for their reply
};
