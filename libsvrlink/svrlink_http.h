#pragma once
// HTTP commands (SVRLINK_* exports); part of svrlink.h.
//
// A command sends GET /2/74?query (POST with the body when one is given) to
// the login's directory server and reports once through fn(code, content,
// user): 0 status 200 with the body, 1 another status with the body, 1 with
// null content when no try was left, 6 (null) a reply without "HTTP/" or too
// long to hold, 101 (null) connect or send failed, 110 (null) connection
// closed or 30 s without data. content is valid only during the call.
#include "libsvrlink/svrlink.h"

typedef void* SVRLINK_MNHANDLE;

typedef void (*SVRLINK_MNNormalCmdCB)(int code, const char* content, void* user);

// 0 with a new command; 1 (handle null) when the query holds CR or LF or
// the request does not fit 2480 bytes.
SVRLINK_API int SVRLINK_MNOpenNormalCmd(SVRLINK_MNHANDLE* handle, const char* devIdno, const char* query,
                                        const char* body);
SVRLINK_API int SVRLINK_MNSetNormalCmdCB(SVRLINK_MNHANDLE handle, void* user, SVRLINK_MNNormalCmdCB fn);
// 1 while a worker is held (until Stop) or none can be created, else 0.
SVRLINK_API int SVRLINK_MNStartNormalCmd(SVRLINK_MNHANDLE handle);
// Clears the callback, then ends the worker; 0.
SVRLINK_API int SVRLINK_MNStopNormalCmd(SVRLINK_MNHANDLE handle);
SVRLINK_API int SVRLINK_MNCloseNormalCmd(SVRLINK_MNHANDLE handle);
