// One ODBC connection through the driver manager loaded at run time: the
// library, its environment and connection, and one statement at a time, in
// the terms the SQL statements need (UTF-8 texts, columns read as characters).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vk::odbc {

// The driver manager's library name when none is given: unixODBC's.
inline constexpr const char* kDefaultLibrary = "libodbc.so.2";

// SQL type codes the result layout tells apart (ODBC 2 codes; the ODBC 3
// date and time codes are reported as these).
namespace sql_type {
inline constexpr int kNumeric = 2, kDecimal = 3, kInteger = 4, kSmallint = 5, kFloat = 6, kReal = 7,
                     kDouble = 8, kDate = 9, kTime = 10, kTimestamp = 11, kBit = -7, kTinyint = -6,
                     kBigint = -5, kBinary = -2, kVarbinary = -3, kLongvarchar = -1;
}

struct ColumnInfo {
  std::string name;       // UTF-8
  int type = 0;           // SQL type code
  int64_t precision = 0;  // as the driver reports it (0, negative or huge included)
};

enum class LoadResult { ok, missing, failed };

class Session {
 public:
  virtual ~Session() = default;  // drops the statement, disconnects, frees the handles

  // Connects with a connection text (UTF-8); an empty one lets the driver
  // manager prompt. False when the driver manager refused it.
  virtual bool connect(std::string_view text) = 0;

  // Runs a statement (UTF-8) on a new statement handle; false when the
  // execution failed (the handle stays for the diagnostic).
  virtual bool execute(std::string_view sql) = 0;
  // The first diagnostic record's message of the statement (or connection),
  // empty when the driver gives none.
  virtual std::string diagnostic() = 0;
  // Columns of the result; 0 for a statement without a result set.
  virtual int column_count() = 0;
  virtual ColumnInfo describe(int column) = 0;  // 1-based
  // Binds a column as characters into `buffer` of `size` bytes; `indicator`
  // receives the length or -1 for NULL. Buffer and indicator must stay until
  // end_statement.
  virtual bool bind(int column, char* buffer, int64_t size, int64_t* indicator) = 0;
  // Fetches the next row into the bound buffers: 1 a row, 0 the end, -1 a
  // failure (its diagnostic stays for diagnostic()).
  virtual int fetch() = 0;
  virtual int64_t row_count() = 0;
  virtual void commit() = 0;
  // Drops the statement handle.
  virtual void end_statement() = 0;
};

// Loads the driver manager `library` (a name for the dynamic loader or a
// path) and makes an environment and a connection handle. `missing`: the
// library cannot be loaded; `failed`: it lacks an entry point or refused to
// make the handles.
LoadResult open_session(const std::string& library, std::unique_ptr<Session>& out);

}  // namespace vk::odbc
