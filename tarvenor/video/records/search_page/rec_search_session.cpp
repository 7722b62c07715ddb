/*
 * Fits the program's CSearch objects to the interface the condition pane uses. The factory creates
 * a search, sets where it reports and wraps it; the wrapper owns it, so deleting the wrapper
 * deletes the search.
 */
#include "tarvenor/video/records/search_page/rec_search_session.h"

#include "tarvenor/video/records/sessions/search.h"

namespace rec_search_session {

// One CSearch behind the page's interface.
class CSessionSearch : public IRecSearch {
public:
    explicit CSessionSearch(std::unique_ptr<CSearch> search) : m_search(std::move(search)) {}
    int Start(const RecSearchRequest& r) override
    {
        // Set before Start, whose arguments carry no company id.
        m_search->SetCompanyId(r.companyId);
        return m_search->Start(r.deviceIdno.c_str(), r.channel, r.fileClass, r.year, r.month, r.day, r.beginSecond,
                               r.endSecond, r.alarmCode);
    }
    int Stop() override { return m_search->Stop(); }

private:
    std::unique_ptr<CSearch> m_search;
};

} // namespace rec_search_session

RecSearchFactory DefaultRecSearchFactory()
{
    return [](int location, int fileType, wnd::TargetId notify, uint32_t stateMessage,
              uint32_t fileMessage) -> std::unique_ptr<IRecSearch> {
        std::unique_ptr<CSearch> search(CSearch::Create(location, fileType));
        // The caller gets null as well and must test for it before Start.
        if (!search)
            return nullptr;
        // Done before wrapping, because IRecSearch offers no way to set the target later.
        search->SetNotify(notify, stateMessage, fileMessage);
        return std::make_unique<rec_search_session::CSessionSearch>(std::move(search));
    };
}
