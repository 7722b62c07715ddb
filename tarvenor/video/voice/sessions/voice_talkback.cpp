// The talkback session object over the media library's talkback calls.
#include "tarvenor/video/voice/sessions/voice_talkback.h"

#include "platform/code_page.h"

#include <cwchar>
#include <memory>

namespace {
std::unique_ptr<CVoiceTalkback> g_voiceTalkback;
}

CVoiceTalkback* CVoiceTalkback::GetInstance()
{
    if (!g_voiceTalkback)
        g_voiceTalkback.reset(new CVoiceTalkback());
    return g_voiceTalkback.get();
}

void CVoiceTalkback::ReleaseInstance()
{
    g_voiceTalkback.reset();
}

CVoiceTalkback::~CVoiceTalkback()
{
    Stop();
}

int CVoiceTalkback::Start(const std::wstring& devIdno, int channel)
{
    if (m_handle != nullptr)
        return 1;
    const std::string idno = platform::WideToAnsi(devIdno);
    MEDIALINK_HANDLE handle = nullptr;
    int result = MEDIALINK_TBOpenTalkback(idno.c_str(), channel, 0, &handle);
    if (result != 0)
        return result;
    MEDIALINK_TBSetTalkbackMsgCallBack(handle, this, &CVoiceTalkback::MsgCallback);
    result = MEDIALINK_TBStartTalkback(handle);
    // On failure the handle is closed at once and m_handle stays null, so IsRunning remains false
    // and Start can be tried again.
    if (result != 0) {
        MEDIALINK_TBCloseTalkback(handle);
        return result;
    }
    m_handle = handle;
    // wcsncpy writes no terminator when the IDNO has 31 or more characters, so the next line sets
    // the last of the 32 places itself.
    std::wcsncpy(m_devIdno, devIdno.c_str(), std::size(m_devIdno) - 1);
    m_devIdno[std::size(m_devIdno) - 1] = L'\0';
    return 0;
}

int CVoiceTalkback::Stop()
{
    if (m_handle == nullptr)
        return 1;
    MEDIALINK_TBStopTalkback(m_handle);
    MEDIALINK_TBCloseTalkback(m_handle);
    m_handle = nullptr;
    // Emptied together with the handle, so that GetDevIdno and IsDevice stop naming the device of
    // the closed session.
    m_devIdno[0] = L'\0';
    return 0;
}

int CVoiceTalkback::PlaySound()
{
    if (m_handle == nullptr)
        return 1;
    MEDIALINK_TBPlaySound(m_handle, 1);
    return 0;
}

void CVoiceTalkback::SetVolume(int volume)
{
    if (m_handle != nullptr)
        MEDIALINK_TBSetVolume(m_handle, volume);
}

bool CVoiceTalkback::IsDevice(const std::wstring& devIdno) const
{
    // While idle the stored IDNO is empty, so only an empty devIdno matches then.
    return devIdno == m_devIdno;
}

// Static because the library takes a plain function; user is the object Start registered. It only
// posts the code, leaving the session's own fields to the thread that calls Start and Stop.
void CVoiceTalkback::MsgCallback(int message, void* user)
{
    if (user != nullptr)
        static_cast<CVoiceTalkback*>(user)->m_notify.Post(message);
}
