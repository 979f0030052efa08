// The database error state shared by the table, memo and index engines: every
// engine failure is recorded here (code and text) instead of being raised; the
// table vocabulary reads it after each operation and turns it into a warning.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock/clock.h"

namespace vk::db {

// Codes as the engine reports them; `DbState::record` stores the mapped code.
enum : int {
  kIoFileNotFound = 2,     // stored 607
  kIoReadError = 100,      // stored 608 (also: record number outside the table)
  kIoWriteError = 101,
  kBadNumericKey = 501,    // stored 608
  kBadKeyExpression = 601, // stored 611
  kNoFieldRead = 602,      // stored 612
  kNoFieldNumberRead = 603,
  kNoFieldWrite = 604,
  kNoFieldNumberWrite = 605,
  kNoDefinitionFile = 800, // stored 601
  kDuplicateField = 801,   // stored 602
  kBadFieldLength = 802,   // stored 603
  kBadDecimals = 803,      // stored 604
  kBadIndexFile = 901,     // stored 605
  kFieldMissing = 902,     // stored 606
  kNotDbase = 157,
  kNotNumeric = 620,
  kFieldNumberTooBig = 627,
};

// The code stored for a reported one (unlisted codes stay as they are).
int stored_db_code(int reported);

// Process-wide state of the database engine for one running program: the last
// error and the key-matching mode of index searches.
struct DbState {
  uint16_t error_code = 0;
  std::string error_text;
  // When set, search keys are padded or cut to the index's key length; when
  // clear a search key matches every key that begins with it.
  bool full_length_keys = true;
  // The clock that dates new and changed tables; none: the system's.
  const Clock* clock = nullptr;

  // Records an error: text becomes ": " + text, or "!" when text is empty.
  // record(0, "") clears the state.
  void record(int reported_code, std::string_view text);
  void clear() { record(0, ""); }
  bool failed() const { return error_code != 0; }
};

}  // namespace vk::db
