/*
 * Keeps the draws in one SQLite database: a draws table keyed by period, and a meta table whose
 * resume_at row tells where the schedule goes on after an import. open() sets up the connection
 * and the tables. Reads return an empty optional on failure and writes return false; either way
 * lastError() holds the reason. insert() writes a whole list in one transaction. beginBatch()
 * instead returns a DrawBatch that keeps the transaction open across many addIfNew() calls until
 * commit(), and its destructor rolls back a batch left open. Each write path begins its own
 * transaction, so no other write can begin while a batch is open.
 */
#include "drawserver/draws/draw_store.h"

#include <sqlite3.h>

#include "base/sqlite_statement.h"
#include "base/text_value.h"

namespace velmora::drawserver {
namespace {

using Statement = SqliteStatement;

// A NULL column gives an empty string. The length comes from sqlite3_column_bytes, so the text is
// not cut at an embedded NUL.
std::string columnText(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), std::size_t(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// Columns follow the order of kSelectColumns. draw.period is rebuilt from the integer key, and a
// NULL draw_at leaves drawAt empty.
StoredDraw readDraw(sqlite3_stmt* stmt)
{
    StoredDraw stored;
    stored.period = sqlite3_column_int64(stmt, 0);
    stored.draw.period = numberText(stored.period);
    stored.draw.tag = columnText(stmt, 1);
    stored.draw.drawTime = columnText(stmt, 2);
    stored.draw.numbers = columnText(stmt, 3);
    stored.draw.seedBase = std::int32_t(sqlite3_column_int64(stmt, 4));
    if (sqlite3_column_type(stmt, 5) != SQLITE_NULL) {
        stored.drawAt = sqlite3_column_int64(stmt, 5);
    }
    return stored;
}

const char* originName(DrawOrigin origin)
{
    switch (origin) {
    case DrawOrigin::Seed:
        return "seed";
    case DrawOrigin::Schedule:
        return "schedule";
    case DrawOrigin::Import:
        return "import";
    }
    // Reached only for a value outside the enumerators.
    return "schedule";
}

// Binds a draw to an INSERT INTO draws statement's seven values.
void bindDraw(sqlite3_stmt* stmt, const StoredDraw& stored, DrawOrigin origin)
{
    // Reset first so the same prepared statement can be stepped once per draw. The texts are bound
    // SQLITE_STATIC, so SQLite reads the caller's strings in place; each caller steps right after
    // binding, while the draw is unchanged.
    sqlite3_reset(stmt);
    sqlite3_bind_int64(stmt, 1, stored.period);
    sqlite3_bind_text(stmt, 2, stored.draw.tag.data(), int(stored.draw.tag.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 3, stored.draw.drawTime.data(), int(stored.draw.drawTime.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 4, stored.draw.numbers.data(), int(stored.draw.numbers.size()), SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 5, stored.draw.seedBase);
    if (stored.drawAt) {
        sqlite3_bind_int64(stmt, 6, *stored.drawAt);
    } else {
        sqlite3_bind_null(stmt, 6);
    }
    sqlite3_bind_text(stmt, 7, originName(origin), -1, SQLITE_STATIC);
}

constexpr const char* kInsertDraw = "INSERT INTO draws (period, tag, draw_time, numbers, seed_base, draw_at, origin)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?)";

constexpr const char* kSelectColumns = "SELECT period, tag, draw_time, numbers, seed_base, draw_at FROM draws ";

}  // namespace

DrawStore::DrawStore(sqlite3* db)
    : m_db(db)
{
}

DrawStore::~DrawStore()
{
    sqlite3_close(m_db);
}

std::unique_ptr<DrawStore> DrawStore::open(const std::string& path, std::string& error)
{
    sqlite3* db = nullptr;
    // FULLMUTEX opens the connection in serialized mode, so the handle may be used from more than
    // one thread.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr)
        != SQLITE_OK) {
        error = "cannot open the draw store " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // sqlite3_open_v2 may hand back a handle even when it fails, so the handle is closed here;
        // closing a null handle does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the handle, so returning after a failed setup closes it through the
    // destructor.
    std::unique_ptr<DrawStore> store(new DrawStore(db));
    // A published draw must survive a crash or a power cut: it may already
    // have been served. The exclusive lock keeps a second server out.
    const char* setup = "PRAGMA locking_mode = EXCLUSIVE;"
                        "PRAGMA journal_mode = WAL;"
                        "PRAGMA synchronous = FULL;"
                        "BEGIN EXCLUSIVE;"
                        "CREATE TABLE IF NOT EXISTS draws ("
                        " period INTEGER PRIMARY KEY,"
                        " tag TEXT NOT NULL,"
                        " draw_time TEXT NOT NULL,"
                        " numbers TEXT NOT NULL,"
                        " seed_base INTEGER NOT NULL,"
                        " draw_at INTEGER,"
                        " origin TEXT NOT NULL);"
                        "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                        "COMMIT;";
    // exec runs the statements in order and rolls back on failure, so a setup that stops after
    // BEGIN EXCLUSIVE leaves no transaction open. SQLITE_BUSY or SQLITE_LOCKED means another
    // connection holds the lock.
    if (!store->exec(setup)) {
        const bool busy = store->m_lastCode == SQLITE_BUSY || store->m_lastCode == SQLITE_LOCKED;
        error = "cannot use the draw store " + path + ": "
            + (busy ? std::string("it is in use by another velmora-server") : store->m_lastError);
        return nullptr;
    }
    return store;
}

bool DrawStore::exec(const char* sql)
{
    char* message = nullptr;
    m_lastCode = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (m_lastCode != SQLITE_OK) {
        // sqlite3_exec's own message is used first and must be freed with sqlite3_free; the
        // connection's message is the fallback.
        m_lastError = message ? message : sqlite3_errmsg(m_db);
        sqlite3_free(message);
        rollback();
        return false;
    }
    return true;
}

void DrawStore::rollback()
{
    // Autocommit off means a transaction is open; with none open there is nothing to roll back.
    if (!sqlite3_get_autocommit(m_db)) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool DrawStore::fail(const std::string& what)
{
    // Returns false so that callers can return its result directly.
    m_lastError = what + ": " + sqlite3_errmsg(m_db);
    return false;
}

std::optional<std::int64_t> DrawStore::count()
{
    Statement stmt(m_db, "SELECT count(*) FROM draws");
    if (!stmt || sqlite3_step(stmt.get()) != SQLITE_ROW) {
        fail("cannot count the draws");
        return std::nullopt;
    }
    return sqlite3_column_int64(stmt.get(), 0);
}

std::optional<std::optional<StoredDraw>> DrawStore::latest()
{
    auto draws = newest(1);
    if (!draws) {
        return std::nullopt;
    }
    if (draws->empty()) {
        return std::optional<StoredDraw>();
    }
    return std::optional<StoredDraw>(std::move(draws->front()));
}

std::optional<std::vector<StoredDraw>> DrawStore::newest(int limit)
{
    // Newest first by period, with LIMIT bound below, so newest(1) gives the latest draw or none.
    Statement stmt(m_db, (std::string(kSelectColumns) + "ORDER BY period DESC LIMIT ?").c_str());
    if (!stmt) {
        fail("cannot read the draws");
        return std::nullopt;
    }
    sqlite3_bind_int(stmt.get(), 1, limit);
    std::vector<StoredDraw> draws;
    int rc = 0;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        draws.push_back(readDraw(stmt.get()));
    }
    // Anything other than SQLITE_DONE after the rows is an error, not the end of the table.
    if (rc != SQLITE_DONE) {
        fail("cannot read the draws");
        return std::nullopt;
    }
    return draws;
}

std::optional<bool> DrawStore::contains(std::int64_t period)
{
    Statement stmt(m_db, "SELECT 1 FROM draws WHERE period = ?");
    if (!stmt) {
        fail("cannot read the draws");
        return std::nullopt;
    }
    sqlite3_bind_int64(stmt.get(), 1, period);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fail("cannot read the draws");
        return std::nullopt;
    }
    // SQLITE_DONE with no row means the period is absent.
    return rc == SQLITE_ROW;
}

std::optional<std::optional<std::int64_t>> DrawStore::resumeAt()
{
    // The outer optional is empty on a read failure; the inner one is empty when no resume_at row
    // was ever stored.
    Statement stmt(m_db, "SELECT value FROM meta WHERE key = 'resume_at'");
    if (!stmt) {
        fail("cannot read the schedule");
        return std::nullopt;
    }
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        return std::optional<std::int64_t>(sqlite3_column_int64(stmt.get(), 0));
    }
    if (rc != SQLITE_DONE) {
        fail("cannot read the schedule");
        return std::nullopt;
    }
    return std::optional<std::int64_t>();
}

bool DrawStore::insert(const std::vector<StoredDraw>& draws, DrawOrigin origin,
                       std::optional<std::int64_t> newResumeAt)
{
    // BEGIN IMMEDIATE takes the write lock before the first row, so the list goes in whole or not
    // at all. A period already stored breaks the primary key and rolls back every row.
    if (!exec("BEGIN IMMEDIATE")) {
        return false;
    }
    {
        Statement stmt(m_db, kInsertDraw);
        if (!stmt) {
            fail("cannot store the draws");
            rollback();
            return false;
        }
        for (const StoredDraw& stored : draws) {
            bindDraw(stmt.get(), stored, origin);
            if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
                fail("cannot store period " + stored.draw.period);
                rollback();
                return false;
            }
        }
    }
    // The resume instant is written in the same transaction as the draws.
    if (newResumeAt && !storeResumeAt(*newResumeAt)) {
        rollback();
        return false;
    }
    return commit();
}

bool DrawStore::storeResumeAt(std::int64_t instant)
{
    // INSERT OR REPLACE on the key keeps a single resume_at row.
    Statement stmt(m_db, "INSERT OR REPLACE INTO meta (key, value) VALUES ('resume_at', ?)");
    if (!stmt) {
        return fail("cannot store the schedule");
    }
    sqlite3_bind_int64(stmt.get(), 1, instant);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
        return fail("cannot store the schedule");
    }
    return true;
}

bool DrawStore::commit()
{
    // A failed COMMIT can leave the transaction open, so it is rolled back.
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("cannot commit the draws");
        rollback();
        return false;
    }
    return true;
}

std::unique_ptr<DrawBatch> DrawStore::beginBatch(DrawOrigin origin)
{
    if (!exec("BEGIN IMMEDIATE")) {
        return nullptr;
    }
    // A period already there is left as it is; the batch tells by the count
    // of changed rows.
    sqlite3_stmt* add = nullptr;
    // The raw statement belongs to the batch and is finalized by its commit or its destructor.
    if (sqlite3_prepare_v2(m_db, (std::string(kInsertDraw) + " ON CONFLICT (period) DO NOTHING").c_str(), -1, &add,
                           nullptr)
        != SQLITE_OK) {
        fail("cannot store the draws");
        rollback();
        return nullptr;
    }
    return std::unique_ptr<DrawBatch>(new DrawBatch(*this, add, origin));
}

DrawBatch::DrawBatch(DrawStore& store, sqlite3_stmt* add, DrawOrigin origin)
    : m_store(store)
    , m_add(add)
    , m_origin(origin)
{
}

DrawBatch::~DrawBatch()
{
    // Finalizing a null statement, as after commit, does nothing. The rollback runs only for a
    // batch that was never committed.
    sqlite3_finalize(m_add);
    if (m_open) {
        m_store.rollback();
    }
}

std::optional<bool> DrawBatch::addIfNew(const StoredDraw& stored)
{
    bindDraw(m_add, stored, m_origin);
    if (sqlite3_step(m_add) != SQLITE_DONE) {
        m_store.fail("cannot store period " + stored.draw.period);
        return std::nullopt;
    }
    // With ON CONFLICT DO NOTHING a duplicate period still steps to SQLITE_DONE but changes no
    // row, so one change means new and zero means already stored.
    return sqlite3_changes(m_store.m_db) == 1;
}

bool DrawBatch::commit(std::optional<std::int64_t> newResumeAt)
{
    // The statement is finalized and m_open cleared before committing, so the destructor never
    // rolls back a batch that got this far; a failure here is rolled back by the store instead.
    sqlite3_finalize(m_add);
    m_add = nullptr;
    m_open = false;
    if (newResumeAt && !m_store.storeResumeAt(*newResumeAt)) {
        m_store.rollback();
        return false;
    }
    return m_store.commit();
}

}  // namespace velmora::drawserver
