// One page plug-in: binding by name, forwarding, fixed answers.
#include "tarvenor/shell/plugins/plugin_report_entity.h"

#include "base/log_writer.h"
#include "platform/code_page.h"

namespace {

// Binds one page plug-in's exported functions to pointers and forwards the host's calls through
// them. LoadPlugin clears old pointers, loads the module, and ends with CP_Initialize bound or
// with a failure; a null pointer afterwards means the plug-in lacks that function, and its wrapper
// answers 1. ReleaseExports must clear each pointer that ResolveExports and LoadPlugin bind,
// because they point into the module's code. Text crosses the border as 16-bit characters, so wide
// strings are converted first.
std::u16string ToUtf16(const std::wstring& text) { return platform::WideToUtf16(text); }

// The plug-in's text, always ended within the buffer (a plug-in that fills
// it to the brim leaves no end otherwise).
int CallText(pageplugin::TextFn entry, char16_t* buffer, int size)
{
    if (!entry)
        return 1;
    const int result = entry(buffer, size);
    // Done whatever the plug-in answered. With size 64 the zero goes to index 63, leaving at most
    // 63 characters of text.
    if (buffer && size > 0)
        buffer[size - 1] = 0;
    return result;
}

} // namespace

// The pointers are cleared here because a base-class destructor can no longer reach this class's
// ReleaseExports override.
CPluginReportEntity::~CPluginReportEntity()
{
    ReleaseExports();
    CPluginEntity::Unload();
}

// A function pointer added to the class must be cleared here too, or it would still point into the
// module after an unload.
int CPluginReportEntity::ReleaseExports()
{
    m_initialize = nullptr;
    m_unInitialize = nullptr;
    m_setModule = nullptr;
    m_setLangPath = nullptr;
    m_setUrl = nullptr;
    m_openHandle = nullptr;
    m_moveWnd = nullptr;
    m_sendMsg = nullptr;
    m_preTranslateMessage = nullptr;
    m_getButtonCaption = nullptr;
    m_getButtonNormalImage = nullptr;
    m_getButtonOverImage = nullptr;
    m_setCompetence = nullptr;
    m_setThemePath = nullptr;
    m_closeHandle = nullptr;
    m_setDevList = nullptr;
    m_test = nullptr;
    return 0;
}

int CPluginReportEntity::ResolveExports()
{
    // Bound first because it decides whether the module is kept: without it nothing else is bound
    // and the module is unloaded. The other names may be missing without failing the load.
    m_initialize = Function<pageplugin::NoArgFn>("CP_Initialize");
    if (!m_initialize) {
        Unload();
        return 1;
    }
    m_unInitialize = Function<pageplugin::NoArgFn>("CP_UnInitialize");
    m_setCompetence = Symbol("CP_SetCompetence");
    m_setThemePath = Symbol("CP_SetThemePath");
    m_setLangPath = Function<pageplugin::SetLangPathFn>("CP_SetLangPath");
    m_openHandle = Function<pageplugin::OpenHandleFn>("CP_OpenHandle");
    m_closeHandle = Symbol("CP_CloseHandle");
    m_setDevList = Symbol("CP_SetDevList");
    m_moveWnd = Function<pageplugin::MoveWndFn>("CP_MoveWnd");
    m_setUrl = Function<pageplugin::SetUrlFn>("CP_SetURL");
    m_sendMsg = Function<pageplugin::SendMsgFn>("CP_MSG");
    m_test = Symbol("CP_Test");
    return 0;
}

int CPluginReportEntity::LoadPlugin(const std::wstring& path)
{
    // Clears what an earlier load bound, so that a failed load leaves the wrappers answering 1
    // rather than calling into the previous module.
    ReleaseExports();
    Load(path);
    // The outcome is judged by the loaded state, not by what Load returns.
    if (!IsLoaded()) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CPluginReportEntity::LoadPlugin %s: %s",
                          platform::WideToUtf8(path).c_str(), LoadError().c_str());
        return 1;
    }
    if (!m_initialize)
        return 1; // ResolveExports unloaded it
    // These five are bound only after the required entry point is known to exist. Each may stay
    // null, and its wrapper then answers 1.
    m_setModule = Function<pageplugin::SetModuleFn>("CP_SetMoudle");
    m_preTranslateMessage = Function<pageplugin::PreTranslateMessageFn>("CP_PreTranslateMessage");
    m_getButtonCaption = Function<pageplugin::TextFn>("CP_GetPluginBtnCaption");
    m_getButtonNormalImage = Function<pageplugin::TextFn>("CP_GetPluginBtnNormalImg");
    m_getButtonOverImage = Function<pageplugin::TextFn>("CP_GetPluginBtnOverImg");
    return 0;
}

int CPluginReportEntity::Initialize() { return m_initialize ? m_initialize() : 1; }

int CPluginReportEntity::UnInitialize() { return m_unInitialize ? m_unInitialize() : 1; }

int CPluginReportEntity::SetModule() { return m_setModule ? m_setModule(ModuleHandle()) : 1; }

int CPluginReportEntity::SetLangPath(const std::wstring& languageName)
{
    if (!m_setLangPath)
        return 1;
    // The local string keeps the characters alive for the length of the call only, so the pointer
    // handed over is good no longer than that.
    const std::string narrow = platform::WideToAnsi(languageName);
    return m_setLangPath(narrow.c_str());
}

int CPluginReportEntity::SetURL(const std::wstring& url, int flag)
{
    if (!m_setUrl)
        return 1;
    // Named rather than passed as a temporary expression, it holds the converted text until the
    // plug-in returns.
    const std::u16string text = ToUtf16(url);
    return m_setUrl(text.c_str(), flag);
}

int CPluginReportEntity::OpenHandle(void* parent, void** handle)
{
    return m_openHandle ? m_openHandle(parent, handle) : 1;
}

int CPluginReportEntity::MoveWnd(void* handle) { return m_moveWnd ? m_moveWnd(handle) : 1; }

int CPluginReportEntity::SendMsg(uint32_t code, int value, void* data)
{
    return m_sendMsg ? m_sendMsg(code, value, data) : 1;
}

int CPluginReportEntity::PreTranslateMessage(void* handle, PagePluginMsg* message)
{
    return m_preTranslateMessage ? m_preTranslateMessage(handle, message) : 1;
}

int CPluginReportEntity::GetButtonCaption(char16_t* buffer, int size)
{
    // A missing entry point gives 1 and leaves the buffer untouched, so a caller must not read the
    // buffer without having filled it or checked the result.
    return CallText(m_getButtonCaption, buffer, size);
}

int CPluginReportEntity::GetButtonNormalImage(char16_t* buffer, int size)
{
    return CallText(m_getButtonNormalImage, buffer, size);
}

int CPluginReportEntity::GetButtonOverImage(char16_t* buffer, int size)
{
    return CallText(m_getButtonOverImage, buffer, size);
}
