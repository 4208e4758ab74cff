/*
 * Wraps one SQLite connection and its prepared statements. SqliteDatabase opens the file, runs SQL
 * and prepares statements. Each SqliteStatement keeps a pointer back to its database, so a failed
 * step records SQLite's code and message there; Step reaches the database through that pointer, so
 * a statement is stepped only while its SqliteDatabase object exists. A statement gathers failures
 * in failed_, which stops Step from running until Reset clears it. SqliteTransaction sends BEGIN,
 * COMMIT and ROLLBACK through Execute, so its failures land in the same LastError.
 */
#include "history/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace pricorne {

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

// The moved-from object is left with a null handle, so its destructor finalizes nothing and the
// handle is finalized exactly once.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      database_(other.database_),
      failed_(other.failed_)
{ }

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        // The handle this object held is finalized before taking the other's, so it is not leaked;
        // the self-check keeps a self-move from finalizing the handle it would then keep.
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
        database_ = other.database_;
        failed_ = other.failed_;
    }
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value)
{
    // On an invalid statement the bind is skipped without marking failure; Step still fails then,
    // because the handle is null.
    if (statement_ && sqlite3_bind_int64(statement_, index, value) != SQLITE_OK)
        failed_ = true;
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value)
{
    if (statement_ && sqlite3_bind_double(statement_, index, value) != SQLITE_OK)
        failed_ = true;
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, so the view's storage may go away right
    // after the call. The size is passed explicitly, so the text needs no terminating zero.
    if (statement_ &&
        sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        failed_ = true;
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index)
{
    if (statement_ && sqlite3_bind_null(statement_, index) != SQLITE_OK)
        failed_ = true;
    return *this;
}

bool SqliteStatement::Step()
{
    // A failed bind keeps the statement from running at all: false comes back without a step, and
    // Failed() reports it.
    if (!statement_ || failed_) {
        failed_ = true;
        return false;
    }
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW)
        return true;
    // Any code other than a row or done, such as SQLITE_BUSY once the busy time-out runs out, is
    // recorded on the database so LastError explains it.
    if (code != SQLITE_DONE) {
        failed_ = true;
        database_->NoteFailure(code);
    }
    return false;
}

bool SqliteStatement::Run()
{
    // Rows are stepped over and discarded; the loop ends at done or at the first failure.
    while (Step()) { }
    return !failed_;
}

void SqliteStatement::Reset()
{
    if (statement_) {
        // sqlite3_reset alone keeps bound values; clearing them as well leaves every parameter
        // NULL until it is bound again.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    failed_ = false;
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteStatement::Real(int column) const { return sqlite3_column_double(statement_, column); }

std::string SqliteStatement::Text(int column) const
{
    // The text is fetched before its byte count, so the count describes that text form. A NULL
    // column gives a null pointer and an empty string.
    const auto* text = sqlite3_column_text(statement_, column);
    if (!text)
        return {};
    return std::string(
        reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

SqliteDatabase::~SqliteDatabase() { Close(); }

bool SqliteDatabase::Open(const std::string& path, Mode mode, int busyTimeoutMs)
{
    // Any earlier connection is closed first, so reopening with the same object does not leak a
    // handle.
    Close();
    // A link at the path is refused: the store is a file of the data folder.
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    switch (mode) {
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    // On failure SQLite may still hand back a handle; NoteFailure reads the message through it
    // before Close releases it.
    const int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (code != SQLITE_OK) {
        NoteFailure(code);
        Close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    return true;
}

void SqliteDatabase::Close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteDatabase::NoteFailure(int code)
{
    // Only the low byte is kept, so an extended code maps to its primary code and compares equal
    // to SQLITE_NOTADB and the like.
    lastCode_ = code & 0xff;
    lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
}

bool SqliteDatabase::Execute(const char* sql)
{
    if (!db_)
        return false;
    char* message = nullptr;
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        lastCode_ = code & 0xff;
        // sqlite3_exec's own message is preferred; sqlite3_free accepts the null left on success.
        lastError_ = message ? message : sqlite3_errstr(code);
    }
    sqlite3_free(message);
    return code == SQLITE_OK;
}

SqliteStatement SqliteDatabase::Prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (!db_)
        return {};
    // A length of -1 reads the SQL up to its terminating zero; PERSISTENT hints that the statement
    // will be kept and reused.
    const int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) {
        NoteFailure(code);
        sqlite3_finalize(statement);
        return {};
    }
    return SqliteStatement(statement, this);
}

bool SqliteDatabase::QueryInt(const char* sql, std::int64_t& value)
{
    SqliteStatement statement = Prepare(sql);
    // A failed Prepare gives an invalid statement, and Step on it returns false. A failure and an
    // empty result both return false with value untouched.
    if (!statement.Step())
        return false;
    value = statement.Int(0);
    return true;
}

int SqliteDatabase::Changes() const { return db_ ? sqlite3_changes(db_) : 0; }

std::int64_t SqliteDatabase::LastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

SqliteTransaction::SqliteTransaction(SqliteDatabase& database, Kind kind) : database_(database)
{
    // A failed BEGIN leaves the transaction inactive, so neither Commit nor the destructor sends
    // anything.
    active_ = database_.Execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqliteTransaction::~SqliteTransaction()
{
    if (active_)
        database_.Execute("ROLLBACK");
}

bool SqliteTransaction::Commit()
{
    if (!active_)
        return false;
    // Cleared before COMMIT so the destructor never rolls back a second time; a failed COMMIT is
    // rolled back here instead.
    active_ = false;
    if (database_.Execute("COMMIT"))
        return true;
    database_.Execute("ROLLBACK");
    return false;
}

}  // namespace pricorne
