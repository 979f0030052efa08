// Starting other programs without a shell (posix_spawn) and noticing their
// end: each child comes with a descriptor that becomes readable when it ends,
// so a message loop can wait for it like for any other event.
#pragma once
#include <string>
#include <vector>

namespace vk::process {

struct Child {
  int pid = -1;
  int exit_fd = -1;  // readable once the child has ended; -1 when none could be had
  bool ended = false;
};

// Why a program could not be started.
enum class SpawnFailure { None, NotFound, PathNotFound, NotExecutable, NoResources };

// Starts `program` (a host path; with `search_path` a bare name is looked up
// in PATH) with `argv` (argv[0] included, UTF-8) in folder `cwd` (empty: ours).
SpawnFailure spawn(const std::string& program, const std::vector<std::string>& argv, const std::string& cwd,
                   bool search_path, Child& out);

// True once the child has ended; its exit status is collected then.
bool has_ended(Child& c);

// Blocks until the child has ended.
void wait_for_end(Child& c);

// Forgets the child (it keeps running); closes its descriptor.
void release(Child& c);

// What a host path names, for deciding how to start it.
enum class FileKind { Missing, Folder, Executable, Other };
FileKind classify(const std::string& path);

}  // namespace vk::process
