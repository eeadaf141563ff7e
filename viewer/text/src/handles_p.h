// Owning handles for objects of C libraries: each released by its library's own function (private to text).
#pragma once

#include <memory>

namespace scn {

template <auto Release>
struct ReleaseWith {
    template <typename T>
    void operator()(T* object) const {
        Release(object);
    }
};

// A unique_ptr to a T that `Release` frees when the handle goes.
template <typename T, auto Release>
using Handle = std::unique_ptr<T, ReleaseWith<Release>>;

}  // namespace scn
