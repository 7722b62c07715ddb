/*
 * Keeps the server version in one atomic and compares it with 2 for both generation tests, so any
 * stored value satisfies exactly one.
 */
#include "libdeskbase/settings/svr_ver.h"

namespace {
constexpr int32_t kSvrVerV7 = 2;
}

void CSvrVer::SetSvrVer(int nVersion) { m_nSvrVer.store(nVersion, std::memory_order_relaxed); }

int CSvrVer::GetSvrVer() const { return m_nSvrVer.load(std::memory_order_relaxed); }

bool CSvrVer::IsSvrVer(int nVersion) const { return GetSvrVer() == nVersion; }

bool CSvrVer::IsSvrVerV7() const { return IsSvrVer(kSvrVerV7); }

bool CSvrVer::IsSvrVerV6() const { return !IsSvrVer(kSvrVerV7); }
