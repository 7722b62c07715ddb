#pragma once
// Plays one wave file on the default sound device and, when it has played,
// posts MM_MCINOTIFY (MCI_NOTIFY_SUCCESSFUL, device id) to a window. Results
// are MCI-style: 0 success, else an error code below. Errors are logged.
// Main thread only (the notification is posted from the sound thread).
#include "controls/window/target_registry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mci {
constexpr uint32_t MM_MCINOTIFY = 0x3B9;
constexpr uint32_t MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr uint32_t MCIERR_BASE = 256;
constexpr uint32_t MCIERR_HARDWARE = MCIERR_BASE + 6;
constexpr uint32_t MCIERR_OUT_OF_MEMORY = MCIERR_BASE + 8;
constexpr uint32_t MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr uint32_t MCIERR_INVALID_FILE = MCIERR_BASE + 40;
} // namespace mci

class CPlayWav {
public:
    CPlayWav();
    virtual ~CPlayWav();
    CPlayWav(const CPlayWav&) = delete;
    CPlayWav& operator=(const CPlayWav&) = delete;

    // Loads the file and starts it; notifyWindow gets MM_MCINOTIFY when it
    // has played. A sound still open is closed first. 0 or the error.
    uint32_t Play(wnd::TargetId notifyWindow, const std::wstring& path);
    // Stops and releases the playing sound. 0 when nothing was open.
    uint32_t Close();
    // The same for the open device (never set on this system: always 0).
    uint32_t CloseOpenDevice();

    // Id of the playing sound (0 when none); ids are never reused, so a
    // notification of a closed sound can be told apart.
    uint32_t GetPlayingDevice() const { return m_wDeviceID; }

    // Text of an error code ("Unknown Error" for codes without one).
    static const char* ErrorText(uint32_t error);

private:
    void ReportError(uint32_t error, const std::wstring& path);

    struct Sound;
    std::unique_ptr<Sound> m_sound;
    uint32_t m_wDeviceOpen = 0;
    uint32_t m_wDeviceID = 0;
    bool m_audioReady = false; // the sound subsystem is started
    bool m_boxOpen = false;    // this player's error box is on screen
};
