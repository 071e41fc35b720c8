#pragma once

#include <string>

namespace velmora::ui {

// Whether the window platform the toolkit will pick can start: on X11 a
// display that accepts a connection, on Wayland a compositor socket and the
// toolkit's Wayland platform. Other platforms named in QT_QPA_PLATFORM
// (offscreen, vnc, ...) and other systems are taken as they are. When the
// answer is no, whyNot says why in a few words.
bool displayAvailable(std::string& whyNot);

}  // namespace velmora::ui
