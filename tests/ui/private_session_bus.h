#pragma once

#include <sys/types.h>

#include <string>

#include "support/temp_dir.h"

namespace velmora::ui::testing {

// A message bus of the test's own (dbus-daemon), listening in a fresh
// folder. Unlike a desktop's session bus it starts no services on demand,
// so a name nobody owns stays unknown whatever the machine has installed.
// The daemon ends with this object, or with the test process.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The address to give DBUS_SESSION_BUS_ADDRESS; empty when the bus did
    // not start, and error() says why.
    const std::string& address() const { return m_address; }
    const std::string& error() const { return m_error; }

private:
    velmora::testing::TempDir m_folder;
    pid_t m_pid = -1;
    std::string m_address;
    std::string m_error;
};

}  // namespace velmora::ui::testing
