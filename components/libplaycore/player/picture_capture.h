#pragma once
// Picture files of a decoded 4:2:0 picture: a 24-bit bottom-up BMP and a JPEG
// of the highest quality. Both answer a PLAYCORE_ code; a file that could not
// be written whole is removed.
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

namespace playcore {

int WriteBmpFile(const AVFrame& picture, const std::string& path);
int WriteJpegFile(const AVFrame& picture, const std::string& path);

} // namespace playcore
