#pragma once
// Where the snapshot windows get their whole-file downloads: the record
// download of the media library, or what a test puts in its place.
#include <functional>
#include <memory>

class IDownFile;

namespace snapshot_downloads {

// Makes a download for a file type (0 any, 1 picture, 2 recording).
using Factory = std::function<std::shared_ptr<IDownFile>(int fileType)>;
// Null restores the media library's whole-file download.
void SetFactory(Factory factory);
std::shared_ptr<IDownFile> Make(int fileType);

} // namespace snapshot_downloads
