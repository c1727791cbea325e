#pragma once
#include <memory>
#include <type_traits>
#include <utility>

namespace host {

template <class Signature>
class FunctionRef;

// A callable passed down a call and not kept: unlike std::function it never copies the
// callable or allocates, so a walk made every frame costs nothing on the heap. The
// callable must outlive the call it is passed to.
template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F&& f) noexcept  // NOLINT: converts like std::function does
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* o, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

}  // namespace host
