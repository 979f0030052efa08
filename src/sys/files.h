// The numbered files: 15 handles, each bound to a name with a text channel
// (lines, CR LF, end at 0x1A) and a byte channel (bytes at a position), the
// drive table they reach files through, and the directory search of
// @FINDFIRST$ / @FINDNEXT$. Failures become the pending I/O error or
// dos_error, read by %IORESULT.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interp/state.h"
#include "platform/dos/dos_fs.h"

namespace vk {

struct TextChannel {
  enum Mode : uint8_t { CLOSED, INPUT, OUTPUT };
  dos::File file;
  Mode mode = CLOSED;
  std::string bound;          // name the channel is bound to (code page 1252)
  std::vector<uint8_t> buf;   // read-ahead or output not yet written
  size_t pos = 0, len = 0;    // reading: next byte and end of the data in buf
};

struct ByteChannel {
  dos::File file;
  std::string bound;
};

struct FileRecord {
  Text name;  // the name last given by ASSIGN or RENAME
  TextChannel text;
  ByteChannel bytes;
};

inline constexpr int kFileHandles = 15;

struct Files : Subsystem {
  dos::DosFs fs;
  FileRecord records[kFileHandles + 1];  // 1..15; 0 is never addressed
  dos::Search search;
  bool searched = false;

  Files();
  ~Files();  // writes out what text channels still hold
};

// The file state of the run.
Files& files(Runtime& rt);

// Maps the drives given as --drive X=DIR; false (with a message in `error`)
// when a letter or folder is not usable.
bool configure_drives(Runtime& rt, const std::vector<std::pair<char, std::string>>& drives, std::string& error);

// Confines the run to one host folder, drive C: (for fuzzing arbitrary
// programs); false when the folder is not usable.
bool confine_files(Runtime& rt, const std::string& host_dir);

// Long-file-name mode: forced by LONGNAMES, else on for the Windows version the
// runtime reports (3.95).
bool long_file_names_supported(const Runtime& rt);

// The text channel of a handle for PRINT and INPUT (handle 1..15).
void file_write_text(Runtime& rt, int handle, const uint8_t* p, int n);
void file_read_line(Runtime& rt, int handle, Text& line);

// Block transfers on a handle's byte channel; failures store the pending I/O
// error. Answer the number of bytes moved.
size_t byte_channel_read(Runtime& rt, int handle, uint8_t* p, size_t n);
size_t byte_channel_write(Runtime& rt, int handle, const uint8_t* p, size_t n);

void install_file_handles(Dispatch& d);
void install_directories(Dispatch& d);

}  // namespace vk
