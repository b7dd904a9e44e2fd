#ifndef TESTS_SUPPORT_TEST_PARAMS_H
#define TESTS_SUPPORT_TEST_PARAMS_H

#include <string>

#include "param/serverparam.h"

// Points sp at a fresh parameter set with the built-in defaults.
void use_default_params();
// Points sp at a parameter set read from the repository's server.conf.
void use_shipped_params();

// Path of a file in the tests' data directory.
std::string test_data(const char* name);

#endif
