#pragma once
// The popup of a vehicle or marker: a small panel over the map with the
// popup's HTML in a wxHtmlWindow that opens nothing from the network. Only
// pictures that are local files (absolute paths of regular files of a
// picture type, at most 4 MiB) are shown; links go nowhere.
#include <functional>

#include <wx/html/htmlwin.h>
#include <wx/panel.h>

namespace mapview {

class SafeHtmlWindow : public wxHtmlWindow {
public:
    explicit SafeHtmlWindow(wxWindow* parent);

    wxHtmlOpeningStatus OnOpeningURL(wxHtmlURLType type, const wxString& url, wxString* redirect) const override;
    void OnLinkClicked(const wxHtmlLinkInfo& link) override;

    // What the window refused to open of its page, for the tests.
    int Refused() const { return m_refused; }
    void ResetRefused() { m_refused = 0; }

private:
    mutable int m_refused = 0;
};

// Whether the popup may open this address: a local picture file as above.
bool IsLocalPictureFile(const wxString& url);

class MapPopup : public wxPanel {
public:
    static constexpr int kWidth = 260;
    static constexpr int kMaxHeight = 220;

    MapPopup(wxWindow* parent, std::function<void()> onClose);

    void SetHtml(const wxString& html);
    const wxString& Html() const { return m_html; }
    SafeHtmlWindow* HtmlWindow() const { return m_view; }

private:
    SafeHtmlWindow* m_view = nullptr;
    wxString m_html;
    std::function<void()> m_onClose;
};

} // namespace mapview
