/*
 * Plays an alarm file a given number of times, each end notification starting the next play. With
 * a count of 3, the first play leaves 2, the next two leave 1 and 0, and the third end only closes
 * the player.
 */
#include "tarvenor/video/sound/alarm_repeat.h"

#include "platform/code_page.h"

#include <sys/stat.h>

int StartAlarmSound(CPlayWav& player, wnd::TargetId notify, const std::wstring& file, int count,
                    std::wstring& storedFile, int& remaining)
{
    struct stat st {};
    if (file.empty() || ::stat(platform::WideToUtf8(file).c_str(), &st) != 0)
        return 0;
    storedFile = file;
    remaining = count;
    player.Close();
    if (remaining > 0) {
        --remaining;
        player.Play(notify, file);
    }
    return 1;
}

bool ContinueAlarmSound(CPlayWav& player, wnd::TargetId notify, uint32_t code, uint32_t device,
                        const std::wstring& file, int& remaining)
{
    // Close sets the playing id to 0, so the zero test keeps a zero id from matching an idle
    // player.
    if (code != mci::MCI_NOTIFY_SUCCESSFUL || device == 0 || device != player.GetPlayingDevice())
        return false;
    player.Close();
    if (remaining <= 0)
        return false;
    --remaining;
    return player.Play(notify, file) == 0;
}
