/*
 * Downloads a URL into a file on a background thread and resumes with range requests. FileDownload
 * forwards every call to its Worker. launch starts a thread whose transfer opens and trims the
 * target file, then repeats requests until the file is complete, a final failure occurs, the
 * deadline passes or a stop is requested. Each request's body goes through an Attempt, which
 * checks a partial answer against the saved validator, paces the data through a token bucket and
 * writes it at its position. State and byte count change under the Worker's mutex and are
 * announced on a condition variable for the waits.
 */
#include "updater/file_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "base/clock.h"
#include "server/http/curl_session.h"
#include "updater/file_descriptor.h"

namespace velmora {
namespace {

// Speed is averaged over about the last two seconds of samples.
constexpr std::int64_t kSpeedWindowMilliseconds = 2000;
// Without a known length the body is still capped.
constexpr std::int64_t kUnknownLengthCap = 1ll << 30;

// Bytes per second over a sliding window of (steady milliseconds, total
// bytes) samples.
class SpeedMeter {
public:
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_samples.clear();
    }

    void add(std::int64_t now, std::int64_t total)
    {
        std::lock_guard lock(m_mutex);
        m_samples.emplace_back(now, total);
        trim(now);
    }

    // Divides the bytes between the oldest kept sample and the newest by the time from the oldest
    // to now, so a stall lowers the rate. E.g. oldest (1000 ms, 0 bytes), newest (2500 ms,
    // 3,000,000), now 3000 ms: 2 s gives 1,500,000 bytes per second. Fewer than two samples, or a
    // span under a quarter second, give 0.
    std::int64_t rate(std::int64_t now)
    {
        std::lock_guard lock(m_mutex);
        trim(now);
        if (m_samples.size() < 2) {
            return 0;
        }
        const double span = static_cast<double>(now - m_samples.front().first) / 1000.0;
        if (span < 0.25) {
            return 0;
        }
        return static_cast<std::int64_t>(static_cast<double>(m_samples.back().second - m_samples.front().second)
                                         / span);
    }

private:
    // Drops the oldest sample only while the second-oldest is already 2000 ms or more old. The
    // first sample kept is then the newest one at or before the window's start, and the last
    // sample is never removed.
    void trim(std::int64_t now)
    {
        while (m_samples.size() > 1 && now - m_samples[1].first >= kSpeedWindowMilliseconds) {
            m_samples.pop_front();
        }
    }

    std::mutex m_mutex;
    std::deque<std::pair<std::int64_t, std::int64_t>> m_samples;
};

// A token bucket for the speed limit, used on the worker thread only (and
// restarted before a worker starts). A piece larger than the bucket is let
// through once the bucket is full, and paid for afterwards.
class Pacer {
public:
    explicit Pacer(const Clock& clock)
        : m_clock(clock)
        , m_last(clock.steadyMilliseconds())
    {
    }

    // A transfer's allowance counts from its start, with an empty bucket.
    void restart(std::int64_t limit)
    {
        m_limit = limit;
        m_tokens = 0;
        m_last = m_clock.steadyMilliseconds();
    }

    // No limit (0 or less) lets every piece through. Otherwise a piece needs min(bytes, capacity)
    // tokens but costs its full size. At 40000 bytes per second the capacity is 10000; a
    // 16384-byte piece taken from a full bucket leaves -6384, so the next full-size piece waits
    // about 0.41 s.
    bool allow(std::int64_t limit, std::int64_t bytes)
    {
        refill(limit);
        if (limit <= 0) {
            return true;
        }
        // Remembers the refused size so that ready knows when the bucket holds enough for it.
        m_asked = bytes;
        if (m_tokens < static_cast<double>(std::min(bytes, capacity(limit)))) {
            return false;
        }
        m_tokens -= static_cast<double>(bytes);
        return true;
    }

    // Polled while a piece is paused; true once the bucket holds what allow needed for that piece.
    bool ready(std::int64_t limit)
    {
        refill(limit);
        return limit <= 0 || m_tokens >= static_cast<double>(std::min(m_asked, capacity(limit)));
    }

private:
    // A quarter second's worth of the limit, never below 1024 bytes: 2000 bytes per second gives
    // 1024.
    static std::int64_t capacity(std::int64_t limit) { return std::max<std::int64_t>(limit / 4, 1024); }

    // Tokens grow by limit per second of steady time, capped at the capacity. A changed limit
    // restarts the clock and discards saved-up tokens but keeps any debt, so raising the limit
    // cannot release a burst.
    void refill(std::int64_t limit)
    {
        const std::int64_t now = m_clock.steadyMilliseconds();
        if (limit != m_limit) {
            m_limit = limit;
            m_tokens = std::min(m_tokens, 0.0);
            m_last = now;
        }
        if (limit > 0) {
            m_tokens = std::min(m_tokens + static_cast<double>(now - m_last) / 1000.0 * double(limit),
                                double(capacity(limit)));
        }
        m_last = now;
    }

    const Clock& m_clock;
    std::int64_t m_limit = 0;
    // Starts at one byte, so ready wants at least one token before any piece has been refused.
    std::int64_t m_asked = 1;
    double m_tokens = 0;
    std::int64_t m_last;
};

// "bytes FIRST-LAST/TOTAL".
bool readContentRange(std::string_view text, std::int64_t& first, std::int64_t& last, std::int64_t& total)
{
    constexpr std::string_view unit = "bytes ";
    if (text.substr(0, unit.size()) != unit) {
        return false;
    }
    text.remove_prefix(unit.size());
    const auto number = [&text](std::int64_t& value, char end) {
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
        if (parsed.ec != std::errc() || parsed.ptr == text.data() || value < 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(parsed.ptr - text.data()));
        if (end == '\0') {
            return text.empty();
        }
        if (text.empty() || text.front() != end) {
            return false;
        }
        text.remove_prefix(1);
        return true;
    };
    return number(first, '-') && number(last, '/') && number(total, '\0');
}

// The validator that a resume sends back in If-Range: a strong ETag, else
// the Last-Modified date.
std::string validatorOf(const http::ResponseHead& head)
{
    // Weak ETags, marked W/, are not used. Without a strong ETag the Last-Modified text is used,
    // which may be empty.
    if (!head.etag.empty() && head.etag.substr(0, 2) != "W/") {
        return head.etag;
    }
    return head.lastModified;
}

bool isRetryableStatus(long status)
{
    // Server errors, 408 and 429 are worth another attempt; any other unwanted status fails at
    // once.
    return status >= 500 || status == 408 || status == 429;
}

DownloadFailure writeFailureOf(int error)
{
    // A full disk or an exhausted quota is reported apart from other write errors.
    return error == ENOSPC || error == EDQUOT ? DownloadFailure::DiskFull : DownloadFailure::WriteFailed;
}

}  // namespace

// Owns the download thread and the state it shares with callers. The public atomics are read
// without the mutex, while the session pointer, the error text and the waits use m_mutex.
class FileDownload::Worker {
public:
    Worker(std::string url, std::string targetPath, DownloadOptions options, const Clock& clock)
        : m_url(std::move(url))
        , m_targetPath(std::move(targetPath))
        , m_options(options)
        , m_clock(clock)
        , m_pacer(clock)
    {
    }

    ~Worker() { stopAndJoin(); }

    // Refuses while a run is active. A finished thread is joined before the state is reset.
    // m_validator and m_activeBefore carry over, which lets a resume check the server's answer and
    // keep one deadline.
    bool launch(std::int64_t offset)
    {
        if (m_state.load() == DownloadState::Running) {
            return false;
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
        m_stopRequested = false;
        // Callers see the resume offset at once, before the thread has opened the file.
        m_received = offset;
        m_failure = DownloadFailure::None;
        m_status = 0;
        m_meter.reset();
        m_pacer.restart(m_limit);
        setError({});
        setState(DownloadState::Running);
        m_thread = std::thread([this, offset] { run(offset); });
        return true;
    }

    void stopAndJoin()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopRequested = true;
            if (m_session != nullptr) {
                m_session->cancel();
            }
        }
        // Wakes waitToRetry so that a pause between attempts ends at once.
        m_wake.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    void setError(std::string text)
    {
        std::lock_guard lock(m_mutex);
        m_error = std::move(text);
    }

    std::string error() const
    {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

    bool waitUntilEnded(std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] { return m_state != DownloadState::Running; });
    }

    bool waitForBytes(std::int64_t bytes, std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(m_mutex);
        // Also wakes when the run ends, so a download that stops short does not hold the caller
        // for the whole limit; the result says whether the bytes arrived.
        m_changed.wait_for(lock, limit, [&] { return m_received >= bytes || m_state != DownloadState::Running; });
        return m_received >= bytes;
    }

    std::int64_t speed() { return m_meter.rate(m_clock.steadyMilliseconds()); }

    std::atomic<DownloadState> m_state{DownloadState::Idle};
    std::atomic<DownloadFailure> m_failure{DownloadFailure::None};
    std::atomic<long> m_status{0};
    std::atomic<std::int64_t> m_received{0};
    std::atomic<std::int64_t> m_limit{0};

private:
    // One request's answer, written into the file as it arrives.
    class Attempt final : public http::BodySink {
    public:
        // m_offset is where this request began; m_position is where the next byte goes.
        Attempt(Worker& worker, int fd, std::int64_t offset)
            : m_worker(worker)
            , m_fd(fd)
            , m_offset(offset)
            , m_position(offset)
        {
        }

        // A 206 is taken only when resuming and continues approves it. A 200 empties the file and
        // records the new validator. A 206 that does not fit, or a 416 on a resume, sets m_restart
        // so that the next attempt starts from byte 0. transfer judges other statuses from
        // m_status.
        bool begin(const http::ResponseHead& head) override
        {
            m_status = head.status;
            if (head.status == 206 && m_offset > 0 && m_worker.continues(head, m_offset)) {
                return true;
            }
            if (head.status == 200) {
                // The whole file again: it replaces whatever came before.
                if (::ftruncate(m_fd, 0) != 0) {
                    writeFailed(errno);
                    return false;
                }
                m_position = 0;
                m_worker.setReceived(0);
                m_worker.m_validator = validatorOf(head);
                return true;
            }
            if (head.status == 206 || (head.status == 416 && m_offset > 0)) {
                m_restart = true;
            }
            return false;
        }

        // The length check comes before any write, so no byte past the expected length reaches the
        // file. A piece the pacer refuses is not written and is answered with Pause.
        Take take(std::string_view bytes) override
        {
            const auto size = static_cast<std::int64_t>(bytes.size());
            const std::int64_t expected = m_worker.m_options.expectedLength;
            if (expected >= 0 && m_position + size > expected) {
                m_tooLong = true;
                return Take::Stop;
            }
            if (!m_worker.m_pacer.allow(m_worker.m_limit, size)) {
                return Take::Pause;
            }
            std::size_t done = 0;
            // pwrite at an explicit position needs no seek. An interrupted call is retried, and a
            // zero-byte write is treated as a full disk.
            while (done < bytes.size()) {
                const ssize_t wrote = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                               static_cast<off_t>(m_position) + static_cast<off_t>(done));
                if (wrote < 0 && errno == EINTR) {
                    continue;
                }
                if (wrote <= 0) {
                    writeFailed(wrote < 0 ? errno : ENOSPC);
                    return Take::Stop;
                }
                done += static_cast<std::size_t>(wrote);
            }
            // Progress is published only after the whole piece is written, together with a speed
            // sample.
            m_position += size;
            m_progress = true;
            m_worker.setReceived(m_position);
            m_worker.m_meter.add(m_worker.m_clock.steadyMilliseconds(), m_position);
            return Take::All;
        }

        // Also true after a stop request, so a paused transfer can come back and notice it.
        bool resume() override { return m_worker.m_stopRequested || m_worker.m_pacer.ready(m_worker.m_limit); }

        void writeFailed(int error)
        {
            m_writeFailure = writeFailureOf(error);
            m_writeError = std::strerror(error);
        }

        Worker& m_worker;
        int m_fd;
        std::int64_t m_offset;
        std::int64_t m_position;
        long m_status = 0;
        bool m_progress = false;
        bool m_restart = false;
        bool m_tooLong = false;
        DownloadFailure m_writeFailure = DownloadFailure::None;
        std::string m_writeError;
    };

    // A partial answer continues the file only when it starts where the
    // file ends, covers the rest of the expected length and carries the
    // validator of the first answer.
    bool continues(const http::ResponseHead& head, std::int64_t offset) const
    {
        std::int64_t first = 0;
        std::int64_t last = 0;
        std::int64_t total = 0;
        // E.g. resuming at 1000 of 5000 needs "bytes 1000-4999/5000"; "bytes 1000-1999/5000" is
        // refused because it stops short of the end.
        if (!readContentRange(head.contentRange, first, last, total) || first != offset || last + 1 != total) {
            return false;
        }
        if (m_options.expectedLength >= 0 && total != m_options.expectedLength) {
            return false;
        }
        // A validator starting with a quote is an ETag and is matched against the answer's ETag;
        // anything else is matched against its Last-Modified. With no validator, nothing
        // continues.
        const bool byTag = !m_validator.empty() && m_validator.front() == '"';
        return !m_validator.empty() && (byTag ? head.etag : head.lastModified) == m_validator;
    }

    void fail(DownloadFailure failure, std::string error)
    {
        // Error and failure are set before the state, so a waiter woken by Failed already sees
        // them.
        setError(std::move(error));
        m_failure = failure;
        setState(DownloadState::Failed);
    }

    // State and progress change under the mutex, so that a waiter never
    // misses the notice.
    void setState(DownloadState state)
    {
        {
            std::lock_guard lock(m_mutex);
            m_state = state;
        }
        m_changed.notify_all();
    }

    void setReceived(std::int64_t bytes)
    {
        {
            std::lock_guard lock(m_mutex);
            m_received = bytes;
        }
        m_changed.notify_all();
    }

    http::Limits sessionLimits() const
    {
        http::Limits limits;
        limits.connectMilliseconds = static_cast<long>(m_options.connectTimeout.count());
        limits.firstConnectMilliseconds = limits.connectMilliseconds;
        // The deadline bounds the whole transfer instead.
        limits.totalMilliseconds = 0;
        limits.lowSpeedBytesPerSecond = m_options.lowSpeedBytesPerSecond;
        limits.lowSpeedSeconds = static_cast<long>(m_options.lowSpeedTime.count());
        // The body is capped at the expected length, or at 1 GiB when that is unknown.
        limits.maxBodyBytes = m_options.expectedLength >= 0 ? m_options.expectedLength : kUnknownLengthCap;
        return limits;
    }

    // Waits out the pause between attempts; false when stopped meanwhile.
    bool waitToRetry()
    {
        std::unique_lock lock(m_mutex);
        return !m_wake.wait_for(lock, m_options.retryDelay, [this] { return m_stopRequested.load(); });
    }

    void run(std::int64_t offset)
    {
        const std::int64_t began = m_clock.steadyMilliseconds();
        // The session lives on this thread's stack. Its address is published under the mutex for
        // stopAndJoin to cancel, and it is withdrawn before the session is destroyed.
        http::Session session(sessionLimits());
        {
            std::lock_guard lock(m_mutex);
            m_session = &session;
        }
        transfer(session, offset);
        {
            std::lock_guard lock(m_mutex);
            m_session = nullptr;
        }
        // Active time adds up over runs, so the deadline covers the whole download across stops
        // and resumes.
        m_activeBefore += m_clock.steadyMilliseconds() - began;
    }

    void transfer(http::Session& session, std::int64_t offset)
    {
        const std::int64_t began = m_clock.steadyMilliseconds();
        // O_NOFOLLOW refuses a symbolic link at the target, and a new file is created readable and
        // writable by its owner only.
        const FileDescriptor file(::open(m_targetPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (file.get() < 0) {
            const int error = errno;
            return fail(writeFailureOf(error), "cannot open " + m_targetPath + ": " + std::strerror(error));
        }
        struct stat info {};
        const std::int64_t onDisk = ::fstat(file.get(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
        const std::int64_t expected = m_options.expectedLength;
        // The resume point cannot pass what is on disk. Past the expected length, or with no
        // validator to check a partial answer, the download starts over from 0.
        offset = std::clamp<std::int64_t>(offset, 0, onDisk);
        if ((expected >= 0 && offset > expected) || m_validator.empty()) {
            offset = 0;
        }
        // Truncating drops any bytes past the resume point, so the file holds only what the next
        // answer continues.
        if (::ftruncate(file.get(), offset) != 0) {
            const int error = errno;
            return fail(writeFailureOf(error), "cannot write " + m_targetPath + ": " + std::strerror(error));
        }
        setReceived(offset);

        int misses = 0;
        for (;;) {
            if (m_stopRequested) {
                setState(DownloadState::Stopped);
                return;
            }
            // A file already at its expected, non-zero length succeeds without a request.
            if (expected > 0 && offset == expected) {
                return succeed(file.get());
            }
            // The time used counts earlier runs too; what is left also caps the single request
            // below.
            const std::int64_t used = m_activeBefore + (m_clock.steadyMilliseconds() - began);
            const std::int64_t left = m_options.deadline.count() - used;
            if (left <= 0) {
                return fail(DownloadFailure::Incomplete, "the transfer took longer than "
                                                             + std::to_string(m_options.deadline.count()) + " ms");
            }

            http::Request request;
            request.url = m_url;
            request.rangeFrom = offset;
            // If-Range is sent only on a resume. A server whose file changed then sends a 200 with
            // the whole file, which begin takes as a fresh start.
            request.ifRange = offset > 0 ? m_validator : std::string();
            request.totalMilliseconds = static_cast<long>(left);
            const std::int64_t limit = m_limit;
            // With a limit, the receive buffer is an eighth of it, kept between 1024 and 16384:
            // 40000 bytes per second gives 5000. It is 0 when there is no limit.
            request.bufferBytes = limit > 0 ? static_cast<long>(std::clamp<std::int64_t>(limit / 8, 1024, 16384)) : 0;
            Attempt attempt(*this, file.get(), offset);
            const http::Result result = session.perform(request, attempt);
            // The next attempt resumes wherever this one's writing stopped.
            offset = attempt.m_position;
            const long status = attempt.m_status != 0 ? attempt.m_status : result.head.status;

            // The checks run from most final to least: stop, write failure, excess length, refused
            // redirect, then the status and the outcome.
            if (result.outcome == http::Outcome::Cancelled || m_stopRequested) {
                setState(DownloadState::Stopped);
                return;
            }
            if (attempt.m_writeFailure != DownloadFailure::None) {
                return fail(attempt.m_writeFailure, "cannot write " + m_targetPath + ": " + attempt.m_writeError);
            }
            if (attempt.m_tooLong || result.outcome == http::Outcome::TooLarge) {
                return fail(DownloadFailure::TooLong,
                            "the server sends more than the expected " + std::to_string(expected) + " bytes");
            }
            if (result.outcome == http::Outcome::BadRedirect) {
                return fail(DownloadFailure::Redirect, "redirect refused: " + result.error);
            }

            std::string problem;
            if (attempt.m_restart) {
                // A partial answer that does not continue this file.
                offset = 0;
                problem = "the server's partial answer does not continue the file; starting again";
            } else if (status != 0 && status != 200 && status != 206
                       && (result.outcome == http::Outcome::Complete || result.outcome == http::Outcome::Refused)) {
                // A status other than 200 or 206 on a finished or refused request is kept for
                // httpStatus; only the retryable ones go on.
                m_status = status;
                if (!isRetryableStatus(status)) {
                    return fail(DownloadFailure::HttpStatus, "the server answered with status " + std::to_string(status));
                }
                problem = "the server answered with status " + std::to_string(status);
            } else if (result.outcome == http::Outcome::Complete) {
                // With no expected length, any complete answer succeeds; otherwise the file must
                // end exactly there.
                if (expected < 0 || offset == expected) {
                    return succeed(file.get());
                }
                return fail(DownloadFailure::WrongLength, "the server's file ends after " + std::to_string(offset)
                                                              + " bytes, not " + std::to_string(expected));
            } else if (result.outcome == http::Outcome::TimedOut) {
                // The request's own time limit was what was left of the deadline, so a timeout
                // means the deadline is used up.
                return fail(DownloadFailure::Incomplete, "the transfer took longer than "
                                                             + std::to_string(m_options.deadline.count()) + " ms");
            } else if (result.outcome == http::Outcome::Failed || result.outcome == http::Outcome::Refused) {
                return fail(DownloadFailure::Incomplete, result.error);
            } else {
                // Remaining outcomes, such as a transfer ended by the low-speed limit, are retried
                // with this text as the reason.
                problem = std::string(http::outcomeText(result.outcome)) + ": " + result.error;
            }

            // Any new data refills the budget; a trickle ended by the
            // low-speed limit does not.
            const bool progress = attempt.m_progress && result.outcome != http::Outcome::TooSlow;
            // E.g. with attemptsWithoutProgress 3, three attempts in a row that add no data fail
            // the download; one that adds data starts the count again.
            misses = progress ? 0 : misses + 1;
            if (misses >= m_options.attemptsWithoutProgress) {
                m_status = status;
                return fail(DownloadFailure::Incomplete, problem);
            }
            // A restart goes straight to the next request without the retry delay.
            if (!attempt.m_restart && !waitToRetry()) {
                setState(DownloadState::Stopped);
                return;
            }
        }
    }

    void succeed(int fd)
    {
        // fsync runs before Succeeded is set, so a waiter that sees success finds the data on
        // disk.
        if (::fsync(fd) != 0) {
            const int error = errno;
            return fail(writeFailureOf(error), "cannot write " + m_targetPath + ": " + std::strerror(error));
        }
        setState(DownloadState::Succeeded);
    }

    std::string m_url;
    std::string m_targetPath;
    DownloadOptions m_options;
    const Clock& m_clock;
    std::thread m_thread;
    std::atomic<bool> m_stopRequested{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    mutable std::condition_variable m_changed;
    http::Session* m_session = nullptr;  // guarded by m_mutex
    std::string m_error;                 // guarded by m_mutex
    // Worker-thread state that lasts from one start or resume to the next.
    std::string m_validator;
    Pacer m_pacer;
    std::int64_t m_activeBefore = 0;  // milliseconds of transfer before this one
    SpeedMeter m_meter;
};

FileDownload::FileDownload(std::string url, std::string targetPath, DownloadOptions options, const Clock& clock)
    : m_worker(std::make_unique<Worker>(std::move(url), std::move(targetPath), options, clock))
{
}

FileDownload::~FileDownload() = default;

bool FileDownload::start()
{
    // Begins at byte 0; false while a run is active.
    return m_worker->launch(0);
}

std::int64_t FileDownload::stop()
{
    // The byte count at the stop is what resume takes back.
    m_worker->stopAndJoin();
    return m_worker->m_received;
}

bool FileDownload::resume(std::int64_t resumeData)
{
    // After success there is nothing to resume. A negative offset becomes 0, and transfer further
    // limits it to the file's size.
    if (m_worker->m_state == DownloadState::Succeeded) {
        return true;
    }
    return m_worker->launch(std::max<std::int64_t>(resumeData, 0));
}

void FileDownload::setSpeedLimit(std::int64_t bytesPerSecond)
{
    // A negative value means no limit, like 0. A running transfer picks up the new value at its
    // next piece, since the pacer reads m_limit each time.
    m_worker->m_limit = std::max<std::int64_t>(bytesPerSecond, 0);
}

std::int64_t FileDownload::speedLimit() const
{
    return m_worker->m_limit;
}

std::int64_t FileDownload::bytesReceived() const
{
    return m_worker->m_received;
}

std::int64_t FileDownload::speed() const
{
    // 0 unless running, so a stopped download does not show its last measured rate.
    return m_worker->m_state == DownloadState::Running ? m_worker->speed() : 0;
}

DownloadState FileDownload::state() const
{
    return m_worker->m_state;
}

DownloadFailure FileDownload::failure() const
{
    return m_worker->m_failure;
}

long FileDownload::httpStatus() const
{
    return m_worker->m_status;
}

std::string FileDownload::errorText() const
{
    return m_worker->error();
}

bool FileDownload::waitUntilEnded(std::chrono::milliseconds limit) const
{
    return m_worker->waitUntilEnded(limit);
}

bool FileDownload::waitForBytes(std::int64_t bytes, std::chrono::milliseconds limit) const
{
    return m_worker->waitForBytes(bytes, limit);
}

}  // namespace velmora
