/*
 * Owns one sqlite3_stmt and finalizes it in the destructor; a move hands it over.
 */
#include "base/sqlite_statement.h"

#include <sqlite3.h>

#include <utility>

namespace velmora {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql, unsigned flags)
{
    if (sqlite3_prepare_v3(db, sql, -1, flags, &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    // Swapping leaves the previous statement in other, and it is finalized when other is
    // destroyed.
    std::swap(m_stmt, other.m_stmt);
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

}  // namespace velmora
