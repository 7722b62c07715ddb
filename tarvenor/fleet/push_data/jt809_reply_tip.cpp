// The box a platform business request's reply shows.
#include "tarvenor/fleet/push_data/jt809_reply_tip.h"

#include "base/command_records.h"
#include "controls/window/message_payload.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "tarvenor/shell/services/msg_helpers.h"

namespace {

// Turns the result of an answered request into a message box: a non-zero result shows its error
// string, zero the fixed text below.
constexpr int kTextPlatformRequestDone = 82509;

} // namespace

void ShowJT809ReplyTip(wnd::MessagePayload& payload)
{
    if (const auto* reply = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle())) {
        const int result = reply->nResult;
        // result was copied out first, because reply must not be used once the message is given
        // back.
        payload.Reset();
        if (result != 0)
            ShowMsgTip(IDIRErrorString(result), L"", kMsgTipNotice);
        else
            ShowMsgTipById(kTextPlatformRequestDone, L"", kMsgTipNotice);
    }
    payload.Reset();
}
