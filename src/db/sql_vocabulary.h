// The language's ODBC vocabulary: @SQLINIT, SQL, SQLEND, SQLFORMAT, SQLNULL
// and &SQLROWS over one connection of the driver manager.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "db/sql_layout.h"
#include "interp/state.h"
#include "platform/odbc/odbc_session.h"

namespace vk {

struct Sql : Subsystem {
  std::string library = odbc::kDefaultLibrary;  // --odbc-library
  bool ready = false;                           // a connection was attempted and not ended
  std::unique_ptr<odbc::Session> session;
  int16_t rows = 0;                             // &SQLROWS
  sql::Format format;                           // SQLFORMAT, SQLNULL
};

Sql& sql_state(Runtime& rt);

void install_sql_vocabulary(Dispatch& d);

}  // namespace vk
