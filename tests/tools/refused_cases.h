#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "run_process.h"

namespace velmora::testing {

// A command line a tool must refuse, and a part of the one line it writes.
struct RefusedCase {
    std::vector<std::string> args;
    std::string message;
};

// The history files every tool that reads one refuses, written into
// `folder`: missing, a folder, empty, a wrong header, a row with too few
// fields, a bad period.
std::vector<RefusedCase> badHistoryCases(const std::filesystem::path& folder);

// Each case ends with exit code 2, nothing on standard output and one line
// on standard error that holds its message.
void expectEachRefused(const std::function<ProcessResult(const std::vector<std::string>&)>& tool,
                       const std::vector<RefusedCase>& cases);

}  // namespace velmora::testing
