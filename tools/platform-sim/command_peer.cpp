/*
 * Answers device command datagrams, either from answers a test has scripted or from small stores
 * that behave like a device. Under one lock ServeUdp counts the datagram and picks the first
 * source that has an answer; a provider is then called with the lock released. The chosen answer
 * is noted by the controls and journalled before a drop takes effect, and only then built into a
 * reply. Scripts and counters share that lock, so a change made by a test applies from the next
 * datagram that is looked up.
 */
#include "tools/platform-sim/command_peer.h"

#include "base/command_records.h"
#include "base/net_head.h"
#include "tools/platform-sim/command_journal.h"
#include "tools/platform-sim/device_controls.h"
#include "tools/platform-sim/device_status.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/motion_store.h"
#include "tools/platform-sim/term_param_store.h"
#include "tools/platform-sim/sim_wire.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace sim {

namespace {

using Key = std::pair<uint8_t, uint16_t>;

// The block a reading command keeps, by request type and command; 0 for the
// commands that keep nothing.
size_t DefaultBlockSize(uint8_t type, uint16_t command)
{
    // The sizes also decide which replies carry a new id: ServeUdp compares the result with
    // kMngCmdNewIdBytes. A command added here with that size would get an id at the start of its
    // block.
    if (type == 2) {
        switch (command) {
        case 11: return kMngCmdStatusBytes;
        case 19: return kMngCmdMotionBytes;
        case 46: return kMngCmdTransConfigBytes;
        case 48: return kMngCmdFreePresetBytes;
        case 52: return kMngCmdVideoColorBytes;
        case 54: return kMngCmdSnapshotBytes;
        case 83: return kMngCmdTransConfigExBytes;
        default: return 0;
        }
    }
    if (type == 6) {
        switch (command) {
        case 19:
        case 29: return kMngCmdNewIdBytes;
        case 38: return kMngCmdFlowBytes;
        default: return 0;
        }
    }
    return 0;
}

} // namespace

struct CommandPeer::Impl {
    explicit Impl(Fleet& f) : fleet(f) {}

    Fleet& fleet;
    // Atomic because it is set and read without the lock.
    std::atomic<RequestJournal*> journal{nullptr};
    mutable std::mutex lock;
    std::map<Key, CommandAnswer> answers;
    std::map<Key, CommandProvider> providers;
    // The device id is compared exactly, as cut from the start of the body.
    std::map<std::pair<Key, std::string>, CommandAnswer> byDevice;
    // A drained queue stays here empty, and its sequence number then falls through to the other
    // sources.
    std::map<uint16_t, std::deque<CommandAnswer>> bySequence;
    std::deque<CommandAnswer> next;
    // Counts by sequence number, whatever the command; they supply the attempt number given to
    // providers and the journal.
    std::map<uint16_t, int> receivedBySequence;
    std::map<Key, int> receivedByCommand;
    uint32_t nextId = 1000;   // the ids of new map markers
    DeviceControls controls;
    MotionStore motion;       // what unscripted motion requests set and read
    TermParamStore termParams; // terminal parameters of unscripted 2/46 and 2/83
};

CommandPeer::CommandPeer(Fleet& fleet) : m_impl(std::make_unique<Impl>(fleet)) {}
CommandPeer::~CommandPeer() = default;

MotionStore& CommandPeer::Motion()
{
    return m_impl->motion;
}

TermParamStore& CommandPeer::TermParams()
{
    return m_impl->termParams;
}

void CommandPeer::SetAnswer(uint8_t type, uint16_t command, CommandAnswer answer)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    // An answer and a provider for the same command replace each other, so at most one of them
    // stands. ServeUdp looks at answers first, so a leftover answer would hide a newer provider.
    m_impl->providers.erase({type, command});
    m_impl->answers[{type, command}] = std::move(answer);
}

void CommandPeer::SetProvider(uint8_t type, uint16_t command, CommandProvider provider)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    // Done even for an empty provider, so passing one clears whichever of the two was standing.
    m_impl->answers.erase({type, command});
    if (provider)
        m_impl->providers[{type, command}] = std::move(provider);
    else
        m_impl->providers.erase({type, command});
}

void CommandPeer::SetDeviceAnswer(uint8_t type, uint16_t command, const std::string& deviceId, CommandAnswer answer)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->byDevice[{Key{type, command}, deviceId}] = std::move(answer);
}

void CommandPeer::QueueForSequence(uint16_t sequence, std::vector<CommandAnswer> answers)
{
    // Adds behind answers already queued. With two answers queued for sequence 5, its third
    // datagram is answered from the remaining sources.
    std::lock_guard<std::mutex> g(m_impl->lock);
    auto& queue = m_impl->bySequence[sequence];
    for (CommandAnswer& a : answers)
        queue.push_back(std::move(a));
}

void CommandPeer::QueueNext(std::vector<CommandAnswer> answers)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    for (CommandAnswer& a : answers)
        m_impl->next.push_back(std::move(a));
}

void CommandPeer::ClearScripts()
{
    // The received counters are kept, so a sequence number used again after this goes on from its
    // old attempt count.
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->answers.clear();
    m_impl->providers.clear();
    m_impl->byDevice.clear();
    m_impl->bySequence.clear();
    m_impl->next.clear();
}

int CommandPeer::Received(uint16_t sequence) const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    const auto it = m_impl->receivedBySequence.find(sequence);
    return it == m_impl->receivedBySequence.end() ? 0 : it->second;
}

int CommandPeer::Received(uint8_t type, uint16_t command) const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    const auto it = m_impl->receivedByCommand.find({type, command});
    return it == m_impl->receivedByCommand.end() ? 0 : it->second;
}

void CommandPeer::SetJournal(RequestJournal* journal)
{
    m_impl->journal = journal;
}

DeviceControls& CommandPeer::Controls()
{
    return m_impl->controls;
}

bool CommandPeer::ServesUdp(const _tagNetHead& head) const
{
    switch (head.ucType) {
    // Of type 1 only this command is taken; the other three types are taken whole.
    case 1: return head.usCommand == 9;
    case 2:
    case 6:
    case 7: return true;
    default: return false;
    }
}

void CommandPeer::ServeUdp(const _tagNetHead& head, const std::vector<uint8_t>& payload, const sockaddr_in& /*from*/,
                           UdpReplyChannel& channel)
{
    Impl& d = *m_impl;
    const Key key{head.ucType, head.usCommand};
    CommandAnswer answer;
    CommandProvider provider;
    // Device commands begin with the device's IDNO.
    std::string deviceId;
    if (payload.size() >= sizeof(_tagMngCmdDevIDNO)) {
        const char* idno = reinterpret_cast<const char*>(payload.data());
        // Bounded by the field, since an IDNO that fills it has no terminator. A shorter payload
        // leaves the id empty.
        deviceId.assign(idno, strnlen(idno, sizeof(_tagMngCmdDevIDNO)));
    }
    int attempt = 0;
    uint32_t newId = 0;
    {
        std::lock_guard<std::mutex> g(d.lock);
        // Counted before an answer is chosen, so the first datagram has attempt 1 and dropped ones
        // count too.
        attempt = ++d.receivedBySequence[head.usSequence];
        ++d.receivedByCommand[key];
        auto seq = d.bySequence.find(head.usSequence);
        // The order of these branches is the precedence of the sources. The stores further down
        // are asked only when no script matched, so their Serve and Answer calls do not run for a
        // scripted datagram.
        if (seq != d.bySequence.end() && !seq->second.empty()) {
            answer = std::move(seq->second.front());
            seq->second.pop_front();
        } else if (!d.next.empty()) {
            answer = std::move(d.next.front());
            d.next.pop_front();
        } else if (auto dev = d.byDevice.find({key, deviceId}); dev != d.byDevice.end()) {
            answer = dev->second;
        } else if (auto a = d.answers.find(key); a != d.answers.end()) {
            answer = a->second;
        } else if (auto p = d.providers.find(key); p != d.providers.end()) {
            // Only copied here. The copy keeps the function alive if SetProvider replaces it
            // before the call below.
            provider = p->second;
        } else if (auto stored = d.motion.Serve(head, payload)) {
            answer = std::move(*stored);
        } else if (auto params = d.termParams.Serve(head, payload)) {
            answer = std::move(*params);
        } else if (auto control = d.controls.Answer(head, payload)) {
            answer = std::move(*control);
        } else if (head.ucType == 2 && head.usCommand == 11) {
            // An unknown device leaves the default answer: result 0 and a status block of zeros.
            if (const FleetDevice* device = d.fleet.FindDevice(deviceId)) {
                const _tagDevStatusInfo status = DemoDeviceStatus(*device);
                const auto* bytes = reinterpret_cast<const uint8_t*>(&status);
                answer.payload.assign(bytes, bytes + sizeof status);
                // Without this the payload just filled in would be ignored and a zeroed block
                // sent.
                answer.defaultPayload = false;
            }
        }
        if (DefaultBlockSize(head.ucType, head.usCommand) == kMngCmdNewIdBytes)
            newId = d.nextId++;
    }
    // A provider runs outside the lock: it may script the peer itself.
    if (provider)
        answer = provider(head, payload, attempt);
    // Runs after the provider so that the controls see the final answer, a dropped one included.
    d.controls.Note(head, payload, answer);
    // Comes before the drop check, so an unanswered datagram is recorded as well, with result -1.
    if (RequestJournal* journal = d.journal.load())
        journal->Write(CommandJournalLine(head, payload, attempt, answer.drop ? -1 : answer.result));
    if (answer.drop)
        return;

    std::vector<uint8_t> body;
    // Commands without a block size get an empty body; the others get zeros of that size.
    if (answer.defaultPayload) {
        body.assign(DefaultBlockSize(head.ucType, head.usCommand), 0);
        if (body.size() == kMngCmdNewIdBytes)
            std::memcpy(body.data(), &newId, sizeof(newId));
    } else {
        body = answer.payload;
    }
    // A request 2/7 is answered as 2/8 unless the answer names its own command.
    const uint16_t command =
        answer.replyCommand >= 0 ? static_cast<uint16_t>(answer.replyCommand) : static_cast<uint16_t>(head.usCommand + 1);
    std::vector<uint8_t> reply = MakeReply(head, command, answer.result, body.data(), body.size());
    auto* replyHead = reinterpret_cast<_tagNetHead*>(reply.data());
    if (answer.replyType >= 0)
        replyHead->ucType = static_cast<uint8_t>(answer.replyType);
    // Changes the announced length only, not the bytes sent: with -4 the header claims four bytes
    // fewer than the reply has. The sum is signed so that a negative delta works.
    if (answer.lengthDelta != 0)
        replyHead->uiLength = static_cast<uint32_t>(static_cast<int64_t>(replyHead->uiLength) + answer.lengthDelta);
    channel.Reply(std::move(reply), answer.delay, answer.forged);
}

} // namespace sim
