#include "agent/datadir.h"

#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// The data folder fixed when the build was configured (the source folder
// unless the build names another); the build system defines it.
#ifndef DATA_DIR
#define DATA_DIR ""
#endif

namespace {

// The folder the player was started in, set once it changed folder.
char start_dir[4096] = {0};

bool has_formation(const char* dir)
{
    char path[4096];
    int n = snprintf(path, sizeof path, "%s/position.conf.0", dir);
    return n > 0 && n < static_cast<int>(sizeof path) && access(path, R_OK) == 0;
}

bool copy(const char* text, char* out, int size)
{
    int n = snprintf(out, size, "%s", text);
    return n >= 0 && n < size;
}

// The folder part of path (without the last slash), into out.
void folder_of(const char* path, char* out, int size)
{
    copy(path, out, size);
    char* slash = strrchr(out, '/');
    if (slash == nullptr)
        copy(".", out, size);
    else if (slash == out)
        out[1] = '\0';
    else
        *slash = '\0';
}

}  // namespace

bool find_data_dir(const char* given, const char* exe_dir, const char* fixed_dir, char* out, int size)
{
    if (given != nullptr) return copy(given, out, size);
    if (has_formation(".")) return copy(".", out, size);
    if (exe_dir != nullptr && exe_dir[0] != '\0') {
        if (has_formation(exe_dir)) return copy(exe_dir, out, size);
        char parent[4096];
        int n = snprintf(parent, sizeof parent, "%s/..", exe_dir);
        if (n > 0 && n < static_cast<int>(sizeof parent) && has_formation(parent)) return copy(parent, out, size);
    }
    if (fixed_dir != nullptr && fixed_dir[0] != '\0' && has_formation(fixed_dir)) return copy(fixed_dir, out, size);
    return false;
}

const char* data_dir_option(int argc, char** argv)
{
    const char* dir = nullptr;
    int saved = opterr;
    opterr = 0;  // the real option scan reports unknown options later
    optind = 0;
    int c;
    // The player's option letters, so that the value of another option is
    // never taken for -d.
    while ((c = getopt(argc, argv, "s:t:h:p:v:z:gT:d:P:")) != -1)
        if (c == 'd') dir = optarg;
    opterr = saved;
    optind = 0;
    return dir;
}

void enter_data_dir(int argc, char** argv)
{
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    char exe_dir[4096] = {0};
    if (n > 0) {
        exe[n] = '\0';
        folder_of(exe, exe_dir, sizeof exe_dir);
    }
    const char* given = data_dir_option(argc, argv);
    char dir[4096];
    if (!find_data_dir(given, exe_dir, DATA_DIR, dir, sizeof dir)) {
        if (DATA_DIR[0] != '\0')
            fprintf(stderr, "No formation files (position.conf.0 to 3) here, beside the player or above it, "
                            "nor in %s; name their folder with -d\n",
                    DATA_DIR);
        else
            fprintf(stderr, "No formation files (position.conf.0 to 3) here, beside the player or above it; "
                            "name their folder with -d\n");
        return;
    }
    if (strcmp(dir, ".") == 0) return;
    if (getcwd(start_dir, sizeof start_dir) == nullptr) start_dir[0] = '\0';
    if (chdir(dir) != 0) {
        fprintf(stderr, "Cannot enter the folder %s\n", dir);
        start_dir[0] = '\0';
    }
}

void start_relative(const char* path, char* out, int size)
{
    if (path[0] == '/' || start_dir[0] == '\0')
        copy(path, out, size);
    else
        snprintf(out, size, "%s/%s", start_dir, path);
}
