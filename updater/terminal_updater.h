#pragma once

#include <atomic>
#include <cstdio>

#include "updater/update_job.h"

namespace velmora {

enum UpdaterExitCode : int {
    kExitUpdated = 0,  // replaced and started, or cancelled by the user
    kExitFailed = 1,   // nothing replaced
    kExitBadCommandLine = 2,
};

// Runs an update on the terminal, for a machine without a display: the
// window's texts and progress figures as lines (one line rewritten in place
// when `out` is a terminal), the same outcome and exit codes. A set `cancel`
// ends the update as the window's cancel button does.
int runTerminalUpdater(UpdaterSetup setup, std::FILE* out, const std::atomic<bool>& cancel);

// The same, cancelled by SIGINT, SIGTERM or SIGHUP.
int runTerminalUpdater(UpdaterSetup setup);

}  // namespace velmora
