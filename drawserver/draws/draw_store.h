#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw_record.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velmora::drawserver {

class DrawBatch;

// Where a stored draw came from.
enum class DrawOrigin { Seed, Schedule, Import };

struct StoredDraw {
    DrawRecord draw;
    std::int64_t period = 0;              // the integer value of draw.period
    std::optional<std::int64_t> drawAt;   // Unix seconds, when known
};

// The published draws in one SQLite file. The store holds an exclusive lock
// on the file while it is open, so two servers never publish into one store.
class DrawStore {
public:
    DrawStore(const DrawStore&) = delete;
    DrawStore& operator=(const DrawStore&) = delete;
    ~DrawStore();

    // Opens or creates the file; none with the reason in `error`.
    static std::unique_ptr<DrawStore> open(const std::string& path, std::string& error);

    // Reads fail only on I/O errors; they then return none or false and leave
    // the reason in lastError().
    std::optional<std::int64_t> count();
    // The draw with the highest period; an empty optional inside when the
    // store is empty.
    std::optional<std::optional<StoredDraw>> latest();
    // The `limit` draws with the highest periods, highest first.
    std::optional<std::vector<StoredDraw>> newest(int limit);
    std::optional<bool> contains(std::int64_t period);

    // The schedule resumes after this instant when it lies after the latest
    // draw (set by an import that brought newer draws).
    std::optional<std::optional<std::int64_t>> resumeAt();

    // Writes all draws (and the resume instant, when given) in one
    // transaction: all of them are stored or none is.
    bool insert(const std::vector<StoredDraw>& draws, DrawOrigin origin, std::optional<std::int64_t> newResumeAt);

    // Opens a transaction that stores draws one at a time, for more draws
    // than are worth holding at once; none on an I/O error.
    std::unique_ptr<DrawBatch> beginBatch(DrawOrigin origin);

    const std::string& lastError() const { return m_lastError; }

private:
    friend class DrawBatch;

    explicit DrawStore(sqlite3* db);
    bool exec(const char* sql);
    void rollback();
    bool fail(const std::string& what);
    bool storeResumeAt(std::int64_t instant);
    bool commit();

    sqlite3* m_db;
    std::string m_lastError;
    int m_lastCode = 0;
};

// Draws stored one at a time in one transaction of the store: all of them
// once commit() succeeds, and none at all when the batch goes without it.
class DrawBatch {
public:
    DrawBatch(const DrawBatch&) = delete;
    DrawBatch& operator=(const DrawBatch&) = delete;
    ~DrawBatch();

    // Stores the draw unless its period is stored already (by this batch
    // too): false then, and nothing changes. None on an I/O error, with the
    // reason in the store's lastError().
    std::optional<bool> addIfNew(const StoredDraw& stored);

    // Writes the resume instant, when given, and commits.
    bool commit(std::optional<std::int64_t> newResumeAt);

private:
    friend class DrawStore;
    DrawBatch(DrawStore& store, sqlite3_stmt* add, DrawOrigin origin);

    DrawStore& m_store;
    sqlite3_stmt* m_add;
    DrawOrigin m_origin;
    bool m_open = true;
};

}  // namespace velmora::drawserver
