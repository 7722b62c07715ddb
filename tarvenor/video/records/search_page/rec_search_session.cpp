#include "tarvenor/video/records/search_page/rec_search_session.h"

RecSearchFactory DefaultRecSearchFactory()
{
    // The record search sessions plug in here.
    return [](int, int, wnd::TargetId, uint32_t, uint32_t) { return std::unique_ptr<IRecSearch>(); };
}
