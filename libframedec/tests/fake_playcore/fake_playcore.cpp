// A scriptable player library. It leaves out a few entries on purpose
// (SetDDrawParam, FlashWnd, OpenWriterW, CloseAudioCapture) so that the
// decoder front's handling of missing entries can be seen.
#include "libframedec/tests/fake_playcore/fake_control.h"
#include "components/libplaycore/playcore.h"

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// C linkage keeps the names unmangled, so dlsym finds them by their plain spelling, and default
// visibility exports them even in a build that hides symbols.
#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

// Guards the four variables below. It is not recursive, so Record must not be called by code that
// already holds it.
std::mutex g_lock;
std::vector<FakeCall> g_calls;
std::map<std::string, int> g_answers;
// Open adds 0x10 before use, so the first instances are 0x5010, 0x5020 and 0x5030. They are mere
// numbers and point at no object.
uintptr_t g_nextInstance = 0x5000;
void* g_lastInstance = nullptr;

// Each entry ends up here, directly or through Open or FileInfo: the call is logged first and the
// scripted answer looked up after, so a refused call is logged too. The entry name is a literal at
// each call site and must match the name that tests script and compare.
template <typename... A>
int Record(const char* entry, A... args)
{
    // FakeCall::args has eight places; without this check a longer call would be copied past its
    // end.
    static_assert(sizeof...(A) <= 8);
    std::lock_guard<std::mutex> guard(g_lock);
    // Clearing the record keeps the name terminated, as strncpy fills at most 39 of its 40 bytes,
    // and makes unused argument places read 0.
    FakeCall call{};
    std::strncpy(call.entry, entry, sizeof(call.entry) - 1);
    call.argc = static_cast<int>(sizeof...(A));
    // Signed values are sign-extended: an int of -1 becomes 0xFFFFFFFFFFFFFFFF, while a uint32_t
    // of 0xFFFFFFFF stays 0x00000000FFFFFFFF. Pointers are kept as addresses, so text or data
    // behind them is not preserved in the log.
    const std::array<uint64_t, sizeof...(A)> words{FakeWord(args)...};
    for (size_t i = 0; i < words.size(); ++i)
        call.args[i] = words[i];
    g_calls.push_back(call);
    const auto found = g_answers.find(entry);
    return found == g_answers.end() ? 0 : found->second;
}

// Open entries hand out a new instance whatever they answer, so a refusal
// that still wrote its out value shows whether the caller used it.
template <typename... A>
int Open(const char* entry, PLAYCORE_HANDLE* out, A... args)
{
    // Record takes and releases the lock itself, so it has to run before the guard below; the
    // other order would deadlock.
    const int answer = Record(entry, out, args...);
    std::lock_guard<std::mutex> guard(g_lock);
    // The number moves on even when out is null, in which case FAKE_LastInstance names an instance
    // that no caller received.
    g_nextInstance += 0x10;
    g_lastInstance = reinterpret_cast<void*>(g_nextInstance);
    if (out)
        *out = g_lastInstance;
    return answer;
}

// Compares raw bytes, so padding inside a structure has to be zero as well.
bool AllZero(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// The block arrives cleared (recorded as the second word) and leaves filled.
int FileInfo(const char* entry, PLAYCORE_HANDLE handle, PLAYCORE_FILE_INFO* info)
{
    // The check has to run before the fill below, which would make it false every time. Its result
    // is logged in args[2], after the handle and the block's address: 1 for a cleared block, 0 for
    // a dirty or null one.
    const int answer = Record(entry, handle, info, info ? AllZero(info, sizeof(*info)) : false);
    if (info) {
        auto* bytes = reinterpret_cast<uint8_t*>(info);
        // Distinct bytes show which part of the block a copy took: read as little-endian, the
        // length at offset 16 is 0x53525150 and the channel at 20 is 0x57565554. The fill happens
        // even when the scripted answer is a refusal.
        for (int i = 0; i < static_cast<int>(sizeof(*info)); ++i)
            bytes[i] = FakeInfoByte(i);
    }
    return answer;
}

} // namespace

// The instance counter and the last instance survive a reset, so later handles still differ from
// earlier ones and FAKE_LastInstance may return one from before it.
FAKE_API void FAKE_Reset()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_calls.clear();
    g_answers.clear();
}

// The name is not checked against the entries: a misspelt one is stored without complaint, and the
// intended entry goes on answering 0.
FAKE_API void FAKE_Script(const char* entry, int answer)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_answers[entry] = answer;
}

// Taken before an operation, the count is also the index at which FAKE_GetCall will find the next
// logged call.
FAKE_API int FAKE_CallCount()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return static_cast<int>(g_calls.size());
}

// Index 0 is the oldest call; after three calls, 2 is the newest and 3 answers 1 with the output
// untouched. The caller gets a copy, which stays valid when the log grows or is reset.
FAKE_API int FAKE_GetCall(int index, FakeCall* call)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!call || index < 0 || index >= static_cast<int>(g_calls.size()))
        return 1;
    *call = g_calls[static_cast<size_t>(index)];
    return 0;
}

// Null until the first Open. All kinds of instance share this one value, so read it before
// anything else is opened.
FAKE_API void* FAKE_LastInstance()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_lastInstance;
}

// ---- Entries ------------------------------------------------------------------

PLAYCORE_API int PLAYCORE_Initialize() { return Record("Initialize"); }
PLAYCORE_API int PLAYCORE_UnInitialize() { return Record("UnInitialize"); }
PLAYCORE_API int PLAYCORE_SetWaterEable(int on) { return Record("SetWaterEable", on); }
PLAYCORE_API int PLAYCORE_GetFileHeadLength(int kind) { return Record("GetFileHeadLength", kind); }
// The head buffer is not written. Only the Open entries, the two file-information entries and
// SearchFrame store anything through their pointers.
PLAYCORE_API int PLAYCORE_GetFileHead(int kind, void* head) { return Record("GetFileHead", kind, head); }

PLAYCORE_API int PLAYCORE_OpenPlayHandle(PLAYCORE_HANDLE* p) { return Open("OpenPlayHandle", p); }
// The handle is neither checked nor retired, so closing one twice simply logs two calls.
PLAYCORE_API int PLAYCORE_ClosePlayHandle(PLAYCORE_HANDLE p) { return Record("ClosePlayHandle", p); }
PLAYCORE_API int PLAYCORE_SetPlayWnd(PLAYCORE_HANDLE p, PLAYCORE_RenderTarget* t) { return Record("SetPlayWnd", p, t); }
PLAYCORE_API int PLAYCORE_SetPlayWndEx(PLAYCORE_HANDLE p, PLAYCORE_RenderTarget* t, int i, int f)
{
    return Record("SetPlayWndEx", p, t, i, f);
}
PLAYCORE_API int PLAYCORE_AdjustedWndRect(PLAYCORE_HANDLE p) { return Record("AdjustedWndRect", p); }
PLAYCORE_API int PLAYCORE_IFrameToBMP(PLAYCORE_HANDLE p, const void* d, int l, const char* path)
{
    return Record("IFrameToBMP", p, d, l, path);
}

PLAYCORE_API int PLAYCORE_OpenStream(PLAYCORE_HANDLE p, const void* h, int hl, int b, int m)
{
    return Record("OpenStream", p, h, hl, b, m);
}
PLAYCORE_API int PLAYCORE_StreamSetPlayBuffer(PLAYCORE_HANDLE p, int f) { return Record("StreamSetPlayBuffer", p, f); }
PLAYCORE_API int PLAYCORE_SetStreamMode(PLAYCORE_HANDLE p, int m) { return Record("SetStreamMode", p, m); }
PLAYCORE_API int PLAYCORE_SetStreamAttr(PLAYCORE_HANDLE p, int a, int v) { return Record("SetStreamAttr", p, a, v); }
PLAYCORE_API int PLAYCORE_InputStreamData(PLAYCORE_HANDLE p, const void* d, int l)
{
    return Record("InputStreamData", p, d, l);
}
// The code is logged in args[3] and the stamps in args[4] and args[5]; the data is an address, so
// its bytes must be checked while the buffer still exists.
PLAYCORE_API int PLAYCORE_InputFrameData(PLAYCORE_HANDLE p, const void* d, int l, uint32_t c, uint32_t s1,
                                         uint32_t s2)
{
    return Record("InputFrameData", p, d, l, c, s1, s2);
}
PLAYCORE_API int PLAYCORE_CloseStream(PLAYCORE_HANDLE p) { return Record("CloseStream", p); }
PLAYCORE_API int PLAYCORE_GetVideoFrameNum(PLAYCORE_HANDLE p, uint32_t* f) { return Record("GetVideoFrameNum", p, f); }
PLAYCORE_API int PLAYCORE_GetSourceBufferRemain(PLAYCORE_HANDLE p, uint32_t* b)
{
    return Record("GetSourceBufferRemain", p, b);
}
PLAYCORE_API int PLAYCORE_ResetStream(PLAYCORE_HANDLE p) { return Record("ResetStream", p); }
PLAYCORE_API int PLAYCORE_SearchFrame(PLAYCORE_HANDLE p, uint32_t s, int d, int k, PLAYCORE_FRAME_POS* found)
{
    // Whether the position arrived cleared is logged in args[5], after its address in args[4], and
    // so must be tested before the fields are filled.
    const int answer = Record("SearchFrame", p, s, d, k, found, found ? AllZero(found, sizeof(*found)) : false);
    if (found) {
        // Three different values make swapped fields visible, and they are written whatever the
        // scripted answer is.
        found->uiOffset = kFakeFramePos[0];
        found->uiStamp = kFakeFramePos[1];
        found->uiLength = kFakeFramePos[2];
    }
    return answer;
}
PLAYCORE_API int PLAYCORE_SetDelayTime(PLAYCORE_HANDLE p, int a, int b) { return Record("SetDelayTime", p, a, b); }

PLAYCORE_API int PLAYCORE_OpenFile(PLAYCORE_HANDLE p, const char* path, int f) { return Record("OpenFile", p, path, f); }
PLAYCORE_API int PLAYCORE_CloseFile(PLAYCORE_HANDLE p) { return Record("CloseFile", p); }
// Shares its behaviour with ReadFileInfo; the two differ in the logged name.
PLAYCORE_API int PLAYCORE_GetFileInfo(PLAYCORE_HANDLE p, PLAYCORE_FILE_INFO* i) { return FileInfo("GetFileInfo", p, i); }
PLAYCORE_API int PLAYCORE_Play(PLAYCORE_HANDLE p) { return Record("Play", p); }
PLAYCORE_API int PLAYCORE_Stop(PLAYCORE_HANDLE p) { return Record("Stop", p); }
PLAYCORE_API int PLAYCORE_Pause(PLAYCORE_HANDLE p, int v) { return Record("Pause", p, v); }
PLAYCORE_API int PLAYCORE_OneByOne(PLAYCORE_HANDLE p) { return Record("OneByOne", p); }
PLAYCORE_API int PLAYCORE_PlayOneIFrame(PLAYCORE_HANDLE p, int v) { return Record("PlayOneIFrame", p, v); }
PLAYCORE_API int PLAYCORE_SetPlayRate(PLAYCORE_HANDLE p, int v) { return Record("SetPlayRate", p, v); }
PLAYCORE_API int PLAYCORE_GetPlayTime(PLAYCORE_HANDLE p, uint32_t* v) { return Record("GetPlayTime", p, v); }
PLAYCORE_API int PLAYCORE_SetPlayTime(PLAYCORE_HANDLE p, uint32_t v) { return Record("SetPlayTime", p, v); }
// The callback is logged by address in args[2], after the user pointer, and is never invoked by
// this library.
PLAYCORE_API int PLAYCORE_SetEndCallBack(PLAYCORE_HANDLE p, void* u, PLAYCORE_EndCallBack c)
{
    return Record("SetEndCallBack", p, u, c);
}

PLAYCORE_API int PLAYCORE_PlaySound(PLAYCORE_HANDLE p) { return Record("PlaySound", p); }
PLAYCORE_API int PLAYCORE_StopSound(PLAYCORE_HANDLE p) { return Record("StopSound", p); }
PLAYCORE_API int PLAYCORE_SetVolume(PLAYCORE_HANDLE p, int v) { return Record("SetVolume", p, v); }

PLAYCORE_API int PLAYCORE_SetDecCallBack(PLAYCORE_HANDLE p, void* u, PLAYCORE_DecCallBack c)
{
    return Record("SetDecCallBack", p, u, c);
}
PLAYCORE_API int PLAYCORE_SetUsrDataBack(PLAYCORE_HANDLE p, void* u, PLAYCORE_UsrDataCallBack c)
{
    return Record("SetUsrDataBack", p, u, c);
}
PLAYCORE_API int PLAYCORE_SetDisplayCallBack(PLAYCORE_HANDLE p, void* u, PLAYCORE_DisplayCallBack c)
{
    return Record("SetDisplayCallBack", p, u, c);
}
// The order differs from the other player callbacks: threshold in args[1], callback in args[2],
// user pointer in args[3].
PLAYCORE_API int PLAYCORE_SetSourceBufCallBack(PLAYCORE_HANDLE p, uint32_t t, PLAYCORE_SourceBufCallBack c, void* u)
{
    return Record("SetSourceBufCallBack", p, t, c, u);
}
PLAYCORE_API int PLAYCORE_SetDecCBEx(PLAYCORE_HANDLE p, void* u, PLAYCORE_DecCBEx c)
{
    return Record("SetDecCBEx", p, u, c);
}

// No picture is produced; a test sees just the call and the path's address.
PLAYCORE_API int PLAYCORE_CaptureBMP(PLAYCORE_HANDLE p, const char* path) { return Record("CaptureBMP", p, path); }
PLAYCORE_API int PLAYCORE_CaptureJPEG(PLAYCORE_HANDLE p, const char* path) { return Record("CaptureJPEG", p, path); }
PLAYCORE_API int PLAYCORE_SetPlayIFrame(PLAYCORE_HANDLE p, int v) { return Record("SetPlayIFrame", p, v); }
PLAYCORE_API int PLAYCORE_GetPlayStamp(PLAYCORE_HANDLE p, uint64_t* s) { return Record("GetPlayStamp", p, s); }
PLAYCORE_API int PLAYCORE_SetColorParams(PLAYCORE_HANDLE p, int b, int c, int s, int h, int r)
{
    return Record("SetColorParams", p, b, c, s, h, r);
}
// The four integers keep what the caller put in them, so a test cannot read back what
// SetColorParams was given.
PLAYCORE_API int PLAYCORE_GetColorParams(PLAYCORE_HANDLE p, int* b, int* c, int* s, int* h)
{
    return Record("GetColorParams", p, b, c, s, h);
}
PLAYCORE_API int PLAYCORE_ShowOSDText(PLAYCORE_HANDLE p, int line, const char* t, int x, int y, int r, uint32_t c)
{
    return Record("ShowOSDText", p, line, t, x, y, r, c);
}
PLAYCORE_API int PLAYCORE_SetMirrorMode(PLAYCORE_HANDLE p, int m) { return Record("SetMirrorMode", p, m); }
PLAYCORE_API int PLAYCORE_SetZoom(PLAYCORE_HANDLE p, int x, int y, int pc) { return Record("SetZoom", p, x, y, pc); }
PLAYCORE_API int PLAYCORE_SetOffsetStart(PLAYCORE_HANDLE p, int f, int x, int y)
{
    return Record("SetOffsetStart", p, f, x, y);
}
PLAYCORE_API int PLAYCORE_SetOffsetEnd(PLAYCORE_HANDLE p, int x, int y) { return Record("SetOffsetEnd", p, x, y); }

// Because it goes through Open, args[0] holds the address of the caller's handle variable, not the
// new handle; calls made on the writer later carry the handle itself there.
PLAYCORE_API int PLAYCORE_OpenWriter(PLAYCORE_HANDLE* w, const char* path) { return Open("OpenWriter", w, path); }
PLAYCORE_API int PLAYCORE_OpenWriterEx(PLAYCORE_HANDLE* w, const char* path, int a)
{
    return Open("OpenWriterEx", w, path, a);
}
PLAYCORE_API int PLAYCORE_OpenWriterWEx(PLAYCORE_HANDLE* w, const wchar_t* path, int a)
{
    return Open("OpenWriterWEx", w, path, a);
}
PLAYCORE_API int PLAYCORE_SetFileHead(PLAYCORE_HANDLE w, const void* h, int l) { return Record("SetFileHead", w, h, l); }
// Fills all eight argument places, so one more logged parameter would stop the build at the check
// in Record.
PLAYCORE_API int PLAYCORE_WriteFrame(PLAYCORE_HANDLE w, const void* d, int l, uint32_t c, uint32_t s1, uint32_t s2,
                                     int r1, int r2)
{
    return Record("WriteFrame", w, d, l, c, s1, s2, r1, r2);
}
PLAYCORE_API int PLAYCORE_CloseWriter(PLAYCORE_HANDLE w) { return Record("CloseWriter", w); }
PLAYCORE_API int PLAYCORE_OpenReader(PLAYCORE_HANDLE* r, const char* path) { return Open("OpenReader", r, path); }
PLAYCORE_API int PLAYCORE_ReadFileInfo(PLAYCORE_HANDLE r, PLAYCORE_FILE_INFO* i) { return FileInfo("ReadFileInfo", r, i); }
PLAYCORE_API int PLAYCORE_ReadTimeOffset(PLAYCORE_HANDLE r, uint32_t ms, uint32_t* o)
{
    return Record("ReadTimeOffset", r, ms, o);
}
PLAYCORE_API int PLAYCORE_CloseReader(PLAYCORE_HANDLE r) { return Record("CloseReader", r); }

// The callback is logged in args[1] and the user pointer in args[2].
PLAYCORE_API int PLAYCORE_OpenAudioCapture(PLAYCORE_HANDLE* c, PLAYCORE_AudioCaptureCallBack cb, void* u)
{
    return Open("OpenAudioCapture", c, cb, u);
}
PLAYCORE_API int PLAYCORE_OpenAudioDecoder(PLAYCORE_HANDLE* d) { return Open("OpenAudioDecoder", d); }
PLAYCORE_API int PLAYCORE_AudioDecoderHead(PLAYCORE_HANDLE d, const void* h, int l)
{
    return Record("AudioDecoderHead", d, h, l);
}
PLAYCORE_API int PLAYCORE_AudioDecoderWaveFormat(PLAYCORE_HANDLE d, int* c, int* s, int* b, int* k)
{
    return Record("AudioDecoderWaveFormat", d, c, s, b, k);
}
// Nothing is decoded: the output buffer and its length stay as the caller left them.
PLAYCORE_API int PLAYCORE_AudioDecoderFrame(PLAYCORE_HANDLE d, const void* i, int il, void* o, int* ol)
{
    return Record("AudioDecoderFrame", d, i, il, o, ol);
}
PLAYCORE_API int PLAYCORE_CloseAudioDecoder(PLAYCORE_HANDLE d) { return Record("CloseAudioDecoder", d); }
PLAYCORE_API int PLAYCORE_OpenAudioEncoder(PLAYCORE_HANDLE* e, int codec) { return Open("OpenAudioEncoder", e, codec); }
PLAYCORE_API int PLAYCORE_AudioEncoderHead(PLAYCORE_HANDLE e, void* h, int* l)
{
    return Record("AudioEncoderHead", e, h, l);
}
PLAYCORE_API int PLAYCORE_AudioEncoderFrame(PLAYCORE_HANDLE e, const void* p, int l, void* o, int* ol)
{
    return Record("AudioEncoderFrame", e, p, l, o, ol);
}
// Logged under its own name, which lets a test tell it from AudioEncoderFrame although the
// arguments look alike.
PLAYCORE_API int PLAYCORE_AudioEncOneFrame(PLAYCORE_HANDLE e, const void* p, int l, void* o, int* ol)
{
    return Record("AudioEncOneFrame", e, p, l, o, ol);
}
PLAYCORE_API int PLAYCORE_CloseAudioEncoder(PLAYCORE_HANDLE e) { return Record("CloseAudioEncoder", e); }
// Draws from the same number sequence as the other Open entries, so an audio player's handle
// differs from that of a play handle opened earlier.
PLAYCORE_API int PLAYCORE_OpenAudioPlayer(PLAYCORE_HANDLE* p) { return Open("OpenAudioPlayer", p); }
PLAYCORE_API int PLAYCORE_SetAudioVolume(PLAYCORE_HANDLE p, int v) { return Record("SetAudioVolume", p, v); }
PLAYCORE_API int PLAYCORE_InputAudioHead(PLAYCORE_HANDLE p, const void* h, int l)
{
    return Record("InputAudioHead", p, h, l);
}
// The stamps are logged in args[3] and args[4], one place earlier than in InputFrameData, as there
// is no frame code.
PLAYCORE_API int PLAYCORE_InputAudioData(PLAYCORE_HANDLE p, const void* d, int l, uint32_t s1, uint32_t s2)
{
    return Record("InputAudioData", p, d, l, s1, s2);
}
PLAYCORE_API int PLAYCORE_PlayAudioSound(PLAYCORE_HANDLE p, int on) { return Record("PlayAudioSound", p, on); }
PLAYCORE_API int PLAYCORE_ResetAudioPlayer(PLAYCORE_HANDLE p) { return Record("ResetAudioPlayer", p); }
PLAYCORE_API int PLAYCORE_CloseAudioPlayer(PLAYCORE_HANDLE p) { return Record("CloseAudioPlayer", p); }
