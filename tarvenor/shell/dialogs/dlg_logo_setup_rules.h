#pragma once
// The files behind the logo setup window. The program folder is never
// written: the new login background goes to the operator's copy of the
// theme picture (which the login window reads first), working copies live
// in a private temporary folder, and every file is replaced whole by a
// crash-safe write, never deleted first.
#include <string>

namespace logo_setup_rules {

// Language texts of the window's answers.
constexpr int kTextWrongSize = 80013;
constexpr int kTextUnreadable = 80014;
constexpr int kTextNotReplaced = 10041;
constexpr int kTextSaved = 10010;

// The operator's copy of the active theme's login background.
std::string UserLoginBackground();
// The login background to show: the operator's copy when it exists, else
// the theme's.
std::string LoginBackgroundPath();

struct Picture {
    bool loaded = false;
    int width = 0;
    int height = 0;
};
// 0 when the chosen background may be taken: it loads, and it has the
// current background's size (any size when the current one does not load).
int CheckChosenBackground(const Picture& current, const Picture& chosen);

struct Paths {
    std::string themeBackground; // read only
    std::string userBackground;
    std::string userLogo;
};

class CLogoSetupFiles {
public:
    // Makes the private folder under $TMPDIR (else /tmp).
    explicit CLogoSetupFiles(Paths paths);
    ~CLogoSetupFiles(); // removes the private folder and all in it
    CLogoSetupFiles(const CLogoSetupFiles&) = delete;
    CLogoSetupFiles& operator=(const CLogoSetupFiles&) = delete;

    const Paths& GetPaths() const { return m_paths; }
    bool HasWorkFolder() const { return !m_folder.empty(); }
    // The operator's background when present, else the theme's.
    std::string CurrentBackground() const;
    std::string PreviewCopy() const;
    std::string StagedLogo() const;

    // Copies the current background to the preview copy.
    bool MakePreviewCopy();
    // Copies a chosen logo to the staged copy.
    bool StageLogo(const std::string& chosen);

    // The save steps: 0 done, or the text to show (nothing else changed).
    // The chosen background becomes the operator's background, unless it
    // is that file already.
    int SaveBackground(const std::string& chosen);
    // Removes the operator's logo (nothing to do when there is none).
    int RemoveUserLogo();
    // The staged logo becomes the operator's logo; the staged copy goes.
    int ReplaceUserLogo();

private:
    Paths m_paths;
    std::string m_folder;
};

// Copies a whole file by a crash-safe write, creating the target's folder.
bool CopyFileWhole(const std::string& from, const std::string& to);
// True when both name the same existing file.
bool IsSameFile(const std::string& a, const std::string& b);

} // namespace logo_setup_rules
