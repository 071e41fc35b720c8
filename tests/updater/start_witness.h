#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora::testing {

// Where the updater tests make their folders: the build tree, which unlike
// /tmp on some machines lets scripts run.
std::filesystem::path scriptFolderParent();

// Tells when a program started and with which arguments: a shell script that
// writes "started", its arguments one per line and "end" into a FIFO that the
// test waits on.
class StartWitness {
public:
    explicit StartWitness(const std::filesystem::path& folder);
    ~StartWitness();
    StartWitness(const StartWitness&) = delete;
    StartWitness& operator=(const StartWitness&) = delete;

    // The script, padded with a comment to at least `size` bytes.
    std::string program(std::size_t size = 0) const;

    // What the started program wrote (its arguments, one per line), once it
    // has; none when nothing came within the limit. Each start is reported
    // once.
    std::optional<std::string> waitForStart(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // True when something started and was not reported yet (without waiting).
    bool started();

private:
    std::filesystem::path m_fifo;
    int m_fd = -1;
    std::string m_received;
};

}  // namespace velmora::testing
