// dlopen/dlsym for the libraries WIN.INI maps DLL names to, and the libffi
// call interface that passes the arguments by their types.
#include "platform/ffi/native_library.h"

#include <dlfcn.h>
#include <ffi.h>

namespace vk::ffi {

std::unique_ptr<NativeLibrary> NativeLibrary::open(const std::string& path, std::string& error) {
  // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather than at
  // the first call. RTLD_LOCAL keeps the library's symbols out of later global lookups.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    error = e ? e : "cannot be loaded";
    return nullptr;
  }
  return std::unique_ptr<NativeLibrary>(new NativeLibrary(h));
}

NativeLibrary::~NativeLibrary() { dlclose(handle_); }

void* NativeLibrary::symbol(const std::string& name) const { return dlsym(handle_, name.c_str()); }

struct NativeCall::Impl {
  ffi_cif cif{};
  // The twelve slots match the limit prepare enforces. The cif keeps pointing into this array, so
  // the types must live as long as the Impl.
  ffi_type* types[12] = {};
  void (*function)() = nullptr;
  unsigned count = 0;
};

NativeCall::NativeCall() : impl_(std::make_unique<Impl>()) {}
NativeCall::~NativeCall() = default;

bool NativeCall::prepare(void* function, const std::vector<ArgType>& types) {
  if (types.size() > 12) return false;
  Impl& m = *impl_;
  m.count = static_cast<unsigned>(types.size());
  for (unsigned i = 0; i < m.count; ++i)
    m.types[i] = types[i] == ArgType::Int16 ? &ffi_type_sint16
                 : types[i] == ArgType::Int32 ? &ffi_type_sint32
                                              : &ffi_type_pointer;
  m.function = reinterpret_cast<void (*)()>(function);
  // The return type is always a signed 32-bit integer, whatever the function's argument types.
  return ffi_prep_cif(&m.cif, FFI_DEFAULT_ABI, m.count, &ffi_type_sint32, m.types) == FFI_OK;
}

int32_t NativeCall::call(const NativeArg* args) const {
  const Impl& m = *impl_;
  int16_t shorts[12];
  int32_t longs[12];
  void* pointers[12];
  // libffi takes the address of each argument value. Each value is therefore copied into a slot of
  // its own type first, and values[i] points at that slot.
  void* values[12];
  for (unsigned i = 0; i < m.count; ++i) {
    switch (args[i].type) {
      case ArgType::Int16:
        shorts[i] = static_cast<int16_t>(args[i].value);
        values[i] = &shorts[i];
        break;
      case ArgType::Int32:
        longs[i] = args[i].value;
        values[i] = &longs[i];
        break;
      case ArgType::Pointer:
        pointers[i] = args[i].pointer;
        values[i] = &pointers[i];
        break;
    }
  }
  // libffi widens integer results to ffi_arg. The low 32 bits are taken back and read as signed,
  // so 0xFFFFFFFF gives -1.
  ffi_arg result = 0;
  ffi_call(const_cast<ffi_cif*>(&m.cif), m.function, &result, values);
  return static_cast<int32_t>(static_cast<uint32_t>(result));
}

}  // namespace vk::ffi
