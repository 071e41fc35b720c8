#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/run_process.h"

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

// History files a tool must refuse at once in bounded memory, written into
// `folder`: a 2 GB file of zero bytes, /dev/zero, a 2 GB line after a good
// row (the big files sparse), and a period beyond 32 bits, and one of 0.
std::vector<RefusedCase> hostileHistoryCases(const std::filesystem::path& folder);

// The address space a tool gets for those: a reader that held what it read
// would need gigabytes.
inline constexpr std::uint64_t kHostileFileAddressSpace = std::uint64_t(256) << 20;

// Each case ends with exit code 2, nothing on standard output and one line
// on standard error that holds its message.
void expectEachRefused(const std::function<ProcessResult(const std::vector<std::string>&)>& tool,
                       const std::vector<RefusedCase>& cases);

}  // namespace velmora::testing
