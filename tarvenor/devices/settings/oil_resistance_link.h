#pragma once
// The oil-sensor tables on the server link: the download of every vehicle's
// table, each record posted to the page as a heap copy so that the store is
// only touched on the main thread, and the upload, whose handle is released
// after its answer. Both post to a target id.
#include "base/device_setting_records.h"
#include "controls/window/target_registry.h"

#include <map>
#include <string>
#include <vector>

namespace oil_link {

// Downloaded records by IDNO; an IDNO already present keeps its first record.
using Store = std::map<std::string, _tagDevOliResistance>;
void AddToStore(Store& store, const _tagDevOliResistance& record);

class CDownload {
public:
    ~CDownload() { Close(); }
    // Posts oil_table::kDownloadRecord (payload: the record), then
    // kDownloadFailed or kDownloadDone. False when it could not start.
    bool Start(wnd::TargetId target);
    void Close();

private:
    void* m_handle = nullptr;
};

class CUpload {
public:
    ~CUpload() { Release(); }
    // Posts oil_table::kUploadResult with wParam 2 (failed) or 3 (done).
    bool Start(const Store& store, wnd::TargetId target);
    // After the answer, or when the page goes.
    void Release();
    bool IsPending() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

} // namespace oil_link
