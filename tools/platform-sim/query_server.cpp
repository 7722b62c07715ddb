// Placeholder until the real server lands: answers nothing.
#include "tools/platform-sim/query_server.h"

namespace sim {

struct QueryServer::Impl {
};

QueryServer::QueryServer(Fleet&) : m_impl(std::make_unique<Impl>()) {}
QueryServer::~QueryServer() = default;

} // namespace sim
namespace sim {
void QueryServer::SetProvider(uint16_t, QueryProvider) {}
void QueryServer::SetScript(uint16_t, QueryScript) {}
void QueryServer::QueueScripts(uint16_t, std::vector<QueryScript>) {}
void QueryServer::ClearScripts() {}
size_t QueryServer::Served(uint16_t) const { return 0; }
int QueryServer::KeepAlives() const { return 0; }
int QueryServer::OpenConnections() const { return 0; }
bool QueryServer::ServesTcp(const _tagNetHead&) const { return false; }
bool QueryServer::ServeTcp(const _tagNetHead&, const std::vector<uint8_t>&, TcpReplyChannel&) { return false; }
} // namespace sim
