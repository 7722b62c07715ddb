/*
 * Keeps what the C entry points hand over until a panel takes it, and finds open panels by handle.
 * Page data gathers in m_pending and moves into the panel that AddPanel makes, while the overlay
 * callback waits apart until Ready binds it. The map holds weak references, so a panel deleted
 * with its parent reads as null and Find drops its entry.
 */
#include "components/libjt808panel/api/component.h"

#include "components/libjt808panel/panel/page_kinds.h"
#include "components/libjt808panel/panel/panel_window.h"

#include <utility>

#include <wx/app.h>

namespace jt808 {

namespace {
// Enough for every call of a long session; the oldest go first.
constexpr size_t kMaxLogLines = 4096;
} // namespace

Component& Component::Get()
{
    static Component component;
    return component;
}

void Component::Log(std::string line)
{
    if (m_log.size() >= kMaxLogLines)
        m_log.erase(m_log.begin());
    m_log.push_back(std::move(line));
}

std::string Component::CallLog() const
{
    std::string text;
    for (const std::string& line : m_log)
        text += line + "\n";
    return text;
}

PageData Component::TakePending()
{
    PageData data = std::move(m_pending);
    // A move leaves the integer vehicleId as it was, so without this reset the next panel would
    // show the same vehicle.
    m_pending = PageData();
    return data;
}

void Component::SetPendingOverlay(JT808_OverlayCallback callback, void* user)
{
    m_overlay = callback;
    m_overlayUser = user;
}

long Component::AddPanel(wxWindow* parent, int kind)
{
    // Counts up from 1 and is not reused, so 0 stays free to mean failure.
    const long handle = m_nextHandle++;
    auto* panel = new PanelWindow(parent, handle, kind, TakePending());
    m_panels[handle] = panel;
    return handle;
}

PanelWindow* Component::Find(long handle)
{
    const auto found = m_panels.find(handle);
    if (found == m_panels.end())
        return nullptr;
    if (!found->second) {
        m_panels.erase(found);
        return nullptr;
    }
    return found->second.get();
}

bool Component::Destroy(long handle)
{
    PanelWindow* panel = Find(handle);
    if (!panel)
        return false;
    // The map only refers to the panel weakly, so the pointer outlives the entry.
    m_panels.erase(handle);
    panel->Destroy();
    return true;
}

bool Component::Ready(long handle)
{
    PanelWindow* panel = Find(handle);
    if (!panel)
        return false;
    panel->SetOverlay(m_overlay, m_overlayUser);
    // The kept overlay serves one Ready call; a later one without a new callback binds null.
    m_overlay = nullptr;
    m_overlayUser = nullptr;
    panel->Ready();
    return true;
}

void Component::SetCallNameReply(JT808_CallNameReply reply, void* user)
{
    m_callNameReply = reply;
    m_callNameUser = user;
}

bool Component::CallName(std::string deviceId)
{
    if (!wxTheApp)
        return false;
    // The answer comes later, as from a device; to the callback registered then.
    wxTheApp->CallAfter([this, deviceId = std::move(deviceId)] {
        if (m_callNameReply)
            m_callNameReply(m_callNameUser, deviceId.c_str(), 0);
    });
    return true;
}

} // namespace jt808
