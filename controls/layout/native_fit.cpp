#include "controls/layout/native_fit.h"

#include <dlfcn.h>

#include <wx/window.h>

namespace {

// The few style functions of the desktop toolkit the window library runs on,
// found by name in the running process (its headers are not part of the build).
struct NativeStyle {
    using NewProvider = void* (*)();
    using LoadProvider = int (*)(void* provider, const char* data, long length, void** error);
    using StyleContext = void* (*)(void* widget);
    using AddProvider = void (*)(void* context, void* provider, unsigned priority);

    NewProvider newProvider = nullptr;
    LoadProvider load = nullptr;
    StyleContext context = nullptr;
    AddProvider add = nullptr;
    void* compact = nullptr; // one stylesheet shared by every fitted control

    NativeStyle()
    {
        newProvider = reinterpret_cast<NewProvider>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
        load = reinterpret_cast<LoadProvider>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
        context = reinterpret_cast<StyleContext>(dlsym(RTLD_DEFAULT, "gtk_widget_get_style_context"));
        add = reinterpret_cast<AddProvider>(dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider"));
        if (!newProvider || !load || !context || !add)
            return;
        compact = newProvider();
        static const char kCompact[] =
            "spinbutton, spinbutton entry, spinbutton button, entry, button, combobox, combobox button "
            "{ min-height: 0; padding-top: 0; padding-bottom: 0; margin-top: 0; margin-bottom: 0; }";
        if (compact && !load(compact, kCompact, -1, nullptr))
            compact = nullptr;
    }
    bool Usable() const { return compact != nullptr; }
};

// Above the theme's own rules and the desktop's settings, below the user's.
constexpr unsigned kApplicationPriority = 600;

} // namespace

bool FitNativeHeight(wxWindow* control, int height)
{
    if (!control || height <= 0)
        return false;
    static NativeStyle style;
    bool styled = false;
    if (style.Usable() && control->GetHandle()) {
        if (void* context = style.context(control->GetHandle())) {
            style.add(context, style.compact, kApplicationPriority);
            styled = true;
        }
    }
    control->InvalidateBestSize();
    const wxRect rect = control->GetRect();
    control->SetSize(rect.x, rect.y, rect.width, height);
    return styled;
}
