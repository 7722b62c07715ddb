/*
 * Declares the abstract interface through which callers reach the player library. LoadDll has to
 * come before the entry operations, since a fresh facade has every entry empty. An Open operation
 * writes a handle through its first parameter, and that handle then goes first into the related
 * operations up to the matching Close. Players, writers, readers and the audio instances share the
 * one type PLAYCORE_HANDLE, so the compiler does not notice a reader passed where a writer
 * belongs.
 */
#pragma once
// The decoder front's interface: one operation per player-library entry, in
// the order of the entry list, plus the front's own operations. Instance
// operations take the player library's instance handle first; where an entry
// is missing they answer 1.
#include "libframedec/avdec.h"

// Apart from the destructor every member is pure virtual, so a new library entry needs its name in
// FRAMEDEC_PLAYCORE_ENTRIES, a declaration here and an override in the facade, which otherwise
// cannot be instantiated. Inserting or moving a declaration shifts the virtual table slots, so all
// code built against this header must be rebuilt together.
class CFrameDec {
public:
    // CreateAVDecVORU returns a unique_ptr to this base, which deletes the facade through it; that
    // is defined behaviour only with a virtual destructor.
    virtual ~CFrameDec() = default;

    // Loads the player library and resolves its entries; always 0.
    virtual int LoadDll() = 0;

    // Library.
    virtual int Initialize() = 0;
    virtual int UnInitialize() = 0;
    virtual int SetWaterEable(int on) = 0;
    virtual int GetFileHeadLength(int kind) = 0;
    // No buffer size is passed, so the caller must know beforehand how much room the head needs;
    // GetFileHeadLength takes the same kind.
    virtual int GetFileHead(int kind, void* head) = 0;
    virtual int SetDDrawParam(int parameter) = 0;

    // Players.
    virtual int OpenPlayHandle(PLAYCORE_HANDLE* player) = 0;
    virtual int ClosePlayHandle(PLAYCORE_HANDLE player) = 0;
    virtual int SetPlayWnd(PLAYCORE_HANDLE player, AVDEC_RenderTarget* target) = 0;
    virtual int SetPlayWndEx(PLAYCORE_HANDLE player, AVDEC_RenderTarget* target, int index, int flags) = 0;
    virtual int AdjustedWndRect(PLAYCORE_HANDLE player) = 0;
    virtual int IFrameToBMP(PLAYCORE_HANDLE player, const void* data, int length, const char* path) = 0;
    virtual int OpenStream(PLAYCORE_HANDLE player, const void* head, int headLength, int bufferBytes, int mode) = 0;
    virtual int StreamSetPlayBuffer(PLAYCORE_HANDLE player, int frames) = 0;
    virtual int SetStreamMode(PLAYCORE_HANDLE player, int mode) = 0;
    virtual int SetStreamAttr(PLAYCORE_HANDLE player, int attribute, int value) = 0;
    virtual int InputStreamData(PLAYCORE_HANDLE player, const void* data, int length) = 0;
    // Unlike InputStreamData, which passes bare bytes, each call here also carries a frame code
    // and two stamps. The code is in the player library's numbering, which FrameCodeOfTag produces
    // from media-link tags.
    virtual int InputFrameData(PLAYCORE_HANDLE player, const void* data, int length, uint32_t code, uint32_t stamp1,
                               uint32_t stamp2) = 0;
    virtual int CloseStream(PLAYCORE_HANDLE player) = 0;
    virtual int GetVideoFrameNum(PLAYCORE_HANDLE player, uint32_t* frames) = 0;
    virtual int GetSourceBufferRemain(PLAYCORE_HANDLE player, uint32_t* bytes) = 0;
    virtual int ResetStream(PLAYCORE_HANDLE player) = 0;
    virtual int SearchFrame(PLAYCORE_HANDLE player, uint32_t stampMs, int direction, int keyOnly,
                            AVDEC_FRAME_POS* found) = 0;
    virtual int SetDelayTime(PLAYCORE_HANDLE player, int minMs, int maxMs) = 0;
    virtual int OpenFile(PLAYCORE_HANDLE player, const char* path, int flags) = 0;
    virtual int CloseFile(PLAYCORE_HANDLE player) = 0;
    // The library's block and the caller's record have different layouts. CopyFileInfo carries
    // over the start time, total length and channel alone, so it leaves the record's end time and
    // alarm flag as they were.
    virtual int GetFileInfo(PLAYCORE_HANDLE player, AVDEC_FILE_INFO* info) = 0;
    virtual int Play(PLAYCORE_HANDLE player) = 0;
    virtual int Stop(PLAYCORE_HANDLE player) = 0;
    virtual int Pause(PLAYCORE_HANDLE player, int pause) = 0;
    virtual int OneByOne(PLAYCORE_HANDLE player) = 0;
    virtual int PlayOneIFrame(PLAYCORE_HANDLE player, int forward) = 0;
    virtual int SetPlayRate(PLAYCORE_HANDLE player, int rate) = 0;
    virtual int GetPlayTime(PLAYCORE_HANDLE player, uint32_t* ms) = 0;
    // A 32-bit millisecond position reaches 4294967295, about 49.7 days.
    virtual int SetPlayTime(PLAYCORE_HANDLE player, uint32_t ms) = 0;
    virtual int SetEndCallBack(PLAYCORE_HANDLE player, void* user, AVDEC_EndCallBack callback) = 0;
    virtual int PlaySound(PLAYCORE_HANDLE player) = 0;
    virtual int StopSound(PLAYCORE_HANDLE player) = 0;
    virtual int SetVolume(PLAYCORE_HANDLE player, int volume) = 0;
    virtual int SetDecCallBack(PLAYCORE_HANDLE player, void* user, AVDEC_DecCallBack callback) = 0;
    virtual int SetUsrDataBack(PLAYCORE_HANDLE player, void* user, AVDEC_UsrDataCallBack callback) = 0;
    virtual int SetDisplayCallBack(PLAYCORE_HANDLE player, void* user, AVDEC_DisplayCallBack callback) = 0;
    // The callback comes before the user pointer here, the reverse of the other callback setters
    // for players.
    virtual int SetSourceBufCallBack(PLAYCORE_HANDLE player, uint32_t threshold, AVDEC_SourceBufCallBack callback,
                                     void* user) = 0;
    virtual int SetDecCBEx(PLAYCORE_HANDLE player, void* user, AVDEC_DecCBEx callback) = 0;
    virtual int CaptureBMP(PLAYCORE_HANDLE player, const char* path) = 0;
    virtual int CaptureJPEG(PLAYCORE_HANDLE player, const char* path) = 0;
    virtual int FlashWnd(PLAYCORE_HANDLE player) = 0;
    virtual int SetPlayIFrame(PLAYCORE_HANDLE player, int keyFramesOnly) = 0;
    virtual int GetPlayStamp(PLAYCORE_HANDLE player, uint64_t* stamp) = 0;
    virtual int SetColorParams(PLAYCORE_HANDLE player, int brightness, int contrast, int saturation, int hue,
                               int reserved) = 0;
    // Returns four values where SetColorParams takes five, so reserved cannot be read back.
    virtual int GetColorParams(PLAYCORE_HANDLE player, int* brightness, int* contrast, int* saturation,
                               int* hue) = 0;
    virtual int ShowOSDText(PLAYCORE_HANDLE player, int line, const char* text, int x, int y, int reserved,
                            uint32_t colour) = 0;
    virtual int SetMirrorMode(PLAYCORE_HANDLE player, int mirror) = 0;
    virtual int SetZoom(PLAYCORE_HANDLE player, int x, int y, int percent) = 0;
    // Offsets are in thousandths, so 250 is a quarter; SetZoom takes hundredths.
    virtual int SetOffsetStart(PLAYCORE_HANDLE player, int flag, int xPermille, int yPermille) = 0;
    virtual int SetOffsetEnd(PLAYCORE_HANDLE player, int xPermille, int yPermille) = 0;

    // Recording files.
    virtual int OpenWriter(PLAYCORE_HANDLE* writer, const char* path) = 0;
    // wchar_t is four bytes on Linux, so two-byte UTF-16 text has to be converted before it is
    // passed as a path.
    virtual int OpenWriterW(PLAYCORE_HANDLE* writer, const wchar_t* path) = 0;
    virtual int OpenWriterEx(PLAYCORE_HANDLE* writer, const char* path, int append) = 0;
    virtual int OpenWriterWEx(PLAYCORE_HANDLE* writer, const wchar_t* path, int append) = 0;
    virtual int SetFileHead(PLAYCORE_HANDLE writer, const void* head, int length) = 0;
    virtual int WriteFrame(PLAYCORE_HANDLE writer, const void* data, int length, uint32_t code, uint32_t stamp1,
                           uint32_t stamp2, int reserved1, int reserved2) = 0;
    virtual int CloseWriter(PLAYCORE_HANDLE writer) = 0;
    virtual int OpenReader(PLAYCORE_HANDLE* reader, const char* path) = 0;
    virtual int ReadFileInfo(PLAYCORE_HANDLE reader, AVDEC_FILE_INFO* info) = 0;
    virtual int ReadTimeOffset(PLAYCORE_HANDLE reader, uint32_t ms, uint32_t* offset) = 0;
    virtual int CloseReader(PLAYCORE_HANDLE reader) = 0;

    // Audio.
    virtual int OpenAudioCapture(PLAYCORE_HANDLE* capture, AVDEC_AudioCaptureCallBack callback, void* user) = 0;
    virtual int CloseAudioCapture(PLAYCORE_HANDLE capture) = 0;
    virtual int OpenAudioDecoder(PLAYCORE_HANDLE* decoder) = 0;
    virtual int AudioDecoderHead(PLAYCORE_HANDLE decoder, const void* head, int length) = 0;
    virtual int AudioDecoderWaveFormat(PLAYCORE_HANDLE decoder, int* channels, int* sampleRate, int* bits,
                                       int* codec) = 0;
    virtual int AudioDecoderFrame(PLAYCORE_HANDLE decoder, const void* in, int inLength, void* out,
                                  int* outLength) = 0;
    virtual int CloseAudioDecoder(PLAYCORE_HANDLE decoder) = 0;
    virtual int OpenAudioEncoder(PLAYCORE_HANDLE* encoder, int codec) = 0;
    virtual int AudioEncoderHead(PLAYCORE_HANDLE encoder, void* head, int* length) = 0;
    virtual int AudioEncoderFrame(PLAYCORE_HANDLE encoder, const void* pcm, int length, void* out,
                                  int* outLength) = 0;
    // Has the same parameters as AudioEncoderFrame but stands for a separate library entry, so a
    // mix-up of the two compiles without a warning.
    virtual int AudioEncOneFrame(PLAYCORE_HANDLE encoder, const void* pcm, int length, void* out,
                                 int* outLength) = 0;
    virtual int CloseAudioEncoder(PLAYCORE_HANDLE encoder) = 0;
    virtual int OpenAudioPlayer(PLAYCORE_HANDLE* player) = 0;
    virtual int SetAudioVolume(PLAYCORE_HANDLE player, int volume) = 0;
    virtual int InputAudioHead(PLAYCORE_HANDLE player, const void* head, int length) = 0;
    virtual int InputAudioData(PLAYCORE_HANDLE player, const void* data, int length, uint32_t stamp1,
                               uint32_t stamp2) = 0;
    virtual int PlayAudioSound(PLAYCORE_HANDLE player, int on) = 0;
    virtual int ResetAudioPlayer(PLAYCORE_HANDLE player) = 0;
    virtual int CloseAudioPlayer(PLAYCORE_HANDLE player) = 0;

    // The front's own operations.
    virtual int GetFrmType(uint32_t tag, uint32_t* code) = 0;
    virtual int MakeRecNameEx(const char* deviceId, const char* name, const SYSTEMTIME* start,
                              const SYSTEMTIME* end, int channel, int recordType, char* out) = 0;
    virtual int MakeRecName(const SYSTEMTIME* start, const SYSTEMTIME* end, int channel, int recordType,
                            char* out) = 0;
    // Like the two name makers above, this gets no size for out, so the caller must provide enough
    // room. The search pattern kRecFindPattern takes 30 bytes with its terminator.
    virtual int MakeRecFind(char* out) = 0;
    // Takes a path instead of a reader handle, as ParseRecFilePath does.
    virtual int GetRecFileInfo(const char* path, AVDEC_FILE_INFO* info) = 0;
};
