#pragma once

#include <string>

#include "shell/app_environment.h"

namespace velmora {

// The windowed front-end's entry: runs the whole program with the Qt windows
// and returns the exit code. shell/ui/desktop/window_frontend.cpp builds it on
// velmora::ui::runWindowed; the program has it only when built with
// VELMORA_BUILD_GUI.
int runWindowFrontend(int argc, char** argv, bool verbose, AppEnvironment environment);

// Whether the window system can be reached (a display to connect to and a
// platform to draw with); when not, why not, in one line.
bool windowsCanStart(std::string& whyNot);

}  // namespace velmora
