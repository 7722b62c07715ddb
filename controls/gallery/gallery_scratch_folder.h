#pragma once
// A private folder for the files a gallery page needs while it is open
// (pictures to load, a profile), removed with everything in it.
#include <string>

class wxImage;
class wxString;

class CGalleryScratchFolder {
public:
    // Made under /tmp with the prefix; Path() is empty when it could not be.
    explicit CGalleryScratchFolder(const char* prefix);
    ~CGalleryScratchFolder();
    CGalleryScratchFolder(const CGalleryScratchFolder&) = delete;
    CGalleryScratchFolder& operator=(const CGalleryScratchFolder&) = delete;

    const std::string& Path() const { return m_dir; }
    // The path of name in the folder; empty when there is no folder.
    std::string File(const char* name) const;
    // The picture saved there as a PNG: its path, empty when not written.
    wxString SavePng(const char* name, const wxImage& image) const;

private:
    std::string m_dir;
};
