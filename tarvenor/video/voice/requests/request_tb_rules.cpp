/*
 * Decides what the request window does with arrivals, selected rows, refreshes and the prompt
 * sound. The row and prompt decisions work on plain values, while RunTimerStep also changes the
 * queue: it runs the time-outs and records each prompt. The window then applies the returned step
 * to its list.
 */
#include "tarvenor/video/voice/requests/request_tb_rules.h"

#include "base/tick.h"
#include "libdeskbase/model/talkback/request_talkback_mgr.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/tick_clock.h"

#include <algorithm>
#include <functional>

namespace request_tb_rules {

namespace {
constexpr int kTimeOutBudgetMs = 50;
} // namespace

Arrival DecideArrival(bool layoutShowsTalkback, bool deviceKnown, bool deviceInTalkback, bool showWindowSetting)
{
    Arrival out;
    out.take = layoutShowsTalkback && deviceKnown && !deviceInTalkback;
    out.showWindow = out.take && showWindowSetting;
    return out;
}

int AcceptRow(int selectionMark, int rowCount)
{
    if (selectionMark >= 0 && selectionMark < rowCount)
        return selectionMark;
    // A single row needs no selection. A mark past the end is different: mark 3 with one row gives
    // -1.
    if (selectionMark < 0 && rowCount == 1)
        return 0;
    return -1;
}

std::vector<int> RejectRows(std::vector<int> selected, int rowCount)
{
    if (selected.empty() && rowCount == 1)
        selected.push_back(0);
    // Descending order keeps the remaining row numbers valid while the caller deletes, and
    // dropping duplicates stops a second deletion from hitting another request. unique needs the
    // sorted order.
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    return selected;
}

PromptSettings ReadPromptSettings()
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    PromptSettings out;
    out.play = settings->ReadIniInt(INI_ID_REQ_IS_PLAY_VOICE) != 0;
    out.file = settings->ReadIniStr(INI_ID_REQUEST_VOICE_FILE);
    out.intervalSeconds = settings->ReadIniInt(INI_ID_REQ_VOICE_INTERVAL_TIME);
    return out;
}

bool PromptDue(const PromptSettings& settings, int pending, int promptCount, uint32_t lastPromptTick,
               uint32_t nowTick)
{
    if (!settings.play || pending <= 0 || settings.file.empty())
        return false;
    // An interval of 0 or less prompts once, until the count is 0 again.
    if (settings.intervalSeconds <= 0)
        return promptCount == 0;
    // Capped at 2147483 seconds, so the product fits in 32 bits.
    const uint32_t intervalMs = static_cast<uint32_t>(std::min(settings.intervalSeconds, 0x7fffffff / 1000)) * 1000u;
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x100 gives 512
    // ms.
    return static_cast<uint32_t>(nowTick - lastPromptTick) >= intervalMs;
}

TimerStep RunTimerStep(CRequestTalkbackMgr& queue, int listRows, const PromptSettings& prompt)
{
    TimerStep step;
    const int total = queue.GetAllCount();
    if (total != listRows) {
        // This is the count before the time-outs run; if they remove rows, the next step sees the
        // difference. No prompt is decided in this step.
        step.rowCount = total;
        queue.ExecRequestTimeOut(kTimeOutBudgetMs);
        step.repaint = true;
        return step;
    }
    if (queue.GetRequestCount() <= 0)
        return step;
    queue.ExecRequestTimeOut(kTimeOutBudgetMs);
    step.repaint = true;
    const uint32_t now = platform::GetTickCount();
    if (PromptDue(prompt, queue.GetRequestCount(), queue.GetWavPlayCount(), queue.GetWavPlayTime(), now)) {
        // Both getters give access to the queue's own values, so the next PromptDue call sees this
        // prompt.
        ++queue.GetWavPlayCount();
        queue.GetWavPlayTime() = now;
        step.promptFile = prompt.file;
    }
    return step;
}

} // namespace request_tb_rules
