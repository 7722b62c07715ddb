/*
 * Edits the texts of all language files and the list of languages itself. LoadTables reads one
 * id-to-text table per language into m_tables; searching, editing and deleting ids work on these
 * tables, and WriteFiles puts them on disk. m_shown holds the ids of the chosen view, one per row,
 * and the virtual list takes its cells from both through CellText, so a change to the tables must
 * be followed by RefreshView. Adding, renaming, moving and deleting languages goes directly to the
 * language manager, after which RefillLangs rebuilds the left list.
 */
#include "tarvenor/shell/settings/custom/dlg_custom_language.h"

#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/lists/list_ctrl.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "platform/code_page.h"
#include "platform/user_copy.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/settings/custom/custom_lang_edit.h"
#include "tarvenor/shell/settings/custom/lang_file_target.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kPageMargin = 8;
constexpr int kPageLeftWidth = 200;
constexpr int kPageButtonHeight = 26;
constexpr int kPageButtonWidth = 86;
constexpr int kPageGap = 6;
constexpr int kPageColumnWidth = 50;
// Loops over the language table stop here whatever COUNT claims.
constexpr int kPageMaxLangs = 256;

const wchar_t* const kPageNotFound = L"此ID未搜索到";
const wchar_t* const kPageAskDeleteId = L"是否删除ID[%d]对应的语言包?";
const wchar_t* const kPageAskDeleteRange = L"是否删除ID[%d]-[%d]对应的语言包?";
const wchar_t* const kPageDeleteFailed = L"删除失败!";
const wchar_t* const kPageOpenError = L"[文件打开错误:%d]%s";
const wchar_t* const kPageAskDeleteLang = L"是否删除[%s]?";
const wchar_t* const kPageFileNameLabel = L"语言文件名";
// A language file is written only under its own plain name, and never over
// the English texts.
const wchar_t* const kPageBadFileName = L"语言文件名无效(不能为空,不能含/ \\ ..或控制字符): [%s]";
const wchar_t* const kPageNotWritten = L"[未写入]%s: 文件名无效或读自english, 英文语言包不被覆盖";
const wchar_t* const kPageNoUserFolder = L"[未写入] 没有用户配置目录";
const wchar_t* const kPageCopyFailed = L"复制Lang.ini失败!";

// Arguments arrive as text, so %d and %s are treated alike. The range question with "5" and "9"
// contains "[5]-[9]". A placeholder with no argument left is copied unchanged.
std::wstring FormatPageText(const wchar_t* format, const std::vector<std::wstring>& args)
{
    // %d and %s in order; the texts above hold nothing else.
    std::wstring out;
    size_t next = 0;
    for (const wchar_t* p = format; *p; ++p) {
        // p[1] is at worst the terminating null, so a percent sign at the very end is read within
        // bounds and copied.
        if (p[0] == L'%' && (p[1] == L'd' || p[1] == L's') && next < args.size()) {
            out += args[next++];
            // Skips the letter after the percent sign; the loop's own step then moves past it.
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace

CDlgCustomLanguage::CDlgCustomLanguage(wxWindow* parent, CLangMgr* mgr)
    : CDlgChildBase(parent, kTemplateId, wxDefaultPosition, wxSize(926, 517)),
      m_mgr(mgr ? *mgr : *CStaticObject<CLangMgr>::GetInstance())
{
    // The order matters: LoadTables sets up the columns of the list made here, and ShowView
    // collects its ids from the tables LoadTables has read.
    BuildControls();
    LoadTables();
    RefillLangs(-1);
    ShowView(custom_language::View::All);
}

CDlgCustomLanguage::~CDlgCustomLanguage() = default;

void CDlgCustomLanguage::BuildControls()
{
    m_langs = new wxListBox(this, IDC_LANG_LIST, wxPoint(kPageMargin, kPageMargin), wxSize(kPageLeftWidth, 300), 0, nullptr,
                            wxLB_SINGLE);
    // With LVS_OWNERDATA the list stores no texts. It knows a row count and asks the source below
    // for each cell it draws.
    m_texts = new CListCtrl(this, IDC_TEXT_LIST, wxDefaultPosition, wxDefaultSize,
                             LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    m_texts->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_texts->SetOwnerDataSource([this](int row, int column) { return CellText(row, column); });
    new wxStaticText(this, wxID_ANY, L"ID", wxPoint(kPageLeftWidth + 2 * kPageMargin + 4, kPageMargin + 5));
    m_idFirst = new wxTextCtrl(this, IDC_ID_FIRST, wxString(), wxPoint(kPageLeftWidth + 2 * kPageMargin + 24, kPageMargin),
                               wxSize(90, kPageButtonHeight));
    new wxStaticText(this, wxID_ANY, L"-", wxPoint(kPageLeftWidth + 2 * kPageMargin + 120, kPageMargin + 5));
    m_idSecond = new wxTextCtrl(this, IDC_ID_SECOND, wxString(), wxPoint(kPageLeftWidth + 2 * kPageMargin + 132, kPageMargin),
                                wxSize(90, kPageButtonHeight));

    struct ButtonLook {
        int id;
        const wchar_t* text;
        void (CDlgCustomLanguage::*action)();
    };
    // A null action means the button is bound by id further down, because its command needs an
    // argument or more than one call.
    const ButtonLook buttons[] = {
        {IDC_REFILL, L"刷新", nullptr},
        {IDC_ADD_LANG, L"添加语言", nullptr},
        {IDC_DELETE_LANG, L"删除语言", &CDlgCustomLanguage::DeleteLang},
        {IDC_MOVE_UP, L"上移", nullptr},
        {IDC_MOVE_DOWN, L"下移", nullptr},
        {IDC_COPY_LANG_INI, L"复制Lang.ini到用户目录", &CDlgCustomLanguage::CopyLangIni},
        {IDC_FIND, L"查找", &CDlgCustomLanguage::FindId},
        {IDC_EDIT_ID, L"添加/修改", nullptr},
        {IDC_DELETE_ID, L"删除", &CDlgCustomLanguage::DeleteId},
        {IDC_DELETE_RANGE, L"删除区间", &CDlgCustomLanguage::DeleteRange},
        {IDC_RUNNING_TEXTS, L"显示文字", &CDlgCustomLanguage::ShowRunningTexts},
        {IDC_SHOW_ALL, L"全部ID", nullptr},
        {IDC_SHOW_MISSING, L"缺失ID", nullptr},
        {IDC_WRITE_FILES, L"保存语言包", &CDlgCustomLanguage::WriteFiles},
        {IDC_RELOAD, L"重新加载", nullptr},
    };
    for (const ButtonLook& look : buttons) {
        // No position is given and the pointer is not kept: PlaceControls finds each button by its
        // id.
        auto* button = new wxButton(this, look.id, look.text, wxDefaultPosition, wxSize(kPageButtonWidth, kPageButtonHeight));
        // The action is captured by value, since look refers to a local array that is gone when
        // the button is pressed.
        if (look.action)
            button->Bind(wxEVT_BUTTON, [this, action = look.action](wxCommandEvent&) { (this->*action)(); });
    }
    // Button commands travel up to the parent, so they can be caught on the page by id. The
    // selected position is passed along because refilling clears the list.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RefillLangs(SelectedLang()); }, IDC_REFILL);
    // The number of entries is the index of the new language, one past the last: with three
    // languages it is 3.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditLang(m_langs->GetCount(), true); }, IDC_ADD_LANG);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveLang(true); }, IDC_MOVE_UP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveLang(false); }, IDC_MOVE_DOWN);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditId(FieldId(m_idFirst)); }, IDC_EDIT_ID);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowView(custom_language::View::All); }, IDC_SHOW_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowView(custom_language::View::Missing); }, IDC_SHOW_MISSING);
    // Replaces the tables with what the files hold, so text edits not yet written are dropped.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        LoadTables();
        // ShowView would return early here because the view has not changed, so the refresh is
        // called directly.
        RefreshView();
    }, IDC_RELOAD);
    m_langs->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        if (const int i = SelectedLang(); i >= 0)
            EditLang(i, false);
    });
    // Opens the editor for the row that was double-clicked. A click beside the rows gives the item
    // -1, which the range check stops before m_shown is read.
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || hdr->idFrom != IDC_TEXT_LIST || hdr->code != NM_DBLCLK)
            return LRESULT(0);
        const int row = reinterpret_cast<const NMListView*>(lParam)->iItem;
        if (row >= 0 && static_cast<size_t>(row) < m_shown.size())
            EditId(m_shown[row]);
        return LRESULT(0);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceControls(event.GetSize());
        event.Skip();
    });
    // Comes last because PlaceControls uses the result of FindWindow at once and needs every
    // button to exist.
    PlaceControls(GetClientSize());
}

// Sets every position from the given size. The lists keep a minimum size, so in a very small page
// they extend past the edge instead of vanishing. The static labels and the id fields stay where
// BuildControls put them.
void CDlgCustomLanguage::PlaceControls(const wxSize& size)
{
    // Left column: the languages and their buttons, two a row.
    const int listHeight = std::max(80, size.y - 2 * kPageMargin - 4 * (kPageButtonHeight + kPageGap));
    // Four button rows of 32 pixels are kept free below the list. At a height of 517 the list is
    // 373 high, the rows start at 387, 419, 451 and 483, and the last ends at 509, one margin
    // above the edge.
    m_langs->SetSize(kPageMargin, kPageMargin, kPageLeftWidth, listHeight);
    const int half = (kPageLeftWidth - kPageGap) / 2;
    // The 0 marks an empty right half, so five buttons fill three rows. The button for copying
    // Lang.ini takes the fourth row at full width.
    const int leftIds[][2] = {{IDC_REFILL, IDC_ADD_LANG}, {IDC_DELETE_LANG, IDC_MOVE_UP}, {IDC_MOVE_DOWN, 0}};
    int y = kPageMargin + listHeight + kPageGap;
    for (const auto& pair : leftIds) {
        FindWindow(pair[0])->SetSize(kPageMargin, y, half, kPageButtonHeight);
        if (pair[1])
            FindWindow(pair[1])->SetSize(kPageMargin + half + kPageGap, y, half, kPageButtonHeight);
        y += kPageButtonHeight + kPageGap;
    }
    FindWindow(IDC_COPY_LANG_INI)->SetSize(kPageMargin, y, kPageLeftWidth, kPageButtonHeight);

    // Right: the id fields and text buttons, the views, then the texts.
    const int right = kPageLeftWidth + 2 * kPageMargin;
    // The second id field ends 222 pixels from right (132 + 90), so the buttons start 10 pixels
    // after it. Changing the field positions in BuildControls means changing this offset too.
    int x = right + 232;
    for (int id : {IDC_FIND, IDC_EDIT_ID, IDC_DELETE_ID, IDC_DELETE_RANGE, IDC_RUNNING_TEXTS}) {
        FindWindow(id)->SetSize(x, kPageMargin, kPageButtonWidth, kPageButtonHeight);
        x += kPageButtonWidth + kPageGap;
    }
    x = right;
    const int row2 = kPageMargin + kPageButtonHeight + kPageGap;
    for (int id : {IDC_SHOW_ALL, IDC_SHOW_MISSING, IDC_WRITE_FILES, IDC_RELOAD}) {
        FindWindow(id)->SetSize(x, row2, kPageButtonWidth, kPageButtonHeight);
        x += kPageButtonWidth + kPageGap;
    }
    // The texts start below both button rows, at 8 + 32 + 32 = 72.
    const int top = row2 + kPageButtonHeight + kPageGap;
    m_texts->SetSize(right, top, std::max(100, size.x - right - kPageMargin), std::max(60, size.y - top - kPageMargin));
}

std::wstring CDlgCustomLanguage::FileNameOf(int index) const { return m_mgr.GetLangFileName(index); }

int32_t CDlgCustomLanguage::FieldId(wxTextCtrl* field) const
{
    return custom_language::ParseId(field->GetValue().ToStdWstring());
}

// For a question the callers go on when the result is 1; any other result counts as no.
int CDlgCustomLanguage::Message(const std::wstring& text, int type) { return ShowMsgTip(text, L"", type); }

// Table i belongs to language i and to list column i + 1, as column 0 shows the id. Callers must
// refresh the view afterwards, because the row count is left at 0 and m_shown still holds the
// earlier ids.
void CDlgCustomLanguage::LoadTables()
{
    m_tables.clear();
    const int count = std::clamp(m_mgr.GetLangCount(), 0, kPageMaxLangs);
    for (int i = 0; i < count; ++i) {
        std::wstring path;
        m_mgr.ReadLocalLanguage(path, i);
        // A table is added for every index, so the positions keep matching the manager's language
        // numbers.
        m_tables.push_back(ReadLangFile(platform::WideToUtf8(path)));
    }
    // The rows go first, so the list has no cells to ask for while its columns are replaced.
    m_texts->SetItemCount(0);
    ListCtrlDeleteAllColumns(m_texts);
    m_texts->InsertColumn(0, L"ID", LVCFMT_LEFT, kPageColumnWidth);
    for (int i = 0; i < count; ++i)
        m_texts->InsertColumn(i + 1, FileNameOf(i), LVCFMT_LEFT, kPageColumnWidth);
}

void CDlgCustomLanguage::ShowView(custom_language::View view)
{
    // m_viewShown lets the very first call through even if m_view already holds the requested
    // view.
    if (m_viewShown && view == m_view)
        return;
    m_viewShown = true;
    m_view = view;
    RefreshView();
}

void CDlgCustomLanguage::RefreshView()
{
    m_shown = custom_language::IdsOf(m_tables, m_view);
    m_texts->SetItemCount(static_cast<int>(m_shown.size()));
    // An edited text can leave the row count as it was, so the repaint is requested explicitly.
    m_texts->Refresh(false);
}

// Called by the list for each cell it draws. The checks cover rows and columns that no longer
// match the data. An id that a language lacks gives an empty cell.
wxString CDlgCustomLanguage::CellText(int row, int column) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_shown.size())
        return wxString();
    const int32_t id = m_shown[row];
    if (column == 0)
        return std::to_wstring(id);
    if (column < 1 || static_cast<size_t>(column) > m_tables.size())
        return wxString();
    // Column 2 reads m_tables[1], the second language.
    const LangTable& table = m_tables[column - 1];
    const auto it = table.find(id);
    return it == table.end() ? wxString() : wxString(it->second);
}

void CDlgCustomLanguage::FindId()
{
    if (m_tables.empty())
        return;
    const int32_t id = FieldId(m_idFirst);
    // The first language's table decides whether an id counts as known.
    if (m_tables.front().count(id) == 0) {
        Message(kPageNotFound, kMsgTipNotice);
        return;
    }
    // The row depends on the current view. An id the view does not contain has no row, and the
    // list stays where it is.
    if (const int row = custom_language::RowOf(m_shown, id); row >= 0)
        m_texts->EnsureVisible(row, false);
}

// Shows one field per language, labelled with its file name and in table order. The change stays
// in m_tables until WriteFiles is used.
void CDlgCustomLanguage::EditId(int32_t id)
{
    std::vector<std::wstring> labels;
    for (size_t i = 0; i < m_tables.size(); ++i)
        labels.push_back(FileNameOf(static_cast<int>(i)));
    std::vector<std::wstring> values = custom_language::TextsOf(m_tables, id);
    CCustomLangEdit editor(this, std::to_wstring(id), labels, values);
    if (RunModal(editor) != IDOK)
        return;
    // The vector given to the editor is stored as a whole, so its order must match the tables.
    custom_language::SetTexts(m_tables, id, values);
    RefreshView();
}

void CDlgCustomLanguage::DeleteId()
{
    // The id is parsed once, before the question, so the number the operator confirms is the one
    // that is deleted.
    const int32_t id = FieldId(m_idFirst);
    if (Message(FormatPageText(kPageAskDeleteId, {std::to_wstring(id)}), kMsgTipQuestion) != 1)
        return;
    if (!custom_language::DeleteId(m_tables, id))
        Message(kPageDeleteFailed, kMsgTipNotice);
    RefreshView();
}

void CDlgCustomLanguage::DeleteRange()
{
    // Both ends are read before the question, so it names the same two ids that are passed on.
    const int32_t first = FieldId(m_idFirst);
    const int32_t last = FieldId(m_idSecond);
    if (Message(FormatPageText(kPageAskDeleteRange, {std::to_wstring(first), std::to_wstring(last)}), kMsgTipQuestion) != 1)
        return;
    custom_language::DeleteRange(m_tables, first, last);
    RefreshView();
}

void CDlgCustomLanguage::WriteFiles()
{
    // The program folder is read-only: the files go to the user's copy of
    // the language folder, which the program reads in its place.
    const std::wstring folder = m_mgr.GetUserCopyFile(L"Language");
    // Without a user folder there is no place to write, so the tables stay in memory and nothing
    // is written.
    if (folder.empty()) {
        Message(kPageNoUserFolder, kMsgTipNotice);
        return;
    }
    // A folder that cannot be made shows up as each file's open error.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(platform::WideToUtf8(folder)), ignored);
    // Every refused or failed file gets its own message, so one failure does not hide the next. A
    // file written without trouble produces no message.
    for (const LangFileWriteResult& result : WriteLangFiles(m_mgr, m_tables, folder)) {
        if (result.refused)
            Message(FormatPageText(kPageNotWritten, {FileNameOf(result.index)}), kMsgTipNotice);
        else if (result.error != 0)
            Message(FormatPageText(kPageOpenError, {std::to_wstring(result.error), result.path}), kMsgTipNotice);
    }
}

// Shows what the running program displays for a range of ids. The file supplies the ids and
// LookupString the texts, so the result is independent of unsaved edits in m_tables.
void CDlgCustomLanguage::ShowRunningTexts()
{
    const auto range = custom_language::RunningTextRange(FieldId(m_idFirst), FieldId(m_idSecond));
    if (!range)
        return;
    // Only the ids the running file holds are looked up, so a wide range
    // costs no more than the file.
    CLanguage* language = CLanguage::GetInstance();
    const LangTable running = ReadLangFile(platform::WideToUtf8(language->LanguageFile()));
    std::wstring joined;
    // The end is excluded: a range of 100 to 103 covers 100, 101 and 102. The table is sorted by
    // id, so the texts come out in rising order.
    for (auto it = running.lower_bound(range->first); it != running.end() && it->first < range->second; ++it) {
        std::wstring text;
        if (!language->LookupString(it->first, text))
            continue;
        // The line break goes between texts, so skipped ids leave no blank lines.
        if (!joined.empty())
            joined += L"\r\n";
        joined += text;
    }
    if (!joined.empty())
        Message(joined, kMsgTipNotice);
}

// Gives -1 when no language is selected; the callers test for that.
int CDlgCustomLanguage::SelectedLang() const { return m_langs->GetSelection(); }

// A position in this list is the manager's language index, which editing, moving and deleting rely
// on. Clearing drops the selection, so the caller names the one to set; an index outside the list,
// such as -1, selects nothing.
void CDlgCustomLanguage::RefillLangs(int select)
{
    m_langs->Clear();
    const int count = std::clamp(m_mgr.GetLangCount(), 0, kPageMaxLangs);
    for (int i = 0; i < count; ++i)
        m_langs->Append(custom_language::LangListEntry(i, FileNameOf(i)));
    if (select >= 0 && select < count)
        m_langs->SetSelection(select);
}

// Adds a language at index or changes the one there. Field 0 is the file name and field j + 1 the
// text for language j, so with two languages the editor shows three fields. Returns false when the
// dialog is cancelled or the name is refused.
bool CDlgCustomLanguage::EditLang(int index, bool adding)
{
    const int count = std::clamp(m_mgr.GetLangCount(), 0, kPageMaxLangs);
    std::vector<std::wstring> labels{kPageFileNameLabel};
    std::vector<std::wstring> values{adding ? std::wstring() : FileNameOf(index)};
    for (int j = 0; j < count; ++j) {
        labels.push_back(FileNameOf(j));
        // Starts empty for each field, so no text is carried over from the language before.
        std::wstring name;
        m_mgr.UpdateLangText(index, j, name, CLangMgr::LANG_OP_READ);
        values.push_back(name);
    }
    CCustomLangEdit editor(this, adding ? std::wstring() : custom_language::LangListEntry(index, values[0]), labels,
                           values);
    if (RunModal(editor) != IDOK)
        return false;
    std::wstring name = values[0];
    // Checked before the first write, so a refused name leaves both the language entry and its
    // texts as they were.
    if (!IsPlainLangFileName(name)) {
        Message(FormatPageText(kPageBadFileName, {name}), kMsgTipNotice);
        return false;
    }
    // The entry is added or renamed first, then its texts are written under the same index.
    m_mgr.UpdateLangFile(index, name, adding ? CLangMgr::LANG_OP_ADD : CLangMgr::LANG_OP_WRITE);
    // count dates from before the editor opened, so j + 1 stays within the fields that were shown.
    for (int j = 0; j < count; ++j)
        m_mgr.UpdateLangText(index, j, values[j + 1], CLangMgr::LANG_OP_WRITE);
    // A new language becomes the selected one; after a change the present selection is kept.
    RefillLangs(adding ? index : SelectedLang());
    return true;
}

void CDlgCustomLanguage::DeleteLang()
{
    const int i = SelectedLang();
    if (i < 0)
        return;
    std::wstring name = FileNameOf(i);
    if (Message(FormatPageText(kPageAskDeleteLang, {name}), kMsgTipQuestion) != 1)
        return;
    // Taken before the deletion, because the selection to set afterwards is worked out from the
    // old count and the deleted position.
    const int countBefore = static_cast<int>(m_langs->GetCount());
    m_mgr.UpdateLangFile(i, name, CLangMgr::LANG_OP_DELETE);
    RefillLangs(custom_language::SelectionAfterDelete(i, countBefore));
}

void CDlgCustomLanguage::MoveLang(bool up)
{
    const int selection = SelectedLang();
    const auto target = custom_language::MoveTarget(selection, static_cast<int>(m_langs->GetCount()), up);
    // No target means there is nothing to move, and the manager is not called.
    if (!target)
        return;
    m_mgr.MoveLang(selection, *target);
    // The selection follows the moved language, so repeated clicks carry the same one further.
    RefillLangs(*target);
}

void CDlgCustomLanguage::CopyLangIni()
{
    // The table in use is the user's copy when there is one; the first copy is
    // made from the program's. The operator's language choice stays.
    const int current = m_mgr.GetCurrentLangType();
    const std::wstring user = m_mgr.GetUserCopyFile(L"Lang.ini");
    // An empty path stands for both failures, a missing user path and a copy that could not be
    // made, so one check and one message cover them.
    const std::string made = user.empty() ? std::string()
                                          : platform::UserCopyWritePath(
                                                platform::WideToUtf8(m_mgr.GetProgramDir() + L"Lang.ini"),
                                                platform::WideToUtf8(user));
    if (made.empty()) {
        Message(kPageCopyFailed, kMsgTipNotice);
        return;
    }
    // Saves the language number read before the copy, so the copied table does not bring in a
    // different choice.
    m_mgr.SaveLang(current);
}
