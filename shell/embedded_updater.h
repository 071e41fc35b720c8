#pragma once

#include <span>

namespace velmora {

// The velmora-updater program built with this one, carried as its bytes;
// a build without the windows carries the updater that works on the terminal.
std::span<const unsigned char> embeddedUpdater();

}  // namespace velmora
