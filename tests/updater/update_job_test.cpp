/*
 * Runs whole updates from end to end. Each test gets a fresh folder with an old program script, a
 * StartWitness, a new Ed25519 key and a 200 000-byte release that is itself a witness script. The
 * release is served by a ReleaseServer, and runTerminalUpdater or an UpdateJob runs against it.
 * Results are read from the exit code, the text printed into a memory stream, the program's bytes,
 * the files left in the folder, the requests the server saw and what the started program reported.
 * ServerFaults make the server misbehave, and the disk tests run in a forked child with private
 * mounts.
 */
#include "updater/update_job.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "base/ed25519_key.h"
#include "base/release_manifest.h"
#include "base/sha256.h"
#include "release_server.h"
#include "start_witness.h"
#include "support/temp_dir.h"
#include "updater/terminal_updater.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReleaseServer;
using testing::ServerFaults;

// A short script, so the old program never equals the release and a replaced program is easy to
// tell apart.
const std::string kOldProgram = "#!/bin/sh\necho old program\n";

// Signs the program name, version, byte length and SHA-256 of `bytes`. By default this gives a
// valid 1.2 release of Velmora, while the setup below passes 1.15.
std::string signedManifest(const std::string& bytes, const Ed25519PrivateKey& key, const std::string& version = "1.2",
                           const std::string& program = "Velmora")
{
    return signManifest({program, version, static_cast<std::int64_t>(bytes.size()), sha256(bytes)}, key);
}

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// An update of the program "velmora" in a fresh folder, run by the terminal
// front end against a loopback release server.
class UpdaterRunTest : public ::testing::Test {
protected:
    // Members initialize in declaration order: the folder exists before the witness makes its
    // FIFO, and the witness exists before its script becomes the release. The padding to 200 000
    // bytes makes the download long enough to be broken off, throttled and resumed.
    UpdaterRunTest()
        : m_dir(testing::scriptFolderParent())
        , m_witness(m_dir.path())
        , m_key(*Ed25519PrivateKey::generate())
        , m_release(m_witness.program(200'000))
    {
        writeProgram(program());
    }

    fs::path folder() const { return m_dir.path(); }
    fs::path program() const { return folder() / "velmora"; }

    static void writeProgram(const fs::path& path)
    {
        testing::writeFileBytes(path, kOldProgram);
        ::chmod(path.c_str(), 0755);
    }

    UpdaterSetup setup(const std::string& url) const
    {
        UpdaterSetup setup;
        // 1.15 and 1.2 are the versions the manifest messages below compare, "velmora" is the file
        // name replaced in the folder, and the last list is what the started program must report.
        setup.arguments = {"Velmora", "1.15", "1.2", url, "velmora", {"--console", "--yes"}};
        setup.directory = folder().string();
        // Short waits and limits keep the failing cases below quick.
        setup.download.retryDelay = 10ms;
        setup.download.lowSpeedBytesPerSecond = 1000;
        setup.download.lowSpeedTime = 1s;
        setup.download.attemptsWithoutProgress = 2;
        // Manifests are checked against this key's public half, so one signed with `other` is
        // refused.
        setup.publicKeyPem = m_key.publicKey().toPem();
        return setup;
    }

    Outcome run(const UpdaterSetup& setup) const
    {
        char* text = nullptr;
        std::size_t size = 0;
        // open_memstream updates text and size only on flush or close, so the stream is closed
        // before the buffer is read; the buffer is then freed with free.
        std::FILE* out = ::open_memstream(&text, &size);
        const std::atomic<bool> cancel{false};
        Outcome outcome;
        outcome.exitCode = runTerminalUpdater(setup, out, cancel);
        std::fclose(out);
        outcome.output.assign(text, size);
        std::free(text);
        return outcome;
    }

    Outcome run(const ReleaseServer& server) const { return run(setup(server.url())); }

    // The names in the folder besides the FIFO: a temporary file left
    // behind would show up here.
    std::set<std::string> files(const fs::path& where) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(where)) {
            if (entry.path().filename() != "started.fifo") {
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    }

    void expectUntouched(const Outcome& outcome)
    {
        // A refused update must fail, keep the old bytes, leave no other file in the folder and
        // start nothing.
        EXPECT_EQ(outcome.exitCode, kExitFailed) << outcome.output;
        EXPECT_EQ(testing::readFileBytes(program()), kOldProgram);
        EXPECT_EQ(files(folder()), std::set<std::string>{"velmora"});
        EXPECT_FALSE(m_witness.started());
    }

    void expectReplacedAndStarted(const Outcome& outcome)
    {
        EXPECT_EQ(outcome.exitCode, kExitUpdated) << outcome.output;
        // Compared with == so that a mismatch does not print two 200 000-byte strings.
        EXPECT_TRUE(testing::readFileBytes(program()) == m_release);
        // The new program is the witness script, so this report shows it ran with exactly the two
        // setup arguments.
        EXPECT_EQ(m_witness.waitForStart(), "--console\n--yes\n");
        EXPECT_EQ(files(folder()), std::set<std::string>{"velmora"});
    }

    testing::TempDir m_dir;
    testing::StartWitness m_witness;
    Ed25519PrivateKey m_key;
    std::string m_release;
};

TEST_F(UpdaterRunTest, ASignedReleaseReplacesTheProgramAndStartsItWithItsArguments)
{
    ReleaseServer server(m_release);
    server.setManifest(signedManifest(m_release, m_key));
    const Outcome outcome = run(server);
    expectReplacedAndStarted(outcome);
    // The output must show full progress and the success message.
    EXPECT_NE(outcome.output.find("进度：100%"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("Velmora已更新至1.2版，新版本已启动。"), std::string::npos) << outcome.output;
    // The manifest first, then the length, then the file.
    const auto requests = server.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/update.bin.manifest");
    EXPECT_EQ(requests[1].method, "HEAD");
    EXPECT_EQ(requests[2].method, "GET");
}

// Every manifest that cannot be trusted is refused before a byte of the file
// is fetched.
TEST_F(UpdaterRunTest, AManifestThatCannotBeTrustedIsRefusedBeforeTheDownload)
{
    const Ed25519PrivateKey other = *Ed25519PrivateKey::generate();
    const std::string good = signedManifest(m_release, m_key);
    std::string flipped = good;
    // Toggles the last character before the final newline between '0' and '1' (any other character
    // becomes '0'), which keeps the layout but changes the signed text.
    flipped[flipped.size() - 2] = flipped[flipped.size() - 2] == '0' ? '1' : '0';
    std::string changedLength = good;
    // 13 is the length of "length 200000", so only the length figure changes, and the existing
    // signature no longer matches.
    changedLength.replace(changedLength.find("length 200000"), 13, "length 200001");
    const struct {
        const char* what;
        std::optional<std::string> manifest;
        const char* message;
    } cases[] = {
        {"missing", std::nullopt, "更新失败!无法获取更新说明（签名清单），拒绝安装："},
        {"unsigned", good.substr(0, good.find("signature ")), "更新说明（签名清单）没有签名"},
        {"truncated signature", good.substr(0, good.size() - 30) + "\n", "更新说明（签名清单）签名与内容不符"},
        {"wrong signature", flipped, "更新说明（签名清单）签名与内容不符"},
        {"changed after signing", changedLength, "更新说明（签名清单）签名与内容不符"},
        {"another key", signedManifest(m_release, other), "更新说明（签名清单）由其他密钥签名"},
        {"an HTML page", std::string("<html><body>Please log in</body></html>\n"), "更新说明（签名清单）格式不对"},
        {"another program", signedManifest(m_release, m_key, "1.2", "Other"), "更新说明属于其他程序（Other）"},
        {"an older version", signedManifest(m_release, m_key, "1.1"), "更新说明中的版本1.1不高于当前版本1.15"},
        {"the same version", signedManifest(m_release, m_key, "1.15"), "更新说明中的版本1.15不高于当前版本1.15"},
        {"1.100 reads as 1.1", signedManifest(m_release, m_key, "1.100"), "不会退回旧版本"},
    };
    // Every case must leave the folder untouched and print its own message. Exactly one request,
    // the manifest, may reach the server, so the file is never fetched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseServer server(m_release);
        server.setManifest(c.manifest);
        const Outcome outcome = run(server);
        expectUntouched(outcome);
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

// Servers that send something else than the signed file: the program stays
// byte for byte as it was, and nothing is left behind.
TEST_F(UpdaterRunTest, AnythingButTheSignedFileLeavesTheProgramAsItWas)
{
    const std::string script = "#!/bin/sh\necho owned\n";
    std::string sameLength = m_release;
    // Flipping bit 0x20 of the middle byte keeps the length, so only the SHA-256 check can catch
    // this file.
    sameLength[sameLength.size() / 2] ^= 0x20;
    // A second server on its own port, used as a redirect target that serves the wrong script.
    ReleaseServer elsewhere(script);
    const struct {
        const char* what;
        std::string served;
        ServerFaults faults;
        const char* message;
    } cases[] = {
        {"a different file of the same length", sameLength, {}, "下载的文件与签名不符（SHA-256不符）"},
        {"a different file of another length", script, {}, "服务器上的文件与签名不符（长度为"},
        {"an endless body", m_release, {.endless = true}, "服务器发送的数据超过签名的长度"},
        {"an HTML page", "<html>portal</html>", {.contentType = "text/html"}, "服务器上的文件与签名不符"},
        {"a redirect to another host", m_release, {.redirectTo = elsewhere.url()}, "服务器上的文件与签名不符"},
        {"a redirect to a file", m_release, {.redirectTo = "file:///bin/sh"}, "下载地址被转到了不允许的地址"},
        {"a trickle", m_release, {.trickle = true}, "更新失败!文件下载不完整！"},
        {"a missing file", m_release, {.fileStatus = 404}, "更新失败!服务器上找不到更新文件（HTTP 404）"},
        {"a failing server", m_release, {.fileStatus = 503}, "更新失败!服务器出错（HTTP 503）"},
    };
    // The endless body announces no length, so the only limit is the manifest's length. The
    // trickle sends one byte every 20 ms, 50 bytes/s, below the 1000 bytes/s low-speed limit in
    // setup(), so the download is given up as incomplete.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseServer server(c.served, c.faults);
        server.setManifest(signedManifest(m_release, m_key));
        const Outcome outcome = run(server);
        expectUntouched(outcome);
        EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    }
}

TEST_F(UpdaterRunTest, BreaksAfterProgressStillGiveTheSignedFile)
{
    // Each answer breaks off after 30 000 body bytes, so 200 000 bytes take ceil(200 000 / 30 000)
    // = 7 GETs, each picking up where the last one stopped.
    ReleaseServer server(m_release, {.dropEvery = 30'000});
    server.setManifest(signedManifest(m_release, m_key));
    expectReplacedAndStarted(run(server));
    EXPECT_EQ(server.fileGets(), 7u);
}

TEST_F(UpdaterRunTest, AStalledTransferIsResumedToTheSignedFile)
{
    // The first GET goes silent at byte 50 000 until the server stops. The transfer must be given
    // up and fetched again to a file that matches the signature.
    ReleaseServer server(m_release, {.stallAt = 50'000});
    server.setManifest(signedManifest(m_release, m_key));
    expectReplacedAndStarted(run(server));
}

TEST_F(UpdaterRunTest, AChangedFileBetweenPauseAndResumeIsNeverInstalledMixed)
{
    // The server first serves another file of the same length, then the
    // signed one: a resume that mixed them would fail the hash.
    std::string before = m_release;
    // Every seventh byte from 100 on becomes 'z', giving a file of the same length with a
    // different hash.
    for (std::size_t i = 100; i < before.size(); i += 7) {
        before[i] = 'z';
    }
    for (const bool ignoreIfRange : {false, true}) {
        SCOPED_TRACE(ignoreIfRange ? "If-Range ignored" : "If-Range honoured");
        // Each round starts again from the old program, because the round before replaced it.
        writeProgram(program());
        // The 200 000 bytes/s throttle keeps the first file's transfer going long enough to stop
        // it after about 30 000 bytes.
        ReleaseServer server(before, {.bytesPerSecond = 200'000, .ignoreIfRange = ignoreIfRange});
        server.setManifest(signedManifest(m_release, m_key));
        UpdateJob job(setup(server.url()));
        ASSERT_EQ(job.prepare(), std::nullopt);
        FileDownload& download = *job.download();
        ASSERT_TRUE(download.start());
        download.waitForBytes(30'000, 20s);
        const std::int64_t resumeData = download.stop();
        // A positive value means part of the file was kept and can be resumed.
        ASSERT_GT(resumeData, 0);
        // The file changes during the pause, and setContent gives new validators, so the resumed
        // request's If-Range, the first file's "v1", no longer matches.
        server.setContent(m_release);
        // The throttle is lifted, but the If-Range handling stays as in this round.
        server.setFaults({.ignoreIfRange = ignoreIfRange});
        ASSERT_TRUE(download.resume(resumeData));
        ASSERT_TRUE(download.waitUntilEnded(30s));
        ASSERT_EQ(download.state(), DownloadState::Succeeded) << download.errorText();
        ASSERT_EQ(job.install(), std::nullopt);
        EXPECT_TRUE(testing::readFileBytes(program()) == m_release);
        // Honoured, If-Range brings the whole file at once; ignored, the
        // mismatched partial answer is refused and the file asked for whole.
        const auto requests = server.requests();
        EXPECT_EQ(requests.back().range.empty(), ignoreIfRange);
        // When If-Range is ignored, the last request is the whole-file retry, so the ranged
        // request carrying "v1" is the one before it.
        EXPECT_EQ(requests[requests.size() - (ignoreIfRange ? 2 : 1)].ifRange, "\"v1\"");
    }
}

TEST_F(UpdaterRunTest, CancellingLeavesNoTemporaryFile)
{
    // At 20 000 bytes/s the 200 000-byte download takes about ten seconds, leaving time to cancel
    // once the file is asked for.
    ReleaseServer server(m_release, {.bytesPerSecond = 20'000});
    server.setManifest(signedManifest(m_release, m_key));
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    std::atomic<bool> cancel{false};
    // Sets the shared atomic flag from another thread as soon as the first GET of the file
    // arrives, while runTerminalUpdater is still running.
    std::thread canceller([&] {
        EXPECT_TRUE(server.waitForFileGets(1, 20s));
        cancel = true;
    });
    const int code = runTerminalUpdater(setup(server.url()), out, cancel);
    canceller.join();
    std::fclose(out);
    const std::string output(text, size);
    std::free(text);
    // A cancelled run is expected to exit with kExitUpdated and the cancel message, with the old
    // program and folder as they were.
    EXPECT_EQ(code, kExitUpdated);
    EXPECT_NE(output.find("已取消更新"), std::string::npos) << output;
    EXPECT_EQ(testing::readFileBytes(program()), kOldProgram);
    EXPECT_EQ(files(folder()), std::set<std::string>{"velmora"});
}

TEST_F(UpdaterRunTest, ModeOwnerAndSymlinkAreKept)
{
    // The program becomes a relative link into versions/, whose real file has mode 0710 and, under
    // root, another owner.
    fs::remove(program());
    fs::create_directory(folder() / "versions");
    const fs::path real = folder() / "versions" / "velmora-1.15";
    writeProgram(real);
    ::chmod(real.c_str(), 0710);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
    }
    fs::create_symlink("versions/velmora-1.15", program());

    ReleaseServer server(m_release);
    server.setManifest(signedManifest(m_release, m_key));
    const Outcome outcome = run(server);
    EXPECT_EQ(outcome.exitCode, kExitUpdated) << outcome.output;
    EXPECT_TRUE(fs::is_symlink(program()));
    EXPECT_TRUE(testing::readFileBytes(real) == m_release);
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0710u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    }
    // No download or temporary file is left beside the real file.
    EXPECT_EQ(files(folder() / "versions"), std::set<std::string>{"velmora-1.15"});
    EXPECT_EQ(m_witness.waitForStart(), "--console\n--yes\n");
}

TEST_F(UpdaterRunTest, AnUnusableProgramNameIsRefusedBeforeAnyRequest)
{
    ReleaseServer server(m_release);
    server.setManifest(signedManifest(m_release, m_key));
    // A 300-byte name, a name with a parent step and an empty name must each fail before any
    // request.
    for (const std::string& name : std::vector<std::string>{std::string(300, 'v'), "../velmora", ""}) {
        UpdaterSetup s = setup(server.url());
        s.arguments.programFileName = name;
        const Outcome outcome = run(s);
        EXPECT_EQ(outcome.exitCode, kExitFailed);
        EXPECT_NE(outcome.output.find("更新失败!程序文件名无效："), std::string::npos) << outcome.output;
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(files(folder()), std::set<std::string>{"velmora"});
}

// Runs `body` in a child process with a mount namespace of its own, where a
// small file system can be mounted over the test folder. The child's report
// (empty when all was as expected) comes back through a pipe; none when the
// machine does not allow a mount namespace.
std::optional<std::string> inOwnMounts(const std::function<std::string()>& body)
{
    // The child writes its report into report[1], and the parent reads report[0].
    int report[2];
    if (::pipe(report) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        // "\x01" stays the report unless unshare and the recursive switch to private propagation
        // both succeed; private propagation keeps the child's mounts out of the host's namespace.
        std::string text = "\x01";
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
            text = body();
        }
        (void)!::write(report[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string text;
    char buffer[1024];
    ssize_t got = 0;
    // End of file comes only when every write end is closed, which is why the parent closed its
    // own before this loop. The child's end closes at exit.
    while ((got = ::read(report[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child could not get private mounts.
    if (text == "\x01") {
        return std::nullopt;
    }
    return text;
}

TEST_F(UpdaterRunTest, AReadOnlyFolderAndAFullDiskAreNamed)
{
    ReleaseServer server(m_release);
    server.setManifest(signedManifest(m_release, m_key));
    const fs::path mounted = folder() / "mnt";
    fs::create_directory(mounted);
    const struct {
        const char* what;
        bool readOnly;
        const char* message;
        bool fetches;
    } cases[] = {
        {"read-only", true, "更新失败!没有权限写入程序所在的文件夹：", false},
        {"full", false, "更新失败!磁盘空间不足，无法保存新版本：", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = server.requests().size();
        const auto report = inOwnMounts([&]() -> std::string {
            // A 64 KiB tmpfs holds the old program but not the 200 000-byte release, which
            // produces the full-disk case.
            if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=64k") != 0) {
                return "\x01";
            }
            writeProgram(mounted / "velmora");
            // For the read-only case, the tmpfs is remounted read-only only after the old program
            // has been written into it.
            if (c.readOnly && ::mount("tmpfs", mounted.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0) {
                return "cannot remount read-only";
            }
            UpdaterSetup s = setup(server.url());
            s.directory = mounted.string();
            const Outcome outcome = run(s);
            // Problems go back as text because gtest checks made in the forked child would not
            // reach the parent's results.
            std::string problems;
            if (outcome.exitCode != kExitFailed || outcome.output.find(c.message) == std::string::npos) {
                problems += "unexpected outcome: " + outcome.output;
            }
            if (testing::readFileBytes(mounted / "velmora") != kOldProgram) {
                problems += "; the program changed";
            }
            if (files(mounted) != std::set<std::string>{"velmora"}) {
                problems += "; a file was left behind";
            }
            return problems;
        });
        // A failed pipe, a refused namespace or a refused tmpfs mount all skip the test.
        if (!report || *report == "\x01") {
            GTEST_SKIP() << "this machine allows no private mounts";
        }
        EXPECT_EQ(*report, "");
        // The read-only folder is refused before any request, while the full disk is only found
        // during the download, so the server sees requests.
        EXPECT_EQ(server.requests().size() > before, c.fetches);
    }
}

}  // namespace
}  // namespace velmora
