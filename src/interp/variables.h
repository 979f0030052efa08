// Declaring, finding and releasing named variables, and the statements that
// declare, assign and count them.
#pragma once
#include "interp/state.h"

namespace vk {

// Variable kind for a name's last character, or -1 for none of % & $ ! #.
int var_kind_of(Bytes name);

// Appends a record (value 0, empty or no block) for the name (cut to 32
// bytes). The 200th record of a kind raises 217..220 / 239 and creates nothing.
// Returns the record's index, or 0 when none was created.
int create_variable(Runtime& rt, int kind, Bytes name);

// Frees the records above `count` of the integer, long, text and float tables.
void release_variables_above(Runtime& rt, const uint16_t counts[4]);
void save_variable_counts(const Runtime& rt, uint16_t counts[4]);

// Reads the next name of a declaration list into text() (trimmed, upper
// case) and checks it (errors 122, 123). Sets end_of_args after the last name.
// Answers whether the name may be declared.
bool read_declared_name(Runtime& rt);

// Name before the first `c` of the arguments (trimmed, upper case) into
// `name`; the arguments become the trimmed text after it.
void split_name_and_rest(Runtime& rt, uint8_t c, Text& name);

void stmt_declare(Runtime& rt);
void stmt_let(Runtime& rt);
void stmt_inc(Runtime& rt);
void stmt_dec(Runtime& rt);
void stmt_incby(Runtime& rt);
void stmt_decby(Runtime& rt);

}  // namespace vk
