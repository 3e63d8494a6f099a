/*
 * Exercises db::sqlite_db, a wrapper around one SQLite connection, against real files and
 * shared-cache in-memory databases. Most tests use the memory_catalogue fixture, which opens a
 * fresh, uniquely named memory database and fills two small tables, so no test sees another's
 * rows. The tests follow the wrapper's call order: open first, prepare to get a numeric statement
 * id, bind, then step or query, and walk rows with iterators compared against end(). Failures show
 * up either as a false return with last_error() set, or as an exception whose text error_text
 * captures for comparison.
 */
#include "core/db/sqlite_db.h"

#include "support/file_size_cap.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <boost/filesystem.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using record = db::sqlite_db::record;
using test_support::temp_folder;

// Runs call and returns the what() text of any std::exception it throws, or the sentinel "no
// exception" if it returns normally. Exceptions of other types pass through to the test. A call
// that threw with exactly the sentinel text would look like success.
template <typename Call>
std::string error_text(Call call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no exception";
}

// Boost replaces each % with a random hex digit, so each call gives a new name. A memory database
// opened under that name starts empty and is shared with nothing else.
std::string unique_memory_name()
{
    return boost::filesystem::unique_path("catalogue-%%%%-%%%%-%%%%").string();
}

std::string scalar(db::sqlite_db& database, const std::string& sql)
{
    record row;
    database.execute_scalar(sql, row);
    return row.empty() ? "<none>" : row[0];
}

// Copies each row of a begin()/end() walk in order. An error thrown while stepping leaves this
// function and discards the rows gathered so far.
std::vector<record> all_rows(db::sqlite_db& database, const std::string& sql)
{
    std::vector<record> rows;
    for (auto it = database.begin(sql); it != database.end(); ++it)
        rows.push_back(it.values());
    return rows;
}

// A shared-memory catalogue with [FILE] and [BACKUP] as the catalogue's schema makes them.
struct memory_catalogue : ::testing::Test {
    // An ASSERT failure here stops the test before its body runs, and the streamed last_error()
    // shows why.
    void SetUp() override
    {
        ASSERT_TRUE(database.open(name, db::sqlite_db::memory_mode)) << database.last_error();
        // One execute call runs all six statements in order. c.txt is the only row with a NULL
        // SIZE, which later tests use as the value that turns into "" or makes value() throw.
        // BACKUP.NAME is UNIQUE, which the failing-step test relies on.
        ASSERT_TRUE(database.execute(
            "CREATE TABLE [FILE] (NAME TEXT, FULL_PATH TEXT, SIZE INTEGER);"
            "CREATE TABLE [BACKUP] (BACKUP_ID INTEGER, NAME TEXT UNIQUE, FULL_PATH TEXT, SIZE INTEGER);"
            "INSERT INTO [FILE] VALUES ('a.txt', '/m', 1), ('b.txt', '/m/x', 2), ('c.txt', '/m/x', NULL);"
            "INSERT INTO [BACKUP] VALUES (0, 'a.txt', '/b', 1);"))
            << database.last_error();
    }

    // A fresh name per fixture instance. A second sqlite_db opened with this name and memory_mode
    // joins the same database while this connection stays open.
    std::string name = unique_memory_name();
    db::sqlite_db database;
};

// modes() replaces the list's contents rather than appending, as the dropped "stale" entry shows.
// make_uri passes a file path through unchanged, builds a shared-cache URI for memory_mode, and
// gives an empty string for any other mode number, whether above or below the known ones.
TEST(sqlite_db, modes_and_uris)
{
    std::vector<std::string> list{"stale"};
    db::sqlite_db::modes(list);
    EXPECT_EQ(list, (std::vector<std::string>{"file", "memory"}));

    EXPECT_EQ(db::sqlite_db::make_uri(db::sqlite_db::file_mode, "/var/tmp/c.db"), "/var/tmp/c.db");
    EXPECT_EQ(db::sqlite_db::make_uri(db::sqlite_db::memory_mode, "catalogue"),
              "file:catalogue?mode=memory&cache=shared");
    EXPECT_EQ(db::sqlite_db::make_uri(2, "catalogue"), "");
    EXPECT_EQ(db::sqlite_db::make_uri(-1, "catalogue"), "");
}

// Two connections opened under one name share one database through SQLite's shared cache. A third
// connection under a fresh name has no table t, so scalar throws SQLite's own message.
TEST(sqlite_db, second_connection_to_a_shared_memory_name_sees_the_tables)
{
    const std::string name = unique_memory_name();
    db::sqlite_db first;
    ASSERT_TRUE(first.open(name, db::sqlite_db::memory_mode));
    ASSERT_TRUE(first.execute("CREATE TABLE t (a); INSERT INTO t VALUES (1), (2);"));

    db::sqlite_db second;
    ASSERT_TRUE(second.open(name, db::sqlite_db::memory_mode));
    EXPECT_EQ(scalar(second, "SELECT count(*) FROM t"), "2");

    db::sqlite_db other;
    ASSERT_TRUE(other.open(unique_memory_name(), db::sqlite_db::memory_mode));
    EXPECT_EQ(error_text([&] { scalar(other, "SELECT count(*) FROM t"); }), "no such table: t");
}

TEST(sqlite_db, file_mode_opens_the_path_and_reopening_changes_nothing)
{
    temp_folder folder;
    const std::string path = (folder.path() / "catalogue.db").string();
    db::sqlite_db database;
    ASSERT_TRUE(database.open(path, db::sqlite_db::file_mode));
    ASSERT_TRUE(database.execute("CREATE TABLE t (a);"));
    // Once a table has been created, the path exists on disk as a real database file.
    EXPECT_TRUE(boost::filesystem::exists(path));

    // A second open on the already open object still returns true, yet other.db never appears on
    // disk.
    EXPECT_TRUE(database.open((folder.path() / "other.db").string(), db::sqlite_db::file_mode));
    EXPECT_FALSE(boost::filesystem::exists(folder.path() / "other.db"));

    // Mode 2 has no URI: SQLite makes a private temporary database.
    db::sqlite_db temporary;
    // make_uri yields "" for mode 2 (see modes_and_uris), and open hands that empty name on to
    // SQLite.
    ASSERT_TRUE(temporary.open("ignored", 2));
    EXPECT_TRUE(temporary.execute("CREATE TABLE t (a);"));
}

TEST(sqlite_db, failed_open_reports_sqlite_text_and_leaves_the_connection_closed)
{
    temp_folder folder;
    db::sqlite_db database;
    // The parent folder "missing" does not exist, so SQLite cannot create the file, and its
    // message is kept word for word in last_error().
    EXPECT_FALSE(database.open((folder.path() / "missing" / "c.db").string(), db::sqlite_db::file_mode));
    EXPECT_EQ(database.last_error(), "unable to open database file");

    // With no connection, each call fails before reaching SQLite: boolean calls return false, and
    // prepare and begin throw. bind_int complains about the id instead, because no statement has
    // been prepared.
    EXPECT_FALSE(database.execute("SELECT 1"));
    EXPECT_EQ(database.last_error(), "Database is not open");
    EXPECT_FALSE(database.clear_tables(false));
    EXPECT_FALSE(database.begin_transaction());
    EXPECT_EQ(error_text([&] { database.prepare("SELECT 1"); }), "Database is not open");
    EXPECT_EQ(error_text([&] { database.begin("SELECT 1"); }), "Database is not open");
    EXPECT_EQ(error_text([&] { database.bind_int(0, 1, 0); }), "Invalid prepared statement id");

    // The same object opens successfully after a failed attempt, so a failed open leaves it
    // reusable.
    EXPECT_TRUE(database.open((folder.path() / "c.db").string(), db::sqlite_db::file_mode));
    EXPECT_TRUE(database.execute("SELECT 1"));
}

TEST_F(memory_catalogue, execute_runs_every_statement_and_reports_sqlite_messages)
{
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [FILE]"), "3");

    // Statements run one after another and stop at the first error. The INSERT ahead of the typo
    // is not undone, which the count of 4 confirms.
    EXPECT_FALSE(database.execute("INSERT INTO [FILE] VALUES ('d', '/m', 4); SELEC 1;"));
    EXPECT_EQ(database.last_error(), "near \"SELEC\": syntax error");
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [FILE]"), "4");

    // A successful call clears last_error().
    EXPECT_TRUE(database.execute("SELECT 1"));
    EXPECT_EQ(database.last_error(), "");
}

TEST_F(memory_catalogue, execute_file_runs_a_script_or_names_the_missing_file)
{
    temp_folder folder;
    const auto script = folder.write("schema.sql", "CREATE TABLE extra (a);\nINSERT INTO extra VALUES ('x');\n");
    // execute_file reads the script and runs it the way execute would, several statements
    // included.
    EXPECT_TRUE(database.execute_file(script.string()));
    EXPECT_EQ(scalar(database, "SELECT a FROM extra"), "x");

    const std::string missing = (folder.path() / "none.sql").string();
    EXPECT_FALSE(database.execute_file(missing));
    EXPECT_EQ(database.last_error(), "Unable to open file " + missing);
    // A folder path fails with the same message as a missing file, so callers cannot tell the two
    // apart from the text.
    EXPECT_FALSE(database.execute_file(folder.str()));
    EXPECT_EQ(database.last_error(), "Unable to open file " + folder.str());
}

TEST_F(memory_catalogue, pragmas_and_transactions)
{
    std::string error = "untouched";
    // On success, set_pragma leaves the caller's error string as it was.
    EXPECT_TRUE(database.set_pragma("synchronous", "OFF", error));
    // SQLite reads synchronous OFF back as 0 and temp_store MEMORY as 2.
    EXPECT_EQ(scalar(database, "PRAGMA synchronous"), "0");
    EXPECT_TRUE(database.set_pragma("temp_store", "MEMORY", error));
    EXPECT_EQ(scalar(database, "PRAGMA temp_store"), "2");
    EXPECT_EQ(error, "untouched");

    EXPECT_FALSE(database.set_pragma("journal_mode", "OFF OFF", error));
    EXPECT_EQ(error, database.last_error());
    EXPECT_EQ(error, "near \"OFF\": syntax error");

    // The rollback restores all three rows deleted inside the transaction.
    EXPECT_TRUE(database.begin_transaction());
    EXPECT_TRUE(database.execute("DELETE FROM [FILE]"));
    EXPECT_TRUE(database.rollback_transaction());
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [FILE]"), "3");

    EXPECT_TRUE(database.begin_transaction());
    EXPECT_TRUE(database.execute("DELETE FROM [FILE] WHERE NAME = 'a.txt'"));
    EXPECT_TRUE(database.commit_transaction());
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [FILE]"), "2");

    // A commit with no open transaction fails with SQLite's message rather than passing silently.
    EXPECT_FALSE(database.commit_transaction());
    EXPECT_EQ(database.last_error(), "cannot commit - no transaction is active");
}

TEST_F(memory_catalogue, prepared_statements_get_ids_in_order_and_unknown_ids_fail)
{
    const auto insert = database.prepare("INSERT INTO [BACKUP] (BACKUP_ID, NAME, FULL_PATH, SIZE) VALUES (?, ?, ?, ?)");
    const auto remove = database.prepare("DELETE FROM [BACKUP] WHERE BACKUP_ID = ?");
    const auto select = database.prepare("SELECT NAME, SIZE FROM [BACKUP] WHERE BACKUP_ID = ? ORDER BY NAME");
    // Ids are handed out from 0, in prepare order.
    EXPECT_EQ(insert, 0u);
    EXPECT_EQ(remove, 1u);
    EXPECT_EQ(select, 2u);

    database.bind_int(insert, 1, -3);
    database.bind_text(insert, 2, "big \xE9t\xE9.bin");  // not UTF-8: stored as given
    database.bind_text(insert, 3, "/b");
    // 5368709120 does not fit in 32 bits, so it needs bind_int64. It reads back as the same
    // decimal digits.
    database.bind_int64(insert, 4, 5368709120LL);
    // Each step runs the INSERT once and leaves the statement ready to run again, which is how the
    // second row gets in.
    EXPECT_TRUE(database.step(insert));
    database.bind_text(insert, 2, "small.bin");  // the other bindings stay
    EXPECT_TRUE(database.step(insert));

    db::sqlite_db::iterator first, last;
    database.bind_int(select, 1, -3);
    ASSERT_TRUE(database.query(select, first, last));
    std::vector<record> rows;
    for (; first != last; ++first)
        rows.push_back(first.values());
    // Bytes that are not UTF-8 come back byte for byte. Both rows carry the size bound before the
    // first step.
    EXPECT_EQ(rows, (std::vector<record>{{"big \xE9t\xE9.bin", "5368709120"}, {"small.bin", "5368709120"}}));

    database.bind_int(remove, 1, -3);
    EXPECT_TRUE(database.step(remove));
    // Only the fixture's a.txt row, with BACKUP_ID 0, remains.
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [BACKUP]"), "1");

    // Only ids 0 to 2 exist at this point.
    EXPECT_FALSE(database.step(3));
    EXPECT_EQ(database.last_error(), "Invalid prepared statement id");
    // Clears last_error(), so the next check proves that query itself set the message.
    database.execute("SELECT 1");
    EXPECT_FALSE(database.query(7, first, last));
    EXPECT_EQ(database.last_error(), "Invalid prepared statement id");
    EXPECT_EQ(error_text([&] { database.bind_text(3, 1, "x"); }), "Invalid prepared statement id");
    EXPECT_EQ(error_text([&] { database.bind_int(3, 1, 1); }), "Invalid prepared statement id");
    EXPECT_EQ(error_text([&] { database.bind_int64(99, 1, 1); }), "Invalid prepared statement id");

    // A failed prepare uses up no id: the next successful one still gets 3.
    EXPECT_EQ(error_text([&] { database.prepare("SELECT * FROM nowhere"); }), "no such table: nowhere");
    EXPECT_EQ(database.prepare("SELECT 1"), 3u);

    // prepare accepts exactly one statement, and its refusal quotes the whole text.
    EXPECT_EQ(error_text([&] { database.prepare("SELECT 1; DELETE FROM [FILE]"); }),
              "More than one SQL statement in SELECT 1; DELETE FROM [FILE]");
    // The explicit length 29 keeps the bytes after the NUL: 8 for "SELECT 1", 1 for the NUL and 20
    // for the rest. Built from a const char*, the string would stop at the NUL and look like a
    // single statement.
    EXPECT_NE(error_text([&] { database.prepare(std::string("SELECT 1\0; DELETE FROM [FILE]", 29)); }), "")
        << "text hidden behind a NUL byte is refused too";
    // Id 4 follows the 3 handed out above.
    EXPECT_EQ(database.prepare("SELECT 2; ;\n-- done\n/* really */"), 4u) << "blanks, comments and semicolons may follow";
}

TEST_F(memory_catalogue, failing_step_throws_and_leaves_the_statement_usable)
{
    const auto insert = database.prepare("INSERT INTO [BACKUP] (BACKUP_ID, NAME) VALUES (0, ?)");
    database.bind_text(insert, 1, "a.txt");
    // The fixture already holds a.txt under a UNIQUE name, so step throws SQLite's constraint
    // message instead of returning false.
    EXPECT_EQ(error_text([&] { database.step(insert); }), "UNIQUE constraint failed: BACKUP.NAME");
    database.bind_text(insert, 1, "new.txt");
    // The failed step left the statement runnable, so rebinding and stepping succeeds. The count
    // of 2 is the fixture row plus new.txt.
    EXPECT_TRUE(database.step(insert));
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [BACKUP]"), "2");
}

TEST_F(memory_catalogue, queried_statement_runs_again_from_its_first_row)
{
    const auto select = database.prepare("SELECT NAME FROM [FILE] ORDER BY NAME");
    db::sqlite_db::iterator first, last;

    ASSERT_TRUE(database.query(select, first, last));
    EXPECT_EQ(first.value(), "a.txt");
    ++first;  // left half-way

    // Querying the same id again restarts at the first row instead of continuing from b.txt, where
    // the earlier iterator stopped.
    ASSERT_TRUE(database.query(select, first, last));
    std::vector<std::string> names;
    for (; first != last; ++first)
        names.push_back(first.value());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));

    // A loop left half-way holds no lock once its iterator is gone.
    {
        db::sqlite_db::iterator abandoned, end;
        // Both iterators go out of scope at the closing brace while the statement is still
        // part-way through its result.
        database.query(select, abandoned, end);
    }
    // Dropping every table would fail if the abandoned read were still pending on the connection.
    EXPECT_TRUE(database.clear_tables(true)) << database.last_error();
}

TEST_F(memory_catalogue, binding_takes_effect_while_an_earlier_query_still_holds_its_first_row)
{
    // The usual lookup loop: bind, query, read the first row, keep the iterator until the next turn.
    const auto lookup = database.prepare("SELECT SIZE FROM [FILE] WHERE NAME = ?1");
    // first and last are reused on every turn, so each query must take over the statement even
    // while the previous turn's iterator still points at its first row.
    db::sqlite_db::iterator first, last;
    std::vector<std::string> sizes;
    for (const char* name : {"a.txt", "b.txt"}) {
        database.bind_text(lookup, 1, name);
        ASSERT_TRUE(database.query(lookup, first, last));
        // An iterator equal to last means the name matched no row.
        sizes.push_back(first != last ? first.value() : "<none>");
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"1", "2"}));

    database.bind_text(lookup, 1, "c.txt");
    ASSERT_TRUE(database.query(lookup, first, last));
    // c.txt's NULL SIZE comes back as a single empty string in values().
    EXPECT_EQ(first.values(), (record{""}));
}

TEST_F(memory_catalogue, iterator_values_and_value)
{
    const auto rows = all_rows(database, "SELECT NAME, SIZE FROM [FILE] ORDER BY NAME");
    // values() gives "" for a NULL column.
    EXPECT_EQ(rows, (std::vector<record>{{"a.txt", "1"}, {"b.txt", "2"}, {"c.txt", ""}}));

    auto it = database.begin("SELECT SIZE, NAME FROM [FILE] WHERE SIZE IS NULL");
    EXPECT_EQ(it.values(), (record{"", "c.txt"}));
    // value() refuses a NULL first column with "Error retrieving data" rather than returning "",
    // unlike values().
    EXPECT_EQ(error_text([&] { it.value(); }), "Error retrieving data");
    ++it;
    EXPECT_TRUE(it == database.end());
    // At the end, values() is empty and value() reports the column as out of range.
    EXPECT_EQ(it.values(), record());
    EXPECT_EQ(error_text([&] { it.value(); }), "Column index out of bound");

    // begin takes the first step at once, so a statement that returns no rows has already run when
    // begin returns, and the iterator equals end().
    auto statement = database.begin("CREATE TABLE made_by_first_step (a)");
    EXPECT_TRUE(statement == database.end());
    EXPECT_EQ(error_text([&] { statement.value(); }), "Column index out of bound");
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM made_by_first_step"), "0");

    // Errors found while compiling the SQL are thrown from begin itself.
    EXPECT_EQ(error_text([&] { database.begin("SELECT missing_column FROM [FILE]"); }), "no such column: missing_column");

    // Released iterators are at the end and stay there.
    auto released = database.begin("SELECT NAME FROM [FILE]");
    // release() leaves the iterator equal to end(), and incrementing it there changes nothing.
    released.release();
    EXPECT_TRUE(released == database.end());
    ++released;
    EXPECT_TRUE(released == database.end());
}

TEST_F(memory_catalogue, runtime_error_mid_iteration_ends_the_loop_instead_of_restarting)
{
    database.execute("CREATE TABLE numbers (x); INSERT INTO numbers VALUES (1), (2), (3), (4);");
    // The ? picks the row that fails. x * 0 - 9223372036854775807 - 1 is the smallest 64-bit
    // integer, and abs() of it has no 64-bit result, so SQLite raises "integer overflow" on that
    // row only.
    const std::string sql =
        "SELECT CASE WHEN x = ? THEN abs(x * 0 - 9223372036854775807 - 1) ELSE x END FROM numbers";

    std::vector<std::string> seen;
    std::string error;
    // steps caps the loop at 10 turns, so an iterator that restarted after the error would end the
    // test instead of looping forever.
    int steps = 0;
    auto it = database.begin("SELECT CASE WHEN x = 3 THEN abs(x * 0 - 9223372036854775807 - 1) ELSE x END "
                             "FROM numbers");
    try {
        for (; it != database.end() && steps < 10; ++it, ++steps)
            seen.push_back(it.value());
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // Rows 1 and 2 come out before the third step fails. The exception leaves through ++it, and
    // last_error() holds the same text.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(error, "integer overflow");
    EXPECT_EQ(database.last_error(), "integer overflow");
    // After the error, the iterator sits at end and stays there when incremented.
    EXPECT_TRUE(it == database.end());
    ++it;
    EXPECT_TRUE(it == database.end());

    // The same through a prepared statement, which stays usable afterwards.
    const auto select = database.prepare(sql);
    // Binding 3 makes the third row fail, as in the text query above.
    database.bind_int(select, 1, 3);
    db::sqlite_db::iterator first, last;
    ASSERT_TRUE(database.query(select, first, last));
    seen.clear();
    EXPECT_EQ(error_text([&] {
                  for (; first != last && seen.size() < 10; ++first)
                      seen.push_back(first.value());
              }),
              "integer overflow");
    // seen.size() < 10 bounds this loop in the same way, and the two values match the text query.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(first == last);

    // 99 matches no x, so every row takes the ELSE branch. The statement, unharmed by the earlier
    // failure, returns all four rows.
    database.bind_int(select, 1, 99);
    ASSERT_TRUE(database.query(select, first, last));
    seen.clear();
    for (; first != last; ++first)
        seen.push_back(first.value());
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4"}));

    // A failing first step throws at once.
    database.bind_int(select, 1, 1);
    // With x = 1 the very first row fails. query takes that step itself, so the exception comes
    // out of query.
    EXPECT_EQ(error_text([&] { database.query(select, first, last); }), "integer overflow");
}

TEST_F(memory_catalogue, execute_scalar_takes_the_first_row_or_leaves_the_record)
{
    record row{"untouched"};
    // With no row, the call still returns true and leaves row as it was, so a caller must preset
    // any default it wants.
    EXPECT_TRUE(database.execute_scalar("SELECT NAME FROM [FILE] WHERE SIZE > 100", row));
    EXPECT_EQ(row, record{"untouched"});

    EXPECT_TRUE(database.execute_scalar("SELECT count(*), sum(SIZE), max(NAME) FROM [FILE]", row));
    // All columns of the first row are taken. sum skips the NULL size, so 1 + 2 gives 3.
    EXPECT_EQ(row, (record{"3", "3", "c.txt"}));

    EXPECT_TRUE(database.execute_scalar("SELECT sum(SIZE) FROM [FILE] WHERE SIZE > 100", row));
    // sum over no rows yields one NULL row, which arrives as a single empty string, unlike the
    // no-row case above.
    EXPECT_EQ(row, record{""});

    // A compile error throws rather than returning false.
    EXPECT_EQ(error_text([&] { database.execute_scalar("SELECT FROM", row); }), "near \"FROM\": syntax error");
}

TEST_F(memory_catalogue, row_callback_hands_every_row_to_the_callable)
{
    std::vector<record> rows;
    db::sqlite_db::row_handler collect = [&rows](record& row) { rows.push_back(row); };

    char* message = nullptr;
    // row_callback is the static function sqlite3_exec calls for each row, and its context pointer
    // must point to a row_handler. Rows of both statements in the text arrive in order, with NULL
    // as "".
    ASSERT_EQ(sqlite3_exec(database.handle(), "SELECT NAME, SIZE FROM [FILE] ORDER BY NAME; SELECT 'x';",
                           &db::sqlite_db::row_callback, &collect, &message),
              SQLITE_OK);
    EXPECT_EQ(rows, (std::vector<record>{{"a.txt", "1"}, {"b.txt", "2"}, {"c.txt", ""}, {"x"}}));

    rows.clear();
    // execute with a handler routes each result row to it in the same way.
    EXPECT_TRUE(database.execute("SELECT NAME FROM [FILE] WHERE SIZE = 2", collect));
    EXPECT_EQ(rows, (std::vector<record>{{"b.txt"}}));

    EXPECT_FALSE(database.execute("SELECT NAME FROM [FILE] WHERE", collect));
    // The truncated WHERE is reported as SQLite's "incomplete input".
    EXPECT_EQ(database.last_error(), "incomplete input");

    // A callable that throws stops the statement; the exception never unwinds through SQLite.
    db::sqlite_db::row_handler failing = [](record&) { throw std::runtime_error("stop here"); };
    // execute hands the handler's own exception back to its caller, with its text unchanged.
    EXPECT_EQ(error_text([&] { database.execute("SELECT NAME FROM [FILE]", failing); }), "stop here");
    // Called directly, sqlite3_exec sees the callback report failure and stops with SQLITE_ABORT,
    // setting an error message.
    EXPECT_EQ(sqlite3_exec(database.handle(), "SELECT NAME FROM [FILE]", &db::sqlite_db::row_callback, &failing,
                           &message),
              SQLITE_ABORT);
    // sqlite3_exec allocates that message, and only sqlite3_free may release it.
    sqlite3_free(message);
}

TEST_F(memory_catalogue, clear_tables_empties_or_drops_every_user_table)
{
    EXPECT_TRUE(database.clear_tables(false)) << database.last_error();
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [FILE]"), "0");
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [BACKUP]"), "0");

    // A name with a space, a keyword and a name holding double quotes check that clear_tables
    // quotes each table name. AUTOINCREMENT makes SQLite create its sqlite_sequence table.
    ASSERT_TRUE(database.execute("CREATE TABLE counted (id INTEGER PRIMARY KEY AUTOINCREMENT, a);"
                                 "INSERT INTO counted (a) VALUES (1);"
                                 "CREATE TABLE [my table] (a); INSERT INTO [my table] VALUES (1);"
                                 "CREATE TABLE [select] (a); CREATE TABLE [say \"hi\"] (a);"));
    EXPECT_TRUE(database.clear_tables(false)) << database.last_error();
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [my table]"), "0");

    // Dropping succeeds and leaves only sqlite_sequence, which SQLite does not allow to be
    // dropped.
    EXPECT_TRUE(database.clear_tables(true)) << database.last_error();
    EXPECT_EQ(scalar(database, "SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'"),
              "sqlite_sequence");

    // A schema script runs again on the cleared database, as at every start.
    EXPECT_TRUE(database.execute("CREATE TABLE counted (id INTEGER PRIMARY KEY AUTOINCREMENT, a);"));
    // A second drop pass, with sqlite_sequence present and a new AUTOINCREMENT table, still
    // succeeds.
    EXPECT_TRUE(database.clear_tables(true)) << database.last_error();
}

TEST_F(memory_catalogue, clear_tables_leaves_the_kept_table_whatever_its_letter_case)
{
    ASSERT_TRUE(database.execute("CREATE TABLE [Files] (a); INSERT INTO [Files] VALUES (1);"));
    // The kept name "file" matches [FILE] despite the different case, but only as a whole name, so
    // [Files] is still emptied.
    EXPECT_TRUE(database.clear_tables(false, "file")) << database.last_error();
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [FILE]"), "3");
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [BACKUP]"), "0");
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [Files]"), "0");
}

TEST_F(memory_catalogue, clear_tables_tries_every_table_and_reports_a_failure)
{
    database.execute("CREATE TABLE parent (id INTEGER PRIMARY KEY);"
                     "CREATE TABLE child (p REFERENCES parent(id));"
                     "INSERT INTO parent VALUES (1); INSERT INTO child VALUES (1);"
                     "PRAGMA foreign_keys = ON;");
    // The failure is reported, yet the other tables are still emptied, child and [FILE] included.
    EXPECT_FALSE(database.clear_tables(false));
    EXPECT_EQ(database.last_error(), "FOREIGN KEY constraint failed");
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [FILE]"), "0");
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM child"), "0");
}

TEST_F(memory_catalogue, save_and_load_round_trip_keeps_prepared_statements_usable)
{
    temp_folder folder;
    const std::string copy = (folder.path() / "dump.db").string();
    const auto insert = database.prepare("INSERT INTO [FILE] (NAME, FULL_PATH, SIZE) VALUES (?, '/m', 9)");
    const auto select = database.prepare("SELECT NAME FROM [FILE] ORDER BY NAME");

    // save_to_file copies the whole memory catalogue into a file.
    ASSERT_TRUE(database.save_to_file(copy)) << database.last_error();
    EXPECT_TRUE(database.clear_tables(true));
    // Replaces the catalogue with a one-table schema, so the load visibly brings [BACKUP] back.
    EXPECT_TRUE(database.execute("CREATE TABLE [FILE] (NAME TEXT, FULL_PATH TEXT, SIZE INTEGER);"));

    ASSERT_TRUE(database.load_from_file(copy)) << database.last_error();
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [BACKUP]"), "1");

    database.bind_text(insert, 1, "d.txt");
    // Statements prepared before the save and load still run against the reloaded data.
    EXPECT_TRUE(database.step(insert));
    db::sqlite_db::iterator first, last;
    ASSERT_TRUE(database.query(select, first, last));
    std::vector<std::string> names;
    for (; first != last; ++first)
        names.push_back(first.value());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));

    // Another connection of the process shares the loaded catalogue.
    db::sqlite_db second;
    ASSERT_TRUE(second.open(name, db::sqlite_db::memory_mode));
    // Four rows: the load replaced the shared database's contents, not just this connection's
    // view.
    EXPECT_EQ(scalar(second, "SELECT count(*) FROM [FILE]"), "4");

    // The file copy is a database of its own.
    db::sqlite_db reader;
    ASSERT_TRUE(reader.open(copy, db::sqlite_db::file_mode));
    // The copy still has three rows, because d.txt went only into memory.
    EXPECT_EQ(scalar(reader, "SELECT count(*) FROM [FILE]"), "3");
}

TEST_F(memory_catalogue, load_failures_leave_the_catalogue_intact)
{
    temp_folder folder;
    const std::string missing = (folder.path() / "missing.db").string();
    EXPECT_FALSE(database.load_from_file(missing));
    // The message chains the path, SQLite's text and the system's error text.
    EXPECT_EQ(database.last_error(),
              "Unable to load " + missing + ": unable to open database file: No such file or directory");
    // A failed load creates no file.
    EXPECT_FALSE(boost::filesystem::exists(missing));

    // 8192 bytes that do not start as a database make SQLite refuse the file.
    const auto text = folder.write("notes.db", std::string(8192, 'x'));
    EXPECT_FALSE(database.load_from_file(text.string()));
    EXPECT_EQ(database.last_error(), "file is not a database");

    EXPECT_FALSE(database.load_from_file(folder.str()));
    EXPECT_FALSE(database.last_error().empty());

    // After three failed loads the fixture data is unchanged.
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [FILE]"), "3");
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [BACKUP]"), "1");
}

TEST_F(memory_catalogue, endless_statement_stops_when_its_caller_cancels)
{
    std::atomic<bool> cancel { false };
    database.watch_cancel_flag(&cancel);
    // The recursive CTE never ends by itself, so only the flag can stop it. It runs on another
    // thread while this thread sets the flag. The future from std::async waits in its destructor,
    // and cancel, declared earlier, outlives it.
    auto endless = std::async(std::launch::async, [this] {
        return database.execute("with recursive c(x) as (select 1 union all select x + 1 from c) "
                                "select count(*) from c");
    });
    // The flag may be set before the query even starts; either way the statement must fail.
    cancel = true;
    // Bounds the wait, so a query that ignored the flag fails the test instead of hanging it.
    ASSERT_EQ(endless.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_FALSE(endless.get());
    EXPECT_NE(database.last_error().find("cancelled"), std::string::npos) << database.last_error();
    // While the flag stays set, new statements are refused as well.
    EXPECT_NE(error_text([this] { database.begin("with recursive c(x) as (select 1 union all select x + 1 from c) "
                                                 "select count(*) from c"); }).find("cancelled"),
              std::string::npos);
    // Clearing the flag makes the connection usable again.
    cancel = false;
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [FILE]"), "3");
}

TEST_F(memory_catalogue, sql_with_a_nul_byte_is_refused_whole)
{
    const char text[] = "DELETE FROM [BACKUP]\0 WHERE 0";
    // sizeof text - 1 drops only the terminating NUL, so cut keeps " WHERE 0" after the embedded
    // one. Read only up to the NUL, the statement would delete every [BACKUP] row.
    const std::string cut(text, sizeof text - 1);
    EXPECT_FALSE(database.execute(cut));
    EXPECT_NE(database.last_error().find("NUL"), std::string::npos) << database.last_error();
    EXPECT_NE(error_text([&] { database.prepare(cut); }).find("NUL"), std::string::npos);
    EXPECT_NE(error_text([&] { database.begin(cut); }).find("NUL"), std::string::npos);
    // The one backup row is still there, so nothing ran.
    EXPECT_EQ(scalar(database, "SELECT count(*) FROM [BACKUP]"), "1");
}

TEST_F(memory_catalogue, save_failures_are_reported_and_same_uri_is_left_alone)
{
    temp_folder folder;
    // A missing folder fails with SQLite's text followed by the system's.
    EXPECT_FALSE(database.save_to_file((folder.path() / "none" / "dump.db").string()));
    EXPECT_EQ(database.last_error(), "unable to open database file: No such file or directory");

    const auto text = folder.write("notes.txt", std::string(8192, 'x'));
    // An existing file that is not a database is neither overwritten nor accepted, as the
    // unchanged content shows.
    EXPECT_FALSE(database.save_to_file(text.string()));
    EXPECT_EQ(database.last_error(), "file is not a database");
    EXPECT_EQ(temp_folder::read(text), std::string(8192, 'x'));

    // Saving to and loading from the catalogue's own URI both succeed.
    EXPECT_TRUE(database.save_to_file(db::sqlite_db::make_uri(db::sqlite_db::memory_mode, name)));
    EXPECT_TRUE(database.load_from_file(db::sqlite_db::make_uri(db::sqlite_db::memory_mode, name)));

    const std::string capped = (folder.path() / "capped.db").string();
    test_support::file_size_cap limit;
    // cap(4096) limits the size of files written, so the dump fails with the system's "File too
    // large".
    ASSERT_TRUE(limit.cap(4096));
    EXPECT_FALSE(database.save_to_file(capped));
    limit.lift();
    EXPECT_EQ(database.last_error(), "disk I/O error: File too large");
}

// SQLite tries a file it may not write again read-only, and that attempt finds no file.
TEST_F(memory_catalogue, save_into_a_folder_the_user_may_not_write_names_the_refusal)
{
    if (test_support::running_as_root())
        GTEST_SKIP() << "root writes into every folder";
    temp_folder folder;
    const auto closed = folder.path() / "closed";
    boost::filesystem::create_directories(closed);
    // The owner keeps only read and search permission, so the folder cannot take a new file.
    boost::filesystem::permissions(closed, boost::filesystem::owner_read | boost::filesystem::owner_exe);
    EXPECT_FALSE(database.save_to_file((closed / "dump.db").string()));
    EXPECT_EQ(database.last_error(), "unable to open database file: Permission denied");
    // The refused save leaves no partial file behind.
    EXPECT_FALSE(boost::filesystem::exists(closed / "dump.db"));
}

TEST(sqlite_db, iterators_may_outlive_their_connection)
{
    db::sqlite_db::iterator from_text, from_prepared, end;
    {
        db::sqlite_db database;
        ASSERT_TRUE(database.open(unique_memory_name(), db::sqlite_db::memory_mode));
        ASSERT_TRUE(database.execute("CREATE TABLE t (a); INSERT INTO t VALUES (1), (2);"));
        // Both iterators are taken while the connection is open, and the connection is destroyed
        // at the closing brace.
        from_text = database.begin("SELECT a FROM t");
        ASSERT_TRUE(database.query(database.prepare("SELECT a FROM t"), from_prepared, end));
    }
    // They still yield their rows afterwards, so each holds what it needs beyond the life of the
    // sqlite_db object.
    EXPECT_EQ(from_text.value(), "1");
    EXPECT_EQ(from_prepared.value(), "1");
    ++from_text;
    EXPECT_EQ(from_text.value(), "2");
    ++from_text;
    EXPECT_TRUE(from_text == end);
}

} // namespace
