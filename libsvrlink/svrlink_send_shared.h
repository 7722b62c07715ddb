#pragma once
// The bodies the send-session exports share (device requests and uploads):
// a handle is a CIDataSend pointer.
#include "libsvrlink/session/data_send.h"

// 0, or 1 for a null handle.
int SendSetMsgCB(void* handle, void* user, SessionMsgCB fn);
// 1 when the worker was started, 0 when one runs (or for a null handle: 1).
int SendStart(void* handle);
// 1 when a worker was stopped, 0 when none ran (or for a null handle: 1).
int SendStop(void* handle);
// Stops and deletes; 1 for a null handle, else 0.
int SendClose(void* handle);
