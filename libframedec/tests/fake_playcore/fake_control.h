#pragma once
// The control side of the scriptable player library used by the decoder
// front's tests: it records every entry call and answers scripted values.
// Tests find these functions with dlsym in the loaded library.
#include <cstdint>
#include <type_traits>

struct FakeCall {
    char entry[40];   // the entry name without "PLAYCORE_"
    int argc;
    uint64_t args[8]; // every argument as FakeWord gives it
};

// An argument as the fake records it: pointers by address, numbers widened.
template <typename T>
uint64_t FakeWord(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
    else
        return static_cast<uint64_t>(value);
}

// Forgets every call and script.
using FAKE_ResetFn = void (*)();
// The answer of an entry from now on (default 0).
using FAKE_ScriptFn = void (*)(const char* entry, int answer);
using FAKE_CallCountFn = int (*)();
// 0 and the call at index; 1 when there is none.
using FAKE_GetCallFn = int (*)(int index, FakeCall* call);
// The instance the last Open entry handed out.
using FAKE_LastInstanceFn = void* (*)();

// What GetFileInfo and ReadFileInfo write: byte i of the block is kFakeInfoByte(i).
constexpr uint8_t FakeInfoByte(int i) { return static_cast<uint8_t>(0x40 + i); }
// What SearchFrame writes.
constexpr uint32_t kFakeFramePos[3] = {0xA1A1A1A1, 0xB2B2B2B2, 0xC3C3C3C3};
