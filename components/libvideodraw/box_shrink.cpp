// Box shrinking of 4:2:0 planes: a block row summed down the columns, sixteen
// at a time, then across each block.
#include "components/libvideodraw/box_shrink.h"

#include <algorithm>
#include <cstring>

namespace videodraw {

namespace {

// 16-bit lanes hold a column's sum over a block row: 255 * 64 fits.
constexpr int kMaxFactor = 64;
constexpr int kColumnsAtOnce = 16;
// Columns summed side by side: the compiler's vectors need no -O2 to be fast.
typedef uint8_t Bytes __attribute__((vector_size(kColumnsAtOnce)));
typedef uint16_t Sums __attribute__((vector_size(2 * kColumnsAtOnce)));
// Rows of the shrunk planes start on this boundary, as swscale prefers.
constexpr int kRowAlign = 32;
// swscale's vector paths may read a little past the last row.
constexpr size_t kReadPastEnd = 64;

int AlignedRow(int width)
{
    return (width + kRowAlign - 1) / kRowAlign * kRowAlign;
}

} // namespace

int ShrinkFactor(const Rect& source, int width, int height)
{
    if (source.Empty() || width <= 0 || height <= 0)
        return 1;
    // Even, so that detail as fine as a pixel averages out in each block
    // rather than beating against it; swscale scales what remains.
    int factor = std::min({source.width / width, source.height / height, kMaxFactor});
    factor -= factor % 2;
    return factor >= 2 ? factor : 1;
}

PicturePlanes BoxShrink::Shrink(const PicturePlanes& picture, const Rect& source, int factor)
{
    if (source.Empty())
        return {};
    factor = std::clamp(factor, 1, std::min({kMaxFactor, source.width, source.height}));
    // Columns and rows short of a whole block are left out: less than a
    // pixel of the result, where a repeated edge would smear the edge.
    const int width = source.width / factor;
    const int height = source.height / factor;
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    const int lumaStride = AlignedRow(width);
    const int chromaStride = AlignedRow(chromaWidth);
    const size_t lumaBytes = static_cast<size_t>(lumaStride) * height;
    const size_t chromaBytes = static_cast<size_t>(chromaStride) * chromaHeight;
    m_pixels.resize(lumaBytes + 2 * chromaBytes + kReadPastEnd);

    PicturePlanes out;
    out.width = width;
    out.height = height;
    out.strides[0] = lumaStride;
    out.strides[1] = out.strides[2] = chromaStride;
    uint8_t* planes[3] = {m_pixels.data(), m_pixels.data() + lumaBytes, m_pixels.data() + lumaBytes + chromaBytes};
    ShrinkPlane(picture.planes[0] + static_cast<ptrdiff_t>(source.y) * picture.strides[0] + source.x,
                picture.strides[0], source.width, source.height, factor, planes[0], width, height);
    for (int i = 1; i < 3; ++i)
        ShrinkPlane(picture.planes[i] + static_cast<ptrdiff_t>(source.y / 2) * picture.strides[i] + source.x / 2,
                    picture.strides[i], (source.width + 1) / 2, (source.height + 1) / 2, factor, planes[i],
                    chromaWidth, chromaHeight);
    for (int i = 0; i < 3; ++i)
        out.planes[i] = planes[i];
    return out;
}

void BoxShrink::ShrinkPlane(const uint8_t* plane, int stride, int width, int height, int factor, uint8_t* out,
                            int outWidth, int outHeight)
{
    const int outStride = AlignedRow(outWidth);
    const int blocks = width / kColumnsAtOnce;
    m_columns.resize(static_cast<size_t>(width));
    uint16_t* columns = m_columns.data();
    const uint32_t area = static_cast<uint32_t>(factor * factor);
    const uint64_t reciprocal = ((uint64_t{1} << 24) + area / 2) / area;
    const uint8_t* rows[kMaxFactor];
    for (int y = 0; y < outHeight; ++y) {
        // Chroma rows past the bottom edge repeat the last one.
        for (int r = 0; r < factor; ++r)
            rows[r] = plane + static_cast<ptrdiff_t>(std::min(y * factor + r, height - 1)) * stride;
        // Row by row, so that each is read front to back.
        std::memset(columns, 0, static_cast<size_t>(width) * sizeof *columns);
        for (int r = 0; r < factor; ++r) {
            const uint8_t* row = rows[r];
            for (int b = 0; b < blocks; ++b) {
                const ptrdiff_t at = static_cast<ptrdiff_t>(b) * kColumnsAtOnce;
                Bytes bytes;
                Sums sums;
                std::memcpy(&bytes, row + at, sizeof bytes);
                std::memcpy(&sums, columns + at, sizeof sums);
                sums += __builtin_convertvector(bytes, Sums);
                std::memcpy(columns + at, &sums, sizeof sums);
            }
            for (int c = blocks * kColumnsAtOnce; c < width; ++c)
                columns[c] = static_cast<uint16_t>(columns[c] + row[c]);
        }
        uint8_t* target = out + static_cast<ptrdiff_t>(y) * outStride;
        const uint16_t* block = columns;
        const int whole = width / factor;
        for (int x = 0; x < whole; ++x, block += factor) {
            uint32_t sum = 0;
            for (int c = 0; c < factor; ++c)
                sum += block[c];
            target[x] = static_cast<uint8_t>((sum * reciprocal + (uint64_t{1} << 23)) >> 24);
        }
        if (whole < outWidth) {
            // A chroma block past the right edge repeats the last column.
            const int left = width - whole * factor;
            uint32_t sum = static_cast<uint32_t>(factor - left) * columns[width - 1];
            for (int c = 0; c < left; ++c)
                sum += block[c];
            target[whole] = static_cast<uint8_t>((sum * reciprocal + (uint64_t{1} << 23)) >> 24);
        }
    }
}

} // namespace videodraw
