#pragma once
// A thin layer over SQLite's C API: one connection, prepared statements with bound parameters, RAII
// transactions, and the versioned schema of the stand-in. Not thread-safe: the caller serialises access.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Statement
{
public:
    // A statement of its own, finalized on destruction.
    Statement(sqlite3* db, const char* sql);
    // A cached statement: reset and handed back on destruction.
    Statement(sqlite3* db, sqlite3_stmt* stmt, bool* inUse);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1, as in "?1".
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, std::int64_t value);
    Statement& BindNull(int index);

    // True while a row is available; false when the statement is done.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();

    bool IsNull(int column) const;
    std::int64_t Integer(int column) const;
    std::string Text(int column) const;
    // Valid until the next step or reset.
    std::string_view TextView(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool* m_inUse = nullptr;
};

class Database
{
public:
    // Opens (creating when needed) and brings the schema up to date. Throws DatabaseError.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(const char* sql);
    // sql must be a string literal: its address keys a cache of prepared statements.
    Statement Prepare(const char* sql);
    std::int64_t LastInsertId() const;
    int Changes() const;
    // Changes whenever another connection (another process) has committed since the last call.
    std::int64_t DataVersion();

    static constexpr int SchemaVersion = 1;

private:
    void Migrate();

    struct CachedStatement
    {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };

    sqlite3* m_db = nullptr;
    std::unordered_map<const char*, CachedStatement> m_statements;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless commit() ran.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& m_db;
    bool m_done = false;
};
