#pragma once
// The component's process-wide state (main thread): the data kept for the
// next panel, the open panels by handle, the roll-call reply and the log of
// calls.
#include "components/libjt808panel/jt808panel.h"
#include "components/libjt808panel/panel/page_data.h"

#include <map>
#include <string>
#include <vector>

#include <wx/weakref.h>

namespace jt808 {

class PanelWindow;

class Component {
public:
    static Component& Get();

    void Log(std::string line);
    std::string CallLog() const;
    void ClearCallLog() { m_log.clear(); }

    void SetLangPath(std::string path) { m_langPath = std::move(path); }
    const std::string& LangPath() const { return m_langPath; }

    // What the next panel takes.
    PageData& Pending() { return m_pending; }
    PageData TakePending();
    void SetPendingOverlay(JT808_OverlayCallback callback, void* user);

    long AddPanel(wxWindow* parent, int kind);
    // Null for an unknown handle or a panel already gone with its parent.
    PanelWindow* Find(long handle);
    bool Destroy(long handle);
    // Binds the kept overlay to the panel and tells it the page is ready.
    bool Ready(long handle);

    void SetCallNameReply(JT808_CallNameReply reply, void* user);
    bool CallName(std::string deviceId);

private:
    std::vector<std::string> m_log;
    std::string m_langPath;
    PageData m_pending;
    JT808_OverlayCallback m_overlay = nullptr;
    void* m_overlayUser = nullptr;
    std::map<long, wxWeakRef<PanelWindow>> m_panels;
    long m_nextHandle = 1;
    JT808_CallNameReply m_callNameReply = nullptr;
    void* m_callNameUser = nullptr;
};

} // namespace jt808
