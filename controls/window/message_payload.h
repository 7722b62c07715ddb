#pragma once
// The owner of what a message carries: nothing, a plain value (trivially
// copyable, at most 16 bytes, kept inline), a heap copy of any type (freed by
// its own deleter) or a library handle with its release function (for
// example SVRLINK_MCReleaseMsg, or a pool's return). Move-only. It releases
// what it holds when it is destroyed or reset, unless the receiver took it.
//
//   Post(id, MSG, 0, 0, MessagePayload::Copy(record));          // heap copy
//   Post(id, MSG, 0, 0, MessagePayload::Handle(msg, &ReleaseMsg));
//   // receiver:
//   std::unique_ptr<Record> r = payload.Take<Record>();        // now ours
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace wnd {

class MessagePayload {
public:
    enum class Kind { Empty, Value, HeapCopy, Handle };
    static constexpr std::size_t kValueSize = 16;
    using HandleRelease = std::function<void(void* handle)>;

    MessagePayload() noexcept = default;
    MessagePayload(MessagePayload&& other) noexcept { MoveFrom(other); }
    MessagePayload& operator=(MessagePayload&& other) noexcept
    {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    MessagePayload(const MessagePayload&) = delete;
    MessagePayload& operator=(const MessagePayload&) = delete;
    ~MessagePayload() { Reset(); }

    // A plain value kept inline.
    template <class T>
    static MessagePayload Value(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= kValueSize);
        static_assert(alignof(T) <= alignof(std::max_align_t));
        MessagePayload p;
        p.m_kind = Kind::Value;
        p.m_type = &typeid(T);
        std::memcpy(p.m_value, &value, sizeof(T));
        return p;
    }

    // A heap copy of any (movable) value.
    template <class T>
    static MessagePayload Copy(T value)
    {
        return Adopt(std::make_unique<std::decay_t<T>>(std::move(value)));
    }

    // Takes over an object already on the heap (with its own deleter).
    template <class T, class D>
    static MessagePayload Adopt(std::unique_ptr<T, D> object)
    {
        MessagePayload p;
        if (!object)
            return p;
        p.m_kind = Kind::HeapCopy;
        p.m_type = &typeid(T);
        D deleter = object.get_deleter();
        T* raw = object.release();
        p.m_ptr = const_cast<void*>(static_cast<const void*>(raw));
        p.m_release = [deleter](void* ptr) mutable { deleter(static_cast<T*>(ptr)); };
        p.m_plainDelete = std::is_same_v<D, std::default_delete<T>>;
        return p;
    }

    // A library handle and the function that releases it (a null handle
    // makes an empty payload).
    static MessagePayload Handle(void* handle, HandleRelease release)
    {
        MessagePayload p;
        if (!handle)
            return p;
        p.m_kind = Kind::Handle;
        p.m_ptr = handle;
        p.m_release = std::move(release);
        return p;
    }

    Kind GetKind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == Kind::Empty; }

    // Plain value of type T, or nothing when the payload holds something else.
    template <class T>
    std::optional<T> GetValue() const
    {
        if (m_kind != Kind::Value || *m_type != typeid(T))
            return std::nullopt;
        std::array<unsigned char, sizeof(T)> raw;
        std::memcpy(raw.data(), m_value, sizeof(T));
        return std::bit_cast<T>(raw);
    }

    // Looks at a heap copy of type T without taking it (nullptr otherwise).
    template <class T>
    T* Peek() const
    {
        if (m_kind != Kind::HeapCopy || *m_type != typeid(T))
            return nullptr;
        return static_cast<T*>(m_ptr);
    }

    // Takes a heap copy of type T (made by Copy, or by Adopt with the default
    // deleter); the payload is empty afterwards. nullptr (and nothing taken)
    // when it holds something else.
    template <class T>
    std::unique_ptr<T> Take()
    {
        T* object = Peek<T>();
        if (!object || !m_plainDelete)
            return nullptr;
        Forget();
        return std::unique_ptr<T>(object);
    }

    // The library handle, still owned by the payload (nullptr otherwise).
    void* PeekHandle() const { return m_kind == Kind::Handle ? m_ptr : nullptr; }

    // Takes the handle: the caller now releases it. nullptr when none.
    void* TakeHandle()
    {
        void* handle = PeekHandle();
        if (handle)
            Forget();
        return handle;
    }

    // Releases what is held now.
    void Reset() noexcept
    {
        if (m_release && m_ptr) {
            HandleRelease release = std::move(m_release);
            void* ptr = m_ptr;
            Forget();
            release(ptr);
        }
        Forget();
    }

private:
    void Forget() noexcept
    {
        m_kind = Kind::Empty;
        m_type = nullptr;
        m_ptr = nullptr;
        m_release = nullptr;
        m_plainDelete = false;
    }
    void MoveFrom(MessagePayload& other) noexcept
    {
        m_kind = other.m_kind;
        m_type = other.m_type;
        m_ptr = other.m_ptr;
        m_release = std::move(other.m_release);
        m_plainDelete = other.m_plainDelete;
        std::memcpy(m_value, other.m_value, kValueSize);
        other.Forget();
    }

    Kind m_kind = Kind::Empty;
    const std::type_info* m_type = nullptr;
    void* m_ptr = nullptr;
    HandleRelease m_release;
    bool m_plainDelete = false;
    alignas(std::max_align_t) unsigned char m_value[kValueSize] = {};
};

} // namespace wnd
