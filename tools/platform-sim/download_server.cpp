// Configuration downloads on the directory port: one request, one reply (or
// the fault) per connection.
//
// Answers come in layers, first match wins: the kind's queued one-shot
// replies, then the standing reply set by SetReply, then the provider set by
// SetProvider, then the default. SetProvider drops a standing reply of that
// kind and SetReply overrides the provider, so the latest standing answer
// wins; ClearScripts forgets queues and standing replies, so the providers
// (the fleet's, installed at start) answer again.
#include "tools/platform-sim/download_server.h"

#include "base/download_records.h"
#include "base/login_records.h"
#include "tools/platform-sim/sim_wire.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace sim {

namespace {

using Key = std::pair<uint8_t, uint16_t>;

// The payload of an empty list of the kind's shape: its counts, zero.
size_t EmptyListBytes(uint8_t type, uint16_t command)
{
    if (type == kDownTypeDevice) {
        switch (command) {
        case kDownCmdDevList:
        case kDownCmdDevListEx: return sizeof(_tagDownDevListRet);
        case kDownCmdDevList808: return sizeof(_tagDownDevList808Ret);
        case kDownCmdDevIP: return sizeof(_tagDownDevIPRet);
        default: return 0;
        }
    }
    switch (command) {
    case kDownCmdArmShield:
    case kDownCmdOilResistance:
    case kDownCmdSnapshotPlan:
    case kDownCmdFence:
    case kDownCmdDriveStatus:
    case kDownCmdOflFileInfo:
    case kDownCmdRemind: return sizeof(_tagDownCountHead);
    case kDownCmdMapTab: return sizeof(_tagDownMapTabRet);
    case kDownCmdAddMapLine: return sizeof(uint32_t);      // the new line's value
    case kDownCmdUserConfig: return sizeof(uint32_t);      // flags: no section
    case kDownCmdSubUsers: return sizeof(_tagDownSubUserRet);
    case kDownCmdUserInfoEx: return sizeof(_tagDownUserInfoExRet);
    default: return 0;   // application information, transparent data, the changes
    }
}

constexpr auto kSleepStep = std::chrono::milliseconds(20);

// Sleeps up to delay; false when the server stops meanwhile.
bool SleepUnlessStopping(std::chrono::milliseconds delay, const std::atomic<bool>& stopping)
{
    const auto end = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < end) {
        if (stopping)
            return false;
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(kSleepStep, end - std::chrono::steady_clock::now()));
    }
    return !stopping;
}

// Reads and drops whatever comes until the client closes or the server stops.
void WaitForClientToLeave(TcpReplyChannel& channel)
{
    uint8_t sink[512];
    while (!channel.Stopping()) {
        pollfd p{channel.Descriptor(), POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0)
            return;
        if (ready == 0)
            continue;
        if (::recv(channel.Descriptor(), sink, sizeof(sink), MSG_DONTWAIT) <= 0)
            return;
    }
}

} // namespace

struct DownloadServer::Impl {
    mutable std::mutex lock;
    std::map<Key, std::deque<DownloadReply>> queued;
    std::map<Key, DownloadReply> standing;
    std::map<Key, DownloadProvider> providers;
    std::map<Key, size_t> served;

    DownloadReply Answer(const _tagNetHead& head, const std::vector<uint8_t>& payload);
};

DownloadReply DownloadServer::Impl::Answer(const _tagNetHead& head, const std::vector<uint8_t>& payload)
{
    const Key key{head.ucType, head.usCommand};
    DownloadProvider provider;
    {
        std::lock_guard<std::mutex> guard(lock);
        ++served[key];
        auto queue = queued.find(key);
        if (queue != queued.end() && !queue->second.empty()) {
            DownloadReply reply = std::move(queue->second.front());
            queue->second.pop_front();
            return reply;
        }
        auto fixed = standing.find(key);
        if (fixed != standing.end())
            return fixed->second;
        auto found = providers.find(key);
        if (found != providers.end())
            provider = found->second;
    }
    // Outside the lock: a provider may take its time.
    if (provider)
        return provider(head, payload);
    DownloadReply reply;
    reply.payload.assign(EmptyListBytes(head.ucType, head.usCommand), 0);
    return reply;
}

DownloadServer::DownloadServer(Fleet&) : m_impl(std::make_unique<Impl>()) {}
DownloadServer::~DownloadServer() = default;

void DownloadServer::SetProvider(uint8_t type, uint16_t command, DownloadProvider provider)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->standing.erase({type, command});
    m_impl->providers[{type, command}] = std::move(provider);
}

void DownloadServer::SetReply(uint8_t type, uint16_t command, DownloadReply reply)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->standing[{type, command}] = std::move(reply);
}

void DownloadServer::QueueReplies(uint8_t type, uint16_t command, std::vector<DownloadReply> replies)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    auto& queue = m_impl->queued[{type, command}];
    for (DownloadReply& reply : replies)
        queue.push_back(std::move(reply));
}

void DownloadServer::ClearScripts()
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->queued.clear();
    m_impl->standing.clear();
}

size_t DownloadServer::Served(uint8_t type, uint16_t command) const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    auto found = m_impl->served.find({type, command});
    return found != m_impl->served.end() ? found->second : 0;
}

bool DownloadServer::ServesTcp(const _tagNetHead& head) const
{
    if (head.ucType == kDownTypeDevice)
        return head.usCommand != kDownCmdDevStatus;
    return head.ucType == kDownTypeConfig;
}

bool DownloadServer::ServeTcp(const _tagNetHead& head, const std::vector<uint8_t>& payload, TcpReplyChannel& channel)
{
    const DownloadReply reply = m_impl->Answer(head, payload);
    if (reply.delay.count() > 0 && !SleepUnlessStopping(reply.delay, channel.Stopping()))
        return false;
    const uint16_t replyCommand = static_cast<uint16_t>(head.usCommand + 1);
    std::vector<uint8_t> bytes;
    switch (reply.fault) {
    case DownloadReply::Fault::Silent:
        WaitForClientToLeave(channel);
        return false;
    case DownloadReply::Fault::Close:
        return false;
    case DownloadReply::Fault::WrongCommand:
        bytes = MakeReply(head, static_cast<uint16_t>(replyCommand + 100), reply.result, reply.payload.data(),
                          reply.payload.size());
        break;
    case DownloadReply::Fault::WrongType:
        bytes = MakeReply(head, replyCommand, reply.result, reply.payload.data(), reply.payload.size());
        bytes[offsetof(_tagNetHead, ucType)] = static_cast<uint8_t>(head.ucType + 10);
        break;
    case DownloadReply::Fault::ShortBody: {
        bytes = MakeReply(head, replyCommand, reply.result, reply.payload.data(), reply.payload.size());
        const uint32_t announced = static_cast<uint32_t>(bytes.size() + 16);
        std::memcpy(bytes.data() + offsetof(_tagNetHead, uiLength), &announced, sizeof(announced));
        break;
    }
    case DownloadReply::Fault::None:
        bytes = MakeReply(head, replyCommand, reply.result, reply.payload.data(), reply.payload.size());
        break;
    }
    channel.Send(bytes);
    // One request, one reply per connection.
    return false;
}

} // namespace sim
