#pragma once
// The rules of the media file lists: the columns of the file page and of the
// download page, the texts of a download row, what a request does when its
// file is there, and which row a download's reports belong to.
#include <cstdint>
#include <string>
#include <vector>

namespace media_list_rules {

// Message numbers of the download page.
constexpr uint32_t UM_MEDIA_FILE_COMMAND = 0x1637;
constexpr uint32_t UM_MEDIA_DOWNLOAD = 0x3401;

// Request kinds (wParam of UM_MEDIA_FILE_COMMAND).
constexpr int kRequestOpen = 0;
constexpr int kRequestDownload = 1;
constexpr int kRequestDownloadOpen = 2;

// Report kinds of a whole-file download (wParam of UM_MEDIA_DOWNLOAD).
constexpr int kReportStatus = 1;   // value 63: finished; else failed
constexpr int kReportDone = 3;
constexpr int kReportProgress = 4; // value: bytes received so far
constexpr int kStatusFinished = 63;

// Language texts of the state column.
constexpr int32_t kTextWaiting = 27036;
constexpr int32_t kTextFailed = 27037;
constexpr int32_t kTextDone = 27038;

struct Column {
    int32_t textId;
    int width;
    bool centred;
};
// Plate colour columns have width 0 unless setting 140 is on.
std::vector<Column> FileColumns(bool showPlate);
std::vector<Column> LoadColumns(bool showPlate);
// Columns of the download page.
enum LoadColumn {
    kLoadState = 0, kLoadTime, kLoadVehicle, kLoadPlate, kLoadChannel, kLoadProgress, kLoadSpeed, kLoadSize,
    kLoadLocation, kLoadLocalPath, kLoadColumnCount
};
enum FileColumn {
    kFileTime = 0, kFileType, kFileVehicle, kFilePlate, kFileChannel, kFileLocation, kFileSize, kFileServerPath,
    kFileColumnCount
};

// "%0.2f%%" of received as a share of size, in 64 bits; "0.00%" for a zero
// size.
std::wstring ProgressText(uint64_t received, uint32_t size);
// "%s(%s)" of the vehicle's name and main IDNO when a vehicle owns the
// IDNO, else the IDNO itself.
std::wstring VehicleText(bool found, const std::wstring& name, const std::wstring& mainIdno,
                         const std::wstring& idno);

// What a finished request does.
struct Finish {
    bool open = false;     // open the local file with its program
    bool markDone = false; // progress "100%" and text 27038
};
Finish FinishOf(int requestKind);
// Only requests that download get a row and progress.
inline bool AddsRow(int requestKind) { return requestKind == kRequestDownload || requestKind == kRequestDownloadOpen; }

// What a status report (kind 1) sets: the text id, or 0 for none.
int32_t StatusText(int requestKind, int value);

// The rows of the download page, newest first; each row names the notice it
// shows. Reports of a download go to the row of its notice.
class DownloadRows {
public:
    // The row of a notice, or -1.
    int RowOf(int notice) const;
    // Inserts a row for the notice at the top; its index (0).
    int InsertTop(int notice);
    int NoticeAt(int row) const;
    int Count() const { return static_cast<int>(m_notices.size()); }

private:
    std::vector<int> m_notices;
};

} // namespace media_list_rules
