#pragma once
// The media library's exported functions (MEDIALINK_*). Every export returns
// 0 for success and 1 for failure unless said otherwise.
#include <cstdint>

#if defined(MEDIALINK_BUILD)
#define MEDIALINK_API extern "C" __attribute__((visibility("default")))
#else
#define MEDIALINK_API extern "C"
#endif

// Starts the decoder front and the socket and thread pools once per process;
// 0 also when already initialised (then nothing changes).
MEDIALINK_API int MEDIALINK_Initialize(int flag, int connections, int buffers, int threads);
MEDIALINK_API int MEDIALINK_UnInitialize();
// The decoder front's handle.
MEDIALINK_API void* MEDIALINK_GetDecHandle();
// The login session text (cut to 39 characters); resolves the directory server again.
MEDIALINK_API int MEDIALINK_SetSession(const char* session);
// The directory server (host cut to 79 characters); resolved at once.
MEDIALINK_API int MEDIALINK_SetDirSvr(const char* host, int port);
