/*
 * Reads a whole regular file into a string if its size lies within the given bounds.
 */
#include "components/libmapview/data_file.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace mapview {

bool ReadDataFile(const std::string& path, size_t minBytes, size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    struct stat st {};
    // Asked of the open file, not the path, so check and read concern the same file.
    if (fstat(fileno(file.get()), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return false;
    const auto size = static_cast<unsigned long long>(st.st_size);
    if (size < minBytes || size > maxBytes)
        return false;
    std::string data(static_cast<size_t>(size), '\0');
    if (!data.empty() && std::fread(data.data(), 1, data.size(), file.get()) != data.size())
        return false;
    // Handed over only when complete; a short read leaves `bytes` empty.
    bytes = std::move(data);
    return true;
}

} // namespace mapview
