/*
 * Shows a popup's HTML in a small panel with a close button, and decides what that HTML may load.
 * While SetPage builds the page, the window asks OnOpeningURL about each address, and only images
 * that pass IsLocalPictureFile are opened. SetHtml then sizes the panel to the text; showing and
 * placing it is left to the owner.
 */
#include "components/libmapview/view/map_popup.h"

#include <sys/stat.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/filesys.h>
#include <wx/sizer.h>

namespace mapview {

namespace {

constexpr off_t kMaxPopupPictureBytes = 4 << 20;

} // namespace

bool IsLocalPictureFile(const wxString& url)
{
    wxString path = url;
    if (path.StartsWith("file:"))
        path = wxFileSystem::URLToFileName(url).GetFullPath();
    // In wx file locations ':' separates a protocol and '#' an anchor, so a path with either could
    // name something other than the plain file tested below.
    if (!path.StartsWith("/") || path.Contains("#") || path.Contains(":"))
        return false;
    const wxString lower = path.Lower();
    if (!lower.EndsWith(".jpg") && !lower.EndsWith(".jpeg") && !lower.EndsWith(".png") && !lower.EndsWith(".bmp") &&
        !lower.EndsWith(".gif"))
        return false;
    struct stat info{};
    return ::stat(path.utf8_str().data(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxPopupPictureBytes;
}

SafeHtmlWindow::SafeHtmlWindow(wxWindow* parent)
    : wxHtmlWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO | wxBORDER_NONE)
{
}

wxHtmlOpeningStatus SafeHtmlWindow::OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString*) const
{
    if (type == wxHTML_URL_IMAGE && IsLocalPictureFile(url))
        return wxHTML_OPEN;
    // Counted in a const method, which is why m_refused is mutable.
    ++m_refused;
    return wxHTML_BLOCK;
}

void SafeHtmlWindow::OnLinkClicked(const wxHtmlLinkInfo&)
{
    // A popup navigates nowhere.
}

MapPopup::MapPopup(wxWindow* parent, std::function<void()> onClose)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(kWidth, 120), wxBORDER_SIMPLE), m_onClose(std::move(onClose))
{
    SetBackgroundColour(wxColour(255, 255, 255));
    m_view = new SafeHtmlWindow(this);
    m_view->SetBorders(4);
    auto* close = new wxButton(this, wxID_CLOSE, wxString::FromUTF8("\xC3\x97"), wxDefaultPosition, wxSize(22, 22),
                               wxBU_EXACTFIT | wxBORDER_NONE);
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_onClose)
            m_onClose();
    });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_view, 1, wxEXPAND);
    row->Add(close, 0, wxALIGN_TOP | wxALL, 1);
    SetSizer(row);
    Hide();
}

void MapPopup::SetHtml(const wxString& html)
{
    m_html = html;
    // Reset before SetPage, since loading the page is what counts refusals.
    m_view->ResetRefused();
    m_view->SetPage("<html><body>" + html + "</body></html>");
    // Fit the height to the text, within bounds.
    int height = 60;
    if (wxHtmlContainerCell* cell = m_view->GetInternalRepresentation()) {
        // Lays the text out at 226 pixels, leaving room for the button and margins. A text 100
        // high gives a panel of 112; beyond kMaxHeight the view scrolls.
        cell->Layout(kWidth - 34);
        height = cell->GetHeight() + 12;
    }
    SetSize(wxSize(kWidth, std::clamp(height, 40, kMaxHeight)));
    Layout();
}

} // namespace mapview
