#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testing {

struct ProcessResult {
    int exitCode = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs a program with its arguments (no shell), standard input empty, and
// collects both outputs. With an address-space limit (bytes) the program
// cannot map more than that: one that grows past it fails instead.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
    std::uint64_t addressSpaceLimit = 0);

// Whether the tests run sanitized: a sanitizer maps far more address space
// than it uses, so no address-space limit can hold such a program.
bool sanitizedBuild();

}  // namespace velmora::testing
