/*
 * Implements the start witness. The constructor makes a FIFO in the given folder and keeps it
 * open. program() builds a shell script that writes into that FIFO. waitForStart() gathers what
 * the script wrote until an "end" line, returns the argument lines and drops them from the buffer.
 * The FIFO exists from construction, so the witness must be built before its script is started.
 */
#include "start_witness.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_paths.h"

namespace velmora::testing {

std::filesystem::path scriptFolderParent()
{
    return std::filesystem::path(VELMORA_BINARY_DIR) / "test-scratch";
}

StartWitness::StartWitness(const std::filesystem::path& folder)
    : m_fifo(folder / "started.fifo")
{
    ::mkfifo(m_fifo.c_str(), 0600);
    // Open for writing too, so that the FIFO never reads as ended.
    m_fd = ::open(m_fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

StartWitness::~StartWitness()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::string StartWitness::program(std::size_t size) const
{
    std::string text = "#!/bin/sh\n{ echo started; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo end; } > '"
        + m_fifo.string() + "'\n";
    // The padding brings the text to exactly `size` bytes: "#", then size - length - 2 x's, then
    // "\n". For example, a 150-byte script with size 200 gets 48 x's.
    if (text.size() < size) {
        text += "#" + std::string(size - text.size() - 2, 'x') + "\n";
    }
    return text;
}

std::optional<std::string> StartWitness::waitForStart(std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (m_received.find("end\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd watch{m_fd, POLLIN, 0};
        // A poll timeout or error ends the wait with nothing. Zero time left does too, which makes
        // started() a single check that does not wait.
        if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        char buffer[512];
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got > 0) {
            m_received.append(buffer, static_cast<std::size_t>(got));
        }
    }
    const std::size_t begin = m_received.find("started\n");
    const std::size_t end = m_received.find("end\n");
    // 8 is the length of "started\n", and end + 4 below skips past "end\n", so only the argument
    // lines are returned.
    std::string arguments = m_received.substr(begin + 8, end - begin - 8);
    // The next start is told apart from this one.
    m_received.erase(0, end + 4);
    return arguments;
}

bool StartWitness::started()
{
    return waitForStart(std::chrono::milliseconds(0)).has_value();
}

}  // namespace velmora::testing
