// Byte-range locks on open files, as DOS gave them on shared drives: the
// dBase engine locks a table's header while it appends or allocates memo
// blocks, and a record while it writes it, so that programs sharing a table
// keep each other's records.
#pragma once
#include <cstdint>

#include "platform/dos/dos_fs.h"

namespace vk::dos {

// Waits until the bytes [offset, offset + length) of `f` are locked for this
// process alone (other processes' locks on them released). The file must be
// open for writing. 0 or a DOS error code.
uint16_t lock_range(File& f, uint64_t offset, uint64_t length);
// Releases a lock taken with lock_range.
uint16_t unlock_range(File& f, uint64_t offset, uint64_t length);

}  // namespace vk::dos
