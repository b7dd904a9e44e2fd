// The visual update runs on the received text in place: parsing, localising
// and tracking a see message allocate nothing on the heap.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "support/test_params.h"
#include "world/worldmodel.h"

namespace {
// Counts the C++ allocations of this thread while counting is on. The
// visual update's C-style code calls no malloc of its own.
thread_local bool counting = false;
thread_local int allocations = 0;
}  // namespace

// Every plain form of new and delete is replaced, so that blocks from one
// are always given back through the other (the sanitizers check the pairing).
namespace {
void* counted_alloc(std::size_t size)
{
    if (counting) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size)
{
    void* p = counted_alloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size)
{
    void* p = counted_alloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_alloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted_alloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

TEST(SeeAllocation, VisualUpdateAllocatesNothing)
{
    use_shipped_params();
    WorldModel wm;
    wm.init(LEFT, "alpha", 2);
    std::vector<std::string> sees = recorded_sees(test_data("real-server/alpha-2.log"));
    ASSERT_GT(sees.size(), 100u);

    char buf[4096];
    for (const std::string& msg : sees) {
        ASSERT_LT(msg.size(), sizeof buf);
        std::memcpy(buf, msg.c_str(), msg.size() + 1);
        counting = true;
        wm.add_seeinfo(buf);
        counting = false;
        ASSERT_EQ(allocations, 0) << msg;
    }
    // The check itself can fail: an allocation in the same state is seen.
    counting = true;
    void* volatile probe = ::operator new(16);
    counting = false;
    ::operator delete(probe);
    EXPECT_EQ(allocations, 1);
}
