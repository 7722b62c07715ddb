// Record searches over the recordings this program wrote.
#include "tarvenor/video/records/sessions/search.h"

#include "base/media_records.h"
#include "components/librecstore/recstore.h"
#include "tarvenor/video/records/sessions/local_record.h"
#include "tarvenor/video/records/sessions/record_codes.h"

// Within a destructor the call reaches this class's own Stop, so the library handle is closed
// before the base part is destroyed.
CLocalRecSearch::~CLocalRecSearch() { Stop(); }

int CLocalRecSearch::Start(const wchar_t* deviceIdno, int channel, int fileClass, int year, int month, int day,
                           int beginSecond, int endSecond, int)
{
    RECSTORE_HANDLE handle = nullptr;
    RECSTORE_OpenSearchHandle(&handle);
    m_handle = handle;
    // Both callbacks are in place before the search starts, so no result can come ahead of them.
    // The unnamed last parameter is not used.
    RECSTORE_SetSearchMsgCB(handle, RouteUser(), &CLocalRecSearch::OnStatus);
    RECSTORE_SetSearchDataCB(handle, RouteUser(), &CLocalRecSearch::OnData);
    return RECSTORE_StartSearch(handle, deviceIdno, channel, fileClass, year, month, day, beginSecond, endSecond);
}

// Clearing the handle makes a second call, such as the one from the destructor, return 0 without
// touching the library.
int CLocalRecSearch::Stop()
{
    if (!m_handle)
        return 0;
    RECSTORE_StopSearch(m_handle);
    const int result = RECSTORE_CloseSearchHandle(m_handle);
    m_handle = nullptr;
    return result;
}

// The local library reports only the end of a search.
void CLocalRecSearch::OnStatus(int, int, void* user) { PostStatus(user, records::kSearchFinished, 0); }

void CLocalRecSearch::OnData(const void* record, int length, void* user)
{
    _tagGPSFile file{};
    // The sign is tested before the cast, since a length of -1 would become a huge size_t and pass
    // the size check.
    if (length > 0 && records::LocalRecordToGpsFile(record, static_cast<size_t>(length), file))
        PostFile(user, file);
}
