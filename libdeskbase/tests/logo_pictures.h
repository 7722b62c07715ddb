#pragma once
// Pictures for the logo tests, made by the toolkit's encoders and then cut or
// given headers that claim other sides, and a decoder that shows whether a
// picture reached the decoders at all.
#include "controls/skin/img_base.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/mstream.h>

namespace logo_pictures {

std::string GifPicture(int width, int height);

// A w x h picture of one colour in the given format.
inline std::string Encoded(wxBitmapType type, int width, int height)
{
    if (type == wxBITMAP_TYPE_GIF)
        return GifPicture(width, height);
    GdiplusStartupImages();
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 30, 120, 200);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, type)) << type;
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

// A GIF of one colour written by hand (the toolkit does not write GIF): two
// colours, and the image data as codes of three bits, the table cleared
// every two pixels so that the codes never grow.
inline std::string GifPicture(int width, int height)
{
    std::string bytes = "GIF89a";
    bytes += static_cast<char>(width & 0xFF);
    bytes += static_cast<char>(width >> 8);
    bytes += static_cast<char>(height & 0xFF);
    bytes += static_cast<char>(height >> 8);
    bytes += std::string("\x80\x00\x00", 3);                 // a global table of two colours
    bytes += std::string("\x1E\x78\xC8\xFF\xFF\xFF", 6);
    bytes += std::string("\x2C\x00\x00\x00\x00", 5);
    bytes += static_cast<char>(width & 0xFF);
    bytes += static_cast<char>(width >> 8);
    bytes += static_cast<char>(height & 0xFF);
    bytes += static_cast<char>(height >> 8);
    bytes += '\0';
    constexpr int kClear = 4, kEnd = 5;
    std::string data;
    uint32_t bits = 0;
    int count = 0;
    auto code = [&](int value) {
        bits |= static_cast<uint32_t>(value) << count;
        count += 3;
        while (count >= 8) {
            data += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    for (int pixel = 0; pixel < width * height; ++pixel) {
        if (pixel % 2 == 0)
            code(kClear);
        code(0);
    }
    code(kEnd);
    if (count > 0)
        data += static_cast<char>(bits & 0xFF);
    bytes += '\x02'; // the smallest code size
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        bytes += static_cast<char>(n);
        bytes += data.substr(at, n);
    }
    bytes += std::string("\x00\x3B", 2);
    return bytes;
}

inline void PutBigEndian(std::string& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

inline void PutLittleEndian(std::string& bytes, size_t at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

inline uint32_t Crc32(const std::string& bytes, size_t from, size_t count)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < from + count; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A whole, well-formed PNG whose header chunk (check sum included) claims
// the sides: a decoder would take it at its word.
inline std::string PngClaiming(uint32_t width, uint32_t height)
{
    std::string bytes = Encoded(wxBITMAP_TYPE_PNG, 4, 4);
    PutBigEndian(bytes, 16, width, 4);
    PutBigEndian(bytes, 20, height, 4);
    PutBigEndian(bytes, 29, Crc32(bytes, 12, 17), 4);
    return bytes;
}

// A whole JPEG of a few hundred bytes whose frame header claims the sides.
inline std::string JpegClaiming(uint32_t width, uint32_t height)
{
    std::string bytes = Encoded(wxBITMAP_TYPE_JPEG, 8, 8);
    const size_t frame = bytes.find("\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    PutBigEndian(bytes, frame + 5, height, 2);
    PutBigEndian(bytes, frame + 7, width, 2);
    return bytes;
}

// A whole GIF whose screen and image claim the sides.
inline std::string GifClaiming(uint32_t width, uint32_t height)
{
    std::string bytes = Encoded(wxBITMAP_TYPE_GIF, 4, 4);
    PutLittleEndian(bytes, 6, width, 2);
    PutLittleEndian(bytes, 8, height, 2);
    // The first image after the colour table and any extensions.
    const auto flags = static_cast<unsigned char>(bytes[10]);
    size_t image = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0);
    while (image < bytes.size() && bytes[image] == '\x21') {
        image += 2;
        while (image < bytes.size() && bytes[image] != 0)
            image += 1 + static_cast<unsigned char>(bytes[image]);
        ++image;
    }
    EXPECT_LT(image + 9, bytes.size());
    EXPECT_EQ(bytes[image], '\x2C');
    PutLittleEndian(bytes, image + 5, width, 2);
    PutLittleEndian(bytes, image + 7, height, 2);
    return bytes;
}

// A BMP whose bitmap header claims the sides (a negative height: top-down).
inline std::string BmpClaiming(int32_t width, int32_t height)
{
    std::string bytes = Encoded(wxBITMAP_TYPE_BMP, 4, 4);
    PutLittleEndian(bytes, 18, static_cast<uint32_t>(width), 4);
    PutLittleEndian(bytes, 22, static_cast<uint32_t>(height), 4);
    return bytes;
}

// An animation of `frames` images of w x h, each with a token of image data.
inline std::string GifAnimation(int frames, uint32_t width, uint32_t height)
{
    std::string bytes = "GIF89a";
    bytes += std::string(7, '\0');
    PutLittleEndian(bytes, 6, width, 2);
    PutLittleEndian(bytes, 8, height, 2);
    bytes[10] = static_cast<char>(0x80); // a global table of two colours
    bytes += std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    for (int i = 0; i < frames; ++i) {
        std::string image(10, '\0');
        image[0] = '\x2C';
        PutLittleEndian(image, 5, width, 2);
        PutLittleEndian(image, 7, height, 2);
        bytes += image;
        bytes += std::string("\x02\x02\x4C\x01\x00", 5); // code size, one sub-block, the end
    }
    bytes += '\x3B';
    return bytes;
}

// Put before the toolkit's decoders while it lives: it claims every picture
// and "decodes" it as one pixel, counting the pictures it was given. With it
// in place a picture is refused only by what runs before the decoders.
class ClaimingDecoder {
public:
    ClaimingDecoder()
    {
        GdiplusStartupImages(); // the toolkit's decoders stay behind this one
        wxImage::InsertHandler(new Handler(m_asked));
    }
    ~ClaimingDecoder() { wxImage::RemoveHandler(kName); }
    ClaimingDecoder(const ClaimingDecoder&) = delete;
    ClaimingDecoder& operator=(const ClaimingDecoder&) = delete;

    int Asked() const { return *m_asked; }

private:
    static constexpr const char* kName = "claiming test decoder";

    class Handler : public wxImageHandler {
    public:
        explicit Handler(std::shared_ptr<int> asked) : m_asked(std::move(asked))
        {
            SetName(kName);
            SetExtension("claim");
            SetType(wxBITMAP_TYPE_MAX);
            SetMimeType("image/x-claim");
        }
        bool LoadFile(wxImage* image, wxInputStream&, bool, int) override
        {
            ++*m_asked;
            return image->Create(1, 1);
        }

    protected:
        bool DoCanRead(wxInputStream&) override { return true; }

    private:
        std::shared_ptr<int> m_asked;
    };

    std::shared_ptr<int> m_asked = std::make_shared<int>(0);
};

} // namespace logo_pictures
