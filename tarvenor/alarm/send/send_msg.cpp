// The sender base: factory, answer routing through the registry of live
// senders, and the command handle.
#include "tarvenor/alarm/send/send_msg.h"

#include "base/command_records.h"
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/alarm/send/send_msg_trance_data.h"
#include "tarvenor/alarm/send/send_msg_tts.h"

#include <atomic>
#include <map>
#include <mutex>
#include <new>

namespace send_msg_routes {

struct Route {
    wnd::TargetId target = wnd::kNoTarget;
    uint32_t msg = 0;
};

// Live senders by key. An answer posts under the lock, so a sender being
// released either sees its answer queued to its window or never posted.
struct Registry {
    std::mutex lock;
    std::map<uintptr_t, Route> routes;
    uintptr_t next = 1;
};

Registry& Routes()
{
    static Registry* registry = new Registry; // outlives every library thread
    return *registry;
}

// Atomic because answers can be given back on a library thread while the main thread reads the
// count.
std::atomic<size_t> g_answersGivenBack{0};

// Runs as the cleanup of a payload that still owns its message. Messages taken out by
// GetResultText are released there directly and so are not counted here.
void ReleaseAnswer(void* message)
{
    SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(message));
    ++g_answersGivenBack;
}

} // namespace send_msg_routes

void SendMsgRelease::operator()(CSendMsg* sender) const { CSendMsg::Release(sender); }

CSendMsgPtr CSendMsg::CreateByType(int type)
{
    // A failed allocation gives the same null as an unknown type, so a caller has one case to
    // check.
    switch (type) {
    case kTypeText: return CSendMsgPtr(new (std::nothrow) CSendMsgTTS);
    case kTypeCommand: return CSendMsgPtr(new (std::nothrow) CSendMsgCMD);
    case kTypeSms: return CSendMsgPtr(new (std::nothrow) CSendMsgSMS);
    case kTypeTranceData: return CSendMsgPtr(new (std::nothrow) CSendMsgTranceData);
    default: return nullptr;
    }
}

void CSendMsg::Release(CSendMsg* sender) { delete sender; }

CSendMsg::CSendMsg()
{
    send_msg_routes::Registry& r = send_msg_routes::Routes();
    std::lock_guard<std::mutex> guard(r.lock);
    // Key 0 is never handed out, and a key still in use is passed over, so even after the counter
    // wraps two live senders cannot share a route.
    while (r.next == 0 || r.routes.count(r.next))
        ++r.next;
    m_key = r.next++;
    // The sender is registered with no target yet; until SetNotify names one, PostResult finds
    // kNoTarget and the answer goes back to the library.
    r.routes.emplace(m_key, send_msg_routes::Route{});
}

CSendMsg::~CSendMsg()
{
    // The command handle goes back before the registry lock is taken, so this library call is not
    // made under it. Once the route is erased, a late answer carrying this key finds nothing.
    ReleaseHandle();
    send_msg_routes::Registry& r = send_msg_routes::Routes();
    std::lock_guard<std::mutex> guard(r.lock);
    r.routes.erase(m_key);
}

void CSendMsg::SetNotify(wnd::TargetId target, uint32_t msg)
{
    m_target = target;
    m_msg = msg;
    send_msg_routes::Registry& r = send_msg_routes::Routes();
    std::lock_guard<std::mutex> guard(r.lock);
    // This copy is the one PostResult reads on the library's thread, under the lock; the two
    // members above serve the getters only.
    r.routes[m_key] = send_msg_routes::Route{target, msg};
}

std::wstring CSendMsg::GetResultText(WPARAM, LPARAM lParam)
{
    // The base has no line to offer, but the caller has handed the message over, so it must still
    // be released.
    if (lParam != 0)
        SVRLINK_MCReleaseMsg(reinterpret_cast<_tagMngCmdMsg*>(lParam));
    return {};
}

std::wstring CSendMsg::GetResultText(wnd::MessagePayload& payload)
{
    // Taking the handle ends the payload's ownership, so the message is released once, by
    // whichever override the virtual call reaches.
    return GetResultText(0, reinterpret_cast<LPARAM>(payload.TakeHandle()));
}

void CSendMsg::SetText(const std::wstring& text) { m_text = text; }

void CSendMsg::SendToIdnos(const std::set<std::string>&) {}

void CSendMsg::SendToDevices(const std::vector<int32_t>&) {}

void CSendMsg::ReleaseHandle()
{
    if (m_handle) {
        SVRLINK_MCReleaseHandle(m_handle);
        // Cleared so that a later call, such as the destructor's after GetResultText, does not
        // release the same handle twice.
        m_handle = nullptr;
    }
}

// The key merely travels as a pointer; it must be turned back into a number and never
// dereferenced.
void* CSendMsg::UserValue() const { return reinterpret_cast<void*>(m_key); }

void CSendMsg::OnCmdMsg(_tagMngCmdMsg* message, void* user)
{
    if (message)
        PostResult(message, reinterpret_cast<uintptr_t>(user));
}

void CSendMsg::PostResult(_tagMngCmdMsg* message, uintptr_t key)
{
    // Whatever is not posted is released when the payload goes.
    wnd::MessagePayload payload = wnd::MessagePayload::Handle(message, &send_msg_routes::ReleaseAnswer);
    send_msg_routes::Registry& r = send_msg_routes::Routes();
    // Declared after the payload, so it is destroyed first: on the early return the lock is
    // already free when the message goes back to the library.
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.routes.find(key);
    if (it == r.routes.end() || it->second.target == wnd::kNoTarget)
        return;
    // lParam shows the receiver the same message the payload owns; it is a view, not a second
    // ownership.
    wnd::Post(it->second.target, it->second.msg, 0, reinterpret_cast<LPARAM>(message), std::move(payload));
}

size_t CSendMsg::LiveSenders()
{
    send_msg_routes::Registry& r = send_msg_routes::Routes();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.routes.size();
}

size_t CSendMsg::AnswersGivenBack() { return send_msg_routes::g_answersGivenBack.load(); }
