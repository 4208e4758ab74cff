#pragma once
// The price store's schema and the steps that bring a file from any earlier
// version to the current one. The version lives in PRAGMA user_version and
// the file is marked as the program's own by PRAGMA application_id; each
// step runs once, in order, inside the transaction that sets the version.

#include <cstdint>
#include <string>
#include <vector>

namespace pricorne {

class SqliteDatabase;

namespace storeschema {

// "PRCN": the mark of a file the program created.
constexpr std::int32_t kApplicationId = 0x5052434E;

// The first version that keeps each offer and region's open entry apart.
constexpr int kOpenEntriesVersion = 3;

// One schema step: SQL of the program's own that takes version n-1 to n.
struct Migration {
    int version;
    const char* sql;
};

// Every step, in version order; the last one's version is the current one.
const std::vector<Migration>& Migrations();
int CurrentVersion();

// What a file's header says about it.
enum class FileKind {
    Empty,  // no schema yet: a new file, or one of zero bytes
    Ours,  // the program's, at a version it knows
    Newer,  // the program's, written by a newer version
    Foreign,  // another program's SQLite database
    NotDatabase,  // not SQLite at all
    Unreadable,  // could not be read (locked too long, I/O failure)
};

// Reads the header marks; `version` gets the user_version of an Ours or
// Newer file and `error` SQLite's reason for Unreadable and NotDatabase.
FileKind InspectFile(SqliteDatabase& db, std::int64_t& version, std::string& error);

// Applies every step after the file's version, in one write transaction
// that re-reads the version first (another process may have migrated it
// meanwhile). False with the reason; the file is then unchanged.
bool Migrate(SqliteDatabase& db, std::string& error);

}  // namespace storeschema
}  // namespace pricorne
