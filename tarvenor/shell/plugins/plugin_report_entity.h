#pragma once
// One loaded page plug-in: binds its CP_* entry points by name and forwards
// each call, or answers 1 when the plug-in lacks the entry point.
// CP_Initialize is the one entry point a plug-in must have.
#include "controls/base/plugin_entity.h"
#include "tarvenor/shell/plugins/page_plugin_api.h"

#include <string>

class CPluginReportEntity : public CPluginEntity {
public:
    CPluginReportEntity() = default;
    ~CPluginReportEntity() override;

    // Clears the entry points, loads the module and binds all of them: 0 when
    // loaded with CP_Initialize, 1 otherwise (the module is then unloaded).
    int LoadPlugin(const std::wstring& path);

    // One member per entry point the host calls; each answers 1 when missing.
    int Initialize();
    int UnInitialize();
    // The module's own handle.
    int SetModule();
    // The language name, converted to the legacy code page.
    int SetLangPath(const std::wstring& languageName);
    int SetURL(const std::wstring& url, int flag);
    // parent: the pane's window; handle: where the plug-in puts its own.
    int OpenHandle(void* parent, void** handle);
    int MoveWnd(void* handle);
    int SendMsg(uint32_t code, int value, void* data);
    int PreTranslateMessage(void* handle, PagePluginMsg* message);
    // Fill buffer (size characters), ended within it; nothing is written when missing.
    int GetButtonCaption(char16_t* buffer, int size);
    int GetButtonNormalImage(char16_t* buffer, int size);
    int GetButtonOverImage(char16_t* buffer, int size);

protected:
    int ResolveExports() override;
    int ReleaseExports() override;

private:
    pageplugin::NoArgFn m_initialize = nullptr;
    pageplugin::NoArgFn m_unInitialize = nullptr;
    pageplugin::SetModuleFn m_setModule = nullptr;
    pageplugin::SetLangPathFn m_setLangPath = nullptr;
    pageplugin::SetUrlFn m_setUrl = nullptr;
    pageplugin::OpenHandleFn m_openHandle = nullptr;
    pageplugin::MoveWndFn m_moveWnd = nullptr;
    pageplugin::SendMsgFn m_sendMsg = nullptr;
    pageplugin::PreTranslateMessageFn m_preTranslateMessage = nullptr;
    pageplugin::TextFn m_getButtonCaption = nullptr;
    pageplugin::TextFn m_getButtonNormalImage = nullptr;
    pageplugin::TextFn m_getButtonOverImage = nullptr;
    // Bound only: the host never calls them.
    void* m_setCompetence = nullptr;
    void* m_setThemePath = nullptr;
    void* m_closeHandle = nullptr;
    void* m_setDevList = nullptr;
    void* m_test = nullptr;
    // Not used by the host.
    std::wstring m_text;
};
