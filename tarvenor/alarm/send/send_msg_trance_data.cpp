// The transparent-data sender.
#include "tarvenor/alarm/send/send_msg_trance_data.h"

#include "base/command_records.h"
#include "base/text_helpers.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libsvrlink/svrlink_command.h"

#include <array>
#include <cstring>

namespace send_msg_trance_data {

constexpr size_t kPortDataBytes = 256;

} // namespace send_msg_trance_data

void CSendMsgTranceData::SendToDevices(const std::vector<int32_t>& deviceIds)
{
    // Cleared up front so that LastRefusal speaks for this send even when no device is found and
    // no command goes out.
    SetLastRefusal(0);
    std::array<char, send_msg_trance_data::kPortDataBytes> data{};
    WideToAnsi(GetText().c_str(), data.data(), static_cast<int>(data.size()));
    // Unknown ids are passed over, and the first known device ends the loop: for 7, 9, 12 with 7
    // unknown, only 9 is sent to. A known device without an IDNO also ends it, with nothing sent.
    for (int32_t id : deviceIds) {
        const long device = COMMONMGRDEV_FindDvsDeviceByID(id);
        if (!device)
            continue;
        const char* idno = COMMONDEV_GetIDNOForChar(device);
        if (!idno)
            return;
        // One command at a time: a handle still held would never be given back.
        ReleaseHandle();
        // The length counts the bytes before the first zero, not the whole buffer. The library
        // writes the handle straight into the base's member, which is what AwaitsAnswer then looks
        // at.
        SetLastRefusal(SVRLINK_MCTransparentPortData(idno, 0, data.data(), static_cast<int>(std::strlen(data.data())),
                                                     UserValue(), &CSendMsg::OnCmdMsg, &CommandHandle()));
        return;
    }
}

std::wstring CSendMsgTranceData::GetResultText(WPARAM, LPARAM lParam)
{
    std::wstring line;
    auto* message = reinterpret_cast<_tagMngCmdMsg*>(lParam);
    if (!message)
        return line;
    // An error text is made only while a command handle is held; otherwise the line stays empty,
    // and the message is released all the same.
    if (HoldsCommandHandle() && message->nResult != 0)
        line = GETErrorString(message->nResult);
    // Must follow the read of nResult, since the message belongs to the library again after this
    // call.
    SVRLINK_MCReleaseMsg(message);
    ReleaseHandle();
    return line;
}
