#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "engine/draw_record.h"

struct sqlite3;

namespace velmora {

class ArchiveBatch;
class Clock;

// The program's archive in its data folder.
inline constexpr const char* kArchiveFileName = "archive.sqlite";

// Periods as the protocol carries them.
inline constexpr std::int32_t kFirstPeriod = 1;
inline constexpr std::int32_t kLastPeriod = std::numeric_limits<std::int32_t>::max();

// The periods from `first` to `last`, both included.
struct PeriodRange {
    std::int32_t first = kFirstPeriod;
    std::int32_t last = kLastPeriod;
};

// A draw as the archive holds it: its period text is the period's plain
// decimal value.
struct ArchivedDraw {
    std::int32_t period = 0;
    DrawRecord draw;
};

// A hole in the archive, named by the periods on either side of it.
struct ArchiveGap {
    std::int32_t after = 0;
    std::int32_t before = 0;

    bool operator==(const ArchiveGap&) const = default;
};

struct ArchiveInfo {
    std::int64_t draws = 0;
    // The oldest and newest period; none while the archive is empty.
    std::optional<std::int32_t> first;
    std::optional<std::int32_t> last;
    // In period order.
    std::vector<ArchiveGap> gaps;
};

// A draw that disagrees with the archive's draw of the same period (other
// numbers or another seed base): it is not written.
struct ArchiveConflict {
    DrawRecord offered;
    DrawRecord stored;
};

// What storing draws did.
struct StoredDraws {
    int added = 0;
    int alreadyThere = 0;  // the same numbers and seed base were stored
    std::vector<ArchiveConflict> conflicts;
    // Draws whose period text is no period (engine/draw_csv.h's
    // periodValue): not written.
    std::vector<DrawRecord> unusable;
};

enum class ArchiveAccess {
    read,   // the file must exist; nothing is written
    write,  // a missing file (and its folder) is made
};

// Every draw kept, one row per period (tag, period, draw time, numbers, seed
// base), in one SQLite file in WAL mode. A batch is written in one
// transaction and synced before it counts as written, so a crash or kill -9
// loses nothing that was committed. Several processes may share the file:
// writers take turns (each waits up to kBusyWaitMilliseconds for another),
// readers read what was committed when they started, beside a writer.
//
// An object is used by one thread at a time; a thread that reads beside the
// writer opens its own (ArchiveAccess::read). Reads and writes fail only on
// I/O errors, a full disk or a file held too long by another process; the
// failure says which.
class DrawArchive {
public:
    static constexpr int kBusyWaitMilliseconds = 10000;

    ~DrawArchive();
    DrawArchive(const DrawArchive&) = delete;
    DrawArchive& operator=(const DrawArchive&) = delete;

    // Opens the archive at `file`. A file that is damaged, or that is no
    // Velmora archive, is refused and left as it is.
    static Result<std::unique_ptr<DrawArchive>> open(const std::filesystem::path& file, ArchiveAccess access);

    // The program's archive, opened for writing. A damaged or foreign file is
    // set aside, renamed beside itself with the local time of `clock`
    // ("archive-set-aside-20261201-090000.sqlite"), and a new archive is
    // started in its place; `setAside` then says what became of it.
    struct Opened {
        std::unique_ptr<DrawArchive> archive;
        struct SetAside {
            std::filesystem::path renamedTo;
            std::string why;  // what was wrong with it
        };
        std::optional<SetAside> setAside;
    };
    static Result<Opened> openSettingAside(const std::filesystem::path& file, const Clock& clock);

    const std::filesystem::path& file() const { return m_file; }

    // Writes the draws in one transaction: each is added unless its period is
    // there already (with the same numbers and seed base it is skipped; with
    // others it is a conflict and not written). Draws may repeat a period.
    Result<StoredDraws> store(std::span<const DrawRecord> draws);

    // A transaction that adds draws one at a time, for more draws than are
    // worth holding at once: none of them is written unless commit()
    // succeeds. No other write can come between begin and commit.
    Result<std::unique_ptr<ArchiveBatch>> begin();

    Result<ArchiveInfo> info();
    // The newest period; none while the archive is empty.
    Result<std::optional<std::int32_t>> newestPeriod();

    // The draws of the range in period order, handed to `visit` one at a
    // time (the draw lasts for the call); `visit` returns false to stop. It
    // must not use this archive.
    Status forEachDraw(PeriodRange range, const std::function<bool(const ArchivedDraw&)>& visit);
    // The same in pieces: at most `most` draws from the start of the range.
    // The next piece starts after the last period of this one.
    Result<std::vector<ArchivedDraw>> draws(PeriodRange range, std::size_t most = std::numeric_limits<std::size_t>::max());
    // The first period whose draw time ("YYYY-MM-DD HH:MM:SS") is `drawTime`
    // or later; none when no draw is that late.
    Result<std::optional<std::int32_t>> firstPeriodFrom(const std::string& drawTime);

    // True when the last failure came from another process holding the file
    // for longer than the wait: trying again later may succeed.
    bool lastFailureWasBusy() const { return m_lastBusy; }

private:
    friend class ArchiveBatch;
    struct Statements;

    DrawArchive(sqlite3* db, std::filesystem::path file);
    Failure failure(const std::string& what);

    sqlite3* m_db;
    std::filesystem::path m_file;
    std::unique_ptr<Statements> m_statements;
    bool m_lastBusy = false;
    bool m_inBatch = false;
};

// One open write transaction of an archive (see DrawArchive::begin). Going
// without commit() writes nothing.
class ArchiveBatch {
public:
    ~ArchiveBatch();
    ArchiveBatch(const ArchiveBatch&) = delete;
    ArchiveBatch& operator=(const ArchiveBatch&) = delete;

    enum class Outcome { added, alreadyThere, conflict, unusable };
    // Adds the draw unless its period is there (this batch's draws
    // included). For a conflict, `stored` receives the archive's draw.
    Result<Outcome> add(const DrawRecord& draw, DrawRecord* stored = nullptr);

    Status commit();

private:
    friend class DrawArchive;
    explicit ArchiveBatch(DrawArchive& archive);

    DrawArchive& m_archive;
    bool m_open = true;
};

}  // namespace velmora
