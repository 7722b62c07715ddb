#pragma once
// The alarm-centre partner library stand-in, libAlarmFandolo.so: a session
// with the centre (its own thread dials, logs in, reports the link state and
// hands on the centre's events) and the centre's customer table.
//
// Wire of the session (ours), lines of text over TCP:
//   client: "LOGIN <user hex> <password hex>"
//   centre: "OK" | "NO" (then closes), "NAME <customer hex> <name hex>",
//           "EVT <event code> <record hex>" (a 64-byte centre-event record)
// Hex is of the bytes as the caller passed them (system code page).
#ifdef __cplusplus
extern "C" {
#endif

#if defined(ALARMFANDOLO_BUILD)
#define ALARMFANDOLO_API __attribute__((visibility("default")))
#else
#define ALARMFANDOLO_API
#endif

// state: non-zero while the centre is connected and the login accepted.
typedef void (*LIBALARM_LinkStateCallback)(int state);
// eventCode with the event's 64-byte record (null for events without one).
typedef void (*LIBALARM_EventCallback)(int eventCode, const char* record);

// Largest field text aGetFieldAsString writes, terminator included.
#define LIBALARM_FIELD_SIZE 256

// Starts a session and returns at once; its thread connects within
// timeoutMs, retries after timeoutMs while the centre cannot be reached, and
// reconnects after a drop. A refused login is not retried: the session stays
// down until it is freed. Returns a session handle, 0 on bad
// arguments.
ALARMFANDOLO_API int LIBALARM_aInitAPI(LIBALARM_LinkStateCallback linkState, LIBALARM_EventCallback event,
                                       const char* host, int port, const char* user, const char* password,
                                       int timeoutMs);
// Ends the session: its thread is stopped and joined (no callback runs
// after this returns). 0 on success, -1 for an unknown session.
ALARMFANDOLO_API int LIBALARM_aFreeAPI(int session);
// Table 1 is the customer table. Returns a table handle (> 0), else -1.
ALARMFANDOLO_API int LIBALARM_aOpenTable(int session, int table);
ALARMFANDOLO_API int LIBALARM_aCloseTable(int session, int table);
// Moves the table to the customer with this number: 1 when found, else 0
// (-1 for a bad session or table).
ALARMFANDOLO_API int LIBALARM_aGotoKey(int session, int table, const char* key);
// Field 1: the current customer's name into buffer (LIBALARM_FIELD_SIZE
// bytes). Its length, or -1 without a current customer.
ALARMFANDOLO_API int LIBALARM_aGetFieldAsString(int session, int table, int field, char* buffer);

#ifdef __cplusplus
}
#endif
