#pragma once

#include <string>
#include <vector>

#include "engine/message_sink.h"

namespace velmora {

// Message boxes. showMessage (from MessageSink) has only an OK button;
// confirm has OK and Cancel and is true only for OK.
class UserDialogs : public MessageSink {
public:
    virtual bool confirm(const std::string& text) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Puts the text on the clipboard; false, with the reason in whyNot, when
    // there is no clipboard to put it on.
    virtual bool setText(const std::string& text, std::string& whyNot) = 0;
};

// Opens an address in the desktop's default browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const std::string& url) = 0;
};

// Starts a program without waiting for it; arguments are passed as they are,
// never through a shell.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    virtual bool startDetached(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

}  // namespace velmora
