#pragma once

namespace velmora::ui {

// Settings the web engine reads once, before the application object exists:
// no background traffic on a closed network, pages drawn in software (unless
// QT_QUICK_BACKEND names a backend), and no sandbox when running as root (the
// engine refuses to start sandboxed then). Flags already in the environment
// are kept and come last, so a user can still override them.
// Unless verbose, the toolkit's and the engine's diagnostics are kept off
// standard error, which then holds only the program's own messages.
void prepareWebEngine(bool verbose);

}  // namespace velmora::ui
