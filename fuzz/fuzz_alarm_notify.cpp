// The alarm subscription's callback on arbitrary records: a record goes out
// as at most one copy whose kind and size follow from its type, sub-type and
// length, with the bytes of the record it names; a copy that cannot be
// posted is freed, and so is every copy the window got.
#include "tarvenor/fleet/push_data/alarm_notice_sort.h"
#include "tarvenor/fleet/push_data/sub_vehi_alarm.h"
#include "tarvenor/shell/messages/main_messages.h"

#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "controls/window/unreached_target.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Receiver : wnd::IMessageTarget {
    Receiver() : id(wnd::RegisterTarget(this)) {}
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM, wnd::MessagePayload& payload) override
    {
        const auto* copy = payload.Peek<mainmsg::RecordCopy>();
        if (msg != mainmsg::UM_DEVICE_NOTIFY || !copy || copy->kind != wParam || !copy->bytes)
            std::abort();
        ++received;
        kind = copy->kind;
        bytes.assign(copy->bytes.get(), copy->bytes.get() + copy->size);
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    wnd::TargetId id;
    int received = 0;
    uint32_t kind = 0;
    std::vector<uint8_t> bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        wnd::SetUnreachedTargetHandler([](const char*, wnd::TargetId, uint32_t) {});
        return true;
    }();
    (void)quiet;
    static Receiver receiver;
    static CSubVehiAlarm alarms;
    // The record exactly as long as the input: a read past it is caught.
    const std::vector<uint8_t> record(data, data + size);
    const auto* alarm = reinterpret_cast<const _tagGPSVehicleAlarm*>(record.data());
    const int length = static_cast<int>(size);

    receiver.received = 0;
    alarms.SetNotify(receiver.id, mainmsg::UM_DEVICE_NOTIFY);
    CSubVehiAlarm::OnAlarm(alarm, length, &alarms);
    wnd::DispatchPendingMessages();

    int16_t type = 0, subType = 0;
    if (size >= 148) {
        std::memcpy(&type, record.data() + 144, 2);
        std::memcpy(&subType, record.data() + 146, 2);
    }
    const uint32_t kind = pushdata::AlarmNoticeKind(type, subType);
    size_t need = pushdata::kAlarmRecordBytes, from = 0, take = pushdata::kAlarmRecordBytes,
           copySize = pushdata::kAlarmRecordBytes;
    if (kind == mainmsg::NOTIFY_RELATION_CHANGE) {
        need = pushdata::kVehicleRecordMinBytes;
        from = pushdata::kVehicleBlockOffset;
        take = pushdata::kVehicleBlockBytes;
        copySize = pushdata::kVehicleCopyBytes;
    } else if (kind == mainmsg::NOTIFY_ALARM_132) {
        need = take = copySize = pushdata::kAlarm132Bytes;
    }
    if (size < need) {
        if (receiver.received != 0)
            std::abort();
    } else {
        if (receiver.received != 1 || receiver.kind != kind || receiver.bytes.size() != copySize)
            std::abort();
        if (std::memcmp(receiver.bytes.data(), record.data() + from, take) != 0)
            std::abort();
        for (size_t i = take; i < copySize; ++i)
            if (receiver.bytes[i] != 0)
                std::abort();
    }

    // The window is gone: the copy is freed at once.
    alarms.SetNotify(receiver.id + 1000000, mainmsg::UM_DEVICE_NOTIFY);
    CSubVehiAlarm::OnAlarm(alarm, length, &alarms);
    if (mainmsg::LiveRecordCopies() != 0)
        std::abort();
    return 0;
}
