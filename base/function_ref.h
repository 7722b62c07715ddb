#pragma once
// A callable handed down for the length of one call: a pointer to it and
// one small function that calls it. Unlike std::function it neither copies
// nor allocates, and a lambda costs one call stub instead of a manager and
// an invoker per type, which matters where thousands of call sites pass
// lambdas (the tests' waits). It must not outlive the callable: take it as
// a parameter, never keep it.
#include <memory>
#include <type_traits>
#include <utility>

template <typename Signature>
class CFunctionRef;

template <typename R, typename... Args>
class CFunctionRef<R(Args...)> {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, CFunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
    CFunctionRef(F&& callable) noexcept
    {
        using Target = std::remove_reference_t<F>;
        if constexpr (std::is_function_v<Target>) {
            m_callable = reinterpret_cast<void*>(&callable);
            m_call = [](void* callable, Args... args) -> R {
                return static_cast<R>(reinterpret_cast<Target*>(callable)(std::forward<Args>(args)...));
            };
        } else {
            m_callable = const_cast<void*>(static_cast<const void*>(std::addressof(callable)));
            m_call = [](void* callable, Args... args) -> R {
                return static_cast<R>((*static_cast<Target*>(callable))(std::forward<Args>(args)...));
            };
        }
    }

    R operator()(Args... args) const { return m_call(m_callable, std::forward<Args>(args)...); }

private:
    void* m_callable;
    R (*m_call)(void*, Args...);
};
