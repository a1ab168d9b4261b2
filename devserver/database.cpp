#include "devserver/database.h"

#include <sqlite3.h>

namespace {

// With no connection handle there is no error message to read, so a fixed text is used instead.
[[noreturn]] void Fail(sqlite3* db, const std::string& what)
{
    throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Version 1: accounts by main address, their forwarding addresses, and a small key/value table.
constexpr const char* SchemaV1 = R"sql(
CREATE TABLE accounts (
    id            INTEGER PRIMARY KEY,
    main_address  TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    tier          INTEGER NOT NULL,
    free          INTEGER NOT NULL,
    created       INTEGER NOT NULL
);
CREATE TABLE addresses (
    id          INTEGER PRIMARY KEY,
    account_id  INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    local_part  TEXT NOT NULL,
    domain      TEXT NOT NULL,
    expiry      TEXT,
    reminded    INTEGER NOT NULL DEFAULT 0,
    created     INTEGER NOT NULL,
    UNIQUE (local_part, domain)
);
CREATE INDEX addresses_by_account ON addresses(account_id, id, local_part, domain, expiry);
CREATE INDEX addresses_by_expiry ON addresses(expiry) WHERE expiry IS NOT NULL;
CREATE TABLE meta (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql";

} // namespace

Statement::Statement(sqlite3* db, const char* sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        Fail(db, "prepare");
}

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, bool* inUse) : m_db(db), m_stmt(stmt), m_inUse(inUse)
{
    *m_inUse = true;
}

// Clearing the bindings as well as resetting means the next borrower of the cached handle never
// sees the previous caller's parameters; clearing the flag lets Prepare hand the handle out again.
Statement::~Statement()
{
    if (m_inUse) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        *m_inUse = false;
    } else {
        sqlite3_finalize(m_stmt);
    }
}

Statement& Statement::Bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view only needs to live through this
    // call.
    if (sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        Fail(m_db, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        Fail(m_db, "bind");
    return *this;
}

Statement& Statement::BindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        Fail(m_db, "bind");
    return *this;
}

bool Statement::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other result code throws, for example a busy timeout or a constraint violation; Fail
    // never returns, so no value is needed after it.
    Fail(m_db, "step");
}

void Statement::Run()
{
    while (Step()) {
    }
}

bool Statement::IsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::int64_t Statement::Integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

std::string Statement::Text(int column) const
{
    return std::string(TextView(column));
}

std::string_view Statement::TextView(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    // A NULL column yields a null pointer and therefore an empty view; the view points into
    // SQLite's own buffer.
    return data ? std::string_view(data, static_cast<std::size_t>(size)) : std::string_view();
}

Database::Database(const std::string& path)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // sqlite3_open_v2 usually returns a handle even when it fails, and that handle must still be
    // closed.
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw DatabaseError("open " + path + ": " + message);
    }
    try {
        // Waits up to 5000 ms for another process's lock before reporting busy.
        sqlite3_busy_timeout(m_db, 5000);
        // WAL lets readers in other processes keep reading while this connection writes.
        Exec("PRAGMA journal_mode=WAL");
        // FULL: a commit is on disk before the reply that acknowledges it goes out.
        Exec("PRAGMA synchronous=FULL");
        // SQLite turns foreign keys off by default on each connection; turning them on makes
        // deleting an account cascade to its addresses.
        Exec("PRAGMA foreign_keys=ON");
        Migrate();
    } catch (...) {
        sqlite3_close(m_db);
        throw;
    }
}

Database::~Database()
{
    for (auto& [sql, cached] : m_statements)
        sqlite3_finalize(cached.stmt);
    sqlite3_close(m_db);
}

Statement Database::Prepare(const char* sql)
{
    // operator[] creates an empty entry on first use; the key is the pointer, so the same text
    // stored at two addresses gets two entries.
    CachedStatement& cached = m_statements[sql];
    // A statement still stepping (the same query nested in itself) gets a copy of its own.
    if (cached.inUse)
        return Statement(m_db, sql);
    // Prepared lazily on first use; PERSISTENT tells SQLite that the handle will be reused many
    // times.
    if (!cached.stmt &&
        sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached.stmt, nullptr) != SQLITE_OK)
        Fail(m_db, "prepare");
    return Statement(m_db, cached.stmt, &cached.inUse);
}

void Database::Exec(const char* sql)
{
    char* message = nullptr;
    // sqlite3_exec runs every statement in the text, so the multi-statement schema goes through
    // here; SQLite allocates its error message, which must be freed with sqlite3_free.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError(std::string("exec: ") + text);
    }
}

std::int64_t Database::LastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Database::Changes() const
{
    return sqlite3_changes(m_db);
}

std::int64_t Database::DataVersion()
{
    Statement query = Prepare("PRAGMA data_version");
    return query.Step() ? query.Integer(0) : 0;
}

void Database::Migrate()
{
    // BEGIN IMMEDIATE takes the write lock before the version is read, so two processes opening a
    // fresh file cannot both create the schema; if anything below throws, the Transaction
    // destructor rolls it back.
    Transaction transaction(*this);
    int version = 0;
    {
        // The enclosing block ends this query before the schema is written.
        Statement query(m_db, "PRAGMA user_version");
        if (query.Step())
            version = static_cast<int>(query.Integer(0));
    }
    if (version > SchemaVersion)
        throw DatabaseError("the database was written by a newer stand-in (schema " + std::to_string(version) + ")");
    // A new file reads user_version 0 and gets the whole version 1 schema and its version number
    // in the same transaction.
    if (version < 1) {
        Exec(SchemaV1);
        Exec("PRAGMA user_version = 1");
    }
    transaction.Commit();
}

Transaction::Transaction(Database& db) : m_db(db)
{
    m_db.Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    // Destructors must not throw, so a failed ROLLBACK is swallowed.
    if (!m_done) {
        try {
            m_db.Exec("ROLLBACK");
        } catch (const DatabaseError&) {
            // Nothing more can be done; SQLite rolls back by itself when the connection closes.
        }
    }
}

void Transaction::Commit()
{
    m_db.Exec("COMMIT");
    // Set only after COMMIT succeeds: if COMMIT fails, m_done stays false and the destructor still
    // tries ROLLBACK.
    m_done = true;
}
