#pragma once
// Photographing gallery windows into a folder: letting the toolkit settle,
// saving a window as a PNG and keeping the list of files written and the
// overall result. Main thread, with the toolkit running.
#include <string>
#include <vector>

class wxWindow;

// Lets the toolkit map and paint for ms milliseconds.
void GallerySettle(int ms);

// Shows the window, waits until it has painted and its paints have stopped
// for a moment, and saves what the screen shows of it as a PNG file. False
// when nothing could be read or written.
bool CaptureWindowPng(wxWindow* window, const std::string& path);

class CGalleryShots {
public:
    // Makes folder when missing and makes sure PNG files can be written;
    // the paths of the pictures taken are appended to written.
    CGalleryShots(const std::string& folder, std::vector<std::string>& written);
    CGalleryShots(const CGalleryShots&) = delete;
    CGalleryShots& operator=(const CGalleryShots&) = delete;

    // False when the folder could not be made: nothing can be taken.
    bool FolderReady() const { return m_folderReady; }

    // Saves the window as name in the folder and records its path; a
    // failure counts against Result().
    bool Shoot(wxWindow* window, const char* name);
    // Shoot, then the window leaves the screen before the next picture.
    bool ShootAndHide(wxWindow* window, const char* name);
    // Shoot, then the window is destroyed.
    bool ShootAndDestroy(wxWindow* window, const char* name);

    // Something the family needed (a picture file, a preview) was missing.
    void Fail() { m_ok = false; }
    // True when the folder was made and every picture was written.
    bool Result() const { return m_folderReady && m_ok; }

private:
    std::string m_dir;
    std::vector<std::string>& m_written;
    bool m_folderReady = false;
    bool m_ok = true;
};
