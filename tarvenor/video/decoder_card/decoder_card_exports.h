#pragma once
// The C interface of the decoder-card library, an outside module loaded at
// run time from the program folder. Every entry point returns 0 on success.
// Device and channel handles are pointer-sized; 0 is none.
#include <cstdint>

// The library's place under the program folder.
constexpr const char* kDecoderCardModule = "plugin/other/libother_KT5500RW.so";

extern "C" {
using LO_InitializeFn = int (*)(int reserved1, int reserved2);
using LO_UnInitializeFn = int (*)();
using LO_Dec_GetDeviceCountFn = int (*)(int* count);
// info1, info2 and info4 are the library's own; reserved is null.
using LO_Dec_GetDeviceInfomationFn = int (*)(int index, int* info1, int* info2, int* channelCount, int* info4,
                                             void* reserved);
using LO_Dec_OpenDeviceFn = int (*)(long* deviceHandle, int index);
using LO_Dec_CloseDeviceFn = int (*)(long deviceHandle);
using LO_Dec_OpenChannelFn = int (*)(long* channelHandle, long deviceHandle, int channel, int splitCount,
                                     int height, int width, int frameRate);
using LO_Dec_CloseChannelFn = int (*)(long channelHandle);
// A packed 4:2:0 picture (luma, then the two chroma planes) for a sub-picture of the channel.
using LO_Dec_InputDataFn = int (*)(long channelHandle, int subPicture, const unsigned char* buffer, int size);
}

static_assert(sizeof(long) == sizeof(void*), "handles hold pointers");
