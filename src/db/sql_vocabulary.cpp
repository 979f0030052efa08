// @SQLINIT, SQL, SQLEND, SQLFORMAT, SQLNULL and &SQLROWS: connecting, running
// a statement and delivering its result set to the console, the item list or
// the result file SQL.DAT; driver messages in the "ODBC-Fehler" box. Texts
// cross to the driver as UTF-8 and come back in code page 1252.
#include "db/sql_vocabulary.h"

#include <cstring>
#include <vector>

#include "db/sql_result_file.h"
#include "interp/errors.h"
#include "interp/handler_kit.h"
#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/host.h"
#include "platform/text/cp1252.h"
#include "sys/files.h"

namespace vk {
namespace {

enum Mode { kConsole = 0, kItemList = 1, kResultFile = 2 };

// A column's buffer holds `width` characters in UTF-8 (at most 4 bytes each)
// and the driver's closing NUL.
struct Column {
  int width = 1;
  std::vector<char> buffer;
  int64_t indicator = 0;
};

void show_error(Runtime& rt, odbc::Session& s) {
  const std::string text = sql::error_box_text(cp1252::from_utf8(s.diagnostic()));
  rt.host->message_box(text, error_message(503), mb::OK | mb::ICONSTOP, 0);
}

void console_line(Runtime& rt, std::string_view line) {
  if (rt.io.pending_error != 0) return;
  std::string out(line);
  out.append("\r\n");
  if (const int err = rt.host->console_write(reinterpret_cast<const uint8_t*>(out.data()), static_cast<int>(out.size())))
    rt.io.pending_error = static_cast<uint16_t>(err);
}

// A line for the console or the item list; a full list loses it with 507.
void deliver(Runtime& rt, int mode, std::string_view line) {
  if (mode == kConsole) return console_line(rt, line);
  if (mode == kItemList && !rt.item_list.add(Text(line))) raise_warning(rt, 507);
}

// The value of a fetched column in code page 1252, cut to the column's
// width (a value as wide as its column, such as a date of 10 characters,
// arrives whole); false for NULL.
bool column_value(const Column& c, std::string& out) {
  if (c.indicator == -1) return false;
  out = cp1252::from_utf8(std::string_view(c.buffer.data(), strnlen(c.buffer.data(), c.buffer.size())));
  if (out.size() > static_cast<size_t>(c.width)) out.resize(static_cast<size_t>(c.width));
  return true;
}

// A result set: header, dashes (console and list), rows. A failing fetch
// shows the driver's message, sets the count to -1 and leaves SQL.DAT alone.
void deliver_result(Runtime& rt, Sql& st, odbc::Session& s, int columns, int mode) {
  sql::ResultFile file;
  if (mode == kResultFile) {
    std::string host;
    if (files(rt).fs.host_path("SQL.DAT", host) != 0 || !file.open(host)) {
      s.end_statement();
      return raise_error(rt, 506);
    }
  }
  std::vector<Column> cols(static_cast<size_t>(columns));
  std::string header, dashes;
  for (int i = 1; i <= columns; ++i) {
    const odbc::ColumnInfo info = s.describe(i);
    const std::string name = cp1252::from_utf8(info.name);
    Column& c = cols[static_cast<size_t>(i - 1)];
    c.width = sql::column_width(info.type, info.precision, name.size());
    c.buffer.assign(static_cast<size_t>(c.width) * 4 + 1, '\0');
    if (mode == kResultFile) sql::append_field(header, name, st.format);
    else sql::append_padded(header, name, c.width, st.format);
    sql::append_dashes(dashes, c.width);
    s.bind(i, c.buffer.data(), static_cast<int64_t>(c.buffer.size()), &c.indicator);
  }
  if (mode == kResultFile) file.write_line(header);
  else if (mode == kConsole || mode == kItemList) {
    deliver(rt, mode, header);
    deliver(rt, mode, dashes);
  }
  st.rows = 0;
  std::string line, value;
  int got;
  while ((got = s.fetch()) == 1) {
    line.clear();
    for (const Column& c : cols) {
      const bool present = column_value(c, value);
      const std::string_view shown = present ? std::string_view(value) : std::string_view(st.format.null_text);
      if (mode == kResultFile) sql::append_field(line, shown, st.format);
      else sql::append_padded(line, shown, c.width, st.format);
    }
    if (mode == kResultFile) file.write_line(line);
    else if (mode == kConsole || mode == kItemList) deliver(rt, mode, line);
    ++st.rows;
  }
  if (got < 0) {
    show_error(rt, s);
    st.rows = -1;
    file.abandon();
  } else if (mode == kResultFile && !file.commit()) {
    s.end_statement();
    return raise_error(rt, 506);
  }
  if (mode == kConsole) console_line(rt, "");
}

void fn_sqlinit(Runtime& rt) {
  scan_argument(rt, ')', EXPECT_ANY);
  const std::string text = cp1252::to_utf8(rt.in.r.text().view());
  Sql& st = sql_state(rt);
  st.rows = 0;
  set_int_result(rt, 0);
  // One connection at a time: the previous one is closed first.
  st.session.reset();
  st.ready = false;
  std::unique_ptr<odbc::Session> session;
  switch (odbc::open_session(st.library, session)) {
    case odbc::LoadResult::missing: return raise_error(rt, 502);
    case odbc::LoadResult::failed: return raise_error(rt, 501);
    case odbc::LoadResult::ok: break;
  }
  const bool connected = session->connect(text);
  st.session = std::move(session);
  st.ready = true;
  set_int_result(rt, connected ? 1 : 0);
}

void stmt_sql(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_TEXT);
  // The whole text as the program made it.
  const std::string text = cp1252::to_utf8(rt.in.r.text().view());
  const int mode = scan_int(rt, SEP_REST);
  Sql& st = sql_state(rt);
  if (!st.ready || !st.session) return raise_error(rt, 500);
  odbc::Session& s = *st.session;
  st.rows = 0;
  if (!s.execute(text)) {
    show_error(rt, s);
    st.rows = -1;
    s.end_statement();
    return;
  }
  if (const int columns = s.column_count(); columns > 0) {
    deliver_result(rt, st, s, columns, mode);
  } else {
    const int64_t count = s.row_count();
    st.rows = static_cast<int16_t>(count);
    if (count > 0) {
      if (mode == kConsole) console_line(rt, std::to_string(count) + error_message(504));
    } else {
      if (mode == kConsole) console_line(rt, error_message(505));
      s.commit();
      st.rows = 0;
    }
    if (mode == kConsole) console_line(rt, "");
  }
  s.end_statement();
}

void stmt_sqlend(Runtime& rt) {
  Sql& st = sql_state(rt);
  if (!st.ready) return raise_error(rt, 500);
  st.session.reset();
  st.ready = false;
}

void stmt_sqlformat(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_ANY);
  const std::string_view t = rt.in.r.text().view();
  sql::Format& f = sql_state(rt).format;
  f.separator = std::string(t.substr(0, 1));
  f.quote = t.size() >= 2 ? std::string(t.substr(1, 1)) : std::string();
}

void stmt_sqlnull(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_ANY);
  sql_state(rt).format.null_text = rt.in.r.text().str();
}

bool sv_sqlrows(Runtime& rt) {
  rt.in.r.long_value = sql_state(rt).rows;
  return true;
}

}  // namespace

Sql& sql_state(Runtime& rt) { return rt.subsystems.get<Sql>(); }

void install_sql_vocabulary(Dispatch& d) {
  d.functions[fn::SQLINIT] = fn_sqlinit;
  d.statements[stmt::SQL] = stmt_sql;
  d.statements[stmt::SQLEND] = stmt_sqlend;
  d.statements[stmt::SQLFORMAT] = stmt_sqlformat;
  d.statements[stmt::SQLNULL] = stmt_sqlnull;
  d.sysvars[sysv::SQLROWS] = sv_sqlrows;
}

}  // namespace vk
