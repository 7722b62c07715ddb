// The customisation tool's language page and its text editor as real
// windows in a test frame, driven by clicks and keys through the display
// server: files with a repeated id and a line without digits, the missing
// view, reversed and proper id ranges, the editor's 15 rows on two pages
// with wrapping moves, language moves, refused file names, the written file
// against the golden one, and nothing written into the program folder.
#include "controls/dialogs/dialog_results.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/list_ctrl.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "platform/ini_profile.h"
#include "tarvenor/shell/settings/custom/custom_lang_edit.h"
#include "tarvenor/shell/settings/custom/dlg_custom_language.h"
#include "tarvenor/shell/settings/custom/lang_file.h"
#include "tarvenor/tests/window/login_test_env.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace custom_language_window_test {

using login_test_env::LoginEnvFixture;
using login_test_env::TypeInto;
using window_test::ClickAt;
using window_test::PressKeys;
using window_test::Pump;
using window_test::WaitUntil;

std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the given steps on the text editor once its modal run has begun, from
// inside that run, as the operator would act on it.
class EditorDriver : public wxModalDialogHook {
public:
    using Steps = std::function<void(CCustomLangEdit*)>;
    explicit EditorDriver(Steps steps) : m_steps(std::move(steps)) { Register(); }
    ~EditorDriver() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        if (auto* editor = dynamic_cast<CCustomLangEdit*>(dialog)) {
            ++opened;
            editor->CallAfter([this, editor] {
                EXPECT_TRUE(WaitUntil([&] { return editor->IsShownOnScreen(); }, 5000));
                Pump(60);
                m_steps(editor);
            });
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
    int opened = 0;

private:
    Steps m_steps;
};

wxString Indicator(CCustomLangEdit* editor)
{
    return static_cast<wxStaticText*>(editor->FindWindow(CCustomLangEdit::IDC_PAGE))->GetLabel();
}

// A program folder with Lang.ini and language files, a user folder beside
// it, and the page in a frame on the manager of those two.
class CustomLanguageTest : public LoginEnvFixture {
protected:
    void SetUp() override
    {
        LoginEnvFixture::SetUp();
        // The theme's list colours, as the program loads them at start-up.
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        std::filesystem::create_directories(m_dir.File("user"));
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        Pump(20);
        LoginEnvFixture::TearDown();
    }
    void Open(const std::string& langIni)
    {
        WriteBytes(m_dir.File("prog/Lang.ini"), langIni);
        m_mgr.CheckLanguageIni(platform::Utf8ToWide(m_dir.File("user")), platform::Utf8ToWide(m_dir.File("prog/")));
        m_frame = new wxFrame(nullptr, wxID_ANY, "language page", wxPoint(20, 20), wxSize(940, 560));
        m_page = new CDlgCustomLanguage(m_frame, &m_mgr);
        m_page->SetSize(m_frame->GetClientSize());
        m_frame->Show();
        ASSERT_TRUE(WaitUntil([&] { return m_page->IsShownOnScreen(); }, 5000));
        Pump(60);
    }
    wxWindow* Ctrl(int id) const { return m_page->FindWindow(id); }
    void SetField(int id, const char* text)
    {
        auto* field = static_cast<wxTextCtrl*>(Ctrl(id));
        field->Clear();
        TypeInto(field, text);
    }
    std::wstring UserIni(const wchar_t* section, const wchar_t* key) const
    {
        return platform::ProfileGetString(section, key, L"<none>", m_dir.File("user/Lang.ini"));
    }
    // A double click on the language list's first entry.
    void DoubleClickFirstLang()
    {
        wxListBox* list = m_page->GetLangList();
        wxUIActionSimulator mouse;
        mouse.MouseMove(list->ClientToScreen(wxPoint(30, 10)));
        Pump(30);
        mouse.MouseDblClick();
        Pump(30);
    }

    TempFolder m_dir{"custom-lang"};
    CLangMgr m_mgr;
    wxFrame* m_frame = nullptr;
    CDlgCustomLanguage* m_page = nullptr;
};

const char* const kThreeLanguages = "[LANGUAGE]\nCOUNT=3\nCUR_LANG=1\n[LANG0]\nNAME0=Chinese\n"
                                    "[FILE_NAME]\nFILE0=chinese\nFILE1=french\nFILE2=english\n";

// Texts read from three encodings, edited through the page and written back:
// the French file equals the golden file byte for byte.
TEST_F(CustomLanguageTest, ReadsEditsAndWritesTheGoldenFile)
{
    // chinese: UTF-16LE; french: UTF-8 with a comment, a repeated id, a key
    // without digits and texts to delete; english: the legacy code page.
    std::string chinese = "\xFF\xFE";
    for (char16_t c : std::u16string(u"[STRING]\r\n1=\u8f66\u8f86\r\n2=\u4e24\u4e2a\r\n100=\u6700\u540e\r\n")) {
        chinese += static_cast<char>(c & 0xFF);
        chinese += static_cast<char>(c >> 8);
    }
    WriteBytes(m_dir.File("prog/Language/chinese"), chinese);
    const std::string french = "\xEF\xBB\xBF[STRING]\n; kept nowhere\n1=\xE8\xBD\xA6\xE8\xBE\x86\n1=repeated\nname=\n"
                               "2=Two words\n5=a=b\n7=to delete\n50=r1\n55=r2\n60=r3\n100=\xE6\x9C\x80\xE5\x90\x8E\n";
    WriteBytes(m_dir.File("prog/Language/french"), french);
    WriteBytes(m_dir.File("prog/Language/english"), "[STRING]\r\n1=Vehicle\r\n2=Two\r\n");
    ASSERT_NO_FATAL_FAILURE(Open(kThreeLanguages));
    std::vector<std::wstring>& texts = m_messages.texts;

    ASSERT_EQ(m_page->GetTables().size(), 3u);
    EXPECT_EQ(m_page->GetTables()[1].at(1), L"\u8f66\u8f86"); // the first text of a repeated id
    EXPECT_EQ(m_page->GetTables()[1].at(0), L"");              // "name=" has no digits: id 0
    CListCtrl* list = m_page->GetTextList();
    ASSERT_EQ(list->GetColumnCount(), 4);
    EXPECT_EQ(list->GetColumnWidth(2), 50);
    EXPECT_EQ(m_page->GetShownIds(), (std::vector<int32_t>{0, 1, 2, 5, 7, 50, 55, 60, 100}));
    EXPECT_EQ(list->GetItemCount(), 9);
    EXPECT_EQ(m_page->GetLangList()->GetString(1), L"2.french");
    ASSERT_TRUE(CaptureWindowPng(m_page, Shot("custom_language_page.png")));

    // Only 1 and 2 are in every language.
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_SHOW_MISSING));
    EXPECT_EQ(m_page->GetShownIds(), (std::vector<int32_t>{0, 5, 7, 50, 55, 60, 100}));
    EXPECT_EQ(list->GetItemCount(), 7);
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_SHOW_ALL));
    EXPECT_EQ(list->GetItemCount(), 9);

    // A reversed range removes nothing; the proper one removes both ends.
    SetField(CDlgCustomLanguage::IDC_ID_FIRST, "60");
    SetField(CDlgCustomLanguage::IDC_ID_SECOND, "50");
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_DELETE_RANGE));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], L"是否删除ID[60]-[50]对应的语言包?");
    EXPECT_EQ(list->GetItemCount(), 9);
    SetField(CDlgCustomLanguage::IDC_ID_FIRST, "50");
    SetField(CDlgCustomLanguage::IDC_ID_SECOND, "60");
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_DELETE_RANGE));
    EXPECT_EQ(m_page->GetShownIds(), (std::vector<int32_t>{0, 1, 2, 5, 7, 100}));

    // One id, then the same again: nothing left to delete.
    SetField(CDlgCustomLanguage::IDC_ID_FIRST, "7");
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_DELETE_ID));
    EXPECT_EQ(texts.back(), L"是否删除ID[7]对应的语言包?");
    EXPECT_EQ(m_page->GetShownIds(), (std::vector<int32_t>{0, 1, 2, 5, 100}));
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_DELETE_ID));
    EXPECT_EQ(texts.back(), L"删除失败!");

    // Find: the first language lacks 5.
    SetField(CDlgCustomLanguage::IDC_ID_FIRST, "5");
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_FIND));
    EXPECT_EQ(texts.back(), L"此ID未搜索到");

    // A double click on the first row opens the editor on id 0; Esc keeps all.
    {
        EditorDriver driver([](CCustomLangEdit* editor) {
            EXPECT_EQ(editor->GetLabel(), "0");
            EXPECT_FALSE(editor->FindWindow(CCustomLangEdit::IDC_NEXT)->IsShown()); // one page
            editor->GetValueCtrl(1)->SetFocus();
            PressKeys(editor->GetValueCtrl(1), {'x', WXK_ESCAPE});
        });
        wxRect row;
        ASSERT_TRUE(list->GetItemRect(0, row, LVIR_BOUNDS));
        wxUIActionSimulator mouse;
        mouse.MouseMove(list->ClientToScreen(wxPoint(row.x + 20, row.y + row.height / 2)));
        Pump(30);
        mouse.MouseDblClick();
        ASSERT_TRUE(WaitUntil([&] { return driver.opened == 1; }));
        Pump(60);
    }
    EXPECT_EQ(m_page->GetTables()[1].at(0), L"");

    // A new id through the editor, typed into the French row.
    SetField(CDlgCustomLanguage::IDC_ID_FIRST, "2147483647");
    {
        EditorDriver driver([](CCustomLangEdit* editor) {
            EXPECT_EQ(editor->GetLabel(), "2147483647");
            EXPECT_EQ(editor->GetLabelCtrl(1)->GetLabel(), "french");
            EXPECT_FALSE(editor->GetLabelCtrl(3)->IsShown());
            TypeInto(editor->GetValueCtrl(1), "max");
            ASSERT_TRUE(CaptureWindowPng(editor, Shot("custom_language_editor.png")));
            ClickAt(editor->FindWindow(IDOK));
        });
        ClickAt(Ctrl(CDlgCustomLanguage::IDC_EDIT_ID));
        ASSERT_TRUE(WaitUntil([&] { return driver.opened == 1 && m_page->GetShownIds().size() == 6; }));
    }
    EXPECT_EQ(m_page->GetTables()[1].at(2147483647), L"max");
    EXPECT_EQ(m_page->GetTables()[0].at(2147483647), L"");

    // Writing: the English file is refused, the others go to the user's
    // language folder; the program folder keeps its bytes.
    const size_t before = texts.size();
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_WRITE_FILES));
    ASSERT_EQ(texts.size(), before + 1);
    EXPECT_NE(texts.back().find(L"english"), std::wstring::npos);
    const std::string golden = ReadBytes(std::string(TARVENOR_SOURCE_DIR) + "/tarvenor/tests/data/lang_file_golden");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadBytes(m_dir.File("user/Language/french")), golden);
    EXPECT_EQ(ReadLangFile(m_dir.File("user/Language/chinese")),
              (LangTable{{1, L"\u8f66\u8f86"}, {2, L"\u4e24\u4e2a"}, {100, L"\u6700\u540e"}, {2147483647, L""}}));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("user/Language/english")));
    EXPECT_EQ(ReadBytes(m_dir.File("prog/Language/french")), french);
    EXPECT_EQ(ReadBytes(m_dir.File("prog/Language/chinese")), chinese);

    // Reloading reads the user's copies now.
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_RELOAD));
    EXPECT_EQ(m_page->GetTables()[1].at(2147483647), L"max");
    EXPECT_EQ(m_page->GetTables()[1].count(7), 0u);
}

// The running texts of 10006 up to (not including) 10011 of the English file.
TEST_F(CustomLanguageTest, RunningTextsOfARangeAndCopyOfLangIni)
{
    ASSERT_NO_FATAL_FAILURE(Open(kThreeLanguages));
    std::vector<std::wstring>& texts = m_messages.texts;
    SetField(CDlgCustomLanguage::IDC_ID_FIRST, "10011");
    SetField(CDlgCustomLanguage::IDC_ID_SECOND, "10006");
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_RUNNING_TEXTS));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], L"Video\r\nMap\r\nMap/Video\r\nSaved.");
    SetField(CDlgCustomLanguage::IDC_ID_SECOND, "0"); // nothing shown
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_RUNNING_TEXTS));
    EXPECT_EQ(texts.size(), 1u);
    // The widest range costs no more than the file: every text, in id order.
    SetField(CDlgCustomLanguage::IDC_ID_FIRST, "2147483647");
    SetField(CDlgCustomLanguage::IDC_ID_SECOND, "1");
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_RUNNING_TEXTS));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].substr(0, 67),
              L"The file cannot be opened\r\nVehicle\r\nVehicle\r\nSelect all\r\nInvert sel"); // 66, 1000, 1001, 1003, 1004

    // Without the user's Lang.ini, 1754 makes it from the program's.
    const std::string program = ReadBytes(m_dir.File("prog/Lang.ini"));
    std::filesystem::remove(m_dir.File("user/Lang.ini"));
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_COPY_LANG_INI));
    EXPECT_EQ(UserIni(L"FILE_NAME", L"FILE1"), L"french");
    EXPECT_EQ(UserIni(L"LANGUAGE", L"CUR_LANG"), L"0");
    EXPECT_EQ(ReadBytes(m_dir.File("prog/Lang.ini")), program);
    EXPECT_EQ(texts.size(), 2u);
}

// Fourteen languages: the language editor has 15 rows on two pages, and its
// moves wrap round; the language list's moves wrap too; an unsafe or empty
// file name is refused with a message and writes nothing.
TEST_F(CustomLanguageTest, FifteenRowsOnTwoPagesAndLanguageMovesWrap)
{
    std::string ini = "[LANGUAGE]\nCOUNT=14\nCUR_LANG=0\n[FILE_NAME]\n";
    for (int i = 0; i < 14; ++i)
        ini += "FILE" + std::to_string(i) + "=l" + std::to_string(i) + "\n";
    ASSERT_NO_FATAL_FAILURE(Open(ini));
    std::vector<std::wstring>& texts = m_messages.texts;
    ASSERT_EQ(m_page->GetLangList()->GetCount(), 14u);

    {
        EditorDriver driver([](CCustomLangEdit* editor) {
            EXPECT_EQ(editor->GetPaging().pages, 2);
            EXPECT_EQ(Indicator(editor), "1/2");
            EXPECT_EQ(editor->GetLabelCtrl(0)->GetLabel(), L"语言文件名");
            EXPECT_EQ(editor->GetValueCtrl(0)->GetValue(), "l0");
            EXPECT_TRUE(editor->GetValueCtrl(13)->IsShown());
            ASSERT_TRUE(CaptureWindowPng(editor, Shot("custom_language_editor_pages.png")));
            ClickAt(editor->FindWindow(CCustomLangEdit::IDC_NEXT));
            EXPECT_EQ(Indicator(editor), "2/2");
            EXPECT_EQ(editor->GetLabelCtrl(0)->GetLabel(), "l13");
            EXPECT_FALSE(editor->GetValueCtrl(1)->IsShown());
            TypeInto(editor->GetValueCtrl(0), "name13");
            ClickAt(editor->FindWindow(CCustomLangEdit::IDC_NEXT)); // wraps to the first page
            EXPECT_EQ(Indicator(editor), "1/2");
            ClickAt(editor->FindWindow(CCustomLangEdit::IDC_PREVIOUS)); // and back round to the last
            EXPECT_EQ(Indicator(editor), "2/2");
            EXPECT_EQ(editor->GetValueCtrl(0)->GetValue(), "name13");
            ClickAt(editor->FindWindow(IDOK));
        });
        DoubleClickFirstLang();
        ASSERT_TRUE(WaitUntil([&] { return driver.opened == 1 && UserIni(L"LANG0", L"NAME13") != L"<none>"; }));
    }
    EXPECT_EQ(UserIni(L"LANG0", L"NAME13"), L"name13");
    EXPECT_EQ(m_page->GetLangList()->GetSelection(), 0);

    // The first moved up becomes the last; the last moved down the first.
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_MOVE_UP));
    EXPECT_EQ(m_page->GetLangList()->GetSelection(), 13);
    EXPECT_EQ(m_page->GetLangList()->GetString(13), "14.l0");
    EXPECT_EQ(m_page->GetLangList()->GetString(0), "1.l13");
    ClickAt(Ctrl(CDlgCustomLanguage::IDC_MOVE_DOWN));
    EXPECT_EQ(m_page->GetLangList()->GetSelection(), 0);
    EXPECT_EQ(m_page->GetLangList()->GetString(0), "1.l0");

    // Adding: an empty and a climbing name are refused; a plain one is added.
    const struct {
        const char* name;
        bool added;
    } names[] = {{"", false}, {"../evil", false}, {"german", true}};
    for (const auto& n : names) {
        EditorDriver driver([&n](CCustomLangEdit* editor) {
            EXPECT_EQ(editor->GetValueCtrl(0)->GetValue(), "");
            if (*n.name)
                TypeInto(editor->GetValueCtrl(0), n.name);
            ClickAt(editor->FindWindow(IDOK));
        });
        const size_t before = texts.size();
        ClickAt(Ctrl(CDlgCustomLanguage::IDC_ADD_LANG));
        ASSERT_TRUE(WaitUntil([&] {
            return driver.opened == 1 && (texts.size() > before || m_page->GetLangList()->GetCount() == 15);
        })) << n.name;
        EXPECT_EQ(texts.size(), before + (n.added ? 0 : 1)) << n.name;
        EXPECT_EQ(m_mgr.GetLangCount(), n.added ? 15 : 14) << n.name;
    }
    EXPECT_EQ(UserIni(L"FILE_NAME", L"FILE14"), L"german");
    EXPECT_EQ(m_page->GetLangList()->GetSelection(), 14);
    EXPECT_EQ(UserIni(L"FILE_NAME", L"FILE15"), L"<none>");
}

} // namespace custom_language_window_test
