// The audio entries of the library: encoder, decoder, microphone capture and
// player instances behind opaque handles.
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "components/libplaycore/audio/audio_capture.h"
#include "components/libplaycore/audio/audio_codec.h"
#include "components/libplaycore/audio/audio_head.h"
#include "components/libplaycore/audio/audio_player.h"
#include "components/libplaycore/handle_registry.h"
#include "components/libplaycore/playcore.h"

using namespace playcore;

namespace {

// One open encoder. The lock lets one encoding call at a time use the encoder and the scratch
// buffer. The encoder is set before the entry enters the table, so an entry found there has one.
struct EncoderEntry {
    std::mutex lock;
    std::unique_ptr<AudioEncoder> encoder;
    std::vector<uint8_t> out;
};

// One open decoder. It enters the table without a decoder; AudioDecoderHead fills that in and may
// replace it later, so users of the pointer take the lock and check it first.
struct DecoderEntry {
    std::mutex lock;
    std::unique_ptr<AudioDecoder> decoder; // none until a head arrives
    std::vector<int16_t> pcm;
};

// Never destroyed: instances still open at exit are left to the process end
// rather than closed after SDL or FFmpeg may have gone.
template <typename T>
HandleRegistry<T>& Table()
{
    // Each T gets its own table, so a handle is looked up only among instances of its own kind.
    // The static is initialised once even when two threads make the first call together.
    static auto* table = new HandleRegistry<T>();
    return *table;
}

// Checks the (pointer, length) of input and the (buffer, capacity) of output.
bool ValidIn(const void* data, int length) { return length >= 0 && (data || length == 0); }
// A null buffer passes only with capacity 0, and then only an empty result fits.
bool ValidOut(const void* out, const int* capacity) { return capacity && *capacity >= 0 && (out || *capacity == 0); }

// Here *outLength is the capacity on entry and the bytes written on success. A result that does
// not fit leaves both outputs untouched: 320 bytes into a capacity of 160 answers ERR_PARAM and
// *outLength stays 160. Callers run ValidOut first, because a negative capacity would turn into a
// huge size_t in the cast.
int CopyOut(const void* bytes, size_t size, void* out, int* outLength)
{
    if (size > static_cast<size_t>(*outLength))
        return PLAYCORE_ERR_PARAM;
    // An empty vector may give a null data pointer, which memcpy must not receive even for 0
    // bytes.
    if (size > 0)
        std::memcpy(out, bytes, size);
    *outLength = static_cast<int>(size);
    return PLAYCORE_OK;
}

} // namespace

// ---------------------------------------------------------------- capture

PLAYCORE_API int PLAYCORE_OpenAudioCapture(PLAYCORE_HANDLE* capture, PLAYCORE_AudioCaptureCallBack callback,
                                           void* user)
{
    if (!capture)
        return PLAYCORE_ERR_PARAM;
    *capture = nullptr;
    if (!callback)
        return PLAYCORE_ERR_PARAM;
    // The instance joins the table only after Open succeeds. On failure the shared_ptr releases it
    // here and the caller's handle stays null.
    auto instance = std::make_shared<AudioCapture>(callback, user);
    if (!instance->Open())
        return PLAYCORE_ERR_STATE;
    *capture = Table<AudioCapture>().Add(std::move(instance));
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_CloseAudioCapture(PLAYCORE_HANDLE capture)
{
    // Removing comes first, so later calls no longer find the handle and a second close answers
    // ERR_PARAM. The table's mutex is free again before Close runs, so other captures are not held
    // up by it.
    const auto instance = Table<AudioCapture>().Remove(capture);
    if (!instance)
        return PLAYCORE_ERR_PARAM;
    instance->Close();
    return PLAYCORE_OK;
}

// ---------------------------------------------------------------- decoder

PLAYCORE_API int PLAYCORE_OpenAudioDecoder(PLAYCORE_HANDLE* decoder)
{
    if (!decoder)
        return PLAYCORE_ERR_PARAM;
    *decoder = Table<DecoderEntry>().Add(std::make_shared<DecoderEntry>());
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_AudioDecoderHead(PLAYCORE_HANDLE decoder, const void* head, int length)
{
    const auto entry = Table<DecoderEntry>().Find(decoder);
    if (!entry)
        return PLAYCORE_ERR_PARAM;
    int codec = 0;
    // Parsing and creating happen before the entry is touched, so a bad head or a failed Create
    // leaves an earlier decoder in use.
    const int r = ParseAudioHead(head, length, &codec);
    if (r != PLAYCORE_OK)
        return r;
    auto made = AudioDecoder::Create(codec);
    if (!made)
        return PLAYCORE_ERR_STATE;
    // The swap waits for a frame call in progress, since the assignment destroys the previous
    // decoder.
    std::lock_guard<std::mutex> guard(entry->lock);
    entry->decoder = std::move(made);
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_AudioDecoderWaveFormat(PLAYCORE_HANDLE decoder, int* channels, int* sampleRate, int* bits,
                                                 int* codec)
{
    const auto entry = Table<DecoderEntry>().Find(decoder);
    if (!entry)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard<std::mutex> guard(entry->lock);
    if (!entry->decoder)
        return PLAYCORE_ERR_STATE;
    // Any of the outputs may be null. Only the codec depends on the head; the other three are
    // constants.
    if (channels)
        *channels = kAudioChannels;
    if (sampleRate)
        *sampleRate = kAudioSampleRate;
    if (bits)
        *bits = kAudioBits;
    if (codec)
        *codec = entry->decoder->Codec();
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_AudioDecoderFrame(PLAYCORE_HANDLE decoder, const void* in, int inLength, void* out,
                                            int* outLength)
{
    const auto entry = Table<DecoderEntry>().Find(decoder);
    if (!entry || !ValidIn(in, inLength) || !ValidOut(out, outLength))
        return PLAYCORE_ERR_PARAM;
    std::lock_guard<std::mutex> guard(entry->lock);
    if (!entry->decoder)
        return PLAYCORE_ERR_STATE;
    // The space is checked before Decode runs, so a call refused here has not fed the frame to the
    // decoder and can be repeated with a larger buffer.
    const long long needed = entry->decoder->PcmBytesFor(static_cast<size_t>(inLength));
    if (needed > *outLength)
        return PLAYCORE_ERR_PARAM;
    // Clearing keeps the vector's memory, so later frames can reuse it.
    entry->pcm.clear();
    const int r = entry->decoder->Decode(static_cast<const uint8_t*>(in), static_cast<size_t>(inLength), &entry->pcm);
    if (r != PLAYCORE_OK)
        return r;
    // The vector counts samples while the caller counts bytes: 160 samples are 320 bytes.
    return CopyOut(entry->pcm.data(), entry->pcm.size() * sizeof(int16_t), out, outLength);
}

PLAYCORE_API int PLAYCORE_CloseAudioDecoder(PLAYCORE_HANDLE decoder)
{
    // This only drops the table's reference. A frame call still running holds its own, so the
    // entry is destroyed when the last holder lets go.
    return Table<DecoderEntry>().Remove(decoder) ? PLAYCORE_OK : PLAYCORE_ERR_PARAM;
}

// ---------------------------------------------------------------- encoder

PLAYCORE_API int PLAYCORE_OpenAudioEncoder(PLAYCORE_HANDLE* encoder, int codec)
{
    if (!encoder)
        return PLAYCORE_ERR_PARAM;
    *encoder = nullptr;
    // An unknown codec answers ERR_PARAM; a known one whose encoder cannot be made answers
    // ERR_STATE. In both cases the handle stays null.
    if (!IsAudioCodec(codec))
        return PLAYCORE_ERR_PARAM;
    auto entry = std::make_shared<EncoderEntry>();
    entry->encoder = AudioEncoder::Create(codec);
    if (!entry->encoder)
        return PLAYCORE_ERR_STATE;
    *encoder = Table<EncoderEntry>().Add(std::move(entry));
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_AudioEncoderHead(PLAYCORE_HANDLE encoder, void* head, int* length)
{
    const auto entry = Table<EncoderEntry>().Find(encoder);
    // The caller passes its capacity in *length, at least the 16 bytes of the head; on success it
    // becomes the head's size.
    if (!entry || !head || !length || *length < static_cast<int>(sizeof(PLAYCORE_AUDIO_HEAD)))
        return PLAYCORE_ERR_PARAM;
    const PLAYCORE_AUDIO_HEAD made = MakeAudioHead(entry->encoder->Codec());
    // Copying bytes means the caller's buffer needs no particular alignment.
    std::memcpy(head, &made, sizeof(made));
    *length = sizeof(made);
    return PLAYCORE_OK;
}

namespace {

// One encoding call of an encoder entry: Encode keeps a partial frame for the
// next call, EncodeOneFrame takes exactly one frame.
using EncodeCall = int (AudioEncoder::*)(const uint8_t*, size_t, size_t, std::vector<uint8_t>*);

// Shared body of the two frame entries, which differ only in the member function they pass. The
// lock covers the copy as well as the encoding, because entry->out is reused by the next call.
int EncodeWith(PLAYCORE_HANDLE encoder, EncodeCall call, const void* pcm, int length, void* out, int* outLength)
{
    const auto entry = Table<EncoderEntry>().Find(encoder);
    if (!entry || !ValidIn(pcm, length) || !ValidOut(out, outLength))
        return PLAYCORE_ERR_PARAM;
    std::lock_guard<std::mutex> guard(entry->lock);
    entry->out.clear();
    // The capacity also goes into the call as its third argument; CopyOut still checks the
    // finished size against it.
    const int r = ((*entry->encoder).*call)(static_cast<const uint8_t*>(pcm), static_cast<size_t>(length),
                                            static_cast<size_t>(*outLength), &entry->out);
    // On an error nothing is copied and *outLength still holds the capacity, not a byte count.
    if (r != PLAYCORE_OK)
        return r;
    return CopyOut(entry->out.data(), entry->out.size(), out, outLength);
}

} // namespace

PLAYCORE_API int PLAYCORE_AudioEncoderFrame(PLAYCORE_HANDLE encoder, const void* pcm, int length, void* out,
                                            int* outLength)
{
    return EncodeWith(encoder, &AudioEncoder::Encode, pcm, length, out, outLength);
}

PLAYCORE_API int PLAYCORE_AudioEncOneFrame(PLAYCORE_HANDLE encoder, const void* pcm, int length, void* out,
                                           int* outLength)
{
    return EncodeWith(encoder, &AudioEncoder::EncodeOneFrame, pcm, length, out, outLength);
}

PLAYCORE_API int PLAYCORE_CloseAudioEncoder(PLAYCORE_HANDLE encoder)
{
    // Nothing is flushed on close: PCM that Encode kept as a partial frame is not handed to the
    // caller.
    return Table<EncoderEntry>().Remove(encoder) ? PLAYCORE_OK : PLAYCORE_ERR_PARAM;
}

// ---------------------------------------------------------------- player

PLAYCORE_API int PLAYCORE_OpenAudioPlayer(PLAYCORE_HANDLE* player)
{
    if (!player)
        return PLAYCORE_ERR_PARAM;
    *player = Table<AudioPlayer>().Add(std::make_shared<AudioPlayer>());
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_SetAudioVolume(PLAYCORE_HANDLE player, int volume)
{
    const auto instance = Table<AudioPlayer>().Find(player);
    // Unlike the codec entries, the player entries take no lock of their own; the shared_ptr only
    // keeps the player alive during the call.
    return instance ? instance->SetVolume(volume) : PLAYCORE_ERR_PARAM;
}

PLAYCORE_API int PLAYCORE_InputAudioHead(PLAYCORE_HANDLE player, const void* head, int length)
{
    const auto instance = Table<AudioPlayer>().Find(player);
    return instance ? instance->InputHead(head, length) : PLAYCORE_ERR_PARAM;
}

PLAYCORE_API int PLAYCORE_InputAudioData(PLAYCORE_HANDLE player, const void* data, int length, uint32_t /*stamp1*/,
                                         uint32_t /*stamp2*/)
{
    // Audio plays in arrival order; the stamps are not needed for that.
    const auto instance = Table<AudioPlayer>().Find(player);
    return instance ? instance->InputData(data, length) : PLAYCORE_ERR_PARAM;
}

PLAYCORE_API int PLAYCORE_PlayAudioSound(PLAYCORE_HANDLE player, int on)
{
    const auto instance = Table<AudioPlayer>().Find(player);
    // Any non-zero value turns the sound on, so 2 and -1 act like 1.
    return instance ? instance->PlaySound(on != 0) : PLAYCORE_ERR_PARAM;
}

PLAYCORE_API int PLAYCORE_ResetAudioPlayer(PLAYCORE_HANDLE player)
{
    const auto instance = Table<AudioPlayer>().Find(player);
    if (!instance)
        return PLAYCORE_ERR_PARAM;
    // The player stays in the table, so its handle remains valid after a reset.
    instance->Reset();
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_CloseAudioPlayer(PLAYCORE_HANDLE player)
{
    const auto instance = Table<AudioPlayer>().Remove(player);
    if (!instance)
        return PLAYCORE_ERR_PARAM;
    // Close is called explicitly because another thread may still hold the player from Find, which
    // would put off its destruction.
    instance->Close();
    return PLAYCORE_OK;
}
