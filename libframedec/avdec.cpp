// The AVDEC_ exports: the facade singleton and the handle scheme.
//
// The facade lives from AVDEC_Initialize until this library is unloaded. An object handle pairs the facade with the player
// library's instance; it is made by an Open export and freed by its Close.
#include "libframedec/avdec.h"

#include "libframedec/avdec_voru.h"
#include "libframedec/framedec_testing.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

namespace {

// What an AVDEC_HANDLE points to. It records no kind (player, writer, reader and so on), so
// nothing here can tell a writer's handle from a reader's: callers must pass each handle to the
// operations and the Close export that match the Open export it came from.
struct AVDecObject {
    // Not owned: FacadeOwner() holds the facade, and deleting this object leaves it alone.
    // Instance calls go through this pointer, not through g_live.
    CFrameDec* facade;
    // Filled in by the CFrameDec open member and handed back as the first argument of each later
    // call. This code doesn't look inside it.
    PLAYCORE_HANDLE instance;
};

// Every store to g_live happens under this lock. Plain lookups don't take it and rely on the
// atomic alone.
std::mutex g_lifeLock;                  // creation and destruction of the facade
// Doesn't own what it points to. It is set only after LoadDll and Initialize have run, so a thread
// that finds a non-null pointer here also sees the results of both.
std::atomic<CFrameDec*> g_live{nullptr}; // the initialised facade

// Owner of the facade. First used after the first load of the player library,
// so at unload the facade goes before the statics that library made then.
std::unique_ptr<CFrameDec>& FacadeOwner()
{
    // Built on the first call, and function statics are destroyed in reverse order of
    // construction. Calling this ahead of the first LoadDll would therefore change which goes
    // first at unload.
    static std::unique_ptr<CFrameDec> owner;
    return owner;
}

// The facade a handle names: null means the initialised facade. A handle that
// is not the live facade names none.
CFrameDec* FacadeOf(AVDEC_DEC_HANDLE handle)
{
    // Loaded once, so the pointer compared is also the pointer returned, even if another thread
    // changes g_live in between.
    CFrameDec* live = g_live.load(std::memory_order_acquire);
    // The handle is compared and not dereferenced, so a stale or foreign value yields null here.
    // Before initialisation live is null: a null handle then returns null through this branch, and
    // any other handle fails the comparison and gets null below.
    if (!handle || handle == static_cast<AVDEC_DEC_HANDLE>(live))
        return live;
    return nullptr;
}

// Turns an export's handle back into its object, or null if the handle is null or has no facade.
// The facade field is read through the pointer, so a non-null handle must come from an Open export
// and must not have been closed yet.
AVDecObject* ObjectOf(AVDEC_HANDLE handle)
{
    auto* object = static_cast<AVDecObject*>(handle);
    return object && object->facade ? object : nullptr;
}

// Shared body of the Open exports: the facade opens an instance, which is then wrapped in a new
// AVDecObject. Params is deduced from the member function and Args from the call, so the two may
// differ where an implicit conversion exists. Returns 0 on success and 1 for every failure; the
// member's own error code is not passed on.
template <typename... Params, typename... Args>
int Open(AVDEC_DEC_HANDLE facadeHandle, AVDEC_HANDLE* handle, int (CFrameDec::*open)(PLAYCORE_HANDLE*, Params...),
         int (CFrameDec::*close)(PLAYCORE_HANDLE), Args... args)
{
    CFrameDec* facade = FacadeOf(facadeHandle);
    // The output pointer is checked before anything is opened, since an instance that couldn't be
    // handed back could never be closed by the caller.
    if (!facade || !handle)
        return 1;
    // The open member receives the address of this variable and returns the instance through it.
    PLAYCORE_HANDLE instance = nullptr;
    // Nothing has been wrapped yet, so there is nothing to undo, and the caller's *handle keeps
    // its old value.
    if ((facade->*open)(&instance, args...) != 0)
        return 1;
    // The nothrow form turns lack of memory into a null pointer, so the instance can still be
    // closed and the caller gets a return code instead of an exception.
    auto* object = new (std::nothrow) AVDecObject{facade, instance};
    // The instance is already open but no handle will ever name it, so it is closed here with the
    // member that matches the one that opened it.
    if (!object) {
        (facade->*close)(instance);
        return 1;
    }
    *handle = object;
    // Reached only with *handle set; no failure path writes to it.
    return 0;
}

// Counterpart of Open: closes the instance, then frees the object. The close member's result is
// not looked at, so 0 means that the handle was accepted and is now gone. The handle must not be
// used again, not even for a second Close.
int Close(AVDEC_HANDLE handle, int (CFrameDec::*close)(PLAYCORE_HANDLE))
{
    // A null handle ends in the return of 1 below, without any call to the facade.
    AVDecObject* object = ObjectOf(handle);
    if (!object)
        return 1;
    (object->facade->*close)(object->instance);
    // Comes after the close call, which still reads both fields of the object.
    delete object;
    return 0;
}

// Shared body of the instance operations: unpacks the handle and calls the member on the facade
// that opened it. Unlike Open, it returns the member's result unchanged, so a 1 can come either
// from a null handle or from the member itself.
template <typename... Params, typename... Args>
int Forward(AVDEC_HANDLE handle, int (CFrameDec::*operation)(PLAYCORE_HANDLE, Params...), Args... args)
{
    AVDecObject* object = ObjectOf(handle);
    // The member isn't called in this case, so output arguments are left as the caller had them.
    if (!object)
        return 1;
    return (object->facade->*operation)(object->instance, args...);
}

} // namespace

// ---- Facade ------------------------------------------------------------------

FRAMEDEC_API AVDEC_DEC_HANDLE AVDEC_Initialize(int /*flag*/)
{
    // Held for the whole function, so two threads making the first call at once can't both create
    // a facade: the second waits and then finds the first one's.
    std::lock_guard<std::mutex> guard(g_lifeLock);
    CFrameDec* facade = g_live.load();
    // A repeated call creates nothing: it runs both steps again on the existing facade and returns
    // the same pointer. This is also the way back after AVDEC_UnInitialize, which leaves the
    // facade in place. Calls are not counted.
    if (facade) {
        facade->LoadDll();
        facade->Initialize();
        return facade;
    }
    // Held locally until fully set up. If a later step throws, this pointer destroys the facade
    // and g_live stays null.
    std::unique_ptr<CFrameDec> created = CreateAVDecVORU();
    // Nothing has been stored at this point, so a later call starts over from the beginning.
    if (!created)
        return nullptr;
    // Must come before the first use of FacadeOwner() below, because that order decides which is
    // destroyed first at unload.
    created->LoadDll();
    created->Initialize();
    // Taken before the move, which leaves created empty.
    facade = created.get();
    FacadeOwner() = std::move(created);
    // Published last. The release store pairs with the acquire loads in FacadeOf and
    // AVDEC_GetDecHandle, so lock-free readers see a facade that is already initialised.
    g_live.store(facade, std::memory_order_release);
    return facade;
}

// Null until the first successful AVDEC_Initialize and again after FRAMEDEC_DestroyFacade.
// Uninitialising doesn't clear it.
FRAMEDEC_API AVDEC_DEC_HANDLE AVDEC_GetDecHandle() { return g_live.load(std::memory_order_acquire); }

// Destroys the facade ahead of unload; the next AVDEC_Initialize then creates a new one. Open
// objects keep a raw pointer to the old facade, so all handles must be closed first and no other
// export may be running, since those don't take the lock. Does no harm when there is no facade.
void FRAMEDEC_DestroyFacade()
{
    std::lock_guard<std::mutex> guard(g_lifeLock);
    // Cleared before the reset, so a lookup that starts during destruction gets null rather than a
    // facade being torn down.
    g_live.store(nullptr, std::memory_order_release);
    FacadeOwner().reset();
}

// Uninitialises the facade but doesn't destroy it: g_live and the handle stay as they are, and
// AVDEC_Initialize can be called again. Does nothing if the handle names no facade.
FRAMEDEC_API void AVDEC_UnInitialize(AVDEC_DEC_HANDLE facade)
{
    if (CFrameDec* f = FacadeOf(facade))
        f->UnInitialize();
}

// There is no return value, so a handle that names no facade is ignored silently.
FRAMEDEC_API void AVDEC_SetWaterEable(AVDEC_DEC_HANDLE facade, int on)
{
    if (CFrameDec* f = FacadeOf(facade))
        f->SetWaterEable(on);
}

// With no facade the result is 1, the same value the neighbouring exports use for failure, and not
// 0 or a negative length.
FRAMEDEC_API int AVDEC_GetFileHeadLength(AVDEC_DEC_HANDLE facade, int kind)
{
    CFrameDec* f = FacadeOf(facade);
    return f ? f->GetFileHeadLength(kind) : 1;
}

// When no facade is named, head is not written to.
FRAMEDEC_API int AVDEC_GetFileHead(AVDEC_DEC_HANDLE facade, int kind, void* head)
{
    CFrameDec* f = FacadeOf(facade);
    return f ? f->GetFileHead(kind, head) : 1;
}

FRAMEDEC_API int AVDEC_SetDDrawParam(AVDEC_DEC_HANDLE facade, int parameter)
{
    CFrameDec* f = FacadeOf(facade);
    return f ? f->SetDDrawParam(parameter) : 1;
}

FRAMEDEC_API int AVDEC_GetFrmType(AVDEC_DEC_HANDLE facade, uint32_t tag, uint32_t* code)
{
    CFrameDec* f = FacadeOf(facade);
    return f ? f->GetFrmType(tag, code) : 1;
}

// ---- Record file names --------------------------------------------------------

FRAMEDEC_API int AVDEC_MakeRecNameEx(AVDEC_DEC_HANDLE facade, const char* deviceId, const char* name,
                                     const SYSTEMTIME* start, const SYSTEMTIME* end, int channel, int recordType,
                                     char* out)
{
    // The name exports need only the facade, not an opened instance, so a null facade handle is
    // enough once AVDEC_Initialize has succeeded.
    CFrameDec* f = FacadeOf(facade);
    return f ? f->MakeRecNameEx(deviceId, name, start, end, channel, recordType, out) : 1;
}

FRAMEDEC_API int AVDEC_MakeRecName(AVDEC_DEC_HANDLE facade, const SYSTEMTIME* start, const SYSTEMTIME* end,
                                   int channel, int recordType, char* out)
{
    CFrameDec* f = FacadeOf(facade);
    return f ? f->MakeRecName(start, end, channel, recordType, out) : 1;
}

FRAMEDEC_API int AVDEC_MakeRecFind(AVDEC_DEC_HANDLE facade, char* out)
{
    CFrameDec* f = FacadeOf(facade);
    return f ? f->MakeRecFind(out) : 1;
}

// Takes a path and the facade, so no reader has to be opened. AVDEC_ReadFileInfo and
// AVDEC_GetFileInfo fill the same structure type for an opened handle.
FRAMEDEC_API int AVDEC_GetRecFileInfo(AVDEC_DEC_HANDLE facade, const char* path, AVDEC_FILE_INFO* info)
{
    CFrameDec* f = FacadeOf(facade);
    return f ? f->GetRecFileInfo(path, info) : 1;
}

// ---- Open and close -----------------------------------------------------------

FRAMEDEC_API int AVDEC_OpenPlayHandle(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle)
{
    // The simplest use of Open: with no further arguments, both parameter packs are empty. The
    // close member given here is used only if the wrapper object can't be allocated; the normal
    // close comes from AVDEC_ClosePlayHandle.
    return Open(facade, handle, &CFrameDec::OpenPlayHandle, &CFrameDec::ClosePlayHandle);
}
FRAMEDEC_API int AVDEC_OpenWriter(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, const char* path)
{
    // The four writer variants differ only in the open member. All share CloseWriter, so
    // AVDEC_CloseWriter ends any of them.
    return Open(facade, handle, &CFrameDec::OpenWriter, &CFrameDec::CloseWriter, path);
}
FRAMEDEC_API int AVDEC_OpenWriterW(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, const wchar_t* path)
{
    return Open(facade, handle, &CFrameDec::OpenWriterW, &CFrameDec::CloseWriter, path);
}
FRAMEDEC_API int AVDEC_OpenWriterEx(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, const char* path, int append)
{
    return Open(facade, handle, &CFrameDec::OpenWriterEx, &CFrameDec::CloseWriter, path, append);
}
FRAMEDEC_API int AVDEC_OpenWriterWEx(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, const wchar_t* path,
                                     int append)
{
    return Open(facade, handle, &CFrameDec::OpenWriterWEx, &CFrameDec::CloseWriter, path, append);
}
FRAMEDEC_API int AVDEC_OpenReader(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, const char* path)
{
    return Open(facade, handle, &CFrameDec::OpenReader, &CFrameDec::CloseReader, path);
}
FRAMEDEC_API int AVDEC_OpenAudioCapture(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle,
                                        AVDEC_AudioCaptureCallBack callback, void* user)
{
    // The callback and its user pointer are passed on as they are, and AVDecObject keeps neither
    // of them.
    return Open(facade, handle, &CFrameDec::OpenAudioCapture, &CFrameDec::CloseAudioCapture, callback, user);
}
FRAMEDEC_API int AVDEC_OpenAudioDecoder(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle)
{
    return Open(facade, handle, &CFrameDec::OpenAudioDecoder, &CFrameDec::CloseAudioDecoder);
}
FRAMEDEC_API int AVDEC_OpenAudioEncoder(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle, int codec)
{
    return Open(facade, handle, &CFrameDec::OpenAudioEncoder, &CFrameDec::CloseAudioEncoder, codec);
}
FRAMEDEC_API int AVDEC_OpenAudioPlayer(AVDEC_DEC_HANDLE facade, AVDEC_HANDLE* handle)
{
    return Open(facade, handle, &CFrameDec::OpenAudioPlayer, &CFrameDec::CloseAudioPlayer);
}

// Each Close export must name the same close member as its Open export, because the object itself
// can't tell which one applies.
FRAMEDEC_API int AVDEC_ClosePlayHandle(AVDEC_HANDLE player) { return Close(player, &CFrameDec::ClosePlayHandle); }
FRAMEDEC_API int AVDEC_CloseWriter(AVDEC_HANDLE writer) { return Close(writer, &CFrameDec::CloseWriter); }
FRAMEDEC_API int AVDEC_CloseReader(AVDEC_HANDLE reader) { return Close(reader, &CFrameDec::CloseReader); }
FRAMEDEC_API int AVDEC_CloseAudioCapture(AVDEC_HANDLE capture)
{
    return Close(capture, &CFrameDec::CloseAudioCapture);
}
FRAMEDEC_API int AVDEC_CloseAudioDecoder(AVDEC_HANDLE decoder)
{
    return Close(decoder, &CFrameDec::CloseAudioDecoder);
}
FRAMEDEC_API int AVDEC_CloseAudioEncoder(AVDEC_HANDLE encoder)
{
    return Close(encoder, &CFrameDec::CloseAudioEncoder);
}
FRAMEDEC_API int AVDEC_CloseAudioPlayer(AVDEC_HANDLE player) { return Close(player, &CFrameDec::CloseAudioPlayer); }

// ---- Instance operations ------------------------------------------------------

FRAMEDEC_API int AVDEC_SetPlayWnd(AVDEC_HANDLE player, AVDEC_RenderTarget* target)
{
    // The handle is unpacked by Forward and the remaining arguments follow in the same order. The
    // operations below work the same way unless noted.
    return Forward(player, &CFrameDec::SetPlayWnd, target);
}
FRAMEDEC_API int AVDEC_SetPlayWndEx(AVDEC_HANDLE player, AVDEC_RenderTarget* target, int index, int flags)
{
    return Forward(player, &CFrameDec::SetPlayWndEx, target, index, flags);
}
FRAMEDEC_API int AVDEC_AdjustedWndRect(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::AdjustedWndRect); }
FRAMEDEC_API int AVDEC_IFrameToBMP(AVDEC_HANDLE player, const void* data, int length, const char* path)
{
    return Forward(player, &CFrameDec::IFrameToBMP, data, length, path);
}

FRAMEDEC_API int AVDEC_OpenStream(AVDEC_HANDLE player, const void* head, int headLength, int bufferBytes, int mode)
{
    return Forward(player, &CFrameDec::OpenStream, head, headLength, bufferBytes, mode);
}
FRAMEDEC_API int AVDEC_StreamSetPlayBuffer(AVDEC_HANDLE player, int frames)
{
    return Forward(player, &CFrameDec::StreamSetPlayBuffer, frames);
}
FRAMEDEC_API int AVDEC_SetStreamMode(AVDEC_HANDLE player, int mode)
{
    return Forward(player, &CFrameDec::SetStreamMode, mode);
}
FRAMEDEC_API int AVDEC_SetStreamAttr(AVDEC_HANDLE player, int attribute, int value)
{
    return Forward(player, &CFrameDec::SetStreamAttr, attribute, value);
}
FRAMEDEC_API int AVDEC_InputStreamData(AVDEC_HANDLE player, const void* data, int length)
{
    return Forward(player, &CFrameDec::InputStreamData, data, length);
}
FRAMEDEC_API int AVDEC_InputFrameData(AVDEC_HANDLE player, const void* data, int length, uint32_t code,
                                      uint32_t stamp1, uint32_t stamp2)
{
    return Forward(player, &CFrameDec::InputFrameData, data, length, code, stamp1, stamp2);
}
// Unlike the Close exports above, this goes through Forward: the object is not freed, and the
// handle must still be closed with AVDEC_ClosePlayHandle.
FRAMEDEC_API int AVDEC_CloseStream(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::CloseStream); }
// A null handle returns 1 without writing to frames, so check the result before reading it.
FRAMEDEC_API int AVDEC_GetVideoFrameNum(AVDEC_HANDLE player, uint32_t* frames)
{
    return Forward(player, &CFrameDec::GetVideoFrameNum, frames);
}
FRAMEDEC_API int AVDEC_GetSourceBufferRemain(AVDEC_HANDLE player, uint32_t* bytes)
{
    return Forward(player, &CFrameDec::GetSourceBufferRemain, bytes);
}
FRAMEDEC_API int AVDEC_ResetStream(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::ResetStream); }
FRAMEDEC_API int AVDEC_SearchFrame(AVDEC_HANDLE player, uint32_t stampMs, int direction, int keyOnly,
                                   AVDEC_FRAME_POS* found)
{
    return Forward(player, &CFrameDec::SearchFrame, stampMs, direction, keyOnly, found);
}
FRAMEDEC_API int AVDEC_SetDelayTime(AVDEC_HANDLE player, int minMs, int maxMs)
{
    return Forward(player, &CFrameDec::SetDelayTime, minMs, maxMs);
}

FRAMEDEC_API int AVDEC_OpenFile(AVDEC_HANDLE player, const char* path, int flags)
{
    return Forward(player, &CFrameDec::OpenFile, path, flags);
}
// Like AVDEC_CloseStream, this doesn't free the handle.
FRAMEDEC_API int AVDEC_CloseFile(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::CloseFile); }
FRAMEDEC_API int AVDEC_GetFileInfo(AVDEC_HANDLE player, AVDEC_FILE_INFO* info)
{
    return Forward(player, &CFrameDec::GetFileInfo, info);
}
FRAMEDEC_API int AVDEC_Play(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::Play); }
FRAMEDEC_API int AVDEC_Stop(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::Stop); }
FRAMEDEC_API int AVDEC_Pause(AVDEC_HANDLE player, int pause) { return Forward(player, &CFrameDec::Pause, pause); }
FRAMEDEC_API int AVDEC_OneByOne(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::OneByOne); }
FRAMEDEC_API int AVDEC_PlayOneIFrame(AVDEC_HANDLE player, int forward)
{
    return Forward(player, &CFrameDec::PlayOneIFrame, forward);
}
FRAMEDEC_API int AVDEC_SetPlayRate(AVDEC_HANDLE player, int rate)
{
    return Forward(player, &CFrameDec::SetPlayRate, rate);
}
FRAMEDEC_API int AVDEC_GetPlayTime(AVDEC_HANDLE player, uint32_t* ms)
{
    return Forward(player, &CFrameDec::GetPlayTime, ms);
}
FRAMEDEC_API int AVDEC_SetPlayTime(AVDEC_HANDLE player, uint32_t ms)
{
    return Forward(player, &CFrameDec::SetPlayTime, ms);
}
// Here user comes before callback. AVDEC_SetSourceBufCallBack and AVDEC_OpenAudioCapture take them
// the other way round.
FRAMEDEC_API int AVDEC_SetEndCallBack(AVDEC_HANDLE player, void* user, AVDEC_EndCallBack callback)
{
    return Forward(player, &CFrameDec::SetEndCallBack, user, callback);
}

FRAMEDEC_API int AVDEC_PlaySound(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::PlaySound); }
FRAMEDEC_API int AVDEC_StopSound(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::StopSound); }
FRAMEDEC_API int AVDEC_SetVolume(AVDEC_HANDLE player, int volume)
{
    return Forward(player, &CFrameDec::SetVolume, volume);
}

FRAMEDEC_API int AVDEC_SetDecCallBack(AVDEC_HANDLE player, void* user, AVDEC_DecCallBack callback)
{
    return Forward(player, &CFrameDec::SetDecCallBack, user, callback);
}
// Returns 1 for any input and registers nothing; the call that reaches the facade is
// AVDEC_SetUsrDataBackEx.
FRAMEDEC_API int AVDEC_SetUsrDataBack(AVDEC_HANDLE /*player*/, void* /*user*/, AVDEC_UsrDataCallBack /*callback*/)
{
    return 1;
}
// The names differ by design of the mapping: this Ex export calls the member without Ex.
FRAMEDEC_API int AVDEC_SetUsrDataBackEx(AVDEC_HANDLE player, void* user, AVDEC_UsrDataCallBack callback)
{
    return Forward(player, &CFrameDec::SetUsrDataBack, user, callback);
}
FRAMEDEC_API int AVDEC_SetDisplayCallBack(AVDEC_HANDLE player, void* user, AVDEC_DisplayCallBack callback)
{
    return Forward(player, &CFrameDec::SetDisplayCallBack, user, callback);
}
// The callback comes before user here, unlike in the setters around it, and the threshold comes
// first.
FRAMEDEC_API int AVDEC_SetSourceBufCallBack(AVDEC_HANDLE player, uint32_t threshold,
                                            AVDEC_SourceBufCallBack callback, void* user)
{
    return Forward(player, &CFrameDec::SetSourceBufCallBack, threshold, callback, user);
}
// Uses its own callback type and its own member, separate from AVDEC_SetDecCallBack.
FRAMEDEC_API int AVDEC_SetDecCBEx(AVDEC_HANDLE player, void* user, AVDEC_DecCBEx callback)
{
    return Forward(player, &CFrameDec::SetDecCBEx, user, callback);
}

FRAMEDEC_API int AVDEC_CaptureBMP(AVDEC_HANDLE player, const char* path)
{
    return Forward(player, &CFrameDec::CaptureBMP, path);
}
FRAMEDEC_API int AVDEC_CaptureJPEG(AVDEC_HANDLE player, const char* path)
{
    return Forward(player, &CFrameDec::CaptureJPEG, path);
}
FRAMEDEC_API int AVDEC_FlashWnd(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::FlashWnd); }
FRAMEDEC_API int AVDEC_SetPlayIFrame(AVDEC_HANDLE player, int keyFramesOnly)
{
    return Forward(player, &CFrameDec::SetPlayIFrame, keyFramesOnly);
}
FRAMEDEC_API int AVDEC_GetPlayStamp(AVDEC_HANDLE player, uint64_t* stamp)
{
    return Forward(player, &CFrameDec::GetPlayStamp, stamp);
}
FRAMEDEC_API int AVDEC_SetColorParams(AVDEC_HANDLE player, int brightness, int contrast, int saturation, int hue,
                                      int reserved)
{
    return Forward(player, &CFrameDec::SetColorParams, brightness, contrast, saturation, hue, reserved);
}
// Returns four values, while the setter takes a fifth argument, reserved, that can't be read back
// here.
FRAMEDEC_API int AVDEC_GetColorParams(AVDEC_HANDLE player, int* brightness, int* contrast, int* saturation, int* hue)
{
    return Forward(player, &CFrameDec::GetColorParams, brightness, contrast, saturation, hue);
}
FRAMEDEC_API int AVDEC_ShowOSDText(AVDEC_HANDLE player, int line, const char* text, int x, int y, int reserved,
                                   uint32_t colour)
{
    return Forward(player, &CFrameDec::ShowOSDText, line, text, x, y, reserved, colour);
}
FRAMEDEC_API int AVDEC_SetMirrorMode(AVDEC_HANDLE player, int mirror)
{
    return Forward(player, &CFrameDec::SetMirrorMode, mirror);
}
FRAMEDEC_API int AVDEC_SetZoom(AVDEC_HANDLE player, int x, int y, int percent)
{
    return Forward(player, &CFrameDec::SetZoom, x, y, percent);
}
FRAMEDEC_API int AVDEC_SetOffsetStart(AVDEC_HANDLE player, int flag, int xPermille, int yPermille)
{
    return Forward(player, &CFrameDec::SetOffsetStart, flag, xPermille, yPermille);
}
FRAMEDEC_API int AVDEC_SetOffsetEnd(AVDEC_HANDLE player, int xPermille, int yPermille)
{
    return Forward(player, &CFrameDec::SetOffsetEnd, xPermille, yPermille);
}

// From here on the handle comes from a writer, reader or audio export. Forward treats them all
// alike, so passing the right kind is up to the caller.
FRAMEDEC_API int AVDEC_SetFileHead(AVDEC_HANDLE writer, const void* head, int length)
{
    return Forward(writer, &CFrameDec::SetFileHead, head, length);
}
// The two reserved arguments are passed on too, so the member does receive whatever the caller
// supplies.
FRAMEDEC_API int AVDEC_WriteFrame(AVDEC_HANDLE writer, const void* data, int length, uint32_t code,
                                  uint32_t stamp1, uint32_t stamp2, int reserved1, int reserved2)
{
    return Forward(writer, &CFrameDec::WriteFrame, data, length, code, stamp1, stamp2, reserved1, reserved2);
}
FRAMEDEC_API int AVDEC_ReadFileInfo(AVDEC_HANDLE reader, AVDEC_FILE_INFO* info)
{
    return Forward(reader, &CFrameDec::ReadFileInfo, info);
}
FRAMEDEC_API int AVDEC_ReadTimeOffset(AVDEC_HANDLE reader, uint32_t ms, uint32_t* offset)
{
    return Forward(reader, &CFrameDec::ReadTimeOffset, ms, offset);
}

FRAMEDEC_API int AVDEC_AudioDecoderHead(AVDEC_HANDLE decoder, const void* head, int length)
{
    return Forward(decoder, &CFrameDec::AudioDecoderHead, head, length);
}
FRAMEDEC_API int AVDEC_AudioDecoderWaveFormat(AVDEC_HANDLE decoder, int* channels, int* sampleRate, int* bits,
                                              int* codec)
{
    return Forward(decoder, &CFrameDec::AudioDecoderWaveFormat, channels, sampleRate, bits, codec);
}
FRAMEDEC_API int AVDEC_AudioDecoderFrame(AVDEC_HANDLE decoder, const void* in, int inLength, void* out,
                                         int* outLength)
{
    return Forward(decoder, &CFrameDec::AudioDecoderFrame, in, inLength, out, outLength);
}
// The length is a pointer here, while AVDEC_AudioDecoderHead takes it by value.
FRAMEDEC_API int AVDEC_AudioEncoderHead(AVDEC_HANDLE encoder, void* head, int* length)
{
    return Forward(encoder, &CFrameDec::AudioEncoderHead, head, length);
}
FRAMEDEC_API int AVDEC_AudioEncoderFrame(AVDEC_HANDLE encoder, const void* pcm, int length, void* out,
                                         int* outLength)
{
    return Forward(encoder, &CFrameDec::AudioEncoderFrame, pcm, length, out, outLength);
}
// Has the same parameters as AVDEC_AudioEncoderFrame but calls a different member, so the two must
// not be merged on the strength of their signatures.
FRAMEDEC_API int AVDEC_AudioEncOneFrame(AVDEC_HANDLE encoder, const void* pcm, int length, void* out,
                                        int* outLength)
{
    return Forward(encoder, &CFrameDec::AudioEncOneFrame, pcm, length, out, outLength);
}

// Calls SetAudioVolume, not the SetVolume behind AVDEC_SetVolume. Both parameters are called
// player, and a handle of the wrong kind is not detected here.
FRAMEDEC_API int AVDEC_SetAudioVolume(AVDEC_HANDLE player, int volume)
{
    return Forward(player, &CFrameDec::SetAudioVolume, volume);
}
FRAMEDEC_API int AVDEC_InputAudioHead(AVDEC_HANDLE player, const void* head, int length)
{
    return Forward(player, &CFrameDec::InputAudioHead, head, length);
}
FRAMEDEC_API int AVDEC_InputAudioData(AVDEC_HANDLE player, const void* data, int length, uint32_t stamp1,
                                      uint32_t stamp2)
{
    return Forward(player, &CFrameDec::InputAudioData, data, length, stamp1, stamp2);
}
FRAMEDEC_API int AVDEC_PlayAudioSound(AVDEC_HANDLE player, int on)
{
    return Forward(player, &CFrameDec::PlayAudioSound, on);
}
// The object and its instance handle are kept, so the same handle stays in use until
// AVDEC_CloseAudioPlayer.
FRAMEDEC_API int AVDEC_ResetAudioPlayer(AVDEC_HANDLE player) { return Forward(player, &CFrameDec::ResetAudioPlayer); }
