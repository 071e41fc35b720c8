#pragma once

struct sqlite3;
struct sqlite3_stmt;

namespace velmora {

// A prepared SQLite statement, finalized when it goes. Empty when the SQL
// could not be prepared (the connection's error says why).
class SqliteStatement {
public:
    SqliteStatement() = default;
    // flags: sqlite3_prepare_v3's, such as SQLITE_PREPARE_PERSISTENT.
    SqliteStatement(sqlite3* db, const char* sql, unsigned flags = 0);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace velmora
