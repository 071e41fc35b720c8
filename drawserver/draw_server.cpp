/*
 * Runs the draw server. start opens or creates the draw store, may import draws and sign an update
 * file, then builds the publisher, the request handler and the HTTP server, each taking references
 * to the parts built before it, and finally launches a schedule thread. That thread runs
 * publishDue passes, woken by a timeout or by checkScheduleNow; pass counters under
 * m_scheduleMutex let a caller wait for a pass that began after its call. stop ends HTTP, sets
 * m_stopping and joins the thread; wait and the destructor both call it.
 */
#include "drawserver/draw_server.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/clock.h"
#include "drawserver/draws/draw_import.h"
#include "drawserver/draws/draw_publisher.h"
#include "drawserver/draws/draw_store.h"
#include "drawserver/http/http_server.h"
#include "drawserver/log_sink.h"
#include "drawserver/release/release_signing.h"
#include "drawserver/http/request_handler.h"
#include "drawserver/http/ticket_book.h"
#include "drawserver/release/update_file.h"

namespace velmora::drawserver {
namespace {

bool isLoopback(const std::string& address)
{
    // Only 127.x addresses, ::1 and the name localhost count as loopback; any other address,
    // including a wildcard or a host name, makes start log that other machines can reach the
    // server.
    return address.rfind("127.", 0) == 0 || address == "::1" || address == "localhost";
}

bool runImport(DrawStore& store, const std::string& path, std::int64_t now, LogSink& log, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the import file " + path;
        return false;
    }
    const ImportReport report = importDraws(store, in, now);
    if (!report.ok) {
        error = "cannot import " + path + ": " + report.error;
        return false;
    }
    for (const DrawCsvProblem& problem : report.rejected) {
        log.write("import " + path + " line " + std::to_string(problem.line) + ": rejected: " + problem.message);
    }
    for (const DrawCsvProblem& problem : report.duplicates) {
        log.write("import " + path + " line " + std::to_string(problem.line) + ": " + problem.message);
    }
    // The counts cover every row while the lists are capped; when the rejected plus duplicate
    // counts exceed the rows listed, the note says that only the first kMaxListedImportRows of
    // each were listed above.
    log.write("import " + path + ": " + std::to_string(report.imported) + " draws stored, "
              + std::to_string(report.duplicateRows) + " duplicates skipped, "
              + std::to_string(report.rejectedRows) + " rows rejected"
              + (report.rejectedRows + report.duplicateRows
                         > static_cast<int>(report.rejected.size() + report.duplicates.size())
                     ? " (the first " + std::to_string(kMaxListedImportRows) + " of each listed)"
                     : ""));
    return true;
}

}  // namespace

DrawServer::DrawServer(ServerOptions options, const Clock& clock, LogSink& log)
    : m_options(std::move(options))
    , m_clock(clock)
    , m_log(log)
{
}

DrawServer::~DrawServer()
{
    stop();
}

bool DrawServer::start(std::string& error)
{
    // An empty dbPath falls back to defaultDbPath; if that gives nothing, start fails before
    // touching the disk.
    std::string dbPath = m_options.dbPath;
    if (dbPath.empty()) {
        const auto path = defaultDbPath();
        if (!path) {
            error = "no home directory to keep the draw store in; name a file with --db";
            return false;
        }
        dbPath = *path;
    }
    // The store's folder is created first, so a path in a new folder can be opened; a bare file
    // name has an empty parent and skips this step.
    const std::filesystem::path parent = std::filesystem::path(dbPath).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            error = "cannot create the folder " + parent.string() + ": " + ec.message();
            return false;
        }
    }

    std::shared_ptr<const UpdateFile> update;
    bool signedWithTestKey = false;
    // The update file, its key and its manifest are all prepared before the store opens, so a bad
    // file, key, program name or version makes start fail with the store untouched.
    if (!m_options.updateFile.empty()) {
        auto file = loadUpdateFile(m_options.updateFile, error);
        if (!file) {
            return false;
        }
        const auto key = loadSigningKey(m_options.updateKey, signedWithTestKey, error);
        if (!key) {
            return false;
        }
        file->manifest = manifestFor(file->bytes, m_options.programName, m_options.version, *key);
        if (file->manifest.empty()) {
            error = "cannot sign the update file: --program and --version must be UTF-8 text without control "
                    "characters or blanks at either end";
            return false;
        }
        update = std::move(file);
    }

    m_store = DrawStore::open(dbPath, error);
    if (!m_store) {
        return false;
    }
    if (!m_options.importFile.empty()
        && !runImport(*m_store, m_options.importFile, m_clock.unixNowSeconds(), m_log, error)) {
        return false;
    }
    m_publisher = std::make_unique<DrawPublisher>(*m_store, m_clock, DrawSchedule(m_options.intervalSeconds), m_log);
    if (!m_publisher->start(error)) {
        error = "cannot publish draws into " + dbPath + ": " + error;
        return false;
    }

    AppSettings settings;
    settings.version = m_options.version;
    settings.updatePath = update ? update->urlPath : updatePathFor("velmora");
    m_tickets = std::make_unique<TicketBook>();
    m_handler = std::make_unique<RequestHandler>(*m_publisher, *m_tickets, m_clock, settings);

    HttpSettings http;
    http.address = m_options.listenAddress;
    http.port = m_options.port;
    http.threads = m_options.threads;
    http.requestTimeout = m_options.requestTimeout;
    m_http = std::make_unique<HttpServer>(http, *m_handler, *m_publisher, update, m_log);
    // The flag is read only here, so stopOnSignals takes effect only when called before start.
    if (m_stopOnSignals) {
        m_http->stopOnSignals();
    }
    if (!m_http->start(error)) {
        return false;
    }

    // The thread captures this and uses the publisher, so it starts last and stop must join it
    // before the members go.
    m_scheduleThread = std::thread([this] { runSchedule(); });

    m_log.write("serving " + endpointUrl() + " from " + dbPath + "; latest period "
                + m_publisher->snapshot()->latestPeriod + ", a draw every " + std::to_string(m_options.intervalSeconds)
                + " s"
                + (update ? ", update file " + update->name + " signed as version " + m_options.version
                          : std::string()));
    if (update && signedWithTestKey) {
        m_log.write("the update manifest is signed with the bundled server's TEST key (data/keys/); give "
                    "--update-key for a real release");
    }
    if (!isLoopback(m_options.listenAddress)) {
        m_log.write("listening on " + m_options.listenAddress + ": other machines can reach this server");
    }
    return true;
}

unsigned short DrawServer::port() const
{
    return m_http ? m_http->port() : 0;
}

std::string DrawServer::endpointUrl() const
{
    return baseUrlFor({}, m_options.listenAddress, port()) + "/";
}

const SnapshotSource& DrawServer::draws() const
{
    return *m_publisher;
}

void DrawServer::stopOnSignals()
{
    m_stopOnSignals = true;
}

void DrawServer::runSchedule()
{
    // Each wait ends on a timeout of scheduleCheck, on stop, or when a caller wants a pass that
    // has not yet begun. The pass number is taken under the lock, publishDue runs unlocked so that
    // callers are not blocked meanwhile, and m_passesDone is set and announced once the pass ends.
    std::unique_lock lock(m_scheduleMutex);
    while (!m_stopping) {
        m_scheduleWake.wait_for(lock, m_options.scheduleCheck,
                                [this] { return m_stopping || m_passesWanted > m_passesBegun; });
        if (m_stopping) {
            break;
        }
        const std::uint64_t pass = ++m_passesBegun;
        lock.unlock();
        m_publisher->publishDue();
        lock.lock();
        m_passesDone = pass;
        m_schedulePassed.notify_all();
    }
}

void DrawServer::checkScheduleNow()
{
    std::unique_lock lock(m_scheduleMutex);
    // Without a schedule thread no pass would ever finish, so the call returns at once.
    if (!m_scheduleThread.joinable()) {
        return;
    }
    // A pass that begins from here on reads the clock after this call.
    const std::uint64_t pass = m_passesBegun + 1;
    m_passesWanted = std::max(m_passesWanted, pass);
    m_scheduleWake.notify_all();
    m_schedulePassed.wait(lock, [&] { return m_stopping || m_passesDone >= pass; });
}

void DrawServer::wait()
{
    if (m_http) {
        m_http->wait();
    }
    stop();
}

void DrawServer::stop()
{
    // stop can run twice, from wait and then from the destructor; once the thread has been joined
    // it is no longer joinable, so the join is skipped.
    if (m_http) {
        m_http->stop();
    }
    {
        // m_stopping is set under the lock so that runSchedule and a waiting checkScheduleNow see
        // it when the notifications below wake them.
        const std::lock_guard lock(m_scheduleMutex);
        m_stopping = true;
    }
    m_scheduleWake.notify_all();
    m_schedulePassed.notify_all();
    if (m_scheduleThread.joinable()) {
        m_scheduleThread.join();
    }
}

}  // namespace velmora::drawserver
