// Child processes over posix_spawn, with a pidfd as the sign of their end.
#include "platform/process/spawn.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// The parent's environment block, handed unchanged to each child.
extern char** environ;

namespace vk::process {
namespace {

// Maps the error number posix_spawn returns onto SpawnFailure; any code not listed counts as
// NoResources.
SpawnFailure failure_of(int err) {
  switch (err) {
    case 0: return SpawnFailure::None;
    case ENOENT: return SpawnFailure::NotFound;
    case ENOTDIR: return SpawnFailure::PathNotFound;
    case EACCES:
    case ENOEXEC:
    case EISDIR: return SpawnFailure::NotExecutable;
    default: return SpawnFailure::NoResources;  // out of memory or processes
  }
}

}  // namespace

SpawnFailure spawn(const std::string& program, const std::vector<std::string>& argv, const std::string& cwd,
                   bool search_path, Child& out) {
  // Reset first, so a failed start leaves pid -1 and exit_fd -1.
  out = Child{};
  std::vector<char*> args;
  // The pointers point into argv's strings, so argv must outlive the spawn call; the list ends
  // with the null pointer that exec needs.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The change of folder is an action the child performs before exec, so the parent's folder stays
  // as it is.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  const int err = search_path ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, args.data(), environ)
                              : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return failure_of(err);
  out.pid = pid;
  // pidfd_open is called through syscall and yields -1 on failure, which exit_fd then keeps; a
  // pidfd becomes readable once the process exits.
  out.exit_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  return SpawnFailure::None;
}

bool has_ended(Child& c) {
  if (c.ended || c.pid <= 0) return true;
  int status = 0;
  const pid_t r = ::waitpid(c.pid, &status, WNOHANG);
  // ECHILD means no child of that pid is left to wait for, which also counts as ended; a result of
  // 0 means it is still running.
  if (r == c.pid || (r < 0 && errno == ECHILD)) c.ended = true;
  return c.ended;
}

void wait_for_end(Child& c) {
  if (c.ended || c.pid <= 0) return;
  int status = 0;
  // Retries when a signal interrupts the wait; any other error ends the loop, and the child is
  // still marked ended.
  while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
  }
  c.ended = true;
}

void release(Child& c) {
  // Only the descriptor is closed; pid and ended stay as they were.
  if (c.exit_fd >= 0) ::close(c.exit_fd);
  c.exit_fd = -1;
}

FileKind classify(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISDIR(st.st_mode)) return FileKind::Folder;
  // Executable needs a regular file with some execute bit and execute permission for this process;
  // missing paths and folders were settled above.
  if (S_ISREG(st.st_mode) && (st.st_mode & 0111) && ::access(path.c_str(), X_OK) == 0) {
    // A Linux program: an ELF file or a script with "#!".
    char magic[4] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    const size_t n = f ? std::fread(magic, 1, 4, f) : 0;
    if (f) std::fclose(f);
    // Only the first four bytes are read; a file shorter than two bytes is Other.
    if ((n == 4 && std::memcmp(magic, "\x7f" "ELF", 4) == 0) || (n >= 2 && magic[0] == '#' && magic[1] == '!'))
      return FileKind::Executable;
  }
  return FileKind::Other;
}

}  // namespace vk::process
