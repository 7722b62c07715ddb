// The recording writer and reader entries.
#include "components/libplaycore/handle_registry.h"
#include "components/libplaycore/playcore.h"
#include "components/libplaycore/record/rec_reader.h"
#include "components/libplaycore/record/rec_writer.h"

#include "platform/code_page.h"

#include <limits>
#include <string>

using playcore::HandleRegistry;
using playcore::RecReader;
using playcore::RecWriter;

namespace {

HandleRegistry<RecWriter>& Writers()
{
    static HandleRegistry<RecWriter> registry;
    return registry;
}

// Separate from Writers(), so a handle has a meaning only for the entries of its own kind.
HandleRegistry<RecReader>& Readers()
{
    static HandleRegistry<RecReader> registry;
    return registry;
}

// Common path of the four open entries. The instance enters the registry only after Open has
// succeeded; on failure it is destroyed on return and *writer keeps its old value.
int OpenWriter(PLAYCORE_HANDLE* writer, const std::string& path, bool append)
{
    if (!writer || path.empty())
        return PLAYCORE_ERR_PARAM;
    auto instance = std::make_shared<RecWriter>();
    const int result = instance->Open(path, append);
    if (result != PLAYCORE_OK)
        return result;
    *writer = Writers().Add(std::move(instance));
    return PLAYCORE_OK;
}

} // namespace

PLAYCORE_API int PLAYCORE_OpenWriter(PLAYCORE_HANDLE* writer, const char* path)
{
    // A null path becomes an empty one, which OpenWriter refuses.
    return OpenWriter(writer, path ? path : "", false);
}

PLAYCORE_API int PLAYCORE_OpenWriterW(PLAYCORE_HANDLE* writer, const wchar_t* path)
{
    // Wide paths are turned into UTF-8 first, so both kinds of entry share one Open.
    return OpenWriter(writer, path ? platform::WideToUtf8(path) : std::string(), false);
}

PLAYCORE_API int PLAYCORE_OpenWriterEx(PLAYCORE_HANDLE* writer, const char* path, int append)
{
    return OpenWriter(writer, path ? path : "", append != 0);
}

PLAYCORE_API int PLAYCORE_OpenWriterWEx(PLAYCORE_HANDLE* writer, const wchar_t* path, int append)
{
    return OpenWriter(writer, path ? platform::WideToUtf8(path) : std::string(), append != 0);
}

PLAYCORE_API int PLAYCORE_SetFileHead(PLAYCORE_HANDLE writer, const void* head, int length)
{
    const auto instance = Writers().Find(writer);
    return instance ? instance->SetHead(head, length) : PLAYCORE_ERR_PARAM;
}

PLAYCORE_API int PLAYCORE_WriteFrame(PLAYCORE_HANDLE writer, const void* data, int length, uint32_t code,
                                     uint32_t stamp1, uint32_t stamp2, int /*reserved1*/, int /*reserved2*/)
{
    const auto instance = Writers().Find(writer);
    if (!instance)
        return PLAYCORE_ERR_PARAM;
    // stamp1 is the low half: stamp2 2 with stamp1 7 gives 8589934599. The cast must come before
    // the shift, as in any 32-bit value moved by 32.
    return instance->Write(data, length, code, (static_cast<uint64_t>(stamp2) << 32) | stamp1);
}

PLAYCORE_API int PLAYCORE_CloseWriter(PLAYCORE_HANDLE writer)
{
    // The handle is gone whatever Close returns, so a failed close cannot be repeated with it.
    const auto instance = Writers().Remove(writer);
    return instance ? instance->Close() : PLAYCORE_ERR_PARAM;
}

PLAYCORE_API int PLAYCORE_OpenReader(PLAYCORE_HANDLE* reader, const char* path)
{
    if (!reader || !path || !*path)
        return PLAYCORE_ERR_PARAM;
    // Preset so that a null instance still yields an error if Open leaves the result untouched.
    int result = PLAYCORE_ERR_FILE;
    auto instance = RecReader::Open(path, &result);
    if (!instance)
        return result;
    *reader = Readers().Add(std::move(instance));
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_ReadFileInfo(PLAYCORE_HANDLE reader, PLAYCORE_FILE_INFO* info)
{
    const auto instance = Readers().Find(reader);
    if (!instance || !info)
        return PLAYCORE_ERR_PARAM;
    *info = instance->Info();
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_ReadTimeOffset(PLAYCORE_HANDLE reader, uint32_t ms, uint32_t* offset)
{
    const auto instance = Readers().Find(reader);
    if (!instance || !offset)
        return PLAYCORE_ERR_PARAM;
    // Milliseconds become a stamp, the stamp a record index, and the index the file offset of that
    // record's head.
    const auto index = instance->KeyAtOrAfter(instance->StampOf(ms));
    if (!index)
        return PLAYCORE_ERR_PARAM;
    const uint64_t at = instance->Records()[*index].offset;
    // Offsets are 64-bit but the caller's variable is not: 4294967296 would be cut to 0, so it is
    // refused.
    if (at > std::numeric_limits<uint32_t>::max())
        return PLAYCORE_ERR_FILE;
    *offset = static_cast<uint32_t>(at);
    return PLAYCORE_OK;
}

PLAYCORE_API int PLAYCORE_CloseReader(PLAYCORE_HANDLE reader)
{
    // No result of a close is reported here, only whether the handle was known.
    return Readers().Remove(reader) ? PLAYCORE_OK : PLAYCORE_ERR_PARAM;
}
