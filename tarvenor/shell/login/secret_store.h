#pragma once
// Remembered login passwords in the desktop's secret store (libsecret),
// keyed by server and user. Every call waits a short time at most; where no
// secret store answers, nothing is remembered and the caller says so.
#include <memory>
#include <string>

enum class SecretResult {
    Ok,          // stored, found or cleared
    NotFound,    // the store answered: no such secret
    Unavailable, // no store answered in time (or it refused)
};

// Where the secrets go; the desktop's store unless a test installs another.
class ISecretBackend {
public:
    virtual ~ISecretBackend() = default;
    virtual SecretResult Store(const std::wstring& server, const std::wstring& user,
                               const std::wstring& password) = 0;
    virtual SecretResult Lookup(const std::wstring& server, const std::wstring& user,
                                std::wstring& password) = 0;
    virtual SecretResult Clear(const std::wstring& server, const std::wstring& user) = 0;
};

namespace secret_store {

SecretResult Store(const std::wstring& server, const std::wstring& user, const std::wstring& password);
// password is emptied unless the result is Ok.
SecretResult Lookup(const std::wstring& server, const std::wstring& user, std::wstring& password);
SecretResult Clear(const std::wstring& server, const std::wstring& user);

// The longest wait for the desktop's store (default 1500 ms).
void SetTimeoutMs(int ms);
int GetTimeoutMs();

// Replaces the backend (null: back to the desktop's store); returns the old one.
std::unique_ptr<ISecretBackend> SetBackend(std::unique_ptr<ISecretBackend> backend);
// The desktop's store through libsecret.
std::unique_ptr<ISecretBackend> MakeDesktopBackend();

} // namespace secret_store
