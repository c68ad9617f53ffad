// The global operators new and delete on mimalloc, throwing std::bad_alloc when memory runs out.
// mimalloc's own operator new aborts the process instead, so that no handler could say what
// happened; compiled into each program linked with mimalloc, these take its place.
#include <mimalloc.h>

#include <cstddef>
#include <new>

namespace {

// Tries again after the new-handler has run, as the standard operator new does.
template <typename Try>
void *AllocateOrThrow(Try tryOnce)
{
    for (;;) {
        if (void *p = tryOnce())
            return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void *Allocate(std::size_t n)
{
    return AllocateOrThrow([n] { return mi_malloc(n); });
}

void *Allocate(std::size_t n, std::align_val_t alignment)
{
    return AllocateOrThrow(
        [n, alignment] { return mi_malloc_aligned(n, static_cast<std::size_t>(alignment)); });
}

} // namespace

void *operator new(std::size_t n)
{
    return Allocate(n);
}
void *operator new[](std::size_t n)
{
    return Allocate(n);
}
void *operator new(std::size_t n, std::align_val_t alignment)
{
    return Allocate(n, alignment);
}
void *operator new[](std::size_t n, std::align_val_t alignment)
{
    return Allocate(n, alignment);
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
    return mi_malloc(n);
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept
{
    return mi_malloc(n);
}
void *operator new(std::size_t n, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return mi_malloc_aligned(n, static_cast<std::size_t>(alignment));
}
void *operator new[](std::size_t n, std::align_val_t alignment, const std::nothrow_t &) noexcept
{
    return mi_malloc_aligned(n, static_cast<std::size_t>(alignment));
}

void operator delete(void *p) noexcept
{
    mi_free(p);
}
void operator delete[](void *p) noexcept
{
    mi_free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    mi_free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    mi_free(p);
}
void operator delete(void *p, std::align_val_t) noexcept
{
    mi_free(p);
}
void operator delete[](void *p, std::align_val_t) noexcept
{
    mi_free(p);
}
void operator delete(void *p, std::size_t, std::align_val_t) noexcept
{
    mi_free(p);
}
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept
{
    mi_free(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept
{
    mi_free(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    mi_free(p);
}
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    mi_free(p);
}
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept
{
    mi_free(p);
}
