#pragma once
// What the offline device configuration window decides: the record of the
// upload, the run's stages and the rows' states at each step.
#include "base/offline_records.h"

#include <cstdint>
#include <string>

namespace offline_conf {

enum : int32_t {
    kTextTitle = 60014, kTextInvert = 40203, kTextAdd = 40224, kTextRemove = 40225, kTextStart = 40208,
    kTextClose = 40222, kTextStop = 40209, kTextHistory = 40223, kTextChooseTargets = 40215,
    kTextStageStart = 40204, kTextStageUpload = 40205, kTextStageAssign = 40206, kTextStageDone = 40207,
    kTextGroup = 60028, kTextChanged = 60029, kTextAll = 60030, kTextNoTarget = 40202, kTextConfirmStop = 40213,
    kTextDone = 40220, kTextRowUploaded = 40218, kTextRowAssigned = 40217, kTextRowFailed = 39930,
    kTextRowWaiting = 40045, kTextVehicleColumn = 39907, kTextProgressColumn = 40046, kTextStateColumn = 39909,
};

// Stage labels, in run order.
enum Stage : int { kStageStart = 1583, kStageUpload = 1584, kStageAssign = 1585, kStageDone = 1586 };

constexpr int32_t kConfigFileKind = 3;
constexpr uint32_t kBlinkPeriodMs = 500;
constexpr int kProgressUploadEnd = 100;
constexpr int kProgressAssigned = 200;

// "v%04d.%02d.%02d.%02d.%02d.%02d" of the local time.
std::string VersionText(const SYSTEMTIME& local);

struct Vehicle {
    std::string mainDevIdno;
    int protocol = 0, factoryType = 0, devType = 0, devTypeEx = 0;
};
// The upload's record from the first checked vehicle: kind 3, the vehicle's
// kind, the description "version,main device IDNO" (at most 116 bytes) and
// the file name part of the path (at most 64 bytes).
OflFileInfo UploadInfo(const std::wstring& file, const std::string& version, const Vehicle& vehicle);
// The same record of any kind with a description of its own (cut at 116 bytes).
OflFileInfo UploadInfoOfKind(const std::wstring& file, int32_t kind, const std::string& description,
                             const Vehicle& vehicle);

// A row's texts at a step of the run: 2 uploaded, 3 assigned, -1 failed.
struct RowState {
    bool setProgress = false;
    std::wstring progress;
    int32_t stateText = 0;
};
RowState RowStateAt(int step);

} // namespace offline_conf
