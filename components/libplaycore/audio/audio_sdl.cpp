#include "components/libplaycore/audio/audio_sdl.h"

#include <SDL.h>

#include <mutex>
#include <type_traits>

#include "base/debug_print.h"
#include "components/libplaycore/audio/audio_head.h"

static_assert(std::is_same_v<SDL_AudioCallback, playcore::SdlAudioDevice::Callback>);
static_assert(std::is_same_v<SDL_AudioDeviceID, uint32_t>);

namespace playcore {

namespace {

// Guards the subsystem count and every device open and close: SDL does not
// make these safe against each other. Constant-initialised, so it is usable
// from any static destructor.
std::mutex g_sdlLock;
int g_subsystemUsers = 0; // guarded by g_sdlLock

bool AcquireSubsystem()
{
    if (g_subsystemUsers == 0) {
        // A library must not take over the host's SIGINT and SIGTERM.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            DebugPrint("playcore: SDL audio unavailable: %s", SDL_GetError());
            return false;
        }
    }
    ++g_subsystemUsers;
    return true;
}

void ReleaseSubsystem()
{
    if (g_subsystemUsers > 0 && --g_subsystemUsers == 0)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

bool SdlAudioDevice::OpenPlayback() { return Open(false, nullptr, nullptr, 256); }

bool SdlAudioDevice::OpenCapture(Callback callback, void* user, int blockSamples)
{
    return callback && Open(true, callback, user, blockSamples);
}

bool SdlAudioDevice::Open(bool capture, Callback callback, void* user, int blockSamples)
{
    Close();
    std::lock_guard<std::mutex> guard(g_sdlLock);
    if (!AcquireSubsystem())
        return false;
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioChannels;
    want.samples = static_cast<Uint16>(blockSamples);
    want.callback = callback;
    want.userdata = user;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to and from the device's own format.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
    if (id == 0) {
        DebugPrint("playcore: no SDL %s device: %s", capture ? "capture" : "playback", SDL_GetError());
        ReleaseSubsystem();
        return false;
    }
    m_id = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void SdlAudioDevice::Close()
{
    if (m_id == 0)
        return;
    std::lock_guard<std::mutex> guard(g_sdlLock);
    SDL_CloseAudioDevice(m_id); // joins SDL's thread: no callback after this
    m_id = 0;
    ReleaseSubsystem();
}

bool SdlAudioDevice::Queue(const int16_t* samples, size_t count)
{
    if (m_id == 0 || count > 0x3FFFFFFF)
        return false;
    return SDL_QueueAudio(m_id, samples, static_cast<Uint32>(count * sizeof(int16_t))) == 0;
}

void SdlAudioDevice::ClearQueue()
{
    if (m_id != 0)
        SDL_ClearQueuedAudio(m_id);
}

size_t SdlAudioDevice::QueuedBytes() const { return m_id != 0 ? SDL_GetQueuedAudioSize(m_id) : 0; }

} // namespace playcore
