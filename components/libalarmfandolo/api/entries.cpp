// The LIBALARM_* entry points: sessions by handle, and the customer table
// over the session's customers.
#include "components/libalarmfandolo/alarmfandolo.h"
#include "components/libalarmfandolo/session/centre_session.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// The cursor of one open table. The name is a copy taken by LIBALARM_aGotoKey, so a name the
// centre sends afterwards shows only after the next move.
struct CustomerTable {
    bool onRow = false;
    std::string name;
};

struct SessionEntry {
    std::shared_ptr<CentreSession> session;
    std::map<int, CustomerTable> tables;
    // Handles count from 1 within each session, so two sessions can both have a table 1, and a
    // closed handle is not given out again.
    int nextTable = 1;
};

// Guards the session map, the tables in it and the counters. It is not held during calls into a
// CentreSession, whose thread may be inside a callback that uses this API.
std::mutex g_sessionsLock;
std::map<int, SessionEntry> g_sessions;
int g_nextSession = 1;

// The returned pointer keeps the session object alive even if LIBALARM_aFreeAPI drops its entry
// meanwhile.
std::shared_ptr<CentreSession> FindSession(int session)
{
    std::lock_guard<std::mutex> guard(g_sessionsLock);
    const auto found = g_sessions.find(session);
    return found == g_sessions.end() ? nullptr : found->second.session;
}

} // namespace

extern "C" {

int LIBALARM_aInitAPI(LIBALARM_LinkStateCallback linkState, LIBALARM_EventCallback event, const char* host, int port,
                      const char* user, const char* password, int timeoutMs)
{
    if (!host || !*host || port <= 0 || port > 65535)
        return 0;
    auto session = std::make_shared<CentreSession>(linkState, event, host, port, user ? user : "",
                                                   password ? password : "", timeoutMs);
    int handle;
    {
        std::lock_guard<std::mutex> guard(g_sessionsLock);
        handle = g_nextSession++;
        g_sessions[handle].session = session;
    }
    // Started only once the entry is in the map and the lock is released. A callback may still run
    // before the caller has received the handle.
    session->Start();
    return handle;
}

int LIBALARM_aFreeAPI(int session)
{
    std::shared_ptr<CentreSession> ended;
    {
        std::lock_guard<std::mutex> guard(g_sessionsLock);
        const auto found = g_sessions.find(session);
        if (found == g_sessions.end())
            return -1;
        ended = found->second.session;
        g_sessions.erase(found);
    }
    // Joins the session's thread, so it must run without g_sessionsLock: a callback waiting for
    // that lock would never finish and the join would hang.
    ended->Stop();
    return 0;
}

int LIBALARM_aOpenTable(int session, int table)
{
    if (table != 1)
        return -1;
    std::lock_guard<std::mutex> guard(g_sessionsLock);
    const auto found = g_sessions.find(session);
    if (found == g_sessions.end())
        return -1;
    const int handle = found->second.nextTable++;
    found->second.tables[handle] = CustomerTable{};
    return handle;
}

int LIBALARM_aCloseTable(int session, int table)
{
    std::lock_guard<std::mutex> guard(g_sessionsLock);
    const auto found = g_sessions.find(session);
    if (found == g_sessions.end() || found->second.tables.erase(table) == 0)
        return -1;
    return 0;
}

int LIBALARM_aGotoKey(int session, int table, const char* key)
{
    const std::shared_ptr<CentreSession> owner = FindSession(session);
    if (!owner || !key)
        return -1;
    std::string name;
    // The lookup runs before the lock is taken, so the session and table are looked up again
    // below; one freed or closed meanwhile gives -1.
    const bool found = owner->FindCustomer(key, name);
    std::lock_guard<std::mutex> guard(g_sessionsLock);
    const auto entry = g_sessions.find(session);
    if (entry == g_sessions.end())
        return -1;
    const auto row = entry->second.tables.find(table);
    if (row == entry->second.tables.end())
        return -1;
    // A miss also clears the row, so a later field read fails instead of returning the previous
    // customer's name.
    row->second.onRow = found;
    row->second.name = found ? name : std::string();
    return found ? 1 : 0;
}

int LIBALARM_aGetFieldAsString(int session, int table, int field, char* buffer)
{
    if (!buffer || field != 1)
        return -1;
    std::lock_guard<std::mutex> guard(g_sessionsLock);
    const auto entry = g_sessions.find(session);
    if (entry == g_sessions.end())
        return -1;
    const auto row = entry->second.tables.find(table);
    if (row == entry->second.tables.end() || !row->second.onRow)
        return -1;
    // Longer names are cut to leave room for the terminator: 300 bytes become 255, and 255 is
    // returned.
    const size_t length = std::min(row->second.name.size(), static_cast<size_t>(LIBALARM_FIELD_SIZE - 1));
    std::memcpy(buffer, row->second.name.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

} // extern "C"
