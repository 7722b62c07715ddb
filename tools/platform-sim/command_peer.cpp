// Placeholder until the real server lands: answers nothing.
#include "tools/platform-sim/command_peer.h"

namespace sim {

struct CommandPeer::Impl {
};

CommandPeer::CommandPeer(Fleet&) : m_impl(std::make_unique<Impl>()) {}
CommandPeer::~CommandPeer() = default;

} // namespace sim
namespace sim {
void CommandPeer::SetAnswer(uint8_t, uint16_t, CommandAnswer) {}
void CommandPeer::SetProvider(uint8_t, uint16_t, CommandProvider) {}
void CommandPeer::QueueForSequence(uint16_t, std::vector<CommandAnswer>) {}
void CommandPeer::QueueNext(std::vector<CommandAnswer>) {}
void CommandPeer::ClearScripts() {}
int CommandPeer::Received(uint16_t) const { return 0; }
int CommandPeer::Received(uint8_t, uint16_t) const { return 0; }
bool CommandPeer::ServesUdp(const _tagNetHead&) const { return false; }
void CommandPeer::ServeUdp(const _tagNetHead&, const std::vector<uint8_t>&, const sockaddr_in&, UdpReplyChannel&) {}
} // namespace sim
