#pragma once
// A thin hold on one SQLite connection: opening with the program's settings,
// prepared statements with bound parameters, and transactions that roll back
// unless committed. Every failure comes back as false with SQLite's reason.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pricorne {

class SqliteDatabase;

// One prepared statement. Parameters are numbered from 1, columns from 0.
class SqliteStatement {
public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool IsValid() const { return statement_ != nullptr; }

    // Bindings stay until the next Reset.
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, double value);
    // The bytes are copied; text is bound as it stands, never parsed.
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& BindNull(int index);

    // Runs the statement one step: true with a row to read, false at its end
    // or on failure (then Failed() tells them apart).
    bool Step();
    bool Failed() const { return failed_; }
    // Steps to the end; false on failure.
    bool Run();
    // Clears the bindings and the failure, ready to run again.
    void Reset();

    std::int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3_stmt* statement, SqliteDatabase* database) : statement_(statement), database_(database) { }

    sqlite3_stmt* statement_ = nullptr;
    SqliteDatabase* database_ = nullptr;
    bool failed_ = false;
};

class SqliteDatabase {
public:
    enum class Mode { ReadOnly, ReadWrite, ReadWriteCreate };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens the file at `path` (never through a URI), waiting up to
    // `busyTimeoutMs` for another connection's lock before giving up.
    bool Open(const std::string& path, Mode mode, int busyTimeoutMs);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    // Runs SQL text of the program's own (no outside input), which may hold
    // several statements.
    bool Execute(const char* sql);
    // A statement ready for binding; invalid, with LastError set, on failure.
    SqliteStatement Prepare(const char* sql);
    // The first column of the first row of a statement without parameters.
    bool QueryInt(const char* sql, std::int64_t& value);

    std::int64_t LastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() const;
    // SQLite's primary result code of the last failure (SQLITE_NOTADB ...).
    int LastErrorCode() const { return lastCode_; }
    const std::string& LastError() const { return lastError_; }

private:
    friend class SqliteStatement;
    void NoteFailure(int code);

    sqlite3* db_ = nullptr;
    int lastCode_ = 0;
    std::string lastError_;
};

// A transaction, rolled back when it goes away uncommitted. A write
// transaction is taken at once (BEGIN IMMEDIATE), so two writers queue on the
// busy time-out instead of failing half-way; a read transaction gives its
// statements one snapshot of the file while writers go on.
class SqliteTransaction {
public:
    enum class Kind { Write, Read };

    explicit SqliteTransaction(SqliteDatabase& database, Kind kind = Kind::Write);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool IsActive() const { return active_; }
    bool Commit();

private:
    SqliteDatabase& database_;
    bool active_ = false;
};

}  // namespace pricorne
