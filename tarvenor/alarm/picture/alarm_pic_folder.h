#pragma once
// The alarm picture window's private temporary folder (mkdtemp), made on
// first use under the program's temporary folder and removed with the object.
#include <string>

class CAlarmPicFolder {
public:
    CAlarmPicFolder() = default;
    ~CAlarmPicFolder();
    CAlarmPicFolder(const CAlarmPicFolder&) = delete;
    CAlarmPicFolder& operator=(const CAlarmPicFolder&) = delete;

    // The folder with a trailing "/", made under root (the process temporary
    // folder when empty) on
    // first use; empty when it cannot be made.
    std::wstring Get(const std::wstring& root);

private:
    std::string m_folder;
};
