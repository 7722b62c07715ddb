#pragma once
// The push-to-talk control's wrapper: the control window made by its class
// id, driven only by dispatch calls. Its events (1 to 10) are taken and
// dropped. Main thread only.
#include "tarvenor/video/partners/control_host.h"
#include "tarvenor/video/voice/ptt/halvik_talk_back_rules.h"

#include <memory>

class wxRect;
class wxWindow;

class CHalvikPttX {
public:
    // A visible child of parent; false when the control cannot be made.
    bool Create(wxWindow* parent, const wxRect& rect, int id);
    bool IsCreated() const { return m_control != nullptr; }
    // Null until created.
    wxWindow* GetWindow() const;
    // Nothing happens before creation; the control's answer is not read.
    void Invoke(const halvik_talk_back_rules::Call& call);

private:
    std::unique_ptr<control_host::IHostedControl> m_control;
};
