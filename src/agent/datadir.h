#ifndef AGENT_DATADIR_H
#define AGENT_DATADIR_H

// The player reads server.conf and the four formation files by their plain
// names. A player started outside the folder that holds them looks for them
// in the folder named by -d, then in the working directory, then beside the
// executable and one folder above it (the repository root for a player built
// in a build folder inside it), then in the data folder fixed when the build
// was configured (the source folder by default, so that a build folder
// anywhere and a copy of the player anywhere find the files), and makes the
// folder it found its working directory.

// The folder holding the formation files, into out: given when not null
// (whether or not they are there), else the first of the working directory,
// exe_dir, its parent and fixed_dir that holds them. False when none does.
bool find_data_dir(const char* given, const char* exe_dir, const char* fixed_dir, char* out, int size);

// The -d option's value in argv, or null; reports nothing.
const char* data_dir_option(int argc, char** argv);

// Finds the data folder for this process (the executable from
// /proc/self/exe) and changes into it, remembering the folder the player was
// started in. Writes a line when the formation files are nowhere to be found.
void enter_data_dir(int argc, char** argv);

// A path given on the command line, taken from the folder the player was
// started in: an absolute path or one from before any change of folder is
// copied as it is.
void start_relative(const char* path, char* out, int size);

#endif
