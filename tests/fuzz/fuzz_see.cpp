// Feeds arbitrary text to the visual update of a freshly initialised world
// model: no input may crash it, hang it or touch memory outside the message.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "param/serverparam.h"
#include "world/worldmodel.h"

namespace {

constexpr size_t BUF_SIZE = 4096;
const char PREFIX[] = "(see ";

// The input as a NUL-terminated message; "(see " is put in front unless the
// input starts with "(see" itself.
size_t make_message(const uint8_t* data, size_t size, char* buf)
{
    size_t n = 0;
    if (size < 4 || std::memcmp(data, "(see", 4) != 0) {
        std::memcpy(buf, PREFIX, sizeof PREFIX - 1);
        n = sizeof PREFIX - 1;
    }
    if (size > BUF_SIZE - 1 - n) size = BUF_SIZE - 1 - n;
    std::memcpy(buf + n, data, size);
    n += size;
    buf[n] = '\0';
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        sp = new ServerParam("/dev/null");
        // The update reports malformed messages on standard output.
        if (!std::freopen("/dev/null", "w", stdout)) return false;
        return true;
    }();
    (void)ready;

    static char buf[BUF_SIZE];
    WorldModel wm;
    wm.init((size & 1) ? LEFT : RIGHT, "alpha", 2);

    // Twice: the second pass meets the slots the first one has bound.
    for (int pass = 0; pass < 2; ++pass) {
        make_message(data, size, buf);
        wm.add_seeinfo(buf);
    }
    return 0;
}
