#include "tarvenor/video/sound/play_wav.h"

#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include "base/log_writer.h"
#include "controls/window/messaging.h"
#include "platform/code_page.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sys/stat.h>

namespace {

// Sound ids are never reused during a run (SDL reuses its device ids).
std::atomic<uint32_t> g_playWavNextId{1};

// Limits on what a wave file may ask of the device.
constexpr int kPlayWavMaxRate = 384000;
constexpr int kPlayWavMaxChannels = 8;
// Small blocks: the end of a sound is noticed soon after it has played.
constexpr Uint16 kPlayWavBlockSamples = 256;

} // namespace

// One loaded and opened sound. The feed runs on SDL's audio thread; SDL
// serialises it with the device lock and joins it on close.
struct CPlayWav::Sound {
    SDL_AudioDeviceID device = 0;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    Uint32 position = 0;
    Uint8 silence = 0;
    bool notified = false;
    wnd::TargetId notify = wnd::kNoTarget;
    uint32_t id = 0;

    Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound()
    {
        if (device != 0)
            SDL_CloseAudioDevice(device); // no feed after this
        if (samples)
            SDL_FreeWAV(samples);
    }

    static void Feed(void* user, Uint8* stream, int len)
    {
        auto* self = static_cast<Sound*>(user);
        Uint32 done = 0;
        if (len > 0 && self->position < self->length) {
            done = std::min<Uint32>(static_cast<Uint32>(len), self->length - self->position);
            SDL_memcpy(stream, self->samples + self->position, done);
            self->position += done;
        } else if (len > 0 && !self->notified) {
            // One block after the last samples went out: they have played.
            self->notified = true;
            wnd::Post(self->notify, mci::MM_MCINOTIFY, mci::MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(self->id));
        }
        if (len > 0 && done < static_cast<Uint32>(len))
            SDL_memset(stream + done, self->silence, static_cast<size_t>(len) - done);
    }
};

CPlayWav::CPlayWav() = default;

CPlayWav::~CPlayWav()
{
    Close();
    CloseOpenDevice();
    if (m_audioReady)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* CPlayWav::ErrorText(uint32_t error)
{
    switch (error) {
    case mci::MCIERR_HARDWARE:
        return "The sound device cannot be opened.";
    case mci::MCIERR_OUT_OF_MEMORY:
        return "Not enough memory to play the sound.";
    case mci::MCIERR_FILE_NOT_FOUND:
        return "The sound file was not found.";
    case mci::MCIERR_INVALID_FILE:
        return "The file is not a wave file that can be played.";
    default:
        return "Unknown Error";
    }
}

void CPlayWav::ReportError(uint32_t error, const std::wstring& path)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, L"CPlayWav error %u: %s (%ls)", error, ErrorText(error),
                      path.c_str());
    // One box per player at a time, registered as a modal popup while shown.
    if (m_boxOpen)
        return;
    m_boxOpen = true;
    CAppUiContext::GetInstance()->BeginModalPopup(this, false, false);
    const char* text = ErrorText(error);
    ShowMsgTip(std::wstring(text, text + std::strlen(text)), std::wstring(), kMsgTipNotice);
    CAppUiContext::GetInstance()->EndModalPopup(this);
    m_boxOpen = false;
}

uint32_t CPlayWav::Play(wnd::TargetId notifyWindow, const std::wstring& path)
{
    Close();
    const std::string file = platform::WideToUtf8(path);
    struct stat st {};
    if (path.empty() || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ReportError(mci::MCIERR_FILE_NOT_FOUND, path);
        return mci::MCIERR_FILE_NOT_FOUND;
    }

    auto sound = std::make_unique<Sound>();
    SDL_AudioSpec wanted{};
    if (!SDL_LoadWAV(file.c_str(), &wanted, &sound->samples, &sound->length)) {
        sound->samples = nullptr;
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CPlayWav load: %s", SDL_GetError());
        ReportError(mci::MCIERR_INVALID_FILE, path);
        return mci::MCIERR_INVALID_FILE;
    }
    if (wanted.freq <= 0 || wanted.freq > kPlayWavMaxRate || wanted.channels == 0 ||
        wanted.channels > kPlayWavMaxChannels) {
        ReportError(mci::MCIERR_INVALID_FILE, path);
        return mci::MCIERR_INVALID_FILE;
    }

    if (!m_audioReady) {
        // The program keeps its own SIGINT and SIGTERM handling.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            CLogWriter::Write(CLogWriter::GetInstance(), 2, "CPlayWav audio: %s", SDL_GetError());
            ReportError(mci::MCIERR_HARDWARE, path);
            return mci::MCIERR_HARDWARE;
        }
        m_audioReady = true; // held until the player goes
    }
    sound->notify = notifyWindow;
    sound->id = g_playWavNextId.fetch_add(1);
    wanted.samples = kPlayWavBlockSamples;
    wanted.callback = &Sound::Feed;
    wanted.userdata = sound.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts the file's format for the device.
    sound->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &have, 0);
    if (sound->device == 0) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CPlayWav device: %s", SDL_GetError());
        ReportError(mci::MCIERR_HARDWARE, path);
        return mci::MCIERR_HARDWARE;
    }
    sound->silence = have.silence;
    m_wDeviceID = sound->id;
    m_sound = std::move(sound);
    SDL_PauseAudioDevice(m_sound->device, 0);
    return 0;
}

uint32_t CPlayWav::Close()
{
    if (m_wDeviceID == 0)
        return 0;
    m_sound.reset(); // stops the feed and releases the samples
    m_wDeviceID = 0;
    return 0;
}

uint32_t CPlayWav::CloseOpenDevice()
{
    // Nothing is ever opened through it here; kept for the same tear-down.
    m_wDeviceOpen = 0;
    return 0;
}
