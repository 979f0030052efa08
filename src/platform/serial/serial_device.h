// A serial device opened by host path: non-blocking reads and writes on its
// descriptor, and waiting for the output to leave when it is closed.
#pragma once
#include <cstddef>
#include <string>

namespace vk::serial {

enum class OpenResult { ok, missing, not_a_tty, failed };

// Opens a terminal device for reading and writing, non-blocking, without
// making it the controlling terminal, in raw mode (no echo, no line editing,
// no translation, 0 bytes wait for nothing). `fd` gets the descriptor.
OpenResult open_device(const std::string& path, int& fd);

// Sends `pending` (the caller's output not yet taken), lets the device's
// output drain and closes the descriptor. Waiting ends after about a second
// without progress, so a line stopped by flow control cannot hang the run.
void close_device(int fd, const unsigned char* pending, size_t size);

// What the device has ready, at most `size` bytes; 0 when nothing is there,
// -1 on a device error.
long read_some(int fd, unsigned char* buffer, size_t size);

// What the device accepts now without waiting, at most `size` bytes; 0 when
// it takes nothing now, -1 on a device error.
long write_some(int fd, const unsigned char* data, size_t size);

}  // namespace vk::serial
