#pragma once
// The subscription link between libsubslink and the platform's subscription
// server, and the sizes of the records pushed over it.
//
// The link is one TCP connection per subscription:
//   client → server  command header type 7, command 1, carrying the session
//                    text, then a _tagSubsOpen payload (total 52 bytes)
//   server → client  command header type 7, command 2, no payload; ucResult 0
//                    accepts the link, anything else refuses it (the server
//                    closes the connection)
// after which both sides send "@@@" frames:
//   client → server  type 16, uiWord8 = kSubsMsgDeviceList, uiWord12 = entry
//                    count, data = count × _tagSubsDevice: from then on the
//                    link follows exactly these devices
//                    type 6 (head only): keep-alive
//   server → client  type 16, uiWord8 = kSubsMsgRecord, uiWord12 = 0, data =
//                    one pushed record, handed on with its length
#include "base/net_records.h"
#include "base/status_records.h" // _tagSubsDevice and the pushed records

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Payload of the opening request.
struct _tagSubsOpen {
    uint32_t uiKind;        // kSubsKindRunning or kSubsKindAlarm
};

#pragma pack(pop)

static_assert(offsetof(_tagSubsDevice, uiValue) == 32);
static_assert(sizeof(_tagSubsOpen) == 4);

constexpr uint8_t kSubsLinkType = 7;
constexpr uint16_t kSubsLinkOpen = 1;
constexpr uint16_t kSubsLinkOpenReply = 2;
constexpr uint32_t kSubsOpenLength = kNetHeadSize + sizeof(_tagSubsOpen);

constexpr uint32_t kSubsKindRunning = 2;
constexpr uint32_t kSubsKindAlarm = 3;

constexpr uint32_t kSubsMsgDeviceList = 1;
constexpr uint32_t kSubsMsgRecord = 2;

// Limits both sides enforce on what the peer sends.
constexpr uint32_t kSubsMaxDevices = 100000;
constexpr uint32_t kSubsMaxFrameBytes = kStreamRecordHeadSize + kSubsMaxDevices * sizeof(_tagSubsDevice);

// The pseudo device whose subscription brings the platform's notices.
constexpr const char* kSubsNotifyDevice = "@@NOTIFY_EVENT@@";

// Sizes of the pushed records; the link and the subscriptions only sort
// them by length.
constexpr uint32_t kGpsVehicleStateSize = sizeof(_GPSVehicleState);
constexpr uint32_t kVehiStateExDataSize = sizeof(_tagVehiStateExData);
constexpr uint32_t kGpsVehicleAlarmMinSize = sizeof(_tagGPSVehicleAlarm);
