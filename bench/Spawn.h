// Runs another program to its end, for the benchmarks that measure the
// whatsnew program as a process.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace zelmbench {

// Runs arguments[0] with the rest as its arguments, standard output to the
// file at output (created or emptied) and, with quietErrors, standard error
// to /dev/null; waits for it and returns what it used. Throws
// std::runtime_error when it cannot start or does not exit with status 0.
rusage RunProgram(const std::vector<std::string>& arguments, const std::string& output,
                  bool quietErrors = false);

}  // namespace zelmbench
