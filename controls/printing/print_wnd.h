#pragma once
// One-page print jobs for an owner that draws the page: the owner gets the
// printer's device context, the printable rectangle and the factors that turn
// its screen pixels into printer pixels. It shows nothing: its window only
// gives the screen's resolution and parents the print dialog.
#include <memory>

#include <wx/cmndata.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

class wxDC;
class wxPrintout;
class wxPrinterBase;

// What draws the page (the snapshot dialog).
class CPrintPageOwner {
public:
    virtual ~CPrintPageOwner() = default;
    virtual int PrintPage(int page, wxDC& dc, const wxRect& rect, double xFactor, double yFactor) = 0;
};

// The job's page information.
struct CPrintInfo {
    wxRect m_rectDraw;       // (0, 0, printable width, printable height)
    int m_nMinPage = 1;
    int m_nMaxPage = 0;      // set to 1 when printing begins
    int m_nCurPage = 0;
    wxSize m_printerPpi;     // as the printer's device context gives them
    wxSize m_printableSize;
};

// A plain object, so that a dialog can keep it as a member.
class CPrintWnd {
public:
    CPrintWnd() = default;
    CPrintWnd(const CPrintWnd&) = delete;
    CPrintWnd& operator=(const CPrintWnd&) = delete;

    // The window it works for (the owner's); without one, the whole screen's
    // resolution is read and the dialog has no parent.
    void Create(wxWindow* window) { m_window = window; }
    void DestroyWindow() { m_window = nullptr; }
    wxWindow* GetWindow() const { return m_window; }

    void SetOwner(CPrintPageOwner* owner) { m_pOwner = owner; }

    // Asks for a printer and prints the owner's page there. Cancelling, or a
    // printer that fails, ends the job without a message.
    void PrintPages();
    // The same job on printer; prompt shows the printer's print dialog first.
    // True when the page was printed.
    bool PrintPagesOn(wxPrinterBase& printer, bool prompt);

    void OnBeginPrinting(wxDC& dc, CPrintInfo& info);
    void OnPrint(wxDC& dc, CPrintInfo& info);
    int DrawPage(int page, wxDC& dc, const wxRect& rect, double xFactor, double yFactor);

    // A printout of the owner's page, for a print preview.
    std::unique_ptr<wxPrintout> MakePrintout();

    // The local time now as "YYYY-MM-DD hh-mm-ss": the name of a job's document.
    static wxString DocumentName();
    // All pages, no selection, no page numbers, no print to file.
    static void SetDialogChoices(wxPrintDialogData& data);

    int PrintableHeight() const { return m_nPrintableHeight; }
    int PrintableWidth() const { return m_nPrintableWidth; }
    int PrinterPpiX() const { return m_nPrinterPpiX; }
    int PrinterPpiY() const { return m_nPrinterPpiY; }
    int ScreenPpiX() const { return m_nScreenPpiX; }
    int ScreenPpiY() const { return m_nScreenPpiY; }

private:
    int m_nPrintableHeight = 0;
    int m_nPrintableWidth = 0;
    int m_nPrinterPpiX = 0;
    int m_nPrinterPpiY = 0;
    int m_nScreenPpiX = 0;
    int m_nScreenPpiY = 0;
    CPrintPageOwner* m_pOwner = nullptr;
    wxWeakRef<wxWindow> m_window;
};
