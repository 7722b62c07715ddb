#pragma once
// The single-instance lock: a lock file in the user's folder in place of a
// named mutex. Only taken, never enforced: a second instance starts normally.
#include <string>

class CAppInstanceLock {
public:
    // Opens (creating) the file and tries to lock it without waiting.
    explicit CAppInstanceLock(const std::string& path);
    ~CAppInstanceLock();
    CAppInstanceLock(const CAppInstanceLock&) = delete;
    CAppInstanceLock& operator=(const CAppInstanceLock&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // True when this process holds the lock; false when another instance does.
    bool IsHeld() const { return m_held; }
    const std::string& Path() const { return m_path; }

    // <user folder>tarvenor.lock
    static std::string DefaultPath();

private:
    std::string m_path;
    int m_fd = -1;
    bool m_held = false;
};
