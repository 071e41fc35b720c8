#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

class Clock;

enum class DownloadState {
    Idle,       // never started
    Running,    // a worker is transferring (or waiting to retry)
    Stopped,    // stopped by stop(); resume() goes on
    Succeeded,  // exactly the expected number of bytes arrived
    Failed,     // gave up; failure() and errorText() say why
};

enum class DownloadFailure {
    None,
    HttpStatus,   // the server answered with an error status (httpStatus())
    TooLong,      // more bytes than the expected length, announced or sent
    WrongLength,  // a complete answer shorter than the expected length
    Redirect,     // a redirect to another scheme, from https to http, or too many
    DiskFull,     // no room left for the file
    WriteFailed,  // the file could not be opened or written
    Incomplete,   // the transfer kept breaking off, was too slow or took too long
};

struct DownloadOptions {
    // The exact length of the file (the signed length); -1 when unknown.
    std::int64_t expectedLength = -1;
    std::chrono::milliseconds connectTimeout{10000};
    // libcurl's low-speed limit: slower than this for lowSpeedTime ends an
    // attempt. Below the smallest speed limit a user can set (1 KB/s).
    long lowSpeedBytesPerSecond = 256;
    std::chrono::seconds lowSpeedTime{15};
    // Consecutive attempts that bring no new data before giving up; any new
    // data refills the budget (an attempt ended as too slow brings none).
    int attemptsWithoutProgress = 5;
    std::chrono::milliseconds retryDelay{1000};
    // Transfer time in all, pauses not counted.
    std::chrono::milliseconds deadline{std::chrono::hours(1)};
};

// Downloads one address into one file on a worker thread. The UI thread
// starts, stops and resumes it and reads its progress at any time; every
// call returns at once except stop(), which waits for the worker, and the two
// waits. The clock paces the speed limit and measures the speed and the
// deadline; it must outlive the download.
//
// A resumed transfer asks for the rest with "If-Range" and the validator of
// the first answer (its ETag, else its Last-Modified) and takes a partial
// answer only when its Content-Range and validator match; a full answer, or a
// partial one that does not match, starts again from byte 0. Without a
// validator a resume starts from byte 0.
class FileDownload {
public:
    FileDownload(std::string url, std::string targetPath, DownloadOptions options, const Clock& clock);
    ~FileDownload();
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    // Downloads from the first byte, emptying the target file. False while
    // a transfer is running.
    bool start();

    // Stops the transfer and returns the resume data: the number of bytes
    // already written to the target file. A finished transfer keeps its state.
    std::int64_t stop();

    // Goes on from resume data (from the file's own length when that is
    // shorter). Nothing happens after success; false while running.
    bool resume(std::int64_t resumeData);

    // Bytes per second, 0 for no limit. Takes effect within a fraction of a
    // second, also in the middle of a transfer.
    void setSpeedLimit(std::int64_t bytesPerSecond);
    std::int64_t speedLimit() const;

    // Bytes in the target file so far, counting the part before a resume.
    std::int64_t bytesReceived() const;
    // Bytes per second over the last two seconds; 0 when not running.
    std::int64_t speed() const;
    DownloadState state() const;
    DownloadFailure failure() const;
    // The HTTP status of a failure with DownloadFailure::HttpStatus.
    long httpStatus() const;
    std::string errorText() const;

    // Blocks until the transfer is no longer running (it never ran, ended or
    // was stopped) or the limit has passed; true in the first case.
    bool waitUntilEnded(std::chrono::milliseconds limit) const;
    // Blocks until at least `bytes` are in the file, the transfer is no longer
    // running or the limit has passed; true when the bytes are in.
    bool waitForBytes(std::int64_t bytes, std::chrono::milliseconds limit) const;

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

}  // namespace velmora
