// The logo's picture check: every format's structure and claimed sides are
// read before any decoder sees the bytes, and cut pictures are refused.
#include "libdeskbase/settings/logo_download.h"
#include "libdeskbase/settings/logo_picture.h"
#include "libdeskbase/tests/logo_pictures.h"

#include <gtest/gtest.h>

#include <string>

namespace logo_picture_test {

namespace {

using deskbase::PictureCheck;
using namespace logo_pictures;

std::string Half(std::string bytes)
{
    bytes.resize(bytes.size() / 2);
    return bytes;
}

struct RefusedCase {
    const char* name;
    std::string bytes;
    PictureCheck reason;
};

// With a decoder in front that takes anything, only the check before the
// decoders can refuse: a refused picture never reaches it.
TEST(LogoPicture, RefusedBeforeAnyDecoderSeesIt)
{
    std::string jpegWithoutEnd = Encoded(wxBITMAP_TYPE_JPEG, 48, 16);
    jpegWithoutEnd.resize(jpegWithoutEnd.size() - 2); // the end-of-image marker
    const RefusedCase cases[] = {
        {"small JPEG claiming 20000 x 20000", JpegClaiming(20000, 20000), PictureCheck::kTooLarge},
        {"JPEG claiming a height given later", JpegClaiming(16, 0), PictureCheck::kTooLarge},
        {"PNG claiming 100000 x 100000", PngClaiming(100000, 100000), PictureCheck::kTooLarge},
        {"PNG one pixel too wide", PngClaiming(4097, 1), PictureCheck::kTooLarge},
        {"GIF claiming 5000 x 5000", GifClaiming(5000, 5000), PictureCheck::kTooLarge},
        {"GIF animation of two 4096 x 4096 images", GifAnimation(2, 4096, 4096), PictureCheck::kTooLarge},
        {"BMP claiming 30000 x 30000", BmpClaiming(30000, 30000), PictureCheck::kTooLarge},
        {"top-down BMP claiming 30000 rows", BmpClaiming(16, -30000), PictureCheck::kTooLarge},
        {"half a JPEG", Half(Encoded(wxBITMAP_TYPE_JPEG, 48, 16)), PictureCheck::kTruncated},
        {"a JPEG without its end", jpegWithoutEnd, PictureCheck::kTruncated},
        {"half a PNG", Half(Encoded(wxBITMAP_TYPE_PNG, 48, 16)), PictureCheck::kTruncated},
        {"half a GIF", Half(Encoded(wxBITMAP_TYPE_GIF, 48, 16)), PictureCheck::kTruncated},
        {"half a BMP", Half(Encoded(wxBITMAP_TYPE_BMP, 48, 16)), PictureCheck::kTruncated},
        {"a PNG signature alone", std::string("\x89PNG\r\n\x1A\n", 8), PictureCheck::kTruncated},
        {"a web page", "<html><body>logo</body></html>", PictureCheck::kUnknown},
        {"a TIFF header", std::string("II*\0\x08\0\0\0", 8), PictureCheck::kUnknown},
        {"nothing", "", PictureCheck::kUnknown},
    };
    ClaimingDecoder decoder;
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deskbase::CheckPictureLayout(c.bytes.data(), c.bytes.size(), deskbase::kLogoMaxSide), c.reason);
        EXPECT_FALSE(deskbase::IsLogoPicture(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(decoder.Asked(), 0);
    }

    // Whole pictures within the limit go on to the decoders.
    const std::string whole[] = {Encoded(wxBITMAP_TYPE_PNG, 48, 16),  Encoded(wxBITMAP_TYPE_JPEG, 48, 16),
                                 Encoded(wxBITMAP_TYPE_GIF, 48, 16),  Encoded(wxBITMAP_TYPE_BMP, 48, 16),
                                 PngClaiming(4096, 1),                GifAnimation(1, 4096, 4096)};
    for (const std::string& bytes : whole)
        EXPECT_TRUE(deskbase::IsLogoPicture(bytes.data(), bytes.size()));
    EXPECT_EQ(decoder.Asked(), 6);
}

// With the toolkit's own decoders: each format is taken whole and refused cut.
TEST(LogoPicture, EachFormatWholeAndCut)
{
    for (wxBitmapType type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF, wxBITMAP_TYPE_BMP}) {
        SCOPED_TRACE(type);
        const std::string bytes = Encoded(type, 48, 16);
        EXPECT_TRUE(deskbase::IsLogoPicture(bytes.data(), bytes.size()));
        EXPECT_FALSE(deskbase::IsLogoPicture(bytes.data(), bytes.size() * 3 / 4));
    }
    EXPECT_FALSE(deskbase::IsLogoPicture(nullptr, 10));
}

} // namespace

} // namespace logo_picture_test
