/*
 * Drives one update through fixed stages. prepare() checks the program name, resolves the real
 * program file, clears and creates the temporary file, then fetches and verifies the signed
 * manifest and probes the server's length, before building the FileDownload that a front end runs.
 * install() hashes the finished file against the manifest and renames it over the program, and
 * startNewProgram() launches it. Each stage returns an UpdateProblem with a cause, a Chinese
 * message for the user and an English detail for the log. m_tempMade and m_installed let discard()
 * remove the temporary file on any failure and in the destructor, but not after installation.
 */
#include "updater/update_job.h"

#include "base/clock.h"
#include "base/ed25519_key.h"
#include "base/hex.h"
#include "base/release_key.h"
#include "base/sha256.h"
#include "base/version_number.h"
#include "updater/length_probe.h"
#include "updater/start_program.h"

namespace velmora {
namespace {

// Wraps a status in full-width parentheses for the user messages, for example 404 gives "（HTTP
// 404）".
std::string statusText(long status)
{
    return "（HTTP " + std::to_string(status) + "）";
}

std::string signatureProblemText(ManifestStatus status)
{
    // Valid and Malformed both fall through to the generic wording after the switch.
    // checkManifest, the caller here, passes only a non-Valid status.
    switch (status) {
    case ManifestStatus::Unsigned:
        return "没有签名";
    case ManifestStatus::OtherKey:
        return "由其他密钥签名";
    case ManifestStatus::BadSignature:
        return "签名与内容不符";
    case ManifestStatus::Malformed:
    case ManifestStatus::Valid:
        break;
    }
    return "格式不对";
}

}  // namespace

// A default setup already has the request limits from probeLimits() and the system clock, so the
// clock the header requires to be non-null is set.
UpdaterSetup::UpdaterSetup()
    : requestLimits(probeLimits())
    , clock(&systemClock())
{
}

std::string manifestUrlFor(const std::string& downloadUrl)
{
    // find returns npos when there is no '#', and substr(0, npos) keeps the whole address.
    const std::string address = downloadUrl.substr(0, downloadUrl.find('#'));
    const std::size_t query = address.find('?');
    if (query == std::string::npos) {
        return address + ".manifest";
    }
    return address.substr(0, query) + ".manifest" + address.substr(query);
}

UpdateJob::UpdateJob(UpdaterSetup setup)
    : m_setup(std::move(setup))
{
}

UpdateJob::~UpdateJob()
{
    // Destroying the job stops the download and removes a temporary file that was not installed.
    discard();
}

UpdateProblem UpdateJob::problem(UpdateCause cause, std::string message, std::string detail) const
{
    // Every problem starts as not retryable; only install() marks one for another try.
    return UpdateProblem{cause, std::move(message), std::move(detail), false};
}

UpdateProblem UpdateJob::fileProblem(FileProblem kind, const std::string& detail) const
{
    // Maps a file error to a cause and a message naming the folder, the program name or the
    // program path.
    switch (kind) {
    case FileProblem::NotWritable:
        return problem(UpdateCause::FolderNotWritable, "更新失败!没有权限写入程序所在的文件夹：" + m_target.directory,
                       detail);
    case FileProblem::DiskFull:
        return problem(UpdateCause::DiskFull, "更新失败!磁盘空间不足，无法保存新版本：" + m_target.directory, detail);
    case FileProblem::NameUnusable:
        return problem(UpdateCause::BadFileName,
                       "更新失败!程序文件名无效：" + m_setup.arguments.programFileName, detail);
    case FileProblem::NotAFile:
        return problem(UpdateCause::NotAFile, "更新失败!程序文件不是普通文件：" + m_programPath, detail);
    case FileProblem::Busy:
    case FileProblem::Other:
    case FileProblem::None:
        break;
    }
    // Busy, Other and None share the generic folder message with cause FolderNotWritable.
    // install() handles Busy itself before it reaches here.
    return problem(UpdateCause::FolderNotWritable, "更新失败!无法写入程序所在的文件夹：" + m_target.directory, detail);
}

std::optional<UpdateProblem> UpdateJob::prepare()
{
    const UpdaterArguments& arguments = m_setup.arguments;
    // The name is checked first, so the path join below can only add one file to the updater's
    // directory.
    if (!isPlainFileName(arguments.programFileName)) {
        return problem(UpdateCause::BadFileName,
                       "更新失败!程序文件名无效：" + arguments.programFileName
                           + "\n程序文件名只能是更新器所在目录中的文件名（最多255字节），不能含有路径。",
                       "the program file name is not a plain file name");
    }
    m_programPath = velmora::programPath(m_setup.directory, arguments.programFileName);
    std::string error;
    // m_target.directory is the directory of the real file. Even when the program path is a link,
    // the temporary file is made beside the file it replaces.
    if (const FileProblem kind = resolveProgram(m_programPath, m_target, error); kind != FileProblem::None) {
        return fileProblem(kind, error);
    }
    m_tempPath = velmora::tempPath(m_target.directory, arguments.programFileName);
    // The leftover is removed first, because createTempFile below refuses any existing path.
    if (!removeStaleTemp(m_tempPath)) {
        return problem(UpdateCause::StaleTemp, "创建临时文件失败！文件可能被占用！请手动删除文件：" + m_tempPath,
                       "cannot delete " + m_tempPath);
    }
    if (const FileProblem kind = createTempFile(m_tempPath, error); kind != FileProblem::None) {
        // NotAFile here comes from EEXIST or EISDIR, meaning something is still, or again, at the
        // temporary path, so it is reported as a stale temporary file.
        if (kind == FileProblem::NotAFile) {
            return problem(UpdateCause::StaleTemp,
                           "创建临时文件失败！文件可能被占用！请手动删除文件：" + m_tempPath, error);
        }
        return fileProblem(kind, error);
    }
    // Set only once this job has created the file, so discard() never deletes a file the job did
    // not make. The earlier returns need no discard() for the same reason.
    m_tempMade = true;

    // From here on every refusal removes the temporary file just created.
    if (auto refused = checkManifest()) {
        discard();
        return refused;
    }
    if (auto refused = checkLength()) {
        discard();
        return refused;
    }
    DownloadOptions options = m_setup.download;
    // The download is told the signed length, not the length the server announced.
    options.expectedLength = m_manifest.length;
    // The download is only built here; the window's startTransfer() calls start().
    m_download = std::make_unique<FileDownload>(arguments.downloadUrl, m_tempPath, options, *m_setup.clock);
    return std::nullopt;
}

std::optional<UpdateProblem> UpdateJob::checkManifest()
{
    const UpdaterArguments& arguments = m_setup.arguments;
    std::string keyError;
    // An empty key in the setup means the key this build trusts.
    const std::string_view pem = m_setup.publicKeyPem.empty() ? releasePublicKeyPem()
                                                              : std::string_view(m_setup.publicKeyPem);
    const auto key = Ed25519PublicKey::fromPem(pem, keyError);
    if (!key) {
        return problem(UpdateCause::ManifestInvalid, "更新失败!更新器的公钥无法读取。", keyError);
    }

    const std::string url = manifestUrlFor(arguments.downloadUrl);
    http::Session session(m_setup.requestLimits);
    http::Request request;
    request.url = url;
    // The body is capped at kMaxManifestBytes, so an oversized manifest shows up as the TooLarge
    // outcome handled next.
    request.maxBodyBytes = static_cast<std::int64_t>(kMaxManifestBytes);
    std::string text;
    const http::Result result = session.fetch(request, text);
    const std::string missing = "更新失败!无法获取更新说明（签名清单），拒绝安装：" + url;
    // TooLarge and BadRedirect are checked before the general completeness test, so they get their
    // own causes instead of the generic "missing" message.
    if (result.outcome == http::Outcome::TooLarge) {
        return problem(UpdateCause::ManifestInvalid, "更新失败!更新说明（签名清单）格式不对，拒绝安装：" + url,
                       "the manifest is longer than " + std::to_string(kMaxManifestBytes) + " bytes");
    }
    if (result.outcome == http::Outcome::BadRedirect) {
        return problem(UpdateCause::Redirected,
                       "更新失败!下载地址被转到了不允许的地址（只允许http和https，且不能从https转到http）。",
                       "manifest: " + result.error);
    }
    if (!result.complete()) {
        return problem(UpdateCause::ManifestMissing, missing,
                       "manifest " + url + ": " + std::string(http::outcomeText(result.outcome)) + ": " + result.error);
    }
    // Only status 200 is accepted; any other status is reported as a missing manifest with the
    // status shown.
    if (result.head.status != 200) {
        return problem(UpdateCause::ManifestMissing, missing + statusText(result.head.status),
                       "manifest " + url + ": HTTP status " + std::to_string(result.head.status));
    }

    // Checks the manifest text and its signature against the key; only Valid goes on.
    const ManifestReading reading = readManifest(text, *key);
    if (reading.status != ManifestStatus::Valid) {
        return problem(UpdateCause::ManifestInvalid,
                       "更新失败!更新说明（签名清单）" + signatureProblemText(reading.status) + "，拒绝安装。",
                       "manifest " + url + ": " + reading.detail);
    }
    const ReleaseManifest& manifest = reading.manifest;
    // The program name must match exactly, so a manifest signed for another program of the same
    // key is refused.
    if (manifest.program != arguments.softwareName) {
        return problem(UpdateCause::OtherProgram,
                       "更新失败!更新说明属于其他程序（" + manifest.program + "），拒绝安装。",
                       "the manifest names the program " + manifest.program + ", not " + arguments.softwareName);
    }
    // An equal version is refused as well as an older one, so the same release is never
    // reinstalled and nothing is rolled back.
    if (!isNewerVersion(manifest.version, arguments.currentVersion)) {
        return problem(UpdateCause::NotNewer,
                       "更新失败!更新说明中的版本" + manifest.version + "不高于当前版本" + arguments.currentVersion
                           + "，不会退回旧版本。",
                       "the manifest's version " + manifest.version + " is not newer than "
                           + arguments.currentVersion);
    }
    // A signed length of zero or below is refused; install() compares the download against this
    // length.
    if (manifest.length < 1) {
        return problem(UpdateCause::ManifestInvalid, "更新失败!更新说明（签名清单）格式不对，拒绝安装：" + url,
                       "the manifest announces an empty file");
    }
    // Stored only after every check has passed, so a refused manifest never reaches the later
    // stages.
    m_manifest = manifest;
    return std::nullopt;
}

std::optional<UpdateProblem> UpdateJob::checkLength()
{
    const LengthProbe probe = probeLength(m_setup.arguments.downloadUrl, m_setup.requestLimits);
    // The detail carries the probe's error text if there is one, and otherwise its HTTP status.
    const std::string detail = "length probe: " + (probe.error.empty() ? "HTTP status " + std::to_string(probe.status)
                                                                        : probe.error);
    if (probe.outcome == http::Outcome::BadRedirect) {
        return problem(UpdateCause::Redirected,
                       "更新失败!下载地址被转到了不允许的地址（只允许http和https，且不能从https转到http）。", detail);
    }
    // The status checks come before the length check, so a 404 that also gives no length is
    // reported as FileNotFound.
    if (probe.outcome == http::Outcome::Complete && probe.status >= 400 && probe.status < 500) {
        return problem(UpdateCause::FileNotFound, "更新失败!服务器上找不到更新文件" + statusText(probe.status), detail);
    }
    if (probe.outcome == http::Outcome::Complete && probe.status >= 500) {
        return problem(UpdateCause::ServerFailed, "更新失败!服务器出错" + statusText(probe.status), detail);
    }
    // A negative length means the probe could not learn a length at all.
    if (probe.length < 0) {
        return problem(UpdateCause::NoLength, "更新失败!无法获取文件长度！", detail);
    }
    // A server that names no length is judged by the download itself.
    if (probe.length > 0 && probe.length != m_manifest.length) {
        // Example: a probe of 1000 bytes against a signed 1024 gives WrongFile with both numbers
        // in the message and the detail.
        return problem(UpdateCause::WrongFile,
                       "更新失败!服务器上的文件与签名不符（长度为" + std::to_string(probe.length) + "字节，签名的长度为"
                           + std::to_string(m_manifest.length) + "字节），拒绝安装。",
                       "the server's file has " + std::to_string(probe.length) + " bytes, the signed one "
                           + std::to_string(m_manifest.length));
    }
    return std::nullopt;
}

UpdateProblem UpdateJob::downloadProblem() const
{
    // Without a download the answer is Incomplete with the detail "no download".
    const std::string detail = m_download ? m_download->errorText() : std::string("no download");
    const long status = m_download ? m_download->httpStatus() : 0;
    switch (m_download ? m_download->failure() : DownloadFailure::Incomplete) {
    case DownloadFailure::HttpStatus:
        // An HttpStatus failure splits at 500: 5xx means the server failed, and anything lower
        // counts as the file not being found.
        if (status >= 500) {
            return problem(UpdateCause::ServerFailed, "更新失败!服务器出错" + statusText(status), detail);
        }
        return problem(UpdateCause::FileNotFound, "更新失败!服务器上找不到更新文件" + statusText(status), detail);
    case DownloadFailure::TooLong:
        return problem(UpdateCause::WrongFile, "更新失败!服务器发送的数据超过签名的长度，拒绝安装。", detail);
    case DownloadFailure::WrongLength:
        return problem(UpdateCause::WrongFile, "更新失败!服务器上的文件比签名的长度短，拒绝安装。", detail);
    case DownloadFailure::Redirect:
        return problem(UpdateCause::Redirected,
                       "更新失败!下载地址被转到了不允许的地址（只允许http和https，且不能从https转到http）。", detail);
    case DownloadFailure::DiskFull:
        return problem(UpdateCause::DiskFull, "更新失败!磁盘空间不足，无法保存新版本：" + m_target.directory, detail);
    case DownloadFailure::WriteFailed:
        return problem(UpdateCause::FolderNotWritable, "更新失败!无法写入临时文件：" + m_tempPath, detail);
    case DownloadFailure::Incomplete:
    case DownloadFailure::None:
        break;
    }
    // Incomplete and None fall through to here: a 5xx status still reads as a server failure, and
    // anything else as an incomplete transfer.
    if (status >= 500) {
        return problem(UpdateCause::ServerFailed, "更新失败!服务器出错" + statusText(status), detail);
    }
    return problem(UpdateCause::Incomplete, "更新失败!文件下载不完整！", detail);
}

std::optional<UpdateProblem> UpdateJob::install()
{
    // Installs only a download that has finished successfully.
    if (!m_download || m_download->state() != DownloadState::Succeeded) {
        return problem(UpdateCause::Incomplete, "更新失败!文件下载不完整！", "the download has not succeeded");
    }
    std::int64_t length = 0;
    std::string digest;
    std::string error;
    // The file is read back from disk, so the check covers what was actually written, not what the
    // transfer counted.
    if (!hashFile(m_tempPath, length, digest, error)) {
        discard();
        return problem(UpdateCause::FolderNotWritable, "更新失败!无法读取下载的文件：" + m_tempPath, error);
    }
    // The length is named first when both differ. Digests are compared as raw bytes; lowerHex is
    // used only to write them into the log.
    if (length != m_manifest.length || digest != m_manifest.sha256) {
        discard();
        const std::string what = length != m_manifest.length ? "长度不符" : "SHA-256不符";
        return problem(UpdateCause::WrongFile, "更新失败!下载的文件与签名不符（" + what + "），已删除，程序保持不变。",
                       "the download has " + std::to_string(length) + " bytes and SHA-256 " + lowerHex(digest)
                           + "; signed: " + std::to_string(m_manifest.length) + " bytes, "
                           + lowerHex(m_manifest.sha256));
    }
    const FileProblem kind = installProgram(m_tempPath, m_target, error);
    // A busy target keeps the verified temporary file and marks the problem retryable, so
    // install() can run again on the same file.
    if (kind == FileProblem::Busy) {
        UpdateProblem busy = problem(UpdateCause::ReplaceFailed,
                                     "替换原文件失败!文件可能被占用!请尝试解除文件占用并重试", error);
        busy.retryable = true;
        return busy;
    }
    if (kind != FileProblem::None) {
        // Any other failure deletes the download; the program stays as it was.
        discard();
        UpdateProblem failed = fileProblem(kind, error);
        failed.cause = UpdateCause::ReplaceFailed;
        // Every message fileProblem builds starts with the same failure prefix. Cutting that
        // prefix's byte length and putting the replace prefix in front keeps the rest of the
        // message.
        failed.message = "替换原文件失败!" + failed.message.substr(std::string("更新失败!").size());
        return failed;
    }
    // Marks success, so discard() from now on stops only the download and leaves the path alone.
    m_installed = true;
    return std::nullopt;
}

std::optional<UpdateProblem> UpdateJob::startNewProgram()
{
    // The program is started through m_programPath, the name beside the updater, even when that
    // name is a link to the replaced file.
    if (!startProgram(m_programPath, m_setup.arguments.programArguments)) {
        return problem(UpdateCause::StartFailed, "更新已完成，但无法启动新版本：" + m_programPath,
                       "cannot start " + m_programPath);
    }
    return std::nullopt;
}

void UpdateJob::discard()
{
    // The download is stopped on every call.
    if (m_download) {
        m_download->stop();
    }
    // Safe to call more than once: after the first removal m_tempMade is false, so later calls
    // from the destructor or the window only stop the download again.
    if (m_tempMade && !m_installed) {
        removeStaleTemp(m_tempPath);
        m_tempMade = false;
    }
}

}  // namespace velmora
