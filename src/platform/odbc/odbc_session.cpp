// The driver manager bound by entry-point name: unixODBC's ODBC 3 functions
// stand in for the ODBC 2 ones (SQLAllocHandle for the three allocations,
// SQLGetDiagRec for SQLError, SQLEndTran for SQLTransact, SQLFreeHandle for
// the three frees), with the 64-bit lengths and indicators of unixODBC.
#include "platform/odbc/odbc_session.h"

#include <dlfcn.h>

#include <cstring>

namespace vk::odbc {
namespace {

// The ODBC calling interface as the driver manager exports it.
using Handle = void*;
using Return = short;
using Len = int64_t;   // SQLLEN of a 64-bit unixODBC
using ULen = uint64_t; // SQLULEN
constexpr short kHandleEnv = 1, kHandleDbc = 2, kHandleStmt = 3;
constexpr int kAttrOdbcVersion = 200;
constexpr intptr_t kOvOdbc3 = 3;
constexpr short kDriverComplete = 1, kDriverPrompt = 2;
constexpr short kCChar = 1;
constexpr short kCommit = 0;
constexpr Return kNoData = 100;

bool ok(Return r) { return r == 0 || r == 1; }

struct Api {
  Return (*alloc_handle)(short, Handle, Handle*);
  Return (*free_handle)(short, Handle);
  Return (*set_env_attr)(Handle, int, Handle, int);
  Return (*driver_connect)(Handle, Handle, const unsigned char*, short, unsigned char*, short, short*, unsigned short);
  Return (*exec_direct)(Handle, const unsigned char*, int);
  Return (*num_result_cols)(Handle, short*);
  Return (*describe_col)(Handle, unsigned short, unsigned char*, short, short*, short*, ULen*, short*, short*);
  Return (*bind_col)(Handle, unsigned short, short, Handle, Len, Len*);
  Return (*fetch)(Handle);
  Return (*row_count)(Handle, Len*);
  Return (*end_tran)(short, Handle, short);
  Return (*get_diag_rec)(short, Handle, short, unsigned char*, int*, unsigned char*, short, short*);
  Return (*disconnect)(Handle);
};

template <class F>
bool look_up(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
  return f != nullptr;
}

bool bind_api(void* lib, Api& a) {
  return look_up(lib, "SQLAllocHandle", a.alloc_handle) && look_up(lib, "SQLFreeHandle", a.free_handle) &&
         look_up(lib, "SQLSetEnvAttr", a.set_env_attr) && look_up(lib, "SQLDriverConnect", a.driver_connect) &&
         look_up(lib, "SQLExecDirect", a.exec_direct) && look_up(lib, "SQLNumResultCols", a.num_result_cols) &&
         look_up(lib, "SQLDescribeCol", a.describe_col) && look_up(lib, "SQLBindCol", a.bind_col) &&
         look_up(lib, "SQLFetch", a.fetch) && look_up(lib, "SQLRowCount", a.row_count) &&
         look_up(lib, "SQLEndTran", a.end_tran) && look_up(lib, "SQLGetDiagRec", a.get_diag_rec) &&
         look_up(lib, "SQLDisconnect", a.disconnect);
}

class DmSession final : public Session {
 public:
  DmSession(void* lib, const Api& api, Handle env, Handle dbc) : lib_(lib), api_(api), env_(env), dbc_(dbc) {}
  ~DmSession() override {
    end_statement();
    if (connected_) api_.disconnect(dbc_);
    api_.free_handle(kHandleDbc, dbc_);
    api_.free_handle(kHandleEnv, env_);
    dlclose(lib_);
  }

  bool connect(std::string_view text) override {
    unsigned char out[1024];
    short out_len = 0;
    const std::string t(text);
    const short len = static_cast<short>(t.size() > 32767 ? 32767 : t.size());
    const Return r = api_.driver_connect(dbc_, nullptr, reinterpret_cast<const unsigned char*>(t.c_str()), len, out,
                                         static_cast<short>(sizeof out), &out_len,
                                         t.empty() ? kDriverPrompt : kDriverComplete);
    connected_ = ok(r);
    return connected_;
  }

  bool execute(std::string_view sql) override {
    end_statement();
    if (!ok(api_.alloc_handle(kHandleStmt, dbc_, &stmt_))) {
      stmt_ = nullptr;
      return false;
    }
    // The whole text, with its length: never cut, and a NUL inside it does not end it.
    // An UPDATE or DELETE that meets no row answers "no data" in ODBC 3: it ran.
    const Return r = api_.exec_direct(stmt_, reinterpret_cast<const unsigned char*>(sql.data()),
                                      static_cast<int>(sql.size()));
    return ok(r) || r == kNoData;
  }

  std::string diagnostic() override {
    if (std::string m = diag(kHandleStmt, stmt_); !m.empty()) return m;
    return diag(kHandleDbc, dbc_);
  }

  int column_count() override {
    short n = 0;
    if (!stmt_ || !ok(api_.num_result_cols(stmt_, &n)) || n < 0) return 0;
    return n;
  }

  ColumnInfo describe(int column) override {
    ColumnInfo c;
    unsigned char name[256] = {};
    short name_len = 0, type = 0, scale = 0, nullable = 0;
    ULen size = 0;
    if (!ok(api_.describe_col(stmt_, static_cast<unsigned short>(column), name, static_cast<short>(sizeof name),
                              &name_len, &type, &size, &scale, &nullable)))
      return c;
    c.name.assign(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), sizeof name));
    // ODBC 3 date and time codes, as the ODBC 2 ones.
    c.type = type == 91 ? sql_type::kDate : type == 92 ? sql_type::kTime : type == 93 ? sql_type::kTimestamp : type;
    // A size beyond the signed range is a driver's "unlimited".
    c.precision = size > static_cast<ULen>(INT64_MAX) ? -1 : static_cast<int64_t>(size);
    return c;
  }

  bool bind(int column, char* buffer, int64_t size, int64_t* indicator) override {
    return ok(api_.bind_col(stmt_, static_cast<unsigned short>(column), kCChar, buffer, size, indicator));
  }

  int fetch() override {
    if (!stmt_) return 0;
    const Return r = api_.fetch(stmt_);
    return ok(r) ? 1 : r == kNoData ? 0 : -1;
  }

  int64_t row_count() override {
    Len n = 0;
    if (!stmt_ || !ok(api_.row_count(stmt_, &n))) return 0;
    return n;
  }

  void commit() override { api_.end_tran(kHandleDbc, dbc_, kCommit); }

  void end_statement() override {
    if (stmt_) api_.free_handle(kHandleStmt, stmt_);
    stmt_ = nullptr;
  }

 private:
  std::string diag(short kind, Handle h) {
    if (!h) return {};
    unsigned char state[6] = {}, text[1024] = {};
    int native = 0;
    short len = 0;
    if (!ok(api_.get_diag_rec(kind, h, 1, state, &native, text, static_cast<short>(sizeof text), &len))) return {};
    return std::string(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), sizeof text));
  }

  void* lib_;
  Api api_;
  Handle env_, dbc_;
  Handle stmt_ = nullptr;
  bool connected_ = false;
};

}  // namespace

LoadResult open_session(const std::string& library, std::unique_ptr<Session>& out) {
  out.reset();
  // The library stays mapped after SQLEND, as the drivers it loads do: the
  // next @SQLINIT finds it at once.
  void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!lib) return LoadResult::missing;
  // The drivers read data sources through unixODBC's ini library, which keeps
  // what it read in memory; it stays mapped too, so a driver unloaded by
  // SQLDisconnect does not take it along with that memory (when present).
  if (void* ini = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) dlclose(ini);
  Api api{};
  Handle env = nullptr, dbc = nullptr;
  if (!bind_api(lib, api) || !ok(api.alloc_handle(kHandleEnv, nullptr, &env))) {
    dlclose(lib);
    return LoadResult::failed;
  }
  if (!ok(api.set_env_attr(env, kAttrOdbcVersion, reinterpret_cast<Handle>(kOvOdbc3), 0)) ||
      !ok(api.alloc_handle(kHandleDbc, env, &dbc))) {
    api.free_handle(kHandleEnv, env);
    dlclose(lib);
    return LoadResult::failed;
  }
  out = std::make_unique<DmSession>(lib, api, env, dbc);
  return LoadResult::ok;
}

}  // namespace vk::odbc
