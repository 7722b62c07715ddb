#pragma once
// NAL units of an Annex-B byte stream (start codes 00 00 01 and 00 00 00 01)
// and the codec they belong to.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace playcore {

enum class VideoCodec { Unknown, H264, H265 };

// Calls visit(nal, size) for each NAL unit after the first start code; the
// zero bytes before a start code are not part of the unit before it.
void ForEachNalUnit(const uint8_t* data, size_t size, const std::function<void(const uint8_t*, size_t)>& visit);

// The codec told by the parameter sets or key slices in data; Unknown when
// no unit decides it (other slices alone do not).
VideoCodec DetectVideoCodec(const uint8_t* data, size_t size);

// Whether data holds a slice (a coded part of a picture).
bool HasSlice(const uint8_t* data, size_t size, VideoCodec codec);

// Whether a decoder can start at this access unit: an H.264 IDR or I slice,
// an H.265 IRAP slice (IDR, CRA, BLA).
bool IsRandomAccess(const uint8_t* data, size_t size, VideoCodec codec);

} // namespace playcore
