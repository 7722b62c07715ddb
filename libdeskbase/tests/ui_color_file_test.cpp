// The colour file: damaged entries fall back to their default while the
// others keep the file's colours; edition overrides; the pane spacing; the
// style list.
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/ui_color_file.h"
#include "libdeskbase/settings/ui_color_value.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/tests/item_list.h"
#include "libdeskbase/tests/ui_color_fixture.h"

#include <vector>

#include <wx/ctrlsub.h>

namespace ui_color_test {

namespace {

class UIColorFileTest : public UIColorTest {};

// An entry's text and what it must give: the colour, or nullopt for the default.
struct EntryCase {
    const char* text;
    std::optional<Rgb> color;
};

// A text is split at commas, and its first three non-empty pieces must each be a whole decimal
// number from 0 to 255, with blanks around it or a sign allowed. One bad piece rejects the entry
// as a whole. 300 must not be cut to its low byte, 300 - 256 = 44, and a number too long for an
// integer must not wrap into the range. The position in this table also decides which colour a
// case is written to in the damaged-file test.
const EntryCase kEntryCases[] = {
    {"1,2,3", Rgb{1, 2, 3}},
    {" 4 , 5 ,6 ", Rgb{4, 5, 6}},
    {"1,2,3,4", Rgb{1, 2, 3}},       // only the first three count
    {"1,2,3,junk", Rgb{1, 2, 3}},
    {",,7,,8,9", Rgb{7, 8, 9}},      // empty pieces are skipped
    {"+10,0,-0", Rgb{10, 0, 0}},
    {"255,255,255", Rgb{255, 255, 255}},
    {"0,0,0", Rgb{0, 0, 0}},
    {"300,20", std::nullopt},        // not 44,20,0
    {"300,20,10", std::nullopt},
    {"256,0,0", std::nullopt},
    {"1,2", std::nullopt},
    {"5", std::nullopt},
    {"", std::nullopt},
    {",,,", std::nullopt},
    {"abc", std::nullopt},
    {"1,2,x", std::nullopt},
    {"1.5,2,3", std::nullopt},
    {"-1,2,3", std::nullopt},
    {"12abc,1,1", std::nullopt},
    {"0x10,1,1", std::nullopt},
    {"99999999999999999999,1,1", std::nullopt},
    {"1 2 3", std::nullopt},
};

} // namespace

TEST_F(UIColorFileTest, EntryRule)
{
    for (const EntryCase& c : kEntryCases) {
        const std::optional<COLORREF> parsed = ParseUIColorValue(c.text);
        if (c.color) {
            // This has to stop the test, because reading the value of an empty optional is
            // undefined.
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(*parsed, c.color->Ref()) << c.text;
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        }
    }
    // Text beyond 259 characters is not looked at.
    EXPECT_FALSE(ParseUIColorValue(std::string(257, ' ') + "1,2,3").has_value());
    // Here the text has 255 characters and is read whole. With 257 blanks the limit of 259 falls
    // behind "1,", which leaves one number of the three needed.
    EXPECT_EQ(ParseUIColorValue(std::string(250, ' ') + "1,2,3"), MakeColorRef(1, 2, 3));
}

TEST_F(UIColorFileTest, DamagedEntriesTakeTheirDefaultOthersKeepTheFile)
{
    // Case i goes to the key of colour id 100 + i; keys without a case are missing.
    ASSERT_LE(std::size(kEntryCases), 60u);
    for (const bool blue : {false, true}) {
        SCOPED_TRACE(blue ? "blue scheme" : "default scheme");
        Setting(INI_ID_UI_STYLE, blue ? 2 : 1);
        // The comment line ahead of the section and the CRLF line ends are part of the test;
        // neither may end up in a key or a value.
        std::string file = "; damaged on purpose\r\n[COLOR]\r\n";
        for (size_t i = 0; i < std::size(kEntryCases); ++i)
            file += std::string(kColorRows[i].key) + "=" + kEntryCases[i].text + "\r\n";
        // Three more disturbances: an entry with too few numbers, a line without an equals sign,
        // and a valid colour under another section, which must not be taken for the one in COLOR.
        file += "m_dwRGBOverText=1,1\r\ngarbage line\r\n[OTHER]\r\nm_dwRGBNormalText=9,9,9\r\n";
        WriteColorFile(file);

        CUIManager ui;
        ui.InitUIRGB(Folder());
        for (size_t i = 0; i < std::size(kEntryCases); ++i) {
            const int id = kColorRows[i].id;
            // The fallback is made for each entry alone and from the active scheme, so a bad line
            // costs one colour and not the file.
            const COLORREF expected = kEntryCases[i].color ? kEntryCases[i].color->Ref() : DefaultOf(id, blue);
            EXPECT_EQ(ui.GetUIColorEx(id), expected) << kColorRows[i].key << " = " << kEntryCases[i].text;
        }
        for (size_t i = std::size(kEntryCases); i < std::size(kColorRows); ++i)
            EXPECT_EQ(ui.GetUIColorEx(kColorRows[i].id), DefaultOf(kColorRows[i].id, blue)) << kColorRows[i].key;
    }
}

TEST_F(UIColorFileTest, NamesAreCaseInsensitiveAndTheFirstWins)
{
    // Both lines name the same colour once case is ignored, and the later one does not overwrite
    // the earlier.
    WriteColorFile("[color]\nM_DWRGBTREECTRLBK=1,2,3\nm_dwRGBTreeCtrlBK=4,5,6\n");
    CUIManager ui;
    ui.InitUIRGB(Folder());
    EXPECT_EQ(ui.GetTreeCtrlBK(), MakeColorRef(1, 2, 3));
}

TEST_F(UIColorFileTest, ReaderOfBytesMatchesTheFile)
{
    const std::string bytes = "[COLOR]\nm_dwRGBRecSearch=10,20,30\nm_dwRGBOVXDlg=oops\n";
    WriteColorFile(bytes);
    // The byte reader gets the same text without a file, so both ways in must agree entry by
    // entry, in the same order.
    const std::vector<UIColorRead> fromBytes = ReadUIColorBytes(bytes, false);
    const std::vector<UIColorRead> fromFile = ReadUIColorFile(ColorFile().string(), false);
    ASSERT_EQ(fromBytes.size(), 65u); // every colour but id 162
    ASSERT_EQ(fromFile.size(), fromBytes.size());
    for (size_t i = 0; i < fromBytes.size(); ++i) {
        EXPECT_EQ(fromBytes[i].id, fromFile[i].id);
        EXPECT_EQ(fromBytes[i].color, fromFile[i].color);
        EXPECT_NE(fromBytes[i].id, 162);
    }
    // Entry 47 being id 147 pins the order of the list.
    EXPECT_EQ(fromBytes[47].id, 147);
    EXPECT_EQ(fromBytes[47].color, MakeColorRef(10, 20, 30));
    // The unreadable "oops" still yields an entry, filled with the default scheme's colour, so the
    // length of the list does not depend on damage.
    EXPECT_EQ(fromBytes[1].color, MakeColorRef(127, 127, 127));
}

TEST_F(UIColorFileTest, EditionsReplaceTheSliderColours)
{
    WriteColorFile("[COLOR]\n"
                   "m_dwRGBPlaybackSilderCtrl[0]=1,1,1\n"
                   "m_dwRGBPlaybackSilderCtrl[1]=2,2,2\n"
                   "m_dwRGBPlaybackSilderCtrl[2]=3,3,3\n"
                   "m_dwRGBRecSearch=4,4,4\n");
    struct EditionCase {
        const char* name;
        bool bit18, sub0, bit12;
        Rgb slider[3];
        Rgb recSearch;
    };
    // Bit 18 wins over bit 12: with both set, the slider takes the bit 18 colours and the search
    // colour stays the file's 4,4,4. Sub-bit 0 only chooses between the two bit 18 sets and does
    // nothing alone. Bit 12 is the one that also replaces the search colour.
    const EditionCase cases[] = {
        {"general", false, false, false, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {4, 4, 4}},
        {"bit 18 with sub-bit 0", true, true, false, {{138, 138, 138}, {255, 255, 255}, {225, 117, 42}}, {4, 4, 4}},
        {"bit 18", true, false, false, {{79, 145, 205}, {255, 255, 255}, {40, 117, 187}}, {4, 4, 4}},
        {"bit 18 and bit 12", true, false, true, {{79, 145, 205}, {255, 255, 255}, {40, 117, 187}}, {4, 4, 4}},
        {"bit 12", false, false, true, {{111, 90, 209}, {89, 92, 107}, {255, 250, 0}}, {240, 240, 240}},
        {"sub-bit 0 alone", false, true, false, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {4, 4, 4}},
    };
    for (const EditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All three switches are written in every pass, also when false, or a bit from the case
        // before would still be set.
        SetEdition(18, c.bit18);
        SetEdition(12, c.bit12);
        SetSubEdition(0, c.sub0);
        CUIManager ui;
        ui.InitUIRGB(Folder());
        EXPECT_EQ(ui.GetPlaybackSliderCtrlBKColor(), c.slider[0].Ref());
        EXPECT_EQ(ui.GetPlaybackSliderCtrlThumbColor(), c.slider[1].Ref());
        EXPECT_EQ(ui.GetPlaybackSliderCtrlChColor(), c.slider[2].Ref());
        EXPECT_EQ(ui.GetDlgRecSearchRGB(), c.recSearch.Ref());
        // Small id 3 stands for the search colour, so it must follow the replacement as the getter
        // does.
        EXPECT_EQ(ui.GetUIColorEx(3), c.recSearch.Ref());
    }
}

TEST_F(UIColorFileTest, VideoSpacing)
{
    // A missing entry, a negative one and 100000 give the default of 8, while 0 is a valid spacing
    // and stays. "x" is read as the number 0, which is in range, so it gives 0 and not 8.
    const std::pair<const char*, int> cases[] = {
        {"", 8}, {"m_nSizeVideoInterval=12", 12}, {"m_nSizeVideoInterval=0", 0},
        {"m_nSizeVideoInterval=-5", 8}, {"m_nSizeVideoInterval=100000", 8}, {"m_nSizeVideoInterval=x", 0},
    };
    for (const auto& [line, expected] : cases) {
        WriteColorFile(std::string("[SIZE]\n") + line + "\n");
        CUIManager ui;
        ui.InitUIRGB(Folder());
        EXPECT_EQ(ui.GetVideoInterval(), expected) << line;
        EXPECT_EQ(ui.GetUISize(L"m_nSizeVideoInterval"), expected) << line;
    }
}

namespace {

using StyleItems = model_test::ItemList;

} // namespace

TEST_F(UIColorFileTest, StyleNamesInTheLanguage)
{
    const std::filesystem::path file = m_folder / "UIStyle.ini";
    // The name key is the language number plus one, so language 1 reads NAME2. The count promises
    // three styles but only two sections exist; the third gets an empty name, so positions still
    // match the style numbers.
    std::ofstream(file, std::ios::binary) << "[CONFIG]\nUI_COUNT=3\n[STYLE1]\nNAME1=Gris\nNAME2=Grey\n"
                                             "[STYLE2]\nNAME1=Bleu\nNAME2=Blue\n";
    EXPECT_EQ(CUIManager::ReadUIStyleNames(file.wstring(), 1), (std::vector<std::wstring>{L"Grey", L"Blue", L""}));
    EXPECT_EQ(CUIManager::ReadUIStyleNames(file.wstring(), 0), (std::vector<std::wstring>{L"Gris", L"Bleu", L""}));
    // A missing list has one unnamed style; a huge count is cut.
    EXPECT_EQ(CUIManager::ReadUIStyleNames((m_folder / "none.ini").wstring(), 0).size(), 1u);
    // Opening the file again empties it first. The limit of 256 keeps a number in the file from
    // deciding how large the list grows.
    std::ofstream(file, std::ios::binary) << "[CONFIG]\nUI_COUNT=2000000000\n";
    EXPECT_EQ(CUIManager::ReadUIStyleNames(file.wstring(), 0).size(), 256u);
}

TEST_F(UIColorFileTest, ComboGetsTheStyleNumbers)
{
    // The program folder's style list, in the language chosen now.
    CUIManager ui;
    // The expected names come from the manager itself, so the test does not depend on what the
    // installed list contains.
    const std::vector<std::wstring> names = ui.GetUIStyleNames();
    StyleItems combo;
    // An entry that is there before shows that filling the box appends and does not clear it,
    // hence the shift by one in the checks below. The number stored with each name is its style
    // number counted from 1, not its position in the box.
    combo.Append(wxString("kept"));
    ui.InitUICombx(&combo);
    ASSERT_EQ(combo.m_texts.size(), names.size() + 1);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(combo.m_texts[i + 1], wxString(names[i]));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(combo.m_data[i + 1]), i + 1);
    }
    // A null box must be accepted without being used.
    ui.InitUICombx(nullptr);
}

} // namespace ui_color_test
