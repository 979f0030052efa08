// Shared objects of the host loaded by name or path, their exported
// functions, and calls of those functions through libffi with the C calling
// convention of the platform: 16-bit and 32-bit integers and pointers in,
// a 32-bit integer out.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vk::ffi {

class NativeLibrary {
 public:
  // The library at `path` (a path or a name for the dynamic loader); nullptr
  // with the loader's message in `error` when it cannot be loaded.
  static std::unique_ptr<NativeLibrary> open(const std::string& path, std::string& error);
  ~NativeLibrary();
  NativeLibrary(const NativeLibrary&) = delete;
  NativeLibrary& operator=(const NativeLibrary&) = delete;

  // The address of an exported function, or nullptr.
  void* symbol(const std::string& name) const;

 private:
  explicit NativeLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

enum class ArgType : uint8_t { Int16, Int32, Pointer };

struct NativeArg {
  ArgType type = ArgType::Int32;
  int32_t value = 0;        // Int16 (low 16 bits) and Int32
  void* pointer = nullptr;  // Pointer
};

// A prepared call of one function with fixed argument types (at most 12).
class NativeCall {
 public:
  NativeCall();
  ~NativeCall();
  NativeCall(const NativeCall&) = delete;
  NativeCall& operator=(const NativeCall&) = delete;

  // False when libffi refuses the signature.
  bool prepare(void* function, const std::vector<ArgType>& types);
  // Calls with arguments of the prepared types; answers the 32-bit result.
  int32_t call(const NativeArg* args) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vk::ffi
