/*
 * Runs HTTP requests over one reused libcurl easy handle, driven through a multi handle so that
 * cancel() from another thread can wake a request under way. perform() resets and configures the
 * handle for each request and runs the multi loop while the header and body callbacks fill an
 * Exchange. It then maps curl's result code and the Exchange's flags to an Outcome. The body
 * streams to a BodySink, which may refuse, stop or pause it; fetch() gathers it into a string.
 * Origins reached by a complete request get the longer connect limit from then on.
 */
#include "server/http/curl_session.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>
#include <set>

#include "base/ascii_case.h"

namespace velmora::http {
namespace {

// Passed to CURLOPT_MAXREDIRS; going past it ends as BadRedirect.
constexpr long kMaxRedirects = 5;
// The longest wait per loop turn; curl_multi_wakeup from cancel() cuts it short.
constexpr int kPollMilliseconds = 1000;
// Short waits while paused, because sink.resume() is asked only between waits.
constexpr int kPausedPollMilliseconds = 10;

void initCurlOnce()
{
    static std::once_flag once;
    // curl_global_init has to run once before any handle is made; call_once makes concurrent first
    // sessions wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // The trailing CR and LF go too, since curl hands each header line with its line ending.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

bool isHttps(std::string_view url)
{
    return startsWithIgnoringAsciiCase(url, "https:");
}

// scheme://host:port of an address, or the empty text.
std::string originOf(const std::string& url)
{
    CURLU* parsed = curl_url();
    std::string origin;
    if (parsed != nullptr && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK
            && curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK
            && curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            origin = std::string(scheme) + "://" + host + ":" + port;
        }
        // curl_free does nothing on null, so parts never fetched need no check.
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
}

// Owns a curl_slist and frees it at destruction; perform() holds it in its frame so the list
// outlives the transfer using it.
class HeaderList {
public:
    HeaderList() = default;
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;
    ~HeaderList() { curl_slist_free_all(m_list); }

    bool append(const std::string& line)
    {
        // On failure curl_slist_append returns null and leaves the old list, so m_list stays valid
        // and only that line is lost.
        curl_slist* extended = curl_slist_append(m_list, line.c_str());
        if (extended == nullptr) {
            return false;
        }
        m_list = extended;
        return true;
    }
    curl_slist* get() const { return m_list; }

private:
    curl_slist* m_list = nullptr;
};

// What one request's callbacks share.
struct Exchange {
    BodySink* sink = nullptr;
    ResponseHead head;
    std::int64_t maxBody = 0;
    std::int64_t taken = 0;
    bool begun = false;
    bool paused = false;
    bool refused = false;
    bool tooLarge = false;
};

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& x = *static_cast<Exchange*>(user);
    const std::size_t bytes = size * count;
    const std::string_view line = trim(std::string_view(data, bytes));
    // Resets the head at each status line, so only the final answer's fields remain. Example:
    // "HTTP/1.1 301 Moved" sets 301, and a later "HTTP/1.1 200 OK" replaces it with 200.
    if (line.substr(0, 5) == "HTTP/") {
        // A new answer begins (after a redirect or an interim answer).
        x.head = ResponseHead{};
        const std::size_t blank = line.find(' ');
        if (blank != std::string_view::npos) {
            const std::string_view code = line.substr(blank + 1, 3);
            // from_chars leaves status untouched when the three characters are not digits.
            std::from_chars(code.data(), code.data() + code.size(), x.head.status);
        }
        return bytes;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return bytes;
    }
    const std::string_view name = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    if (equalIgnoringAsciiCase(name, "content-length")) {
        std::int64_t length = -1;
        const auto parsed = std::from_chars(value.data(), value.data() + value.size(), length);
        // A value with trailing text, such as "12abc", counts as unknown: -1.
        x.head.contentLength = parsed.ec == std::errc() && parsed.ptr == value.data() + value.size() ? length : -1;
    } else if (equalIgnoringAsciiCase(name, "content-type")) {
        x.head.contentType = std::string(value);
    } else if (equalIgnoringAsciiCase(name, "content-range")) {
        x.head.contentRange = std::string(value);
    } else if (equalIgnoringAsciiCase(name, "etag")) {
        x.head.etag = std::string(value);
    } else if (equalIgnoringAsciiCase(name, "last-modified")) {
        x.head.lastModified = std::string(value);
    }
    return bytes;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& x = *static_cast<Exchange*>(user);
    const std::size_t bytes = size * count;
    // The sink sees the head once, at the first body bytes; an answer with no body bytes never
    // calls begin.
    if (!x.begun) {
        x.begun = true;
        if (!x.sink->begin(x.head)) {
            x.refused = true;
            return 0;  // makes curl end the transfer with an error
        }
    }
    // Checked before the sink takes anything; maxBody 0 means no limit. Example: maxBody 100,
    // taken 90, and a 20-byte chunk ends the transfer as too large.
    if (x.maxBody > 0 && x.taken + static_cast<std::int64_t>(bytes) > x.maxBody) {
        x.tooLarge = true;
        return 0;
    }
    switch (x.sink->take(std::string_view(data, bytes))) {
    case BodySink::Take::All:
        x.taken += static_cast<std::int64_t>(bytes);
        return bytes;
    case BodySink::Take::Pause:
        // curl keeps these bytes and hands them again after CURLPAUSE_CONT; taken counts them only
        // when they are taken.
        x.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    case BodySink::Take::Stop:
        break;
    }
    // Stop and any value outside the enum both refuse the answer.
    x.refused = true;
    return 0;
}

class TextSink final : public BodySink {
public:
    explicit TextSink(std::string& body)
        : m_body(body)
    {
    }
    Take take(std::string_view bytes) override
    {
        m_body.append(bytes);
        return Take::All;
    }

private:
    std::string& m_body;
};

}  // namespace

bool BodySink::begin(const ResponseHead&)
{
    return true;
}

bool BodySink::resume()
{
    return true;
}

// A value outside the enum falls through to "failed".
std::string_view outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Complete:
        return "complete";
    case Outcome::Cancelled:
        return "cancelled";
    case Outcome::CannotConnect:
        return "cannot connect";
    case Outcome::TimedOut:
        return "timed out";
    case Outcome::TooSlow:
        return "too slow";
    case Outcome::TooLarge:
        return "body too large";
    case Outcome::BadRedirect:
        return "redirect refused";
    case Outcome::Refused:
        return "answer refused";
    case Outcome::Broken:
        return "connection broken";
    case Outcome::Failed:
        break;
    }
    return "failed";
}

struct Session::Impl {
    Limits limits;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    std::atomic<bool> cancelled{false};
    // Origins of completed requests; an origin not in the set gets firstConnectMilliseconds.
    std::set<std::string> reachedOrigins;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    void configure(const Request& request, Exchange& x, HeaderList& headers, std::string& range);
    Outcome classify(CURLcode code, const Exchange& x, const Request& request);
};

void Session::Impl::configure(const Request& request, Exchange& x, HeaderList& headers, std::string& range)
{
    // Forgets the options of the previous request but keeps its connection.
    curl_easy_reset(easy);
    // Cleared so that a message left by the previous request is not read as this one's.
    errorBuffer[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Keeps curl from using signals for its timeouts, which a program with several threads needs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Once on https, a redirect may not fall back to plain http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(request.url) ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);

    const bool reached = reachedOrigins.count(originOf(request.url)) != 0;
    // Example: with limits of 1500 and 3000, an unseen origin gets 1500 ms and, after one complete
    // request, 3000 ms; a first limit of 0 falls back to connectMilliseconds.
    const long connect = !reached && limits.firstConnectMilliseconds > 0 ? limits.firstConnectMilliseconds
                                                                           : limits.connectMilliseconds;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connect);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     request.totalMilliseconds > 0 ? request.totalMilliseconds : limits.totalMilliseconds);
    if (request.bufferBytes > 0) {
        // A buffer size set by the request is raised to at least 1024 bytes.
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, std::max(request.bufferBytes, 1024L));
    }
    // The low-speed abort is set only when both of its values are given.
    if (limits.lowSpeedBytesPerSecond > 0 && limits.lowSpeedSeconds > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    }
    // The request's own limit wins over the session's; 0 on both leaves the body unbounded.
    x.maxBody = request.maxBodyBytes > 0 ? request.maxBodyBytes : limits.maxBodyBytes;
    // A HEAD answer announces the length of a body it does not send.
    if (x.maxBody > 0 && request.method != Method::Head) {
        // curl refuses early when the announced length is too large; onBody checks the bytes
        // actually received.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(x.maxBody));
    }

    for (const std::string& line : request.headers) {
        // A line that cannot be appended is dropped.
        headers.append(line);
    }
    if (request.rangeFrom > 0) {
        // A plain Range header: libcurl's own resume refuses a full answer,
        // which the caller may want to take instead.
        range = std::to_string(request.rangeFrom) + "-";
        // CURLOPT_RANGE keeps the pointer, so range lives in perform()'s frame until the transfer
        // ends. Example: rangeFrom 5000 sends "5000-".
        curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
        if (!request.ifRange.empty()) {
            headers.append("If-Range: " + request.ifRange);
        }
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    if (!request.acceptEncoding.empty()) {
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, request.acceptEncoding.c_str());
    }
    switch (request.method) {
    case Method::Get:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    case Method::Head:
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        break;
    case Method::Post:
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // POSTFIELDS keeps a pointer into the caller's body, which has to stay unchanged until
        // perform() returns.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        break;
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &x);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &x);
}

Outcome Session::Impl::classify(CURLcode code, const Exchange& x, const Request& request)
{
    // The flags come first because cancellation, a refusing sink and the size limit all make curl
    // fail with other codes.
    if (cancelled) {
        return Outcome::Cancelled;
    }
    if (x.refused) {
        return Outcome::Refused;
    }
    if (x.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return Outcome::TooLarge;
    }
    switch (code) {
    case CURLE_OK:
        return Outcome::Complete;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return Outcome::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0;
        curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
        // No connect time means the limit ran out before a connection was made.
        if (connected == 0) {
            return Outcome::CannotConnect;
        }
        // A low-speed abort also reports OPERATION_TIMEDOUT; only curl's error text tells the two
        // apart.
        return std::string_view(errorBuffer).starts_with("Operation too slow") ? Outcome::TooSlow
                                                                               : Outcome::TimedOut;
    }
    case CURLE_TOO_MANY_REDIRECTS:
        return Outcome::BadRedirect;
    case CURLE_UNSUPPORTED_PROTOCOL: {
        // An http or https address refused as a protocol was a redirect
        // elsewhere (or from https to http).
        const bool plain = startsWithIgnoringAsciiCase(request.url, "http:");
        // Any other scheme refused as a protocol is a plain failure.
        return plain || isHttps(request.url) ? Outcome::BadRedirect : Outcome::Failed;
    }
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return Outcome::Broken;
    default:
        return Outcome::Failed;
    }
}

Session::Session(Limits limits)
    : m_impl(std::make_unique<Impl>())
{
    initCurlOnce();
    m_impl->limits = limits;
    // If either handle fails to initialize, perform() reports it instead of running.
    m_impl->easy = curl_easy_init();
    m_impl->multi = curl_multi_init();
}

Session::~Session()
{
    if (m_impl->multi != nullptr) {
        curl_multi_cleanup(m_impl->multi);
    }
    if (m_impl->easy != nullptr) {
        curl_easy_cleanup(m_impl->easy);
    }
}

const Limits& Session::limits() const
{
    return m_impl->limits;
}

void Session::cancel()
{
    // The flag is atomic so any thread may set it; the wakeup ends a curl_multi_poll under way,
    // and the loop sees the flag at its next check. While it is set, perform() returns Cancelled
    // at once.
    m_impl->cancelled = true;
    if (m_impl->multi != nullptr) {
        curl_multi_wakeup(m_impl->multi);
    }
}

bool Session::cancelled() const
{
    return m_impl->cancelled;
}

Result Session::perform(const Request& request, BodySink& sink)
{
    Impl& s = *m_impl;
    Result result;
    if (s.easy == nullptr || s.multi == nullptr) {
        result.error = "libcurl could not be set up";
        return result;
    }
    if (s.cancelled) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    if (request.url.empty()) {
        result.error = "no address";
        return result;
    }
    Exchange x;
    x.sink = &sink;
    HeaderList headers;
    std::string range;
    s.configure(request, x, headers, range);

    // The request runs on the multi handle, so that cancel() can wake it from
    // another thread instead of waiting out the time limits.
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_add_handle(s.multi, s.easy) == CURLM_OK) {
        int running = 1;
        while (!s.cancelled) {
            // A paused transfer goes on only once the sink agrees.
            if (x.paused && sink.resume()) {
                x.paused = false;
                // Hands the held bytes to the sink again, which may pause anew.
                curl_easy_pause(s.easy, CURLPAUSE_CONT);
            }
            // running 0 means the transfer has ended; any multi error ends the loop too.
            if (curl_multi_perform(s.multi, &running) != CURLM_OK || running == 0) {
                break;
            }
            curl_multi_poll(s.multi, nullptr, 0, x.paused ? kPausedPollMilliseconds : kPollMilliseconds, nullptr);
        }
        int queued = 0;
        // Every queued message is read; only this handle's DONE message gives the result.
        while (CURLMsg* message = curl_multi_info_read(s.multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == s.easy) {
                code = message->data.result;
            }
        }
        // Removed so the easy handle can be added again by the next request.
        curl_multi_remove_handle(s.multi, s.easy);
    }
    // The header list and the body belong to this frame and the caller's.
    curl_easy_setopt(s.easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    curl_easy_setopt(s.easy, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
    // The buffer itself stays in Impl and is read below; only curl's pointer to it is cleared.
    curl_easy_setopt(s.easy, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));

    result.outcome = s.classify(code, x, request);
    result.head = x.head;
    result.bodyBytes = x.taken;
    if (result.outcome != Outcome::Complete) {
        // curl's own message is used when it wrote one; otherwise the generic text for the code.
        result.error = s.errorBuffer[0] != '\0' ? std::string(s.errorBuffer) : std::string(curl_easy_strerror(code));
    } else {
        // Only complete requests mark an origin as reached.
        s.reachedOrigins.insert(originOf(request.url));
    }
    return result;
}

Result Session::fetch(const Request& request, std::string& body)
{
    // Cleared before the request and again on any other outcome, so body holds nothing but a
    // complete answer.
    body.clear();
    TextSink sink(body);
    Result result = perform(request, sink);
    if (!result.complete()) {
        body.clear();
    }
    return result;
}

}  // namespace velmora::http
