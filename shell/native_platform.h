#pragma once

#include "shell/platform.h"

namespace velmora {

// Starts programs directly with an argument vector (posix_spawn, or
// CreateProcess with each argument quoted), in their own session, without
// waiting; no shell is involved.
class NativeProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace velmora
