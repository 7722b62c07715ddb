// System-wide hot keys through the X display the toolkit uses.
#include "tarvenor/shell/services/system_hot_keys.h"

#include "controls/window/messaging.h"
#include "platform/x11/key_grab.h"
#include "tarvenor/shell/messages/main_messages.h"

#include <dlfcn.h>
#include <wx/utils.h>

#include <map>

namespace {

// GDK's event filter, reached by name like the other GDK calls of the program.
using GdkFilterFunc = int (*)(void* xevent, void* gdkEvent, void* data);
using GdkAddFilter = void (*)(void* window, GdkFilterFunc function, void* data);
// These are GDK's own filter results, restated because its header is not included: 0 passes the
// event on, 2 swallows it.
constexpr int kGdkFilterContinue = 0;
constexpr int kGdkFilterRemove = 2;

// Adding and removing a filter have the same signature, so one lookup serves both. It gives null
// when no loaded library has the name.
GdkAddFilter GdkFilterCall(const char* name) { return reinterpret_cast<GdkAddFilter>(dlsym(RTLD_DEFAULT, name)); }

class CX11SystemHotKeys : public ISystemHotKeys {
public:
    explicit CX11SystemHotKeys(void* display) : m_grab(display)
    {
        // A null window makes GDK filter the events of all windows. The filter keeps this pointer,
        // so the object must stay at its address.
        if (const GdkAddFilter add = GdkFilterCall("gdk_window_add_filter"))
            add(nullptr, &CX11SystemHotKeys::OnXEvent, this);
    }
    ~CX11SystemHotKeys() override
    {
        // GDK finds the filter by function and data together, so both must equal those given when
        // it was added.
        if (const GdkAddFilter remove = GdkFilterCall("gdk_window_remove_filter"))
            remove(nullptr, &CX11SystemHotKeys::OnXEvent, this);
    }

    bool Register(wnd::TargetId window, int32_t id, uint32_t modifiers, int32_t virtualKey) override
    {
        if (!m_grab.Grab(id, modifiers, virtualKey))
            return false;
        // Stored only after the grab succeeded; registering an id again sends its key to the new
        // window.
        m_windows[id] = window;
        return true;
    }
    void Unregister(int32_t id) override
    {
        m_grab.Ungrab(id);
        m_windows.erase(id);
    }

private:
    // Every event of the display passes here first, on the main thread.
    static int OnXEvent(void* xevent, void*, void* data)
    {
        auto* self = static_cast<CX11SystemHotKeys*>(data);
        const int32_t id = self->m_grab.HotKeyOf(xevent);
        const auto it = self->m_windows.find(id);
        // An event whose id has no window here goes on to the toolkit untouched.
        if (it == self->m_windows.end())
            return kGdkFilterContinue;
        wnd::Post(it->second, mainmsg::WM_HOTKEY, static_cast<WPARAM>(id), 0);
        return kGdkFilterRemove;
    }

    platform::x11::CKeyGrab m_grab;
    std::map<int32_t, wnd::TargetId> m_windows;
};

} // namespace

std::unique_ptr<ISystemHotKeys> CreateX11SystemHotKeys()
{
    const wxDisplayInfo info = wxGetDisplayInfo();
    // Checked before anything is built: without the filter, keys could be grabbed but never
    // reported.
    if (info.type != wxDisplayX11 || !info.dpy || !GdkFilterCall("gdk_window_add_filter"))
        return nullptr;
    return std::make_unique<CX11SystemHotKeys>(info.dpy);
}
