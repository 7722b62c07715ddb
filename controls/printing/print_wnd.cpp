// One-page print jobs through the toolkit's printing framework.
#include "controls/printing/print_wnd.h"

#include "platform/local_clock.h"

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/print.h>

namespace {

// The framework reports printer errors in message boxes; a job ends silently.
class CPrintErrorSilencer : public wxModalDialogHook {
public:
    // The hook works from construction to destruction, so a local object covers just the scope it
    // stands in.
    CPrintErrorSilencer() { Register(); }
    ~CPrintErrorSilencer() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        // wxID_NONE lets a dialog open as usual; another value is taken as its result without
        // showing it. Message boxes are thus answered with OK while the print dialog still
        // appears.
        return dynamic_cast<wxMessageDialogBase*>(dialog) ? wxID_OK : wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// Passes the framework's callbacks on to CPrintWnd. m_info is filled in OnBeginPrinting and reused
// by OnPrintPage. The CPrintWnd is held by reference, so it must outlive the printout, including
// one given out by MakePrintout.
class CPrintWndPrintout : public wxPrintout {
public:
    CPrintWndPrintout(CPrintWnd& wnd, const wxString& name) : wxPrintout(name), m_wnd(wnd) {}

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override
    {
        *minPage = *pageFrom = m_info.m_nMinPage;
        *maxPage = *pageTo = 1;
    }

    bool HasPage(int page) override { return page == 1; }

    void OnBeginPrinting() override
    {
        int w = 0, h = 0;
        GetPPIPrinter(&w, &h);
        m_info.m_printerPpi = wxSize(w, h);
        GetPageSizePixels(&w, &h);
        m_info.m_printableSize = wxSize(w, h);
        m_info.m_rectDraw = wxRect(0, 0, w, h);
        if (GetDC())
            m_wnd.OnBeginPrinting(*GetDC(), m_info);
    }

    // The document carries the job's name as it stands.
    bool OnBeginDocument(int, int) override { return GetDC() && GetDC()->StartDoc(GetTitle()); }

    bool OnPrintPage(int page) override
    {
        wxDC* dc = GetDC();
        if (!dc || !dc->IsOk())
            return false;
        // The scaling lets the owner draw in printer pixels for the preview just as it does for
        // paper.
        if (IsPreview()) // the preview draws a printer page into a smaller picture
            FitThisSizeToPage(m_info.m_printableSize);
        m_info.m_nCurPage = page;
        m_wnd.OnPrint(*dc, m_info);
        return dc->IsOk();
    }

private:
    CPrintWnd& m_wnd;
    CPrintInfo m_info;
};

} // namespace

wxString CPrintWnd::DocumentName()
{
    const SYSTEMTIME now = platform::GetLocalTime();
    return wxString::Format("%04d-%02d-%02d %02d-%02d-%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                            now.wMinute, now.wSecond);
}

void CPrintWnd::SetDialogChoices(wxPrintDialogData& data)
{
    data.SetAllPages(true);
    data.EnableSelection(false);
    data.EnablePageNumbers(false);
    data.EnablePrintToFile(false);
    data.SetMinPage(1);
    data.SetMaxPage(1);
    data.SetFromPage(1);
    data.SetToPage(1);
}

void CPrintWnd::PrintPages()
{
    wxPrintDialogData data;
    SetDialogChoices(data);
    wxPrinter printer(&data);
    PrintPagesOn(printer, true);
}

bool CPrintWnd::PrintPagesOn(wxPrinterBase& printer, bool prompt)
{
    // Set on the printer's own dialog data, so a printer supplied by the caller gets the same
    // one-page limits as the one PrintPages builds.
    SetDialogChoices(printer.GetPrintDialogData());
    // Both silencers must exist before Print starts and last until it returns; their destructors
    // bring back messages and logging.
    CPrintErrorSilencer silencer;
    wxLogNull noLog;
    CPrintWndPrintout printout(*this, DocumentName());
    // m_window is a weak reference: a window destroyed since Create gives a null parent, not a
    // dangling pointer.
    return printer.Print(m_window.get(), &printout, prompt);
}

std::unique_ptr<wxPrintout> CPrintWnd::MakePrintout()
{
    return std::make_unique<CPrintWndPrintout>(*this, DocumentName());
}

void CPrintWnd::OnBeginPrinting(wxDC& /*dc*/, CPrintInfo& info)
{
    // The framework read the printer's resolution and page from its device context.
    m_nPrinterPpiX = info.m_printerPpi.x;
    m_nPrinterPpiY = info.m_printerPpi.y;
    wxSize screen;
    // A window that is hidden is passed over as well, and the whole screen's resolution is used
    // instead.
    if (m_window && m_window->IsShownOnScreen())
        screen = wxClientDC(m_window.get()).GetPPI();
    else
        screen = wxScreenDC().GetPPI();
    m_nScreenPpiX = screen.x;
    m_nScreenPpiY = screen.y;
    m_nPrintableWidth = info.m_printableSize.x;
    m_nPrintableHeight = info.m_printableSize.y;
    info.m_nMaxPage = 1;
    info.m_nCurPage = 1;
}

// Derives the owner's scale factors from the resolutions that OnBeginPrinting stored, so that must
// have run first. A 600 ppi printer and a 96 ppi screen give 6.25: a line of 100 screen pixels
// needs 625 printer pixels.
void CPrintWnd::OnPrint(wxDC& dc, CPrintInfo& info)
{
    // A screen that reports no resolution leaves the owner's sizes as they are.
    const double x = m_nScreenPpiX > 0 ? static_cast<double>(m_nPrinterPpiX) / m_nScreenPpiX : 1.0;
    const double y = m_nScreenPpiY > 0 ? static_cast<double>(m_nPrinterPpiY) / m_nScreenPpiY : 1.0;
    DrawPage(info.m_nCurPage, dc, info.m_rectDraw, x, y);
}

int CPrintWnd::DrawPage(int page, wxDC& dc, const wxRect& rect, double xFactor, double yFactor)
{
    // Without an owner nothing is drawn and the result is 0. OnPrint drops the result, so it does
    // not decide whether the job goes on.
    return m_pOwner ? m_pOwner->PrintPage(page, dc, rect, xFactor, yFactor) : 0;
}
