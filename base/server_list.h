#pragma once
// The ordered list of addresses under which a session's server is tried.
#include "base/net_records.h"
#include "base/sock.h"

#include <cstddef>
#include <string>
#include <vector>

class CThreadBase;

using ServerList = std::vector<std::string>;

// Copies a server address record out of received bytes; false when fewer
// than 198 arrived.
bool ServerAddressRead(const void* data, size_t size, _tagServerAddress& address);

// Empties list, then appends address 2; address 3 when not empty and not
// equal to address 2; address 1 when not equal to address 2. When preferred
// (may be null) equals an entry other than the first, the first such entry
// moves to the front. Comparisons are exact. Address fields need not be
// terminated.
void BuildServerList(ServerList& list, const _tagServerAddress& address, const char* preferred);

// Tries each address in order with a 5000 ms connect until one connects.
// Before each attempt it gives up when owner (may be null) has been asked to
// stop. 0 with a connected socket in s; 1 with s = -1 when none connected or
// the list is empty.
constexpr int kServerListConnectMs = 5000;
int NetConnectServerList(SOCKET& s, const ServerList& list, uint16_t port, const CThreadBase* owner);
