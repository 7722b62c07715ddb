#pragma once
// The skinned message box: a popup with an icon, a word-wrapped message,
// a title and one, two or three buttons chosen by the mode. It sizes itself
// to the message. ShowModal returns the result of the mode's table:
//   mode  buttons          OK/Enter/Space  Cancel/Esc/close  No (id 7)
//   0     OK               IDOK            IDOK              -
//   1     OK, Cancel       IDOK            IDCANCEL          -
//   2     OK               nothing         nothing           -   (closed by its owner)
//   3     OK, No, Cancel   IDYES           IDCANCEL          IDNO
//   4     OK               IDYES           IDYES             -
#include "controls/dialogs/dlg_popup_base.h"

#include <memory>
#include <vector>

class CCxTextButton;
class CImgBase;

class CDlgMsgTipBase : public CDlgPopupBase {
public:
    enum { kIdNo = IDNO };

    CDlgMsgTipBase(int mode, wxWindow* parent);
    ~CDlgMsgTipBase() override;

    // Both texts, before ShowModal.
    void SetText(const wxString& message, const wxString& title);
    void SetText(const wchar_t* message, const wchar_t* title);

    int GetMode() const { return m_mode; }
    const wxString& GetMessage() const { return m_message; }
    CCxTextButton* GetButton(int id) const;

    // Sizes and centres the dialog for the message (done once when shown):
    // as wide as the widest line needs, as high as the rows the message
    // wraps into at the width it is drawn with.
    void SizeToText();
    // The lines' extents in the normal font, as SizeToText measures them.
    std::vector<wxSize> MeasureLines() const;
    // The rows SizeToText made room for.
    int GetLayoutRows() const { return m_rows; }
    // The font the message is measured and drawn in.
    static void SelectMessageFont(wxDC& dc);

    // The primary screen's width that SizeToText uses; 0 = the real one.
    static void SetScreenWidthOverride(int width);
    static int ScreenWidth();

    // Where the message is drawn, for a client area of that size.
    static wxRect MessageRect(const wxSize& client);

protected:
    // Called last when the dialog is first shown; subclasses set the
    // button captions here.
    virtual void InitButtonText();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DrawExtra(wxDC& dc) override;
    bool PreTranslateKeyDown(const wxKeyEvent& event) override;

private:
    void OnNo(wxCommandEvent& event);

    int m_mode;
    CCxTextButton* m_ok = nullptr;     // id IDOK
    CCxTextButton* m_cancel = nullptr; // id IDCANCEL
    CCxTextButton* m_no = nullptr;     // id 7
    std::unique_ptr<CImgBase> m_icon; // freed with the dialog
    wxString m_title;
    wxString m_message;
    int m_rows = 0;
};
