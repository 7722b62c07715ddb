#include "base/file_name_part.h"

std::string FileNamePart(const char* text)
{
    std::string part = text ? text : "";
    for (char& c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F)
            c = '_';
    }
    // "." and ".." would name the folder itself or its parent.
    if (part == "." || part == "..")
        part.assign(part.size(), '_');
    return part;
}
