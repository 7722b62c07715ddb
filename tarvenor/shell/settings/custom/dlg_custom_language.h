#pragma once
// The customisation tool's language page: every text id with its text in
// each language of Lang.ini side by side, the ids some language lacks,
// editing and deleting texts and languages, reordering the languages,
// writing the language files (into the user's copy of the language folder)
// and making the user's copy of Lang.ini.
#include "controls/dialogs/dlg_child_base.h"
#include "tarvenor/shell/settings/custom/custom_language_rules.h"

#include <string>
#include <vector>

class CLangMgr;
class CListCtrl;
class wxListBox;
class wxTextCtrl;

class CDlgCustomLanguage : public CDlgChildBase {
public:
    enum { kTemplateId = 474 };
    enum {
        IDC_LANG_LIST = 1041,
        IDC_TEXT_LIST = 1594,
        IDC_ID_FIRST = 1751,
        IDC_ID_SECOND = 1752,
        IDC_REFILL = 1710,
        IDC_ADD_LANG = 1715,
        IDC_DELETE_LANG = 1711,
        IDC_MOVE_UP = 1759,
        IDC_MOVE_DOWN = 1760,
        IDC_COPY_LANG_INI = 1754,
        IDC_SHOW_ALL = 1712,
        IDC_SHOW_MISSING = 1713,
        IDC_FIND = 1749,
        IDC_EDIT_ID = 1004,
        IDC_DELETE_ID = 1005,
        IDC_DELETE_RANGE = 1006,
        IDC_WRITE_FILES = 1714,
        IDC_RUNNING_TEXTS = 1778,
        IDC_RELOAD = 1624,
    };

    // mgr: the language table to edit; the program's when null.
    explicit CDlgCustomLanguage(wxWindow* parent, CLangMgr* mgr = nullptr);
    ~CDlgCustomLanguage() override;

    const custom_language::LangTables& GetTables() const { return m_tables; }
    const std::vector<int32_t>& GetShownIds() const { return m_shown; }
    custom_language::View GetView() const { return m_view; }
    CListCtrl* GetTextList() const { return m_texts; }
    wxListBox* GetLangList() const { return m_langs; }

private:
    void BuildControls();
    void PlaceControls(const wxSize& size);
    // Reads every language's file and rebuilds the columns.
    void LoadTables();
    void ShowView(custom_language::View view);
    // The shown ids again after the tables changed.
    void RefreshView();
    wxString CellText(int row, int column) const;

    void FindId();
    void EditId(int32_t id);
    void DeleteId();
    void DeleteRange();
    void WriteFiles();
    void ShowRunningTexts();

    void RefillLangs(int select);
    int SelectedLang() const;
    // Edits language index (a new one when adding) in the editor; true on OK
    // with a file name that may be written.
    bool EditLang(int index, bool adding);
    void DeleteLang();
    void MoveLang(bool up);
    void CopyLangIni();

    std::wstring FileNameOf(int index) const;
    int32_t FieldId(wxTextCtrl* field) const;
    // The program's message box, empty caption; the result (1 = confirmed).
    static int Message(const std::wstring& text, int type);

    CLangMgr& m_mgr;
    custom_language::LangTables m_tables;
    std::vector<int32_t> m_shown;
    custom_language::View m_view = custom_language::View::All;
    bool m_viewShown = false;

    wxListBox* m_langs = nullptr;
    CListCtrl* m_texts = nullptr;
    wxTextCtrl* m_idFirst = nullptr;
    wxTextCtrl* m_idSecond = nullptr;
};
