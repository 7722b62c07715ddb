// The record file name parser on arbitrary paths.
#include "libframedec/rec_name.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path(reinterpret_cast<const char*>(data), size); // stops at an embedded NUL, as a C path does
    AVDEC_FILE_INFO info{};
    ParseRecFilePath(path.c_str(), info);
    return 0;
}
