#pragma once
// Counts the heap allocations one thread makes while an AllocationCount lives. Including this
// header replaces operator new and delete for the whole test program, so exactly one file of a
// program includes it. Every replaced form goes to malloc and free, so sanitizer builds, which
// bring their own, stay consistent.
#include <cstdlib>
#include <new>

namespace quorbel::test
{
namespace counted_heap
{

thread_local bool counting = false;
thread_local long allocations = 0;

void* Allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    if (counting)
        ++allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

}

// Counts the calling thread's allocations while it lives.
class AllocationCount
{
public:
    AllocationCount()
    {
        counted_heap::allocations = 0;
        counted_heap::counting = true;
    }
    ~AllocationCount() { counted_heap::counting = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    long Value() const { return counted_heap::allocations; }
};

}

void* operator new(std::size_t size)
{
    return quorbel::test::counted_heap::Allocate(size);
}
void* operator new[](std::size_t size)
{
    return quorbel::test::counted_heap::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return quorbel::test::counted_heap::Allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align)
{
    return quorbel::test::counted_heap::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return quorbel::test::counted_heap::AllocateAligned(size, align);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
