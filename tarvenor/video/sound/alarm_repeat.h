#pragma once
// The alarm sound's repetitions: a file played a number of times, each play
// started again from the MM_MCINOTIFY of the one before. The main window
// keeps the file and the remaining count; these steps work on them.
#include "tarvenor/video/sound/play_wav.h"

#include <string>

// 0 and nothing changes when the file does not exist. Otherwise stores file
// and count, closes the current sound and, when count > 0, takes one
// repetition and plays the file; returns 1.
int StartAlarmSound(CPlayWav& player, wnd::TargetId notify, const std::wstring& file, int count,
                    std::wstring& storedFile, int& remaining);

// MM_MCINOTIFY: a successful end of the playing sound closes it and plays
// the file again while repetitions remain. Notifications of a sound already
// closed are ignored. True when a play was started.
bool ContinueAlarmSound(CPlayWav& player, wnd::TargetId notify, uint32_t code, uint32_t device,
                        const std::wstring& file, int& remaining);
