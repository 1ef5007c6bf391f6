#pragma once

#include <string>

namespace talvoren {

// Where a log would be written: TALVOREN_LOGFILE, else "TalvorenPluginLog.txt" in the folder
// named by TEMP, else by TMPDIR, else in /tmp. The folder value is used as given, so one that
// ends with '/' yields "//" before the file name.
std::string log_file_path_from_environment();

// The path settled once when the library is loaded.
const std::string& log_file_path();

}  // namespace talvoren
