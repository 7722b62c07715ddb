#pragma once
// CDlgCfgBase, the base of every terminal-parameter page.
//
// How a page plugs in:
//  1. Derive from CDlgCfgBase; the constructor takes the parent (CDlgMain)
//     and the page's template id; build the controls in the constructor
//     (positions in dialog units through dialog_units.h, the page is
//     DluSize(423, 316) unless its template says otherwise), captions from
//     the plug-in's language file (TermText, term_text.h).
//  2. Override GetParam() and SetParam(): 1 on success, 0 otherwise. Use
//     ReadParams / WriteParams below (or termsetup::ReadParams/WriteParams
//     of exchange/page_exchange.h in a rules class without toolkit headers):
//     they zero the blocks, build the request, call the host's callback and
//     walk the answer safely. The item writers of exchange/term_param_list.h
//     (TermParamWriter) refuse a text longer than the parameter's size.
//  3. Register the page with CDlgMain's page map in its .cpp (page id
//     3000..3100 = header button id, table row, header caption id,
//     condition, factory), see pages/page_registry.h:
//       static const TermPageRegistrar kCarSetupPage{
//           {3002, 2, 14005, TermPageCondition::kAlways,
//            [](wxWindow* parent) -> CDlgCfgBase* { return new CDlgCarSetup(parent); }}};
//     and the ids it reads with termsetup::PageParamIdsRegistrar
//     (exchange/page_param_ids.h) for the fuzz target.
//  4. Refused input: TipField(labelId) (label text, ":" and text 15000) or
//     TipMessageById; range hints: ShowRangeBalloon(edit, "0~65535").
// File-local names must be distinct across the folder (unity builds).
#include "controls/dialogs/dlg_child_base.h"
#include "plugin/config/libconfig_termsetup/exchange/term_param_list.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CRangeBalloon;
class wxStaticText;
class wxStaticBox;
class wxTextCtrl;

class CDlgCfgBase : public CDlgChildBase {
public:
    CDlgCfgBase(wxWindow* parent, int templateId);
    ~CDlgCfgBase() override;

    int GetTemplateId() const { return m_templateId; }

    // The page's write: validate, build the list, call with isSet 1.
    virtual int SetParam() { return 0; }
    // The page's read: query, fill the page from the answer.
    virtual int GetParam() { return 0; }

    // Item writers: one item at buffer (room for capacity bytes); outCount
    // 5 + L; false and nothing written when it would not fit or the text is
    // longer than the length byte.
    static bool PackItemBytes(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length,
                              const uint8_t* source, size_t& outCount);
    static bool PackItemText(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length,
                             const std::wstring& text, size_t& outCount);
    static bool PackItemU8(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                           size_t& outCount);
    static bool PackItemU16(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                            size_t& outCount);
    static bool PackItemU32(uint8_t* buffer, size_t capacity, uint32_t id, uint8_t length, uint32_t value,
                            size_t& outCount);

    // Text checks (pages/text_checks.h).
    static bool IsDigits(const std::wstring& text);
    static bool IsDigitsAndDots(const std::wstring& text);
    static bool IsNumberOutOfRange(const std::wstring& text);
    static bool IsHostText(const std::wstring& text);
    static bool IsLetter(wchar_t c);
    static bool IsDigit(wchar_t c);
    static bool HasSpecialChar(const std::wstring& text);
    static bool IsSpecialChar(uint8_t byte);
    // exchange/value_format.h: value at data[position], length L.
    static std::wstring FormatValue(size_t length, const uint8_t* data, size_t dataLength, size_t position,
                                    int mode);

    // Brings what the page's template placed to this desktop, once the
    // page's controls exist (the host calls it): a spin button takes the
    // height and line of the edit it steps, and a label stands on the centre
    // line of the field beside it (the template's label heights put their
    // text above the text of the fields here).
    void FitControls();

    void SetLoaded() { m_loaded = 1; }
    int IsLoaded() const { return m_loaded; }

    // The last balloon tip shown on the page (tests and the window tests).
    struct BalloonRecord {
        int controlId = 0;
        std::wstring title;
        std::wstring text;
        int count = 0;
    };
    const BalloonRecord& LastBalloon() const { return m_balloon; }

protected:
    // One read of the ids; each answer item goes to onItem. 1 when the
    // callback succeeded (then the answer was walked), else 0.
    int ReadParams(const std::vector<uint32_t>& ids,
                   const std::function<void(const termsetup::TermParamItem&)>& onItem);
    // One write: build appends the items; 1 when the callback succeeded.
    int WriteParams(const std::function<void(termsetup::TermParamWriter&)>& build);

    // Message tip (mode 0): label text, ":" and the reason text; returns 0
    // so a SetParam can `return TipField(...)`.
    int TipField(int labelId, int reasonId = 15000);
    // Balloon on the edit: title text 17001, body text 17002 + range, warning icon.
    void ShowRangeBalloon(wxWindow* edit, const wxString& range);
    // Balloon on the edit: title text 17001, the body, the icon (wxICON_WARNING,
    // wxICON_ERROR...).
    void ShowBalloon(wxWindow* edit, const std::wstring& body, int icon);

    // Control builders in dialog units.
    wxStaticText* AddLabel(int id, int languageId, int x, int y, int w, int h);
    wxStaticText* AddLabelText(int id, const wxString& text, int x, int y, int w, int h);
    wxStaticBox* AddGroup(int id, int languageId, int x, int y, int w, int h);
    // A single-line edit; numberOnly takes digits only; maxChars 0 = no limit.
    wxTextCtrl* AddEdit(int id, int x, int y, int w, int h, int maxChars, bool numberOnly);
    // The text of an edit of the page, empty when there is none.
    std::wstring EditText(int id) const;
    void SetEditText(int id, const std::wstring& text);

private:
    int m_templateId;
    int m_loaded = 0;
    BalloonRecord m_balloon;
    CRangeBalloon* m_balloonWindow = nullptr; // a child of the page
};
