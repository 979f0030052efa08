// The database error state: mapping of reported engine codes to the stored
// codes whose German messages the runtime shows.
#include "db/db_error.h"

namespace vk::db {

int stored_db_code(int reported) {
  switch (reported) {
    case kIoFileNotFound: return 607;
    case kIoReadError: return 608;
    case kBadNumericKey: return 608;
    case kBadKeyExpression: return 611;
    case kNoFieldRead: return 612;
    case kNoFieldNumberRead: return 613;
    case kNoFieldWrite: return 614;
    case kNoFieldNumberWrite: return 615;
    case kNoDefinitionFile: return 601;
    case kDuplicateField: return 602;
    case kBadFieldLength: return 603;
    case kBadDecimals: return 604;
    case kBadIndexFile: return 605;
    case kFieldMissing: return 606;
    default: return reported;
  }
}

void DbState::record(int reported_code, std::string_view text) {
  if (reported_code == 0 && text.empty()) {
    error_code = 0;
    error_text = "!";
    return;
  }
  error_code = static_cast<uint16_t>(stored_db_code(reported_code));
  if (text.empty()) {
    error_text = "!";
  } else {
    error_text = ": ";
    error_text += text;
  }
}

}  // namespace vk::db
