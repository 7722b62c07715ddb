/*
 * Turns a server address record from received bytes into an ordered list of host names and
 * connects to the first that answers. ServerAddressRead checks and copies the record,
 * BuildServerList orders its three fields, and NetConnectServerList walks the result, looking for
 * a stop request between attempts.
 */
#include "base/server_list.h"

#include "base/thread_base.h"

#include <algorithm>
#include <cstring>

namespace {

template <size_t N>
std::string FieldText(const char (&field)[N])
{
    // strnlen keeps the read within the field when the text fills all N bytes.
    return std::string(field, strnlen(field, N));
}

} // namespace

bool ServerAddressRead(const void* data, size_t size, _tagServerAddress& address)
{
    if (data == nullptr || size < sizeof(address))
        return false;
    std::memcpy(&address, data, sizeof(address));
    return true;
}

void BuildServerList(ServerList& list, const _tagServerAddress& address, const char* preferred)
{
    list.clear();
    const std::string first = FieldText(address.szAddress1);
    const std::string second = FieldText(address.szAddress2);
    const std::string third = FieldText(address.szAddress3);
    // Goes in even when empty, so the list always has an entry. With addresses A, B, C the order
    // is B, C, A; preferred A makes it A, B, C.
    list.push_back(second);
    if (!third.empty() && third != second)
        list.push_back(third);
    if (first != second)
        list.push_back(first);
    if (preferred == nullptr)
        return;
    auto found = std::find(list.begin(), list.end(), std::string(preferred));
    if (found != list.end() && found != list.begin()) {
        // Taken out before the erase destroys it; the other entries keep their order.
        std::string moved = std::move(*found);
        list.erase(found);
        list.insert(list.begin(), std::move(moved));
    }
}

int NetConnectServerList(SOCKET& s, const ServerList& list, uint16_t port, const CThreadBase* owner)
{
    s = INVALID_SOCKET;
    for (const std::string& host : list) {
        if (owner != nullptr && owner->IsStopRequested())
            return 1;
        if (SockConnectHost(s, host.c_str(), port, kServerListConnectMs) == 0)
            return 0;
    }
    s = INVALID_SOCKET;
    return 1;
}
