// The server parameter file reader on arbitrary bytes, read from a memory
// file. Whatever the input, it may report lines but must neither crash nor
// read outside its buffers, and the cycle and message steps it derives
// timing from stay positive.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "param/serverparam.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int fd = memfd_create("server.conf", 0);
    static char path[64];
    if (fd < 0) return 0;
    if (path[0] == '\0') snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

    ServerParam p(path);
    bool sound = p.simulator_step > 0 && p.send_step > 0 && p.recv_step > 0 && p.sense_body_step > 0 &&
                 p.send_vi_step > 0 && p.slow_down_factor > 0;
    if (!sound) __builtin_trap();
    return 0;
}
