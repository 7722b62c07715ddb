#pragma once
// What the Wi-Fi area window decides besides the document: its texts, the
// names text of a run, the upload's record (kind 4) and where the document
// is written (a folder of the process's private temporary folder).
#include "base/offline_records.h"
#include "tarvenor/devices/files/offline_conf_rules.h"
#include "tarvenor/devices/files/wifi_area_document.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wifi_area {

enum : int32_t {
    kTextTitle = 40200, kTextChooseAreas = 40201, kTextAreaColumn = 40210, kTextRemarkColumn = 40211,
    kTextNoArea = 40214, kTextCannotWrite = 40216,
};

constexpr int32_t kAreaFileKind = 4;
// The folder under the private temporary folder.
inline constexpr wchar_t kDocumentFolder[] = L"OVX";

// The checked areas' names in row order, one blank between two.
std::wstring BuildAreaNames(const std::vector<std::wstring>& names);

// The upload's record from the first checked vehicle: kind 4, the
// description "version,names" in the ANSI code page (at most 116 bytes) and
// the file name part of the path (at most 64 bytes).
OflFileInfo UploadInfo(const std::wstring& file, const std::string& version, const std::wstring& names,
                       const offline_conf::Vehicle& vehicle);

// Writes the bytes as "wifi_areas.xml" in folder (made when missing),
// replacing an earlier document whole. The document's path, or empty when
// it could not be written.
std::wstring WriteDocumentIn(const std::wstring& folder, const std::string& bytes);
// The same in the private temporary folder's "OVX" folder.
std::wstring WriteDocument(const std::string& bytes);

} // namespace wifi_area
