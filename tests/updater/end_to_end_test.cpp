/*
 * Runs the built updater binary as a child process, once behind the project's server binary and
 * once behind the in-test ReleaseServer, and checks what ends up in the installation folder. Child
 * forks and execs a command with stdout and stderr merged into one pipe; waitFor scans that pipe
 * by regex and wait drains it to the end. EndToEndTest builds a temporary app folder that holds a
 * shell-script old program and a copy of the updater. It also creates a StartWitness whose program
 * bytes serve as the new release, so the test can observe whether the release was started.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/bundled_test_key.h"
#include "base/ed25519_key.h"
#include "base/release_key.h"
#include "base/release_manifest.h"
#include "base/sha256.h"
#include "release_server.h"
#include "start_witness.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The old program is a short shell script, so a test can tell it apart from the release bytes by
// content and write it again before each run.
const std::string kOldProgram = "#!/bin/sh\necho old program\n";

// A child process with its standard output and error read through one pipe.
class Child {
public:
    // display: unset DISPLAY and WAYLAND_DISPLAY when empty, else DISPLAY.
    Child(const std::vector<std::string>& command, std::optional<std::string> display = std::nullopt)
    {
        // O_CLOEXEC keeps both pipe ends from passing through exec. dup2 clears that flag on the
        // copies at 1 and 2, so only the child's stdout and stderr keep the write end. If pipe2
        // fails, the object is left with no process and no descriptor.
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        m_pid = ::fork();
        // In the child, both output streams go to the pipe, the environment is adjusted and the
        // command runs; _exit(127) is reached only when execv fails.
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            // When a display value is given, the Wayland and Qt platform variables are removed so
            // that only DISPLAY decides. An empty value means no DISPLAY at all. With no value,
            // the environment is inherited unchanged.
            if (display) {
                ::unsetenv("WAYLAND_DISPLAY");
                ::unsetenv("QT_QPA_PLATFORM");
                if (display->empty()) {
                    ::unsetenv("DISPLAY");
                } else {
                    ::setenv("DISPLAY", display->c_str(), 1);
                }
            }
            // execv needs a null-terminated array of char pointers. The strings in command outlive
            // the call, and the first entry must be a path because execv does not search PATH.
            std::vector<char*> argv;
            for (const std::string& part : command) {
                argv.push_back(const_cast<char*>(part.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent keeps only the read end; closing its own write end lets reads reach end of
        // file once the child's side closes.
        m_out = out[0];
    }
    // A child that is still running is sent SIGTERM and reaped. wait() sets m_pid to -1, so a
    // finished child is not waited for twice.
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) {
            ::close(m_out);
        }
    }
    // Copying is deleted, which also suppresses the implicit move, so updater() can hand back a
    // Child only as a prvalue through C++17 guaranteed elision.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads output until the pattern shows up; its first group, or none.
    std::optional<std::string> waitFor(const std::regex& pattern, std::chrono::milliseconds limit = 20s)
    {
        // The deadline is fixed once, so output that arrives in many small reads cannot stretch
        // the total wait past limit.
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::smatch match;
            if (std::regex_search(m_output, match, pattern)) {
                // The whole output so far is searched each round, so a match split across two
                // reads is still found. A pattern with a group yields just the group, for example
                // the port digits rather than the whole serving line.
                return match.size() > 1 ? match[1].str() : match[0].str();
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd watch{m_out, POLLIN, 0};
            // Gives up when the time is out, when poll times out or fails, or when a read returns
            // end of file or an error.
            if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) <= 0 || !readSome()) {
                return std::nullopt;
            }
        }
    }

    // Waits for the end; the exit code and everything printed.
    int wait()
    {
        // Draining to end of file before waitpid keeps the child from blocking on a full pipe
        // while the parent waits for it.
        while (readSome()) {
        }
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        // A child killed by a signal yields -1 instead of an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string& output() const { return m_output; }

private:
    // Appends one read's worth to m_output. It returns false both at end of file and on error, and
    // both callers treat either as the end.
    bool readSome()
    {
        char buffer[4096];
        const ssize_t got = ::read(m_out, buffer, sizeof buffer);
        if (got > 0) {
            m_output.append(buffer, static_cast<std::size_t>(got));
        }
        return got > 0;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_output;
};

// An installation folder with the old program and the updater beside it.
class EndToEndTest : public ::testing::Test {
protected:
    // Member order matters: the witness is set up inside the temp folder, and the release bytes
    // come from the witness. The body then creates app/ with an executable old program and a copy
    // of the updater named 更新器.
    EndToEndTest()
        : m_dir(testing::scriptFolderParent())
        , m_witness(m_dir.path())
        , m_release(m_witness.program(150'000))
    {
        fs::create_directory(app());
        testing::writeFileBytes(app() / "velmora", kOldProgram);
        ::chmod((app() / "velmora").c_str(), 0755);
        // The updater lives beside the program it replaces, as it would in a real installation.
        fs::copy_file(VELMORA_UPDATER_BINARY, app() / "更新器");
    }

    // These tests verify a signature, so they need this build to trust the bundled test key;
    // otherwise they are skipped rather than failed.
    void SetUp() override
    {
        if (!releaseKeyIsTestKey()) {
            GTEST_SKIP() << "this build trusts another key than the bundled server's test key";
        }
    }

    fs::path app() const { return m_dir.path() / "app"; }

    // Starts the updater with name, current version, new version, URL and program file name, plus
    // --console as an argument beyond the fifth for the started program.
    Child updater(const std::string& url, const std::string& display = {})
    {
        return Child({(app() / "更新器").string(), "Velmora", "1.15", "1.2", url, "velmora", "--console"}, display);
    }

    testing::TempDir m_dir;
    testing::StartWitness m_witness;
    std::string m_release;
};

TEST_F(EndToEndTest, TheTerminalUpdaterInstallsWhatVelmoraServerSigned)
{
    fs::create_directory(m_dir.path() / "release");
    const fs::path release = m_dir.path() / "release" / "velmora";
    testing::writeFileBytes(release, m_release);
    // Listening on port 0 makes the server choose its own port and announce it; waitFor captures
    // the port from that line.
    Child server({VELMORA_SERVER_BINARY, "--db", (m_dir.path() / "draws.sqlite").string(), "--listen",
                  "127.0.0.1:0", "--update-file", release.string(), "--version", "1.2"});
    const auto port = server.waitFor(std::regex("serving http://127\\.0\\.0\\.1:([0-9]+)/"));
    ASSERT_TRUE(port) << server.output();

    // No display at all, and a display that does not answer.
    for (const std::string display : {"", ":59999"}) {
        SCOPED_TRACE("DISPLAY=" + display);
        // Each round starts from the old program again, since the previous round replaced it.
        testing::writeFileBytes(app() / "velmora", kOldProgram);
        Child run = updater("http://127.0.0.1:" + *port + "/update/velmora", display);
        const int code = run.wait();
        EXPECT_EQ(code, 0) << run.output();
        // The terminal progress must reach 100%. The installed file must equal the release byte
        // for byte and keep mode 0755, and the witness must report the passed-on --console.
        EXPECT_NE(run.output().find("进度：100%"), std::string::npos) << run.output();
        EXPECT_TRUE(testing::readFileBytes(app() / "velmora") == m_release);
        EXPECT_EQ(m_witness.waitForStart(), "--console\n");
        EXPECT_EQ(fs::status(app() / "velmora").permissions(), static_cast<fs::perms>(0755));
    }
}

TEST_F(EndToEndTest, TheTerminalUpdaterRefusesATamperedFileBehindACorrectManifest)
{
    std::string error;
    const auto key = Ed25519PrivateKey::fromPem(bundledTestPrivateKeyPem(), error);
    ASSERT_TRUE(key) << error;
    std::string tampered = m_release;
    // Changing one byte near the end keeps the length, so only the SHA-256 in the signed manifest
    // can catch it.
    tampered[tampered.size() - 10] = '!';
    testing::ReleaseServer server(tampered);
    // The manifest is signed with the bundled test key for the untampered bytes, so the signature
    // and the length both pass.
    const ReleaseManifest signedFor{"Velmora", "1.2", static_cast<std::int64_t>(m_release.size()), sha256(m_release)};
    server.setManifest(signManifest(signedFor, *key));

    Child run = updater(server.url());
    // The updater must exit with 1 and the SHA-256 mismatch message. The old program must remain,
    // the folder must hold only the two original files, and the release must never have started.
    EXPECT_EQ(run.wait(), 1) << run.output();
    EXPECT_NE(run.output().find("下载的文件与签名不符（SHA-256不符）"), std::string::npos) << run.output();
    EXPECT_EQ(testing::readFileBytes(app() / "velmora"), kOldProgram);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(app())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"velmora", "更新器"}));
    EXPECT_FALSE(m_witness.started());
}

}  // namespace
}  // namespace velmora
