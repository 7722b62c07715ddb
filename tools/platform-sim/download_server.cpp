// Placeholder until the real server lands: answers nothing.
#include "tools/platform-sim/download_server.h"

namespace sim {

struct DownloadServer::Impl {
};

DownloadServer::DownloadServer(Fleet&) : m_impl(std::make_unique<Impl>()) {}
DownloadServer::~DownloadServer() = default;

} // namespace sim
namespace sim {
void DownloadServer::SetProvider(uint8_t, uint16_t, DownloadProvider) {}
void DownloadServer::SetReply(uint8_t, uint16_t, DownloadReply) {}
void DownloadServer::QueueReplies(uint8_t, uint16_t, std::vector<DownloadReply>) {}
void DownloadServer::ClearScripts() {}
size_t DownloadServer::Served(uint8_t, uint16_t) const { return 0; }
bool DownloadServer::ServesTcp(const _tagNetHead&) const { return false; }
bool DownloadServer::ServeTcp(const _tagNetHead&, const std::vector<uint8_t>&, TcpReplyChannel&) { return false; }
} // namespace sim
