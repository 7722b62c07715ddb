// Remembered login passwords through libsecret, each call bounded in time.
#include "tarvenor/shell/login/secret_store.h"

#include <libsecret/secret.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

const SecretSchema* LoginSchema()
{
    // Static because a detached worker may still be reading it after the caller has gone. The
    // entry with a null name ends the attribute list. With SECRET_SCHEMA_NONE the schema name
    // takes part in matching too, so changing it would leave earlier passwords unfindable.
    static const SecretSchema schema = {
        "org.orvex.tarvenor.Login",
        SECRET_SCHEMA_NONE,
        {
            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Takes each wchar_t as one whole code point, as on Linux, where it has 32 bits. The first byte
// marks the length and each following byte carries six bits: U+20AC goes through the three-byte
// branch and becomes E2 82 AC.
std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Null gives an empty string, and so does text that is not valid UTF-8, since g_utf8_to_ucs4 then
// returns null. The -1 makes it read up to the terminating zero; the array it returns is ours to
// free.
std::wstring FromUtf8(const char* text)
{
    std::wstring out;
    if (text == nullptr)
        return out;
    glong count = 0;
    gunichar* chars = g_utf8_to_ucs4(text, -1, nullptr, &count, nullptr);
    if (chars == nullptr)
        return out;
    for (glong i = 0; i < count; ++i)
        out += static_cast<wchar_t>(chars[i]);
    g_free(chars);
    return out;
}

// Atomic because SetTimeoutMs and GetTimeoutMs touch it without g_backendLock; RunBounded reads it
// once per call.
std::atomic<int> g_timeoutMs{1500};

// One blocking libsecret call on its own thread with a cancellable. After
// the time-out the call is cancelled; a call that still does not return is
// left to finish on its own (it holds only its own copies).
struct SecretJob {
    std::mutex lock;
    std::condition_variable done;
    // Tested under lock as the wait predicate, so a worker that finishes before the wait starts is
    // not missed.
    bool finished = false;
    SecretResult result = SecretResult::Unavailable;
    std::wstring found;
    GCancellable* cancellable = g_cancellable_new();
    // Runs when the last shared_ptr to the job goes, so a worker left behind still has a valid
    // cancellable.
    ~SecretJob() { g_object_unref(cancellable); }
};

using SecretCall = std::function<SecretResult(GCancellable*, std::wstring&)>;

// Waits up to g_timeoutMs, cancels, then grants 200 ms more, so the default holds a caller for
// about 1700 ms. Whatever the call returns in that extra time is dropped in favour of Unavailable.
// found is written only when the call finished within the first limit.
SecretResult RunBounded(SecretCall call, std::wstring* found = nullptr)
{
    // Shared with the worker, which still locks, writes and notifies through it after a detach. A
    // job on this stack would be gone by then.
    auto job = std::make_shared<SecretJob>();
    std::thread worker([job, call = std::move(call)] {
        std::wstring text;
        const SecretResult r = call(job->cancellable, text);
        std::lock_guard<std::mutex> guard(job->lock);
        job->result = r;
        job->found = std::move(text);
        job->finished = true;
        job->done.notify_all();
    });
    std::unique_lock<std::mutex> guard(job->lock);
    const auto limit = std::chrono::milliseconds(g_timeoutMs.load());
    if (!job->done.wait_for(guard, limit, [&] { return job->finished; })) {
        g_cancellable_cancel(job->cancellable);
        if (!job->done.wait_for(guard, std::chrono::milliseconds(200), [&] { return job->finished; })) {
            guard.unlock();
            worker.detach();
            return SecretResult::Unavailable;
        }
        guard.unlock();
        worker.join();
        return SecretResult::Unavailable;
    }
    const SecretResult result = job->result;
    if (found != nullptr)
        *found = job->found;
    // The job's copy of the secret is overwritten once the caller has its own.
    std::fill(job->found.begin(), job->found.end(), L'\0');
    guard.unlock();
    worker.join();
    return result;
}

class DesktopSecretBackend : public ISecretBackend {
public:
    SecretResult Store(const std::wstring& server, const std::wstring& user, const std::wstring& password) override
    {
        return RunBounded([s = ToUtf8(server), u = ToUtf8(user), p = ToUtf8(password)](GCancellable* cancel,
                                                                                        std::wstring&) mutable {
            GError* error = nullptr;
            const gboolean ok = secret_password_store_sync(LoginSchema(), SECRET_COLLECTION_DEFAULT,
                                                           "tarvenor login", p.c_str(), cancel, &error,
                                                           "server", s.c_str(), "user", u.c_str(), nullptr);
            // The lambda is mutable for this: it overwrites its own UTF-8 copy of the password
            // once libsecret has returned.
            std::fill(p.begin(), p.end(), '\0');
            if (error != nullptr)
                g_error_free(error);
            return ok ? SecretResult::Ok : SecretResult::Unavailable;
        });
    }

    SecretResult Lookup(const std::wstring& server, const std::wstring& user, std::wstring& password) override
    {
        std::wstring found;
        const SecretResult result = RunBounded(
            [s = ToUtf8(server), u = ToUtf8(user)](GCancellable* cancel, std::wstring& text) {
                GError* error = nullptr;
                gchar* secret = secret_password_lookup_sync(LoginSchema(), cancel, &error, "server", s.c_str(),
                                                            "user", u.c_str(), nullptr);
                // A null secret alone does not tell failure from absence, so the error is tested
                // first: with an error the result is Unavailable, null without one is NotFound.
                if (error != nullptr) {
                    g_error_free(error);
                    return SecretResult::Unavailable;
                }
                if (secret == nullptr)
                    return SecretResult::NotFound;
                text = FromUtf8(secret);
                secret_password_free(secret);
                return SecretResult::Ok;
            },
            &found);
        password = result == SecretResult::Ok ? found : std::wstring();
        std::fill(found.begin(), found.end(), L'\0');
        return result;
    }

    SecretResult Clear(const std::wstring& server, const std::wstring& user) override
    {
        return RunBounded([s = ToUtf8(server), u = ToUtf8(user)](GCancellable* cancel, std::wstring&) {
            GError* error = nullptr;
            // FALSE comes back both on failure and when nothing matched; only the error separates
            // Unavailable from NotFound.
            const gboolean removed = secret_password_clear_sync(LoginSchema(), cancel, &error, "server", s.c_str(),
                                                                "user", u.c_str(), nullptr);
            if (error != nullptr) {
                g_error_free(error);
                return SecretResult::Unavailable;
            }
            return removed ? SecretResult::Ok : SecretResult::NotFound;
        });
    }
};

// Held for the whole of each Store, Lookup and Clear, so these run one after another and
// SetBackend cannot take the backend away from under a running call. A second caller may therefore
// wait longer than the time-out.
std::mutex g_backendLock;
std::unique_ptr<ISecretBackend> g_backend;

// Call with g_backendLock held. Makes the desktop backend on first use, and again after SetBackend
// was given null.
ISecretBackend& Backend()
{
    if (!g_backend)
        g_backend = secret_store::MakeDesktopBackend();
    return *g_backend;
}

} // namespace

namespace secret_store {

SecretResult Store(const std::wstring& server, const std::wstring& user, const std::wstring& password)
{
    std::lock_guard<std::mutex> guard(g_backendLock);
    return Backend().Store(server, user, password);
}

SecretResult Lookup(const std::wstring& server, const std::wstring& user, std::wstring& password)
{
    std::lock_guard<std::mutex> guard(g_backendLock);
    return Backend().Lookup(server, user, password);
}

SecretResult Clear(const std::wstring& server, const std::wstring& user)
{
    std::lock_guard<std::mutex> guard(g_backendLock);
    return Backend().Clear(server, user);
}

// Zero and negative values become 1 ms. A new value counts from the next RunBounded, not for a
// wait already running.
void SetTimeoutMs(int ms) { g_timeoutMs.store(ms > 0 ? ms : 1); }
int GetTimeoutMs() { return g_timeoutMs.load(); }

std::unique_ptr<ISecretBackend> SetBackend(std::unique_ptr<ISecretBackend> backend)
{
    std::lock_guard<std::mutex> guard(g_backendLock);
    std::unique_ptr<ISecretBackend> old = std::move(g_backend);
    g_backend = std::move(backend);
    return old;
}

std::unique_ptr<ISecretBackend> MakeDesktopBackend() { return std::make_unique<DesktopSecretBackend>(); }

} // namespace secret_store
