/*
 * Wraps a CDlgPaneMap in the interface the map container uses, holding it weakly so that after the
 * window is destroyed the calls return empty values or do nothing.
 */
#include "tarvenor/fleet/map_pane/hosted_map_pane.h"

#include "tarvenor/fleet/map_pane/dlg_pane_map.h"

#include <wx/weakref.h>

namespace mapcontainer {

namespace {

class HostedMapPane : public IHostedMapPane {
public:
    explicit HostedMapPane(CDlgPaneMap* pane) : m_pane(pane) {}

    wxWindow* Window() override { return m_pane.get(); }
    void Start() override
    {
        if (m_pane && !m_started) {
            // Set before the call, so a start requested from within Start() does not run it twice.
            m_started = true;
            m_pane->Start();
        }
    }
    wnd::TargetId Target() const override { return m_pane ? m_pane->GetTargetId() : wnd::TargetId{}; }
    const _tagGPSMapMarkerEx& CurrentMarker() const override
    {
        // Static, because the method returns a reference that must outlive the call.
        static const _tagGPSMapMarkerEx none{};
        return m_pane ? m_pane->GetSearchArea() : none;
    }

private:
    wxWeakRef<CDlgPaneMap> m_pane; // the window belongs to its parent
    bool m_started = false;
};

} // namespace

std::unique_ptr<IHostedMapPane> CreateHostedMapPane(wxWindow* parent, int role)
{
    if (!parent)
        return nullptr;
    return std::make_unique<HostedMapPane>(new CDlgPaneMap(parent, role));
}

} // namespace mapcontainer
