#pragma once
// The snapshot window: one picture file with its title and notes from the
// media list, steps to the previous and next picture of the list, its
// folder, a view mode and printing of the picture with its notes. The main
// window creates it hidden once and shows each new picture in it.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/printing/print_wnd.h"

#include <memory>
#include <string>
#include <vector>

class CCxButton;
class CImgBase;
class wxCheckBox;
class wxTextCtrl;

class CDlgSnapshot : public CDlgPopupBase, public CPrintPageOwner {
public:
    enum {
        kTemplateId = 176,
        IDC_BROWSE = 1097,
        IDC_PRINT = 1052,
        IDC_SAVE = 1051,
        IDC_NOTES = 1584,
        IDC_PRINT_NOTES = 1410,
        IDC_STEP_BUTTONS = 1411,
        IDC_PREVIOUS = 1004,
        IDC_NEXT = 1217,
        kPrintWindowId = 200,
    };
    enum { kCmdViewStretch = 32910, kCmdViewProportion = 33262 };

    explicit CDlgSnapshot(wxWindow* parent);
    ~CDlgSnapshot() override;

    // Loads and shows the file; a file that does not load leaves the area empty.
    void ShowPicture(const std::wstring& path);
    const std::wstring& GetPath() const { return m_path; }
    bool HasPicture() const;
    int GetViewMode() const { return m_viewMode; }
    void SetViewMode(int mode);
    wxRect GetDrawRect() const { return m_drawRect; }
    static wxRect PictureArea() { return wxRect(10, 30, 470, 300); }

    // Browse: the picture's folder, or the capture folder without a picture.
    void Browse();
    // Prints through the print window.
    void Print();
    // The note lines as printing takes them.
    std::vector<std::wstring> CollectNoteLines() const;

    CCxButton* GetPreviousButton() const { return m_previous; }
    CCxButton* GetNextButton() const { return m_next; }
    wxCheckBox* GetStepCheck() const { return m_stepCheck; }
    wxCheckBox* GetPrintNotesCheck() const { return m_printNotesCheck; }
    wxTextCtrl* GetNotes() const { return m_notes; }
    CPrintWnd& GetPrintWnd() { return m_print; }

    int PrintPage(int page, wxDC& dc, const wxRect& rect, double xFactor, double yFactor) override;

protected:
    bool OnInitDialog() override;
    void DrawExtra(wxDC& dc) override;

private:
    void CreateControls();
    void RecomputeDrawRect();
    void ShowStepButtons(bool show);
    void OnRightDown(wxMouseEvent& event);

    std::wstring m_path;
    std::unique_ptr<CImgBase> m_picture;
    int m_viewMode = 0;
    wxRect m_drawRect;
    wxSize m_clientReference; // measured once, the first time it is needed
    CPrintWnd m_print;
    std::vector<std::wstring> m_printLines;
    wxTextCtrl* m_notes = nullptr;
    wxCheckBox* m_printNotesCheck = nullptr;
    wxCheckBox* m_stepCheck = nullptr;
    CCxButton* m_previous = nullptr;
    CCxButton* m_next = nullptr;
};
