/*
 * Keeps the scroll offset of a text and works out where its copies start.
 */
#include "controls/inputs/scroll_marquee.h"

void CScrollMarquee::Tick(int textWidth, int clientWidth)
{
    if (m_strNew != m_strShown) {
        m_strShown = m_strNew;
        m_nOffset = 0;
    }
    if (textWidth > clientWidth) {
        m_nOffset += kStep;
        // With a width of 100, offset 102 wraps to -6. The second copy stood at left + 8 and the
        // first now starts at left + 6, so the movement has no jump.
        if (m_nOffset > textWidth)
            m_nOffset = m_nOffset - textWidth - kGap;
    }
}

std::vector<int> CScrollMarquee::TextPositions(int left, int right, int textWidth) const
{
    std::vector<int> xs;
    if (textWidth <= right - left) {
        xs.push_back(left);
        return xs;
    }
    if (textWidth - m_nOffset > 0)
        xs.push_back(left - m_nOffset);
    const int second = left + textWidth - m_nOffset + kGap;
    if (second < right)
        xs.push_back(second);
    return xs;
}
