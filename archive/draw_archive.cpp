/*
 * Keeps draws in a SQLite file and decides, on opening, whether the file is an archive, an empty
 * file, a damaged one or another program's. Opening for writing turns an empty file into an
 * archive, and openSettingAside renames an unusable file aside and starts a new archive in its
 * place. Writes go through an ArchiveBatch that holds one BEGIN IMMEDIATE transaction and reuses
 * the two prepared statements in Statements; store runs begin, add and commit over a span. Reads
 * prepare their statement on each call. failure() builds every error and records whether it came
 * from a busy file.
 */
#include "archive/draw_archive.h"

#include <sqlite3.h>

#include <cstdio>
#include <system_error>
#include <utility>

#include "base/clock.h"
#include "base/sqlite_statement.h"
#include "base/text_value.h"
#include "base/utf8.h"
#include "engine/draw_csv.h"

namespace velmora {

namespace {

// "Vlma" in the file's header: a file that holds anything else is no archive.
constexpr int kApplicationId = 0x566C6D61;
// Stored as the file's user_version; check refuses a file whose version is larger and accepts an
// equal or smaller one.
constexpr int kSchemaVersion = 1;

// period is the INTEGER PRIMARY KEY and so is unique, which the ON CONFLICT (period) insert in
// begin relies on; IF NOT EXISTS makes a second maker's create harmless.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS draws ("
    " period INTEGER PRIMARY KEY,"
    " tag TEXT NOT NULL,"
    " draw_time TEXT NOT NULL,"
    " numbers TEXT NOT NULL,"
    " seed_base INTEGER NOT NULL);";

// The trailing space lets a WHERE clause be appended; the column order matches the indexes 0 to 4
// that readRow reads.
constexpr const char* kSelectColumns = "SELECT period, tag, draw_time, numbers, seed_base FROM draws ";

using Statement = SqliteStatement;

// Resets a statement kept for reuse when the scope ends, whatever the way
// out, so that it holds nothing of the file until its next use.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~ResetOnExit() { sqlite3_reset(m_stmt); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* m_stmt;
};

// A NULL column clears the string. column_text is called before column_bytes so that the byte
// count is of the UTF-8 text just fetched.
void assignText(std::string& to, sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (text == nullptr) {
        to.clear();
        return;
    }
    to.assign(reinterpret_cast<const char*>(text), std::size_t(sqlite3_column_bytes(stmt, column)));
}

// A row of kSelectColumns into `into`, reusing its texts' room.
void readRow(sqlite3_stmt* stmt, ArchivedDraw& into)
{
    // The period text is rebuilt from the integer, not read from the file; clearing and appending
    // keeps the string's room.
    into.period = static_cast<std::int32_t>(sqlite3_column_int64(stmt, 0));
    into.draw.period.clear();
    appendNumberText(into.draw.period, into.period);
    assignText(into.draw.tag, stmt, 1);
    assignText(into.draw.drawTime, stmt, 2);
    assignText(into.draw.numbers, stmt, 3);
    into.draw.seedBase = static_cast<std::int32_t>(sqlite3_column_int64(stmt, 4));
}

void bindText(sqlite3_stmt* stmt, int index, const std::string& text)
{
    // With SQLITE_STATIC SQLite does not copy the text, so `text` must stay alive and unchanged
    // until the statement has been stepped; each caller here steps while its string is still
    // alive.
    sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_STATIC);
}

bool isBusy(int code)
{
    // Masking with 0xFF turns an extended code into its primary one, so SQLITE_BUSY_SNAPSHOT
    // counts as SQLITE_BUSY.
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isDamage(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

const std::string& busyCause()
{
    // Built once; with kBusyWaitMilliseconds at 10000 it says "10 seconds".
    static const std::string cause = "another program held the file for more than "
        + std::to_string(DrawArchive::kBusyWaitMilliseconds / 1000) + " seconds";
    return cause;
}

// Why SQLite failed, as the user is told.
std::string causeOf(sqlite3* db, int code)
{
    // Busy codes get the fixed text. When the open produced no handle, the code's generic text is
    // used.
    return isBusy(code) ? busyCause() : std::string(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

std::string damageText(int code)
{
    return std::string("it is damaged (") + sqlite3_errstr(code & 0xFF) + ")";
}

// What a file turned out to be when it was opened.
enum class FileState { archive, empty, damaged, foreign };

struct Checked {
    FileState state = FileState::archive;
    std::string why;  // for damaged and foreign files
};

}  // namespace

// Prepared on the first begin and kept across batches; the destructor finalizes them before
// closing the connection.
struct DrawArchive::Statements {
    Statement add;
    Statement find;
};

DrawArchive::DrawArchive(sqlite3* db, std::filesystem::path file)
    : m_db(db)
    , m_file(std::move(file))
    , m_statements(std::make_unique<Statements>())
{
}

DrawArchive::~DrawArchive()
{
    // The statements must be finalized first, because sqlite3_close refuses to close a connection
    // that still has statements.
    m_statements.reset();
    sqlite3_close(m_db);
}

Failure DrawArchive::failure(const std::string& what)
{
    // This reads the connection's latest error, so failure() must be called right after the
    // failing call and before any other SQLite call.
    const int code = sqlite3_extended_errcode(m_db);
    m_lastBusy = isBusy(code);
    return Failure{what + " " + pathText(m_file), causeOf(m_db, code)};
}

namespace {

// Runs SQL that returns no rows; the SQLite result code.
int execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// A query of one integer; the SQLite result code, the value in `value`.
int queryInteger(sqlite3* db, const char* sql, std::int64_t& value)
{
    // Prepared afresh on each call.
    Statement stmt(db, sql);
    if (!stmt) {
        return sqlite3_errcode(db);
    }
    const int rc = sqlite3_step(stmt.get());
    // A query that returns no row is reported as SQLITE_ERROR, so the caller sees a failure rather
    // than a zero.
    if (rc != SQLITE_ROW) {
        return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    }
    value = sqlite3_column_int64(stmt.get(), 0);
    return SQLITE_OK;
}

// What the file holds, read from its header and schema (and, before it is
// written, checked page by page). A failure for anything that says nothing
// about the file itself: another process holding it, an I/O error.
Result<Checked> check(sqlite3* db, bool thorough, const std::string& name)
{
    // Damage codes become a verdict on the file; any other code, such as busy or an I/O error,
    // becomes a Failure.
    const auto failed = [&](int rc) -> Result<Checked> {
        if (isDamage(rc)) {
            return Checked{FileState::damaged, damageText(rc)};
        }
        return Failure{"cannot read the archive " + name, causeOf(db, rc)};
    };
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    std::int64_t objects = 0;
    // One read transaction for the three, so that another copy making the
    // archive meanwhile is seen either before or after, never half made.
    if (const int rc = execute(db, "BEGIN"); rc != SQLITE_OK) {
        return failed(rc);
    }
    for (const auto& [sql, value] : {std::pair{"PRAGMA application_id", &applicationId},
             std::pair{"PRAGMA user_version", &version}, std::pair{"SELECT count(*) FROM sqlite_schema", &objects}}) {
        if (const int rc = queryInteger(db, sql, *value); rc != SQLITE_OK) {
            // Ends the read transaction before returning.
            execute(db, "ROLLBACK");
            return failed(rc);
        }
    }
    // Ends the read transaction; its result is not checked.
    execute(db, "COMMIT");
    // A new file made by SQLITE_OPEN_CREATE has no id and no schema objects. A file that has
    // tables but an id of 0 falls through to foreign.
    if (applicationId == 0 && objects == 0) {
        return Checked{FileState::empty, {}};
    }
    if (applicationId != kApplicationId) {
        return Checked{FileState::foreign, "it is not a Velmora archive"};
    }
    if (version > kSchemaVersion) {
        return Failure{"cannot use the archive " + name,
            "it was written by a newer Velmora (archive version " + std::to_string(version) + ")"};
    }
    // quick_check reads every page, so it runs only when opening for writing.
    if (thorough) {
        Statement quickCheck(db, "PRAGMA quick_check");
        if (!quickCheck) {
            return failed(sqlite3_errcode(db));
        }
        const int rc = sqlite3_step(quickCheck.get());
        if (rc != SQLITE_ROW) {
            return failed(rc);
        }
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(quickCheck.get(), 0));
        // quick_check answers a single "ok" row for a sound file; otherwise only its first row,
        // naming the first problem, is shown.
        if (verdict == nullptr || std::string(verdict) != "ok") {
            return Checked{FileState::damaged,
                "it is damaged (" + std::string(verdict != nullptr ? verdict : "no answer") + ")"};
        }
    }
    return Checked{FileState::archive, {}};
}

// On success, exactly one of archive and unusable is set.
struct Attempt {
    std::unique_ptr<DrawArchive> archive;
    // Set for a damaged or foreign file, which is left as it is.
    std::optional<Checked> unusable;
};

// Opens the file, checks what it holds and, for writing, makes a new archive
// of an empty file.
Result<Attempt> attemptOpen(const std::filesystem::path& file, ArchiveAccess access,
    const std::function<std::unique_ptr<DrawArchive>(sqlite3*)>& adopt)
{
    const std::string name = pathText(file);
    std::error_code error;
    if (access == ArchiveAccess::read) {
        // A read-only open cannot create the file, so a missing file is reported here with a plain
        // reason.
        if (!std::filesystem::exists(file, error)) {
            return Failure{"cannot open the archive " + name, "no such file"};
        }
    } else if (file.has_parent_path()) {
        // An existing folder is no error.
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            return Failure{"cannot make the folder of the archive " + name, error.message()};
        }
    }
    if (std::filesystem::is_directory(file, error)) {
        return Failure{"cannot open the archive " + name, "it is a folder"};
    }
    const int flags = access == ArchiveAccess::read ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    // NOMUTEX leaves the connection unserialized; an object is used by one thread at a time.
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // Adopted before rc is checked, so the handle SQLite returns is closed by the DrawArchive
    // destructor on every early return below, including the unusable ones.
    std::unique_ptr<DrawArchive> archive = adopt(db);
    if (rc != SQLITE_OK) {
        return Failure{"cannot open the archive " + name, db != nullptr ? sqlite3_errmsg(db) : "out of memory"};
    }
    // A file the process cannot write may still open with READWRITE, but as read-only; this
    // catches it before anything is written.
    if (access == ArchiveAccess::write && sqlite3_db_readonly(db, "main") == 1) {
        return Failure{"cannot write the archive " + name, "the file is read-only"};
    }
    // Set before the first query, so that check waits for another process too.
    sqlite3_busy_timeout(db, DrawArchive::kBusyWaitMilliseconds);
    // Needed so that isBusy and isDamage see extended codes they can mask.
    sqlite3_extended_result_codes(db, 1);

    Result<Checked> checked = check(db, access == ArchiveAccess::write, name);
    if (!checked) {
        return checked.failure();
    }
    if (checked->state == FileState::damaged || checked->state == FileState::foreign) {
        return Attempt{nullptr, std::move(*checked)};
    }
    // Reading never makes a schema, so an empty file is refused as foreign.
    if (access == ArchiveAccess::read) {
        if (checked->state == FileState::empty) {
            return Attempt{nullptr, Checked{FileState::foreign, "it is not a Velmora archive"}};
        }
        return Attempt{std::move(archive), std::nullopt};
    }
    // A committed batch must survive a crash or a power cut; WAL lets readers
    // read beside the writer, in this process and in others.
    const auto setUp = [&]() -> int {
        if (const int rc = execute(db, "PRAGMA journal_mode = WAL"); rc != SQLITE_OK) {
            return rc;
        }
        if (const int rc = execute(db, "PRAGMA synchronous = FULL"); rc != SQLITE_OK) {
            return rc;
        }
        if (checked->state != FileState::empty) {
            return SQLITE_OK;
        }
        // Another process may be making it at the same time: whoever comes
        // second finds the table there.
        if (const int rc = execute(db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
            return rc;
        }
        const std::string make = std::string(kCreateSchema) + "PRAGMA application_id = "
            + std::to_string(kApplicationId) + ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
        if (const int rc = execute(db, make.c_str()); rc != SQLITE_OK) {
            execute(db, "ROLLBACK");
            return rc;
        }
        return execute(db, "COMMIT");
    };
    // Two copies making or converting the file at once: SQLite answers busy
    // at once where waiting could deadlock, so the loser tries again.
    int code = setUp();
    // Only the sleeps are counted, so this allows at most 1000 retries of 10 ms each. The ROLLBACK
    // ends any transaction that a failed setUp left open.
    for (int waited = 0; isBusy(code) && waited < DrawArchive::kBusyWaitMilliseconds; waited += 10) {
        execute(db, "ROLLBACK");
        sqlite3_sleep(10);
        code = setUp();
    }
    if (code != SQLITE_OK) {
        // Damage found during setup becomes a verdict, so openSettingAside can set the file aside.
        if (isDamage(code)) {
            return Attempt{nullptr, Checked{FileState::damaged, damageText(code)}};
        }
        return Failure{"cannot write the archive " + name, causeOf(db, code)};
    }
    return Attempt{std::move(archive), std::nullopt};
}

}  // namespace

Result<std::unique_ptr<DrawArchive>> DrawArchive::open(const std::filesystem::path& file, ArchiveAccess access)
{
    // An unusable file is reported as a Failure here, and no file is renamed.
    Result<Attempt> attempt = attemptOpen(file, access, [&](sqlite3* db) {
        return std::unique_ptr<DrawArchive>(new DrawArchive(db, file));
    });
    if (!attempt) {
        return attempt.failure();
    }
    if (attempt->unusable) {
        return Failure{"cannot use the archive " + pathText(file), attempt->unusable->why};
    }
    return std::move(attempt->archive);
}

namespace {

// Beside the file, with the local time: "archive-set-aside-20261201-090000.sqlite",
// and "-2", "-3" ... after the time when that name is taken.
std::filesystem::path setAsideName(const std::filesystem::path& file, const Clock& clock)
{
    const LocalDateTime now = clock.localNow();
    // The buffer is far larger than the 15 characters of the "yyyymmdd-hhmmss" stamp.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
        now.second);
    const std::string stem = pathText(file.stem()) + "-set-aside-" + stamp;
    const std::string extension = pathText(file.extension());
    std::error_code error;
    std::filesystem::path name = file.parent_path() / utf8Path(stem + extension);
    // A name is taken if either the file or its -wal companion exists. A second setting-aside
    // within the same second gets "-2", and a third gets "-3".
    for (int n = 2; std::filesystem::exists(name, error) || std::filesystem::exists(name.string() + "-wal", error);
         ++n) {
        name = file.parent_path() / utf8Path(stem + "-" + std::to_string(n) + extension);
    }
    return name;
}

// Renames the file and the journal files SQLite keeps beside it, so that
// none of them is taken for part of the new archive.
Status setAside(const std::filesystem::path& file, const std::filesystem::path& to)
{
    std::error_code error;
    // The main file moves first; if that fails, nothing else is moved.
    std::filesystem::rename(file, to, error);
    if (error) {
        return Failure{"cannot set aside the archive " + pathText(file), error.message()};
    }
    // A companion that cannot be renamed is removed, so SQLite does not apply it to the new file
    // at the old name; errors from the removal are ignored.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path companion = file.string() + suffix;
        if (std::filesystem::exists(companion, error)) {
            std::filesystem::rename(companion, to.string() + suffix, error);
            if (error) {
                std::filesystem::remove(companion, error);
            }
        }
    }
    return Done{};
}

}  // namespace

Result<DrawArchive::Opened> DrawArchive::openSettingAside(const std::filesystem::path& file, const Clock& clock)
{
    // Shared by both attempts.
    const auto adopt = [&](sqlite3* db) { return std::unique_ptr<DrawArchive>(new DrawArchive(db, file)); };
    Result<Attempt> attempt = attemptOpen(file, ArchiveAccess::write, adopt);
    if (!attempt) {
        return attempt.failure();
    }
    if (!attempt->unusable) {
        return Opened{std::move(attempt->archive), std::nullopt};
    }
    Opened::SetAside aside{setAsideName(file, clock), attempt->unusable->why};
    // attemptOpen returned no archive for the unusable file, and its connection was closed when
    // attemptOpen returned, so the file is not held open while it is renamed.
    if (Status moved = setAside(file, aside.renamedTo); !moved) {
        return moved.failure();
    }
    // The path is now free, so this attempt creates an empty file and makes it an archive; an
    // unusable result here is a failure.
    Result<Attempt> fresh = attemptOpen(file, ArchiveAccess::write, adopt);
    if (!fresh) {
        return fresh.failure();
    }
    if (fresh->unusable) {
        return Failure{"cannot start a new archive " + pathText(file), fresh->unusable->why};
    }
    return Opened{std::move(fresh->archive), std::move(aside)};
}

Result<std::unique_ptr<ArchiveBatch>> DrawArchive::begin()
{
    // One batch at a time per archive.
    if (m_inBatch) {
        return Failure{"cannot write the archive " + pathText(m_file), "a batch is already open"};
    }
    // If either statement cannot be prepared, both are dropped so that the next begin prepares
    // them again.
    if (!m_statements->add) {
        // On an existing period DO NOTHING leaves the change count at 0, which is how add tells an
        // added draw from one already there.
        m_statements->add = Statement(m_db,
            "INSERT INTO draws (period, tag, draw_time, numbers, seed_base) VALUES (?, ?, ?, ?, ?)"
            " ON CONFLICT (period) DO NOTHING",
            SQLITE_PREPARE_PERSISTENT);
        m_statements->find = Statement(m_db, "SELECT numbers, seed_base, tag, draw_time FROM draws WHERE period = ?",
            SQLITE_PREPARE_PERSISTENT);
        if (!m_statements->add || !m_statements->find) {
            // Taken before the statements are replaced, while the error code is still that of the
            // failed prepare.
            Failure why = failure("cannot write the archive");
            m_statements->add = Statement();
            m_statements->find = Statement();
            return why;
        }
    }
    // IMMEDIATE takes the write lock now, waiting up to the busy timeout, so no other writer can
    // come before commit.
    if (execute(m_db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        return failure("cannot write the archive");
    }
    // Clears a busy flag left by an earlier failure.
    m_lastBusy = false;
    m_inBatch = true;
    // The batch holds a reference to this archive, so the archive must outlive it.
    return std::unique_ptr<ArchiveBatch>(new ArchiveBatch(*this));
}

ArchiveBatch::ArchiveBatch(DrawArchive& archive)
    : m_archive(archive)
{
}

ArchiveBatch::~ArchiveBatch()
{
    // Only a batch that was never committed rolls back; commit clears m_open first.
    if (m_open) {
        execute(m_archive.m_db, "ROLLBACK");
        m_archive.m_inBatch = false;
    }
}

Result<ArchiveBatch::Outcome> ArchiveBatch::add(const DrawRecord& draw, DrawRecord* stored)
{
    if (!m_open) {
        return Failure{"cannot write the archive " + pathText(m_archive.m_file), "the batch is closed"};
    }
    // A period text with no value is not written, and the batch stays open.
    const std::optional<std::int32_t> period = periodValue(draw.period);
    if (!period) {
        return Outcome::unusable;
    }
    sqlite3_stmt* add = m_archive.m_statements->add.get();
    // Reset before binding, in case an earlier use left it stepped.
    sqlite3_reset(add);
    sqlite3_bind_int64(add, 1, *period);
    bindText(add, 2, draw.tag);
    bindText(add, 3, draw.drawTime);
    bindText(add, 4, draw.numbers);
    sqlite3_bind_int64(add, 5, draw.seedBase);
    const int rc = sqlite3_step(add);
    sqlite3_reset(add);
    if (rc != SQLITE_DONE) {
        return m_archive.failure("cannot write the archive");
    }
    // One change means the row was inserted. Zero means an existing period, including one added
    // earlier in this batch, because the transaction sees its own writes.
    if (sqlite3_changes(m_archive.m_db) == 1) {
        return Outcome::added;
    }
    sqlite3_stmt* find = m_archive.m_statements->find.get();
    // Resets the statement on every return below, after the conflicting row has been copied.
    ResetOnExit reset(find);
    sqlite3_bind_int64(find, 1, *period);
    // The insert found the period, so a missing row here is reported as a read failure.
    if (sqlite3_step(find) != SQLITE_ROW) {
        return m_archive.failure("cannot read the archive");
    }
    const auto* numbers = reinterpret_cast<const char*>(sqlite3_column_text(find, 0));
    // The view points into SQLite's buffer, which stays valid only until the reset, so it is
    // copied into `row` before the reset happens.
    const std::string_view storedNumbers(numbers != nullptr ? numbers : "", std::size_t(sqlite3_column_bytes(find, 0)));
    const auto storedSeedBase = static_cast<std::int32_t>(sqlite3_column_int64(find, 1));
    // Tag and draw time are not compared: the same numbers and seed base count as already there
    // even when the tag differs.
    if (storedNumbers == draw.numbers && storedSeedBase == draw.seedBase) {
        return Outcome::alreadyThere;
    }
    if (stored != nullptr) {
        // Built through ArchivedDraw so that the period text is the plain decimal value, as
        // readRow makes it.
        ArchivedDraw row;
        row.period = *period;
        appendNumberText(row.draw.period, *period);
        assignText(row.draw.tag, find, 2);
        assignText(row.draw.drawTime, find, 3);
        row.draw.numbers = storedNumbers;
        row.draw.seedBase = storedSeedBase;
        *stored = std::move(row.draw);
    }
    return Outcome::conflict;
}

Status ArchiveBatch::commit()
{
    if (!m_open) {
        return Failure{"cannot write the archive " + pathText(m_archive.m_file), "the batch is closed"};
    }
    // The batch is closed before COMMIT, so a failed commit also ends it and the destructor does
    // nothing.
    m_open = false;
    m_archive.m_inBatch = false;
    if (execute(m_archive.m_db, "COMMIT") != SQLITE_OK) {
        // Read before the ROLLBACK, so the error is COMMIT's own.
        Failure why = m_archive.failure("cannot write the archive");
        // A COMMIT that fails, for example on busy, can leave the transaction open; this ends it.
        execute(m_archive.m_db, "ROLLBACK");
        return why;
    }
    return Done{};
}

Result<StoredDraws> DrawArchive::store(std::span<const DrawRecord> draws)
{
    // On any early return the batch is destroyed and rolls back, so none of `draws` is written.
    Result<std::unique_ptr<ArchiveBatch>> batch = begin();
    if (!batch) {
        return batch.failure();
    }
    StoredDraws stored;
    for (const DrawRecord& draw : draws) {
        // Filled only when the outcome is a conflict.
        DrawRecord there;
        const Result<ArchiveBatch::Outcome> outcome = (*batch)->add(draw, &there);
        if (!outcome) {
            return outcome.failure();
        }
        switch (*outcome) {
        case ArchiveBatch::Outcome::added:
            ++stored.added;
            break;
        case ArchiveBatch::Outcome::alreadyThere:
            ++stored.alreadyThere;
            break;
        case ArchiveBatch::Outcome::conflict:
            // Two draws of one period with different numbers in the same call give added for the
            // first and a conflict against it for the second.
            stored.conflicts.push_back({draw, std::move(there)});
            break;
        case ArchiveBatch::Outcome::unusable:
            stored.unusable.push_back(draw);
            break;
        }
    }
    if (Status committed = (*batch)->commit(); !committed) {
        return committed.failure();
    }
    return stored;
}

Result<ArchiveInfo> DrawArchive::info()
{
    // One pass over the periods in order: far cheaper than asking SQLite for
    // the holes.
    Statement periods(m_db, "SELECT period FROM draws ORDER BY period");
    if (!periods) {
        return failure("cannot read the archive");
    }
    ArchiveInfo info;
    int rc = 0;
    while ((rc = sqlite3_step(periods.get())) == SQLITE_ROW) {
        const auto period = static_cast<std::int32_t>(sqlite3_column_int64(periods.get(), 0));
        // For example, a last period of 5 followed by 8 records the gap {5, 8}, in which 6 and 7
        // are missing.
        if (info.last && period > *info.last + 1) {
            info.gaps.push_back({*info.last, period});
        }
        // Set only by the first row.
        info.first = info.first.value_or(period);
        info.last = period;
        ++info.draws;
    }
    if (rc != SQLITE_DONE) {
        return failure("cannot read the archive");
    }
    return info;
}

Result<std::optional<std::int32_t>> DrawArchive::newestPeriod()
{
    Statement newest(m_db, "SELECT max(period) FROM draws");
    // max over an empty table returns one row holding NULL, which the next check handles.
    if (!newest || sqlite3_step(newest.get()) != SQLITE_ROW) {
        return failure("cannot read the archive");
    }
    if (sqlite3_column_type(newest.get(), 0) == SQLITE_NULL) {
        return std::optional<std::int32_t>();
    }
    return std::optional<std::int32_t>(static_cast<std::int32_t>(sqlite3_column_int64(newest.get(), 0)));
}

Status DrawArchive::forEachDraw(PeriodRange range, const std::function<bool(const ArchivedDraw&)>& visit)
{
    // BETWEEN includes both ends; a range whose first is past its last returns no rows.
    Statement select(m_db, (std::string(kSelectColumns) + "WHERE period BETWEEN ? AND ? ORDER BY period").c_str());
    if (!select) {
        return failure("cannot read the archive");
    }
    sqlite3_bind_int64(select.get(), 1, range.first);
    sqlite3_bind_int64(select.get(), 2, range.last);
    ArchivedDraw row;
    int rc = 0;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        // `row` is reused, so the draw passed to `visit` is overwritten by the next row.
        readRow(select.get(), row);
        if (!visit(row)) {
            return Done{};
        }
    }
    if (rc != SQLITE_DONE) {
        return failure("cannot read the archive");
    }
    return Done{};
}

Result<std::vector<ArchivedDraw>> DrawArchive::draws(PeriodRange range, std::size_t most)
{
    std::vector<ArchivedDraw> piece;
    // With `most` of 0 no query runs. Otherwise the visitor stops once `most` is reached: a `most`
    // of 2 stops after the second row.
    if (most == 0) {
        return piece;
    }
    Status read = forEachDraw(range, [&](const ArchivedDraw& draw) {
        piece.push_back(draw);
        return piece.size() < most;
    });
    if (!read) {
        return read.failure();
    }
    return piece;
}

Result<std::optional<std::int32_t>> DrawArchive::firstPeriodFrom(const std::string& drawTime)
{
    // draw_time is compared as text, which follows time order for the fixed-width form; the result
    // is the smallest period among the matches, not the period of the earliest time.
    Statement first(m_db, "SELECT min(period) FROM draws WHERE draw_time >= ?");
    if (!first) {
        return failure("cannot read the archive");
    }
    bindText(first.get(), 1, drawTime);
    if (sqlite3_step(first.get()) != SQLITE_ROW) {
        return failure("cannot read the archive");
    }
    if (sqlite3_column_type(first.get(), 0) == SQLITE_NULL) {
        return std::optional<std::int32_t>();
    }
    return std::optional<std::int32_t>(static_cast<std::int32_t>(sqlite3_column_int64(first.get(), 0)));
}

}  // namespace velmora
