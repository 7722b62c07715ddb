// The image interface without a display: loads, memory copies, JPEG saving,
// the log line of a failed load, the handler look-up and the theme pictures
// kept after their first decode.
#include "base/log_writer.h"
#include "controls/skin/img_base.h"
#include "controls/skin/img_gdiplus.h"
#include "controls/skin/picture_cache.h"
#include "controls/skin/theme_source.h"

#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/palette.h>
#include <wx/quantize.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own with small pictures made on demand, so paths and log lines
// built from it belong to that test alone.
class SkinImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The PNG, JPEG and GIF handlers must be registered before MakePicture can save. Repeating
        // the call for each test adds no second set.
        GdiplusStartupImages();
        ASSERT_FALSE(m_temp.Path().empty());
        m_dir = m_temp.Path() + "/";
    }

    // A w x h picture, red on the left half, blue on the right, saved as type.
    std::string MakePicture(const std::string& name, int w, int h, wxBitmapType type)
    {
        wxImage image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetRGB(x, y, x < w / 2 ? 255 : 0, 0, x < w / 2 ? 0 : 255);
        if (type == wxBITMAP_TYPE_GIF) {  // GIF needs a palette
            wxImage indexed;
            wxPalette* palette = nullptr;
            // Quantize allocates the palette and hands it to the caller. SetPalette keeps a
            // counted reference of its own, so the object can be deleted right after.
            EXPECT_TRUE(wxQuantize::Quantize(image, indexed, &palette, 16, nullptr,
                                             wxQUANTIZE_FILL_DESTINATION_IMAGE));
            if (palette) {
                indexed.SetPalette(*palette);
                delete palette;
            }
            image = indexed;
        }
        const std::string path = m_dir + name;
        EXPECT_TRUE(image.SaveFile(path, type));
        return path;
    }

    // A w x h picture of one colour, saved as PNG.
    std::string MakePlain(const std::string& name, int w, int h, unsigned char red)
    {
        // The false skips clearing the pixels, which is fine only because the next line fills the
        // whole picture. Blue is 255 - red, so red 255 gives pure red and red 0 pure blue.
        wxImage image(w, h, false);
        image.SetRGB(wxRect(0, 0, w, h), red, 0, 255 - red);
        const std::string path = m_dir + name;
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
        return path;
    }

    // Copies of a wxImage share one pixel buffer, so equal addresses mean one shared decode.
    // Compare only pictures that are both still alive: a freed buffer's address may be used again.
    static const unsigned char* Pixels(const CImgBase& image)
    {
        return dynamic_cast<const CImgGdiPlus&>(image).GetImage().GetData();
    }

    // Reads the whole current log file at the moment of the call, so the counted lines must
    // already be on disk. Search by a text with the test's own path, or lines of earlier runs
    // count too.
    static size_t CountInLog(const std::string& line)
    {
        const std::vector<char> bytes = ReadAll(CLogWriter::GetInstance()->CurrentFilePath());
        const std::string text(bytes.begin(), bytes.end());
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }

    // Binary mode keeps the bytes unchanged; a file that can't be opened gives an empty vector.
    static std::vector<char> ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder m_temp{"skin_image"};
    std::string m_dir;
};

} // namespace

TEST(SkinImageFactory, OnlyTypeOne)
{
    // Other type numbers give a null pointer, so a caller must test the result before using it.
    EXPECT_NE(CreateImage(1), nullptr);
    EXPECT_EQ(CreateImage(0), nullptr);
    EXPECT_EQ(CreateImage(2), nullptr);
}

TEST_F(SkinImageTest, LoadsPngJpegGifAndBmp)
{
    struct Case {
        const char* name;
        wxBitmapType type;
    } cases[] = {{"a.png", wxBITMAP_TYPE_PNG},
                 {"a.jpg", wxBITMAP_TYPE_JPEG},
                 {"a.gif", wxBITMAP_TYPE_GIF},
                 {"a.bmp", wxBITMAP_TYPE_BMP}};
    for (const Case& c : cases) {
        const std::string path = MakePicture(c.name, 24, 20, c.type);
        // A new object for each format keeps a size left from the previous picture from passing
        // the checks.
        auto image = CreateImage(1);
        EXPECT_TRUE(image->LoadFromFile(path)) << c.name;
        EXPECT_TRUE(image->IsLoaded()) << c.name;
        EXPECT_EQ(image->GetWidth(), 24) << c.name;
        EXPECT_EQ(image->GetHeight(), 20) << c.name;
        EXPECT_EQ(image->GetImageType(), 1) << c.name;
    }
}

TEST_F(SkinImageTest, MissingOrBrokenFileLoadsUnusableAndLogsOnce)
{
    CLogWriter* log = CLogWriter::GetInstance();
    ASSERT_NE(log, nullptr);
    // At a log level above 2 the failure line isn't written, so the test is skipped: the count
    // would say nothing about the loader.
    if (log->Level() > 2)
        GTEST_SKIP() << "log level above 2 in LOG.INI beside the test";

    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // loaded.
    std::ofstream(m_dir + "broken.png") << "not a picture";
    for (const std::string name : {"missing.png", "broken.png"}) {
        const std::string path = m_dir + name;
        auto image = CreateImage(1);
        // The return value is true even for a failed load; IsLoaded is what tells whether there is
        // a picture.
        EXPECT_TRUE(image->LoadFromFile(path));
        EXPECT_FALSE(image->IsLoaded());
        EXPECT_EQ(image->GetWidth(), 0);
        EXPECT_EQ(image->GetHeight(), 0);
        EXPECT_EQ(image->GetImageType(), 0);

        const std::string file = log->CurrentFilePath();
        ASSERT_FALSE(file.empty());
        const std::vector<char> bytes = ReadAll(file);
        const std::string text(bytes.begin(), bytes.end());
        // The line holds the full path in this test's temporary folder, so a count of 1 means this
        // one load was reported once.
        const std::string line = "LoadFile " + path + " FAIL";
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << line;
    }
}

TEST_F(SkinImageTest, ReloadReplacesThePicture)
{
    auto image = CreateImage(1);
    ASSERT_TRUE(image->LoadFromFile(MakePicture("big.png", 40, 30, wxBITMAP_TYPE_PNG)));
    EXPECT_EQ(image->GetWidth(), 40);
    // A failed load must also drop the 40 x 30 picture; otherwise the object would go on showing
    // the old one.
    image->LoadFromFile(m_dir + "nothing.png");
    EXPECT_FALSE(image->IsLoaded());
    ASSERT_TRUE(image->LoadFromFile(MakePicture("small.png", 8, 6, wxBITMAP_TYPE_PNG)));
    EXPECT_EQ(image->GetWidth(), 8);
    EXPECT_EQ(image->GetHeight(), 6);
}

TEST_F(SkinImageTest, MemoryLoadKeepsItsOwnCopy)
{
    std::vector<char> bytes = ReadAll(MakePicture("m.png", 16, 12, wxBITMAP_TYPE_PNG));
    auto image = CreateImage(1);
    {
        std::vector<char> callerBuffer = bytes;
        EXPECT_TRUE(image->LoadFromMemory(callerBuffer.data(), callerBuffer.size()));
        // Overwriting the buffer before it is freed exposes a kept pointer: freed memory might
        // still hold the right bytes by chance.
        std::fill(callerBuffer.begin(), callerBuffer.end(), 0);
    }
    EXPECT_TRUE(image->IsLoaded());
    EXPECT_EQ(image->GetWidth(), 16);
    // Saving reads the picture after the caller's buffer is gone.
    EXPECT_TRUE(image->SaveAsJpeg(m_dir + "copy.jpg"));

    // As with files, junk bytes and a null pointer of length 0 both return true and leave nothing
    // loaded, not even the earlier picture.
    EXPECT_TRUE(image->LoadFromMemory("junk", 4));
    EXPECT_FALSE(image->IsLoaded());
    EXPECT_TRUE(image->LoadFromMemory(nullptr, 0));
    EXPECT_FALSE(image->IsLoaded());
}

TEST_F(SkinImageTest, SaveAsJpegWritesARealJpeg)
{
    auto image = CreateImage(1);
    ASSERT_TRUE(image->LoadFromFile(MakePicture("s.png", 32, 16, wxBITMAP_TYPE_PNG)));
    const std::string out = m_dir + "out.jpg";
    ASSERT_TRUE(image->SaveAsJpeg(out));
    const std::vector<char> bytes = ReadAll(out);
    ASSERT_GE(bytes.size(), 3u);
    // A JPEG starts with FF D8. Checking the bytes matters because the .jpg in the name says
    // nothing about the format written.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);

    wxImage back;
    ASSERT_TRUE(back.LoadFile(out, wxBITMAP_TYPE_JPEG));
    EXPECT_EQ(back.GetSize(), wxSize(32, 16));
    // Quality 100 keeps the colours close.
    EXPECT_GT(back.GetRed(2, 8), 240);
    EXPECT_LT(back.GetBlue(2, 8), 15);
    EXPECT_GT(back.GetBlue(29, 8), 240);

    // Nothing to save: false, no file; an unwritable path: false.
    auto empty = CreateImage(1);
    EXPECT_FALSE(empty->SaveAsJpeg(m_dir + "empty.jpg"));
    EXPECT_FALSE(fs::exists(m_dir + "empty.jpg"));
    EXPECT_FALSE(image->SaveAsJpeg(m_dir + "no/such/folder/x.jpg"));
}

TEST_F(SkinImageTest, EncoderLookUpByExactMimeType)
{
    auto image = CreateImage(1);
    int type = 0;
    const int jpeg = image->GetEncoderClsid("image/jpeg", &type);
    EXPECT_GE(jpeg, 0);
    EXPECT_EQ(type, wxBITMAP_TYPE_JPEG);
    EXPECT_GE(image->GetEncoderClsid("image/png", &type), 0);
    EXPECT_EQ(type, wxBITMAP_TYPE_PNG);
    // The type pointer may be null when only the index is wanted.
    EXPECT_NE(image->GetEncoderClsid("image/png", nullptr), jpeg);
    // The 77 shows that a failed look-up leaves the type alone; the compare is exact, so
    // "image/JPEG" finds nothing.
    type = 77;
    EXPECT_EQ(image->GetEncoderClsid("image/JPEG", &type), -1);
    EXPECT_EQ(image->GetEncoderClsid("", &type), -1);
    EXPECT_EQ(type, 77);
}

TEST(SkinImageHandlers, ShutdownRemovesWhatStartupAdded)
{
    GdiplusStartupImages();
    ASSERT_NE(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);
    GdiplusStartupImages();  // twice: nothing doubled
    const size_t count = wxImage::GetHandlers().GetCount();
    // Startups aren't counted: one shutdown removes the handlers although startup ran twice.
    GdiplusShutdownImages();
    EXPECT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);
    EXPECT_EQ(wxImage::FindHandler(wxBITMAP_TYPE_JPEG), nullptr);
    EXPECT_LT(wxImage::GetHandlers().GetCount(), count);
    // Startup works again after a shutdown, and it leaves the handlers in place for whatever runs
    // next in this process.
    GdiplusStartupImages();
    EXPECT_EQ(wxImage::GetHandlers().GetCount(), count);
}

// A theme picture is decoded once: later loads share its pixels. A picture
// outside the style folder is decoded at every load.
TEST_F(SkinImageTest, ThemePictureLoadsShareOneDecode)
{
    // Makes m_dir the style folder; only loads from there share their decoded pixels.
    ScopedSkinImageFolder theme(m_dir);
    const std::string path = MakePlain("shared.png", 12, 10, 200);
    auto first = CreateImage(1);
    auto second = CreateImage(1);
    ASSERT_TRUE(first->LoadFromFile(path));
    // The same file named through SkinImagePath must reach the picture already decoded for the
    // plain path.
    ASSERT_TRUE(second->LoadFromFile(SkinImagePath("shared.png")));
    ASSERT_TRUE(second->IsLoaded());
    EXPECT_EQ(Pixels(*first), Pixels(*second));
    EXPECT_EQ(second->GetWidth(), 12);

    TempFolder elsewhere{"skin_image_other"};
    const std::string outside = elsewhere.Path() + "/shared.png";
    // The copy has the same bytes and name, so only its folder can be the reason that it isn't
    // shared.
    std::filesystem::copy_file(path, outside);
    auto third = CreateImage(1);
    auto fourth = CreateImage(1);
    ASSERT_TRUE(third->LoadFromFile(outside));
    ASSERT_TRUE(fourth->LoadFromFile(outside));
    ASSERT_TRUE(fourth->IsLoaded());
    // All four pictures are still alive here, so different addresses really mean separate buffers.
    EXPECT_NE(Pixels(*third), Pixels(*fourth));
    EXPECT_NE(Pixels(*first), Pixels(*third));
}

// A rewritten file (same size, same name, at once) and another style folder
// with a file of the same name both show their own picture; a picture loaded
// before keeps its own.
TEST_F(SkinImageTest, RewrittenFileAndNewThemeFolderShowTheirPicture)
{
    // The optional lets the test change the style folder halfway: emplace destroys the first
    // holder before it builds the second.
    std::optional<ScopedSkinImageFolder> theme(std::in_place, m_dir);
    const std::string path = MakePlain("face.png", 8, 8, 255);
    auto before = CreateImage(1);
    ASSERT_TRUE(before->LoadFromFile(path));
    ASSERT_TRUE(before->IsLoaded());
    // Only the colour changes, from red to blue, so neither the name nor the picture's size gives
    // the rewrite away.
    MakePlain("face.png", 8, 8, 0);
    auto after = CreateImage(1);
    ASSERT_TRUE(after->LoadFromFile(path));
    ASSERT_TRUE(after->IsLoaded());
    // Both references point into the image objects, so before and after have to outlive them.
    const wxImage& old = dynamic_cast<const CImgGdiPlus&>(*before).GetImage();
    const wxImage& fresh = dynamic_cast<const CImgGdiPlus&>(*after).GetImage();
    EXPECT_EQ(old.GetRed(3, 3), 255);
    EXPECT_EQ(fresh.GetRed(3, 3), 0);
    EXPECT_EQ(fresh.GetBlue(3, 3), 255);

    TempFolder other{"skin_image_theme"};
    const std::string otherDir = other.Path() + "/";
    // 20 x 16 differs from the 8 x 8 pictures, so the size alone shows which folder the load used.
    wxImage big(20, 16, false);
    big.SetRGB(wxRect(0, 0, 20, 16), 10, 20, 30);
    ASSERT_TRUE(big.SaveFile(otherDir + "face.png", wxBITMAP_TYPE_PNG));
    theme.emplace(otherDir);
    auto themed = CreateImage(1);
    ASSERT_TRUE(themed->LoadFromFile(SkinImagePath("face.png")));
    EXPECT_EQ(themed->GetWidth(), 20);
    EXPECT_EQ(themed->GetHeight(), 16);
}

// In the style folder a missing or broken file still loads unusable and is
// reported at every load; a mended file then loads.
TEST_F(SkinImageTest, MissingOrBrokenThemePictureFailsAtEveryLoad)
{
    CLogWriter* log = CLogWriter::GetInstance();
    ASSERT_NE(log, nullptr);
    if (log->Level() > 2)
        GTEST_SKIP() << "log level above 2 in LOG.INI beside the test";
    ScopedSkinImageFolder theme(m_dir);
    std::ofstream(m_dir + "broken.png") << "not a picture";
    for (const std::string name : {"missing.png", "broken.png"}) {
        // The second round shows that a failure isn't remembered: the file is tried and logged
        // again, which makes two lines for each name.
        for (int round = 0; round < 2; ++round) {
            auto image = CreateImage(1);
            EXPECT_TRUE(image->LoadFromFile(SkinImagePath(name)));
            EXPECT_FALSE(image->IsLoaded()) << name;
        }
        EXPECT_EQ(CountInLog("LoadFile " + m_dir + name + " FAIL"), 2u) << name;
    }
    // Writes a real picture over the broken file at the same path; had the failure been kept, this
    // load would still give nothing.
    MakePlain("broken.png", 6, 5, 128);
    auto mended = CreateImage(1);
    ASSERT_TRUE(mended->LoadFromFile(SkinImagePath("broken.png")));
    EXPECT_TRUE(mended->IsLoaded());
    EXPECT_EQ(mended->GetWidth(), 6);
}

// Past the budget the least recently used picture leaves the store and is
// decoded again; the one used since stays shared.
TEST_F(SkinImageTest, ThemePicturesStayWithinTheBudget)
{
    ScopedSkinImageFolder theme(m_dir);
    // Three RGB pictures of 40% of the budget each: the third pushes one out.
    const int width = 2048;
    // The division by 3 is for the bytes of an RGB pixel. Rounding down keeps each picture at or
    // just under 40%, so two take at most 80% and fit, while three come to about 120%.
    const int height = static_cast<int>(kPictureCacheBudget * 2 / 5 / 3 / width);
    const std::string a = MakePlain("a.png", width, height, 1);
    const std::string b = MakePlain("b.png", width, height, 2);
    const std::string c = MakePlain("c.png", width, height, 3);
    auto firstA = CreateImage(1), firstB = CreateImage(1), thirdC = CreateImage(1);
    ASSERT_TRUE(firstA->LoadFromFile(a));
    ASSERT_TRUE(firstB->LoadFromFile(b));
    auto againA = CreateImage(1);
    // Without this load a would be the oldest when c arrives and would be pushed out in place of
    // b.
    ASSERT_TRUE(againA->LoadFromFile(a)); // a is now the more recent
    ASSERT_TRUE(thirdC->LoadFromFile(c));
    auto laterA = CreateImage(1), laterB = CreateImage(1);
    // a has to be loaded before b. Decoding b needs room again, and this load makes c the oldest
    // entry; in the other order a would be the one to go.
    ASSERT_TRUE(laterA->LoadFromFile(a));
    ASSERT_TRUE(laterB->LoadFromFile(b));
    ASSERT_TRUE(laterB->IsLoaded());
    EXPECT_EQ(Pixels(*firstA), Pixels(*againA));
    EXPECT_EQ(Pixels(*firstA), Pixels(*laterA));
    // firstB still holds its pixels after the store has let them go, so the second decode can't
    // land at the same address by chance.
    EXPECT_NE(Pixels(*firstB), Pixels(*laterB));
}
