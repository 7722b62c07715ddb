// The record search sessions: the common part and the choice of source.
#include "tarvenor/video/records/sessions/search.h"

#include "base/media_records.h"
#include "controls/window/messaging.h"
#include "tarvenor/video/records/sessions/record_codes.h"

// The caller owns the object returned. fileType reaches only the net searches; a local search sets
// its own location 3 and file type 2.
CSearch* CSearch::Create(int location, int fileType)
{
    switch (location) {
    case records::kLocationDevice:
    case records::kLocationStorageServer:
    case records::kLocationDownloadServer:
        return new CNetSearch(location, fileType);
    case records::kLocationLocal:
        return new CLocalRecSearch();
    default:
        return nullptr;
    }
}

records::CallbackRoutes<CSearch::Route>& CSearch::Routes()
{
    static records::CallbackRoutes<Route> routes;
    return routes;
}

CSearch::CSearch(int location, int fileType) : m_nLocation(location), m_nFileType(fileType)
{
    // The route starts without a window, so a callback that comes before SetNotify finds kNoTarget
    // and posts nothing.
    m_route = Routes().Add(Route{});
}

// The callbacks look a route up by its id and never touch the search object, so one that arrives
// after this finds no route and returns.
CSearch::~CSearch() { Routes().Remove(m_route); }

void CSearch::SetNotify(wnd::TargetId window, uint32_t statusMessage, uint32_t fileMessage)
{
    m_notifyWindow = window;
    m_statusMessage = statusMessage;
    m_fileMessage = fileMessage;
    Routes().Update(m_route, Route{window, statusMessage, fileMessage});
}

void CSearch::ClearNotifyWindow()
{
    m_notifyWindow = wnd::kNoTarget;
    // Update replaces the whole route, so the message numbers are passed again and only the window
    // changes.
    Routes().Update(m_route, Route{wnd::kNoTarget, m_statusMessage, m_fileMessage});
}

void CSearch::PostStatus(void* user, int kind, int value)
{
    // Static, because the callback has only the user value: the route found from it supplies both
    // the window and the message number.
    const auto route = Routes().Find(records::CallbackRoutes<Route>::FromUser(user));
    if (!route || route->window == wnd::kNoTarget)
        return;
    wnd::Post(route->window, route->statusMessage, static_cast<WPARAM>(kind), static_cast<LPARAM>(value));
}

void CSearch::PostFile(void* user, const _tagGPSFile& file)
{
    const auto route = Routes().Find(records::CallbackRoutes<Route>::FromUser(user));
    if (!route || route->window == wnd::kNoTarget)
        return;
    // A refused post keeps the copy in the payload, which frees it.
    wnd::Post(route->window, route->fileMessage, 0, 0, wnd::MessagePayload::Copy(file));
}
