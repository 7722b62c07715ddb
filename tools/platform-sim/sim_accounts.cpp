// The platform's users and their password check.
#include "tools/platform-sim/sim_accounts.h"

#include "base/login_records.h"
#include "base/md5_digest.h"

namespace sim {

namespace {

constexpr const char* kDemoUser = "demo";
constexpr const char* kDemoPassword = "demo";

} // namespace

// The built-in user is an ordinary entry, so SetPassword can change it and Remove can delete it.
Accounts::Accounts() { SetPassword(kDemoUser, kDemoPassword); }

void Accounts::SetPassword(const std::string& user, const std::string& password)
{
    m_digests[user] = PasswordDigest(password);
}

void Accounts::Remove(const std::string& user) { m_digests.erase(user); }

// Digests are compared as exact text, so the case of the hex digits counts. While unknown users
// are accepted, removing a user opens that name to any password.
uint8_t Accounts::Check(const std::string& user, const std::string& passwordDigest) const
{
    const auto it = m_digests.find(user);
    if (it == m_digests.end())
        return m_acceptUnknown ? 0 : kLoginOutcomeNoSuchUser;
    return it->second == passwordDigest ? 0 : kLoginOutcomeWrongPassword;
}

std::string PasswordDigest(const std::string& password)
{
    // An empty password is not hashed, so it matches only an empty digest field.
    return password.empty() ? std::string() : CMd5Digest(password.c_str()).HexText();
}

} // namespace sim
