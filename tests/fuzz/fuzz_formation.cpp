// The formation file reader on arbitrary bytes, read as a stream from
// memory. Whatever the input, it gives a row count from 11 to 20 or a fault
// line, and reads nothing beyond the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "team/position.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input still needs a buffer to open.
    static char empty[1] = {0};
    void* buf = size > 0 ? static_cast<void*>(const_cast<uint8_t*>(data)) : static_cast<void*>(empty);
    FILE* in = fmemopen(buf, size > 0 ? size : 1, "r");
    if (in == nullptr) return 0;
    if (size == 0) fgetc(in);

    FormationRows rows;
    char error[Position::ERROR_SIZE];
    error[0] = '\0';
    int n = Position::read(in, "position.conf.0", rows, error, sizeof error);
    fclose(in);

    bool sound = n == -1 ? error[0] != '\0' && strlen(error) < sizeof error
                         : n >= Position::PLAYING_ROLES && n <= Position::MAX_ROLES && rows.count == n;
    if (!sound) __builtin_trap();
    return 0;
}
