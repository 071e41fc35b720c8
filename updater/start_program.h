#pragma once

#include <string>
#include <vector>

namespace velmora {

// Starts a program file with the given arguments and without waiting for it,
// in a session of its own so that it outlives the updater. The path and the
// arguments go straight to the system's process creation, never through a
// shell. False when the program could not be started.
bool startProgram(const std::string& programPath, const std::vector<std::string>& arguments = {});

}  // namespace velmora
