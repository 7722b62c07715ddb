// A small page plug-in for the host's and the pane's tests, built in variants
// (one module each, by compile definition):
//   TEST_PAGE_PLUGIN_FULL       every entry point; opens a child window of the
//                               pane on CP_OpenHandle and follows CP_MoveWnd
//   TEST_PAGE_PLUGIN_ONLY_INIT  CP_Initialize alone
//   TEST_PAGE_PLUGIN_NO_INIT    everything but CP_Initialize
// Each call is appended as one line "<module file> <call> <arguments>" to the
// file named by the environment variable TEST_PAGE_PLUGIN_LOG (when set), so a
// test sees the calls of modules that are unloaded by then.
#include "base/status_records.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/shell/plugins/page_plugin_api.h"

#include "tarvenor/tests/test_plugin_call_log.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef TEST_PAGE_PLUGIN_WINDOW
#include <wx/event.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/weakref.h>
#endif

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void Log(const std::string& call) { test_plugin_log::Append("TEST_PAGE_PLUGIN_LOG", call); }
using test_plugin_log::OwnFileName;
using test_plugin_log::OwnPath;

[[maybe_unused]] std::string Narrow(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

[[maybe_unused]] int32_t PutText(char16_t* buffer, int32_t size, const std::string& text)
{
    if (!buffer || size <= 0)
        return 1;
    int32_t i = 0;
    for (; i + 1 < size && i < static_cast<int32_t>(text.size()); ++i)
        buffer[i] = static_cast<char16_t>(text[i]);
    buffer[i] = 0;
    return 0;
}

// Like a careless plug-in: a text that fills the buffer gets no end.
[[maybe_unused]] int32_t PutTextToBrim(char16_t* buffer, int32_t size, const std::string& text)
{
    if (!buffer || size <= 0)
        return 1;
    int32_t i = 0;
    for (; i < size && i < static_cast<int32_t>(text.size()); ++i)
        buffer[i] = static_cast<char16_t>(text[i]);
    if (i < size)
        buffer[i] = 0;
    return 0;
}

#ifdef TEST_PAGE_PLUGIN_WINDOW
// The pane may go first, and its children with it.
wxWeakRef<wxPanel> g_window;

wxString WindowName() { return wxString::FromUTF8("page_plugin:" + OwnFileName()); }
#endif

} // namespace

#if defined(TEST_PAGE_PLUGIN_FULL) || defined(TEST_PAGE_PLUGIN_ONLY_INIT)
TEST_EXPORT int32_t CP_Initialize()
{
    Log("CP_Initialize");
    return 0;
}
#endif

#if defined(TEST_PAGE_PLUGIN_FULL) || defined(TEST_PAGE_PLUGIN_NO_INIT)
TEST_EXPORT int32_t CP_UnInitialize()
{
    Log("CP_UnInitialize");
#ifdef TEST_PAGE_PLUGIN_WINDOW
    // The host may unload the module while the pane still lives: the
    // window's code goes with it.
    if (g_window)
        g_window->Destroy();
    g_window = nullptr;
#endif
    return 0;
}

TEST_EXPORT int32_t CP_SetMoudle(void* module)
{
    void* own = dlopen(OwnPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (own)
        dlclose(own);
    Log(std::string("CP_SetMoudle ") + (module && module == own ? "own" : "other"));
    return 0;
}

TEST_EXPORT int32_t CP_SetLangPath(const char* language)
{
    Log(std::string("CP_SetLangPath ") + (language ? language : "(null)"));
    return 0;
}

TEST_EXPORT int32_t CP_SetURL(const char16_t* url, int32_t flag)
{
    Log("CP_SetURL " + Narrow(url) + " " + std::to_string(flag));
    return 0;
}

TEST_EXPORT int32_t CP_OpenHandle(void* parent, void** handle)
{
    Log(std::string("CP_OpenHandle ") + (parent ? "parent" : "null") + (handle ? " place" : " noplace"));
#ifdef TEST_PAGE_PLUGIN_WINDOW
    if (!parent || !handle)
        return 1;
    auto* pane = static_cast<wxWindow*>(parent);
    g_window = new wxPanel(pane, wxID_ANY, wxPoint(0, 0), pane->GetClientSize(), wxWANTS_CHARS, WindowName());
    g_window->SetBackgroundColour(wxColour(40, 110, 170));
    auto* label = new wxStaticText(g_window, wxID_ANY, wxString::FromUTF8("Page of " + OwnFileName()), wxPoint(16, 16));
    label->SetForegroundColour(*wxWHITE);
    g_window->Show();
    *handle = g_window.get();
#endif
    return 0;
}

TEST_EXPORT int32_t CP_MoveWnd(void* handle)
{
#ifdef TEST_PAGE_PLUGIN_WINDOW
    std::string size = "?";
    if (handle && handle == g_window.get()) {
        const wxSize client = g_window->GetParent()->GetClientSize();
        g_window->SetSize(0, 0, client.x, client.y);
        size = std::to_string(client.x) + "x" + std::to_string(client.y);
    }
    Log("CP_MoveWnd " + size);
#else
    Log(std::string("CP_MoveWnd ") + (handle ? "handle" : "null"));
#endif
    return 0;
}

TEST_EXPORT int32_t CP_MSG(uint32_t code, int32_t value, void* data)
{
    char text[64];
    std::snprintf(text, sizeof(text), "CP_MSG 0x%x %d %s", code, value, data ? "data" : "null");
    std::string line = text;
    if (code == pageplugin::kMsgMapConfig && data)
        line += " zoom " + std::to_string(static_cast<const _tagUserMapConfig*>(data)->nZoom);
    if (code == pageplugin::kMsgAlarm && data) {
        const auto* alarm = static_cast<const _tagGPSVehicleAlarm*>(data);
        line += " alarm " + std::string(alarm->szAlarmId, strnlen(alarm->szAlarmId, sizeof alarm->szAlarmId)) +
                " type " + std::to_string(alarm->sAlarmType);
    }
    Log(line);
    return 0;
}

TEST_EXPORT int32_t CP_PreTranslateMessage(void* handle, PagePluginMsg* message)
{
    if (!message) {
        Log("CP_PreTranslateMessage null");
        return 0;
    }
    char text[96];
    std::snprintf(text, sizeof(text), "CP_PreTranslateMessage %s 0x%x %lu",
#ifdef TEST_PAGE_PLUGIN_WINDOW
                  handle && handle == g_window.get() ? "own" : "other",
#else
                  handle ? "handle" : "null",
#endif
                  message->message, static_cast<unsigned long>(message->wParam));
    Log(text);
    return 0;
}

TEST_EXPORT int32_t CP_GetPluginBtnCaption(char16_t* buffer, int32_t size)
{
    return PutText(buffer, size, "Caption " + OwnFileName());
}

TEST_EXPORT int32_t CP_GetPluginBtnNormalImg(char16_t* buffer, int32_t size)
{
    return PutText(buffer, size, "normal_" + OwnFileName() + ".png");
}

TEST_EXPORT int32_t CP_GetPluginBtnOverImg(char16_t* buffer, int32_t size)
{
    return PutTextToBrim(buffer, size, "over_" + OwnFileName() + ".png");
}

TEST_EXPORT int32_t CP_Test()
{
    Log("CP_Test");
    return 0;
}

#ifdef TEST_PAGE_PLUGIN_WINDOW
// For tests: tells the pane a message the way a plug-in does (see the API
// header); 1 without an open window.
TEST_EXPORT int32_t TestPagePlugin_Tell(uint32_t message, int32_t wParam, intptr_t lParam)
{
    if (!g_window || !g_window->GetParent())
        return 1;
    auto* event = new wxThreadEvent(wxEVT_THREAD, static_cast<int>(message));
    event->SetInt(wParam);
    event->SetExtraLong(static_cast<long>(lParam));
    wxQueueEvent(g_window->GetParent(), event);
    return 0;
}
#endif
#endif
