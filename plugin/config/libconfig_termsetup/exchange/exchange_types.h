#pragma once
// The records and callbacks between the host and this plug-in: every read or
// write of a page is one synchronous call of the host's exchange callback
// with a request and a response block holding a parameter list
// (term_param_list.h). Both blocks belong to the plug-in.
#include <cstddef>
#include <cstdint>

// int32 length of the meaningful data bytes, then the data (rest zero).
struct ConfigExchangeBuffer {
    int32_t length;
    uint8_t data[1024];
};
static_assert(sizeof(ConfigExchangeBuffer) == 1028);
static_assert(offsetof(ConfigExchangeBuffer, length) == 0);
static_assert(offsetof(ConfigExchangeBuffer, data) == 4);

// The same with 2048 data bytes, for the extended callback only.
struct ConfigExchangeBufferEx {
    int32_t length;
    uint8_t data[2048];
};
static_assert(sizeof(ConfigExchangeBufferEx) == 2052);
static_assert(offsetof(ConfigExchangeBufferEx, data) == 4);

// isSet 0 reads the ids the request lists (the response holds the answer
// list), 1 writes the request's items. Nonzero = success; on 0 the host has
// already told the operator why. `user` is the pointer the host gave with
// VORU_SetConfigFunction.
using ConfigExchangeFunc = int (*)(int isSet, ConfigExchangeBuffer* request, ConfigExchangeBuffer* response,
                                   void* user);
using ConfigExchangeFuncEx = int (*)(int isSet, ConfigExchangeBufferEx* request,
                                     ConfigExchangeBufferEx* response, void* user);
// The host's file callback (toDevice 0 fetch into path, else upload and
// apply the file at path); this plug-in keeps it and never calls it.
using ConfigFileFunc = int (*)(int toDevice, const char* path, void* user);
