#pragma once
// The marquee of the scrolling static (CStaticScroll), apart from the window:
// a text wider than the control runs from right to left by 2 pixels a tick,
// with an 8-pixel gap before it repeats; a narrower text stands still.
#include <vector>

#include <wx/string.h>

class CScrollMarquee {
public:
    static constexpr int kStep = 2;
    static constexpr int kGap = 8;

    // The owner's text, taken over by the next tick.
    void SetText(const wxString& text) { m_strNew = text; }
    // One tick: takes over a changed text (from offset 0) and advances the
    // offset when textWidth (the new text's width) exceeds clientWidth.
    void Tick(int textWidth, int clientWidth);
    // Where copies of the text start in a client area from left to right.
    std::vector<int> TextPositions(int left, int right, int textWidth) const;

    int GetOffset() const { return m_nOffset; }
    const wxString& GetShownText() const { return m_strShown; }
    const wxString& GetNewText() const { return m_strNew; }

private:
    int m_nOffset = 0;
    wxString m_strShown;
    wxString m_strNew;
};
