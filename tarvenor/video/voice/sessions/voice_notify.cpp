// Posting a voice session's message to its window.
#include "tarvenor/video/voice/sessions/voice_notify.h"

#include "controls/window/messaging.h"

void CVoiceNotify::Post(int code) const
{
    const wnd::TargetId window = Window();
    if (window == wnd::kNoTarget)
        return;
    // The code travels sign-extended, so that the receiver reads it back as an int.
    wnd::Post(window, Message(), static_cast<WPARAM>(static_cast<intptr_t>(code)), 0);
}
