#pragma once
// Records of the alarm-centre link: the 152-byte alarm record forwarded to
// the centre's record port, and the centre-event record that the partner
// library hands to its event callback. Client, partner stand-in and the
// loopback centre share these layouts.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One forwarded alarm (little-endian, 152 bytes).
struct _tagCentreAlarmRecord {
    uint8_t ucHead;          // 0x01
    uint16_t usLength;       // 152
    char szDevIDNO[8];       // first 8 bytes of the alarm's device id field, as they stand
    uint8_t ucZero1[81];
    char cQualifier;         // 'E'
    char szCode[3];          // centre code, three upper-case hex digits
    uint8_t ucZero2[56];
};

// A centre event as the partner library delivers it (64 bytes; only the
// fields named are read).
struct _tagCentreEventRecord {
    uint8_t ucHead[34];
    char cPlaceable;         // '1': may place a marker, '0': never does
    char szCustomer[8];      // customer number, not terminated
    char cQualifier;         // 'E': new event, anything else: restore
    char szCode[3];          // event code, three hex characters
    uint8_t ucTail[17];
};

#pragma pack(pop)

static_assert(sizeof(_tagCentreAlarmRecord) == 152);
static_assert(offsetof(_tagCentreAlarmRecord, usLength) == 1);
static_assert(offsetof(_tagCentreAlarmRecord, szDevIDNO) == 3);
static_assert(offsetof(_tagCentreAlarmRecord, ucZero1) == 11);
static_assert(offsetof(_tagCentreAlarmRecord, cQualifier) == 92);
static_assert(offsetof(_tagCentreAlarmRecord, szCode) == 93);
static_assert(offsetof(_tagCentreAlarmRecord, ucZero2) == 96);
static_assert(sizeof(_tagCentreEventRecord) == 64);
static_assert(offsetof(_tagCentreEventRecord, cPlaceable) == 34);
static_assert(offsetof(_tagCentreEventRecord, szCustomer) == 35);
static_assert(offsetof(_tagCentreEventRecord, cQualifier) == 43);
static_assert(offsetof(_tagCentreEventRecord, szCode) == 44);

constexpr uint16_t kCentreAlarmRecordLength = 152;
// Bytes of the alarm's device number the record carries.
constexpr size_t kCentreDeviceBytes = sizeof(_tagCentreAlarmRecord::szDevIDNO);
// The centre's record port for forwarded alarms.
constexpr uint16_t kCentreRecordPort = 7100;
// The centre's session port the partner library dials by default.
constexpr int kCentreDefaultSessionPort = 6906;
// Centre events the link acts on.
constexpr int kCentreEventNewAlarm = 6;
constexpr int kCentreEventHandled = 7;
