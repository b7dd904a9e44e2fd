#ifndef TESTS_SUPPORT_TEST_PARAMS_H
#define TESTS_SUPPORT_TEST_PARAMS_H

#include <string>
#include <vector>

#include "param/serverparam.h"

// Points sp at a fresh parameter set with the built-in defaults.
void use_default_params();
// Points sp at a parameter set read from the repository's server.conf.
void use_shipped_params();

// Path of a file in the tests' data directory.
std::string test_data(const char* name);

// The see messages a recorded player received, in order, from a log of
// "<ms> R|S <text>" lines (a path of its own or one under the test data).
std::vector<std::string> recorded_sees(const std::string& log_path);

#endif
