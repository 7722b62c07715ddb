// Decoding and writing the action files.
#include "plugin/alarm/libpluginalarm_standard/arm_action_file.h"

#include "platform/ini/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pluginalarm {
namespace {

// Moves action records between files and memory as plain images of their structs, so a change to a
// struct's layout changes the file format. A file is first read whole into a string, then cut into
// records of fixed size, for the current and the older form alike. Vehicle records are gathered in
// a map by id, while a default file yields just one record. Writing joins the images and replaces
// the file in one step.
template <class Record>
size_t DecodeWholeRecords(std::string_view bytes, std::map<int32_t, Record>& held)
{
    // The division drops a partial tail: 30000 bytes hold two current records of 13448 bytes, and
    // the last 3104 are ignored.
    const size_t count = bytes.size() / sizeof(Record);
    for (size_t i = 0; i < count; ++i) {
        Record record;
        std::memcpy(&record, bytes.data() + i * sizeof(Record), sizeof(Record));
        // The first record of an id wins, both over later duplicates in the file and over the file
        // when the caller already holds one. CArmAction::Load relies on this to keep held records.
        held.try_emplace(record.nVehicleID, record);
    }
    return count;
}

template <class Record>
std::optional<Record> DecodeFirstRecord(std::string_view bytes)
{
    // Bytes after the first record are ignored; a shorter file gives no record at all.
    if (bytes.size() < sizeof(Record))
        return std::nullopt;
    Record record;
    std::memcpy(&record, bytes.data(), sizeof(Record));
    return record;
}

} // namespace

size_t DecodeActionRecords(std::string_view bytes, std::map<int32_t, _tagArmActionEx>& held)
{
    return DecodeWholeRecords(bytes, held);
}

size_t DecodeOldActionRecords(std::string_view bytes, std::map<int32_t, _tagArmAction>& held)
{
    return DecodeWholeRecords(bytes, held);
}

std::optional<_tagArmActionEx> DecodeDefaultRecord(std::string_view bytes)
{
    return DecodeFirstRecord<_tagArmActionEx>(bytes);
}

std::optional<_tagArmAction> DecodeOldDefaultRecord(std::string_view bytes)
{
    return DecodeFirstRecord<_tagArmAction>(bytes);
}

std::optional<std::string> ReadActionFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    struct stat info {};
    // Only a regular file holds records.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char chunk[1 << 16];
    while (ok) {
        // A read may return fewer bytes than asked for, so the loop goes on until 0 marks the end.
        // An interrupted read is repeated; another error discards what was gathered.
        const ssize_t got = ::read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    // An empty file gives an empty string, not nullopt, so callers see it as present but without
    // records.
    return bytes;
}

bool WriteActionFile(const std::string& path, const std::map<int32_t, _tagArmActionEx>& records)
{
    std::string bytes;
    bytes.reserve(records.size() * sizeof(_tagArmActionEx));
    // The map key is not written: on reading, a record is filed under its own nVehicleID, so the
    // two must agree.
    for (const auto& [id, record] : records)
        bytes.append(reinterpret_cast<const char*>(&record), sizeof(record));
    return platform::ini::WriteFileAtomically(path, bytes);
}

bool WriteDefaultFile(const std::string& path, const _tagArmActionEx& record)
{
    return platform::ini::WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(&record), sizeof(record)));
}

} // namespace pluginalarm
