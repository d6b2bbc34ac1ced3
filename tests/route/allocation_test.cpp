// The search works in tables prepared before it starts: a request that finds its routes allocates
// nothing once the search object and the marks exist (a failed one only builds its message).
#include "route_fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace pavex {
namespace {

TEST(RouteSearch, AllocatesNothing)
{
    for (const char* fixture : {"city", "chain", "circle", "through"}) {
        const auto net = test::LoadFixture(fixture);
        ASSERT_TRUE(net);
        std::vector<StationMark> marks(size_t(net->stationCount));
        RouteSearch search(*net);
        search.marks = marks;
        search.period.dayHour = 0x48;
        ShowDayHour(search.period);
        const ErrorSink previous = SetErrorSink([](const QString&) {});
        int found = 0;
        for (int from = 0; from < net->stationCount; ++from) {
            for (int to = 0; to < net->stationCount; ++to) {
                allocations = 0;
                counting = true;
                const bool result = search.FindRoutesBetween(from, to).ok();
                counting = false;
                if (result) {
                    ++found;
                    EXPECT_EQ(allocations, 0) << fixture << " " << from << " -> " << to;
                }
            }
        }
        SetErrorSink(previous);
        EXPECT_GT(found, 0) << fixture;
    }
}

}  // namespace
}  // namespace pavex
