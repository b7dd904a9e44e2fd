// Preloaded into a player to step its reading of the system clock during a
// run: once CLOCK_STEP_AFTER_MS milliseconds have passed since the process
// started, every reading of the system (wall) clock is CLOCK_STEP_S seconds
// off. The kernel times waits against its own clock, so a deadline the
// player takes from the system clock then lies that far from the clock its
// wait runs on, which is what a clock step during a match does to it. The
// monotonic clock is left alone.
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

long long step_s = 0;
long long after_ms = 0;
long long start_ms = 0;

long long monotonic_ms()
{
    timespec ts{};
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

__attribute__((constructor)) void read_settings()
{
    const char* s = getenv("CLOCK_STEP_S");
    const char* a = getenv("CLOCK_STEP_AFTER_MS");
    step_s = s != nullptr ? atoll(s) : 0;
    after_ms = a != nullptr ? atoll(a) : 0;
    start_ms = monotonic_ms();
}

long long offset_s()
{
    return monotonic_ms() - start_ms >= after_ms ? step_s : 0;
}

}  // namespace

extern "C" int clock_gettime(clockid_t id, timespec* ts)
{
    int rc = static_cast<int>(syscall(SYS_clock_gettime, id, ts));
    if (rc == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE)) ts->tv_sec += offset_s();
    return rc;
}

extern "C" int gettimeofday(timeval* tv, void* tz)
{
    int rc = static_cast<int>(syscall(SYS_gettimeofday, tv, tz));
    if (rc == 0) tv->tv_sec += offset_s();
    return rc;
}

extern "C" time_t time(time_t* out)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (out != nullptr) *out = ts.tv_sec;
    return ts.tv_sec;
}
