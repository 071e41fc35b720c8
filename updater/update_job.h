#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/release_manifest.h"
#include "server/http/curl_session.h"
#include "updater/command_line.h"
#include "updater/file_download.h"
#include "updater/update_files.h"

namespace velmora {

class Clock;

// What an update works on: the command line, the directory that holds the
// program file, the trusted key, the network limits and the clock.
struct UpdaterSetup {
    UpdaterArguments arguments;
    std::string directory;
    DownloadOptions download;
    // Limits of the manifest request and of the length probe.
    http::Limits requestLimits;
    // The PEM text of the key manifests must be signed with; empty: the key
    // this build trusts.
    std::string publicKeyPem;
    // Paces the download and times it and the progress lines: the computer's
    // clock unless a test moves one. Never null; it must outlive the update.
    const Clock* clock;

    UpdaterSetup();
};

// Why an update ends without a new program. Every cause has its own message.
enum class UpdateCause {
    BadFileName,      // the program file name cannot name a file beside the updater
    StaleTemp,        // a leftover temporary file cannot be deleted
    NotAFile,         // something else than a program file is in the way
    FolderNotWritable,
    DiskFull,
    ManifestMissing,  // no manifest could be fetched
    ManifestInvalid,  // malformed, unsigned, badly signed or signed by another key
    OtherProgram,     // the manifest is for another program
    NotNewer,         // the manifest's version is not above the current one
    FileNotFound,     // the server answers the file with a 4xx status
    ServerFailed,     // the server answers with a 5xx status
    NoLength,         // the length probe failed for another reason
    WrongFile,        // length or SHA-256 differ from the manifest
    Redirected,       // a redirect the policy refuses
    Incomplete,       // the transfer did not complete
    ReplaceFailed,    // the program file could not be replaced
    StartFailed,      // replaced, but the new program did not start
};

struct UpdateProblem {
    UpdateCause cause;
    std::string message;     // for the user, in the program's own words
    std::string detail;      // for the log, in English
    bool retryable = false;  // trying again may help (a busy file)
};

// The address of the manifest: the update address with ".manifest" added
// to its path (the query, if any, stays after it).
std::string manifestUrlFor(const std::string& downloadUrl);

// One update from its checks to the new program, without any user interface:
// the window and the terminal front end both drive it. The temporary file is
// removed on every way out except a successful installation.
class UpdateJob {
public:
    explicit UpdateJob(UpdaterSetup setup);
    ~UpdateJob();
    UpdateJob(const UpdateJob&) = delete;
    UpdateJob& operator=(const UpdateJob&) = delete;

    // Everything before the download, in this order: the program file name,
    // the program file and its folder (a leftover temporary file is deleted
    // and a new one made), the manifest and its signature, the file's length
    // on the server. Nothing is downloaded when any of them fails.
    std::optional<UpdateProblem> prepare();

    const UpdaterSetup& setup() const { return m_setup; }
    const ReleaseManifest& manifest() const { return m_manifest; }
    // The signed length.
    std::int64_t length() const { return m_manifest.length; }
    const std::string& programPath() const { return m_programPath; }
    const std::string& tempPath() const { return m_tempPath; }
    // Made by prepare().
    FileDownload* download() { return m_download.get(); }
    const FileDownload* download() const { return m_download.get(); }

    // Why the download failed (its state is Failed).
    UpdateProblem downloadProblem() const;

    // Checks the length and the SHA-256 of the download against the manifest
    // and puts it in place of the program. A wrong file is deleted; a file
    // that could not replace the program is kept for another try when the
    // problem is retryable.
    std::optional<UpdateProblem> install();
    bool installed() const { return m_installed; }

    // Starts the new program with the old program's arguments.
    std::optional<UpdateProblem> startNewProgram();

    // Stops the download and deletes the temporary file (not after a
    // successful installation).
    void discard();

private:
    UpdateProblem problem(UpdateCause cause, std::string message, std::string detail) const;
    UpdateProblem fileProblem(FileProblem kind, const std::string& detail) const;
    std::optional<UpdateProblem> checkManifest();
    std::optional<UpdateProblem> checkLength();

    UpdaterSetup m_setup;
    std::string m_programPath;
    ProgramTarget m_target;
    std::string m_tempPath;
    bool m_tempMade = false;
    bool m_installed = false;
    ReleaseManifest m_manifest;
    std::unique_ptr<FileDownload> m_download;
};

}  // namespace velmora
