// A stand-in ODBC driver manager for the tests: the entry points the runtime
// binds, answering from a script of canned statements and writing every call
// that matters (handles, connection completion, statement lengths, bound
// buffer sizes) to the file named by FAKE_ODBC_LOG. It answers what real
// drivers rarely do: no or odd column sizes, values longer than any buffer,
// messages without "]" or none at all.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Handle = void*;
using Return = short;
using Len = int64_t;

struct Column {
  const char* name;
  short type;
  uint64_t size;
};

// The statement running and its bound buffers.
struct Statement {
  std::string sql;
  const Column* columns = nullptr;
  int column_count = 0;
  int rows_left = 0;
  char* buffers[8] = {};
  Len sizes[8] = {};
  Len* indicators[8] = {};
};

const Column kWide[] = {
    {"NOSIZE", 12, 0},                  // a VARCHAR without a size
    {"HUGE", 12, 2147483647},           // a VARCHAR of 2 GB
    {"MEMO", -1, 2147483647},           // a LONGVARCHAR of 2 GB
    {"ENDLESS", 12, UINT64_MAX},        // a size beyond any signed length
    {"EMPTY", 1, 10},                   // NULL in every row
};

int handles = 0;

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log(const char* format, ...) {
  const char* path = std::getenv("FAKE_ODBC_LOG");
  if (!path) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

}  // namespace

extern "C" {

Return SQLAllocHandle(short kind, Handle, Handle* out) {
  *out = kind == 3 ? static_cast<Handle>(new Statement) : static_cast<Handle>(new int(++handles));
  log("alloc %d", kind);
  return 0;
}

Return SQLFreeHandle(short kind, Handle h) {
  log("free %d", kind);
  if (kind == 3) delete static_cast<Statement*>(h);
  else delete static_cast<int*>(h);
  return 0;
}

Return SQLSetEnvAttr(Handle, int attribute, Handle value, int) {
  log("env attribute %d = %ld", attribute, static_cast<long>(reinterpret_cast<intptr_t>(value)));
  return 0;
}

Return SQLDriverConnect(Handle, Handle window, const unsigned char* text, short length, unsigned char* out,
                        short out_size, short* out_length, unsigned short completion) {
  log("connect window=%s completion=%u length=%d text=%.*s", window ? "yes" : "none", completion, length, length,
      reinterpret_cast<const char*>(text));
  if (out && out_size > 0) out[0] = 0;
  if (out_length) *out_length = 0;
  return length > 0 ? 0 : -1;
}

Return SQLDisconnect(Handle) {
  log("disconnect");
  return 0;
}

Return SQLExecDirect(Handle h, const unsigned char* text, int length) {
  Statement& s = *static_cast<Statement*>(h);
  s.sql.assign(reinterpret_cast<const char*>(text), length < 0 ? std::strlen(reinterpret_cast<const char*>(text))
                                                               : static_cast<size_t>(length));
  log("exec length=%d text=%s", length, s.sql.c_str());
  if (s.sql == "SELECT WIDE") {
    s.columns = kWide;
    s.column_count = 5;
    s.rows_left = 2;
    return 0;
  }
  return s.sql.rfind("FAIL", 0) == 0 ? -1 : 0;
}

Return SQLNumResultCols(Handle h, short* n) {
  *n = static_cast<short>(static_cast<Statement*>(h)->column_count);
  return 0;
}

Return SQLDescribeCol(Handle h, unsigned short column, unsigned char* name, short name_size, short* name_length,
                      short* type, uint64_t* size, short* scale, short* nullable) {
  const Column& c = static_cast<Statement*>(h)->columns[column - 1];
  std::snprintf(reinterpret_cast<char*>(name), static_cast<size_t>(name_size), "%s", c.name);
  *name_length = static_cast<short>(std::strlen(c.name));
  *type = c.type;
  *size = c.size;
  *scale = 0;
  *nullable = 1;
  return 0;
}

Return SQLBindCol(Handle h, unsigned short column, short c_type, Handle buffer, Len size, Len* indicator) {
  Statement& s = *static_cast<Statement*>(h);
  log("bind %u type=%d size=%lld", column, c_type, static_cast<long long>(size));
  s.buffers[column - 1] = static_cast<char*>(buffer);
  s.sizes[column - 1] = size;
  s.indicators[column - 1] = indicator;
  return 0;
}

// Every value is 10000 characters of its column's letter; the driver writes
// what the buffer holds and reports the whole length, as ODBC drivers do.
Return SQLFetch(Handle h) {
  Statement& s = *static_cast<Statement*>(h);
  if (s.rows_left == 0) return 100;
  --s.rows_left;
  for (int i = 0; i < s.column_count; ++i) {
    if (s.columns[i].type == 1) {
      *s.indicators[i] = -1;
      continue;
    }
    const Len total = 10000;
    const Len put = total < s.sizes[i] - 1 ? total : s.sizes[i] - 1;
    std::memset(s.buffers[i], 'a' + i, static_cast<size_t>(put));
    s.buffers[i][put] = 0;
    *s.indicators[i] = total;
  }
  return 0;
}

Return SQLRowCount(Handle, Len* n) {
  *n = 0;
  return 0;
}

Return SQLEndTran(short, Handle, short) {
  log("commit");
  return 0;
}

Return SQLGetDiagRec(short kind, Handle h, short record, unsigned char* state, int* native, unsigned char* text,
                     short text_size, short* text_length) {
  if (kind != 3 || record != 1) return 100;
  const std::string& sql = static_cast<Statement*>(h)->sql;
  if (sql == "FAIL SILENT") return 100;
  const char* message = sql == "FAIL PLAIN" ? "a message without brackets from the driver" : "[Fake][Driver]closing]";
  std::snprintf(reinterpret_cast<char*>(state), 6, "HY000");
  *native = 1;
  std::snprintf(reinterpret_cast<char*>(text), static_cast<size_t>(text_size), "%s", message);
  *text_length = static_cast<short>(std::strlen(message));
  return 0;
}

}  // extern "C"
