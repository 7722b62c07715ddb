#pragma once
// The users the loopback platform knows and their passwords. A login names
// its user and carries the MD5 hex text of the password (empty for an empty
// password); the check answers the outcome of the login answer: 0, a user
// the server does not know, or a wrong password. Only digests are kept.
// Not locked: the directory server holds its own lock around it.
#include <cstdint>
#include <map>
#include <string>

namespace sim {

class Accounts {
public:
    // The built-in user of the demo and the tests: "demo" with password "demo".
    Accounts();

    // Adds the user or changes its password.
    void SetPassword(const std::string& user, const std::string& password);
    void Remove(const std::string& user);
    // Users the server does not know: let in (any name and password), or
    // refused as unknown.
    void SetAcceptUnknown(bool accept) { m_acceptUnknown = accept; }
    bool AcceptsUnknown() const { return m_acceptUnknown; }

    // 0 when the user may log in, else the refusal of the login answer.
    uint8_t Check(const std::string& user, const std::string& passwordDigest) const;

private:
    std::map<std::string, std::string> m_digests; // user -> MD5 hex text of the password
    bool m_acceptUnknown = true;
};

// The digest field a client sends for the password.
std::string PasswordDigest(const std::string& password);

} // namespace sim
