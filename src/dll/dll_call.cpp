// DLL calls: the library by name (a provided module, or a host library that
// WIN.INI's [DLL] maps the name to, opened once for the run), the export, the
// parameter description checked against the count before anything is
// called, the call itself, and the result as a 16-bit or 32-bit value.
#include "dll/dll_call.h"

#include <cstdio>
#include <vector>

#include "dll/provided_exports.h"
#include "interp/errors.h"
#include "interp/scanner.h"
#include "mem/area_vocabulary.h"
#include "platform/ffi/native_library.h"
#include "sys/profiles.h"

namespace vk {

struct DllMemo {
  std::string library, function, description;
  const ProvidedExport* provided = nullptr;
  void* native = nullptr;
  std::unique_ptr<ffi::NativeCall> call;  // prepared for `description`
};

Dlls::Dlls() = default;
Dlls::~Dlls() = default;

namespace {

Dlls& dlls(Runtime& rt) { return rt.subsystems.get<Dlls>(); }

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(upper_byte(static_cast<uint8_t>(c)));
  return u;
}

// The host library WIN.INI maps a DLL name to: the key is the name without
// its folder, also with ".DLL" added when it has no extension.
std::string mapped_path(Runtime& rt, std::string_view name) {
  const size_t cut = name.find_last_of("\\/:");
  const std::string base(cut == std::string_view::npos ? name : name.substr(cut + 1));
  std::string path = win_ini_value(rt, "DLL", base);
  if (path.empty() && base.find('.') == std::string::npos) path = win_ini_value(rt, "DLL", base + ".DLL");
  return path;
}

// The library of a DLL name, or nullptr after error 247.
const Dlls::Library* find_library(Runtime& rt, const Text& name) {
  Dlls& d = dlls(rt);
  const std::string key = upper(name.view());
  if (auto it = d.by_name.find(key); it != d.by_name.end()) return &it->second;
  Dlls::Library lib;
  const std::string path = d.host_libraries ? mapped_path(rt, name.view()) : std::string();
  if (!path.empty()) {
    auto& slot = d.opened[path];
    if (!slot) {
      std::string error;
      slot = ffi::NativeLibrary::open(path, error);
      if (!slot) {
        d.opened.erase(path);
        if (d.reported.insert(path).second) std::fprintf(stderr, "veskar: %s: %s\n", key.c_str(), error.c_str());
        raise_error(rt, 247, name);
        return nullptr;
      }
    }
    lib.native = slot.get();
  } else {
    lib.module = std::string(provided_module(name.view()));
    if (lib.module.empty()) {
      raise_error(rt, 247, name);
      return nullptr;
    }
  }
  return &d.by_name.emplace(key, lib).first->second;
}

// The memo of a DEF line for this library and export, resolved anew when the
// names differ from the last call; nullptr after error 247 or 248.
DllMemo* resolve(Runtime& rt, int line, const Text& library) {
  Interp& in = rt.in;
  Dlls& d = dlls(rt);
  std::unique_ptr<DllMemo>& m = d.memos[line];
  const Dlls::Library* lib = nullptr;
  if (!m || m->library != library.view()) {
    lib = find_library(rt, library);
    if (!lib) return nullptr;
  }
  scan_argument(rt, ',', EXPECT_TEXT);
  const Text& function = in.r.text();
  if (m && m->library == library.view() && m->function == function.view()) return m.get();
  if (!lib) lib = find_library(rt, library);
  if (!lib) return nullptr;
  auto fresh = std::make_unique<DllMemo>();
  fresh->library = std::string(library.view());
  fresh->function = std::string(function.view());
  if (lib->native) {
    fresh->native = lib->native->symbol(fresh->function);
  } else {
    fresh->provided = find_provided_export(lib->module, fresh->function);
  }
  if (!fresh->native && !fresh->provided) {
    raise_error(rt, 248, function);
    return nullptr;
  }
  m = std::move(fresh);
  return m.get();
}

// The argument of "#": the block's real address when the value is an area
// pointer, else the value itself.
void* native_pointer(Runtime& rt, int32_t value) {
  uint32_t available = 0;
  if (uint8_t* p = areas(rt).table.span(static_cast<uint32_t>(value), available)) return p;
  return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(value)));
}

// A host function: the call prepared once per description.
bool call_native(Runtime& rt, DllMemo& m, const Text& description, int count, uint32_t& result) {
  if (!m.call || m.description != description.view()) {
    std::vector<ffi::ArgType> types;
    for (int i = 0; i < count; ++i) {
      const uint8_t c = description.b[i];
      types.push_back(c == '%' ? ffi::ArgType::Int16 : c == '&' ? ffi::ArgType::Int32 : ffi::ArgType::Pointer);
    }
    auto call = std::make_unique<ffi::NativeCall>();
    if (!call->prepare(m.native, types)) return false;
    m.call = std::move(call);
    m.description = std::string(description.view());
  }
  ffi::NativeArg args[12];
  const ParamSlots& p = rt.in.params;
  for (int i = 0; i < count; ++i) {
    const uint8_t c = description.b[i];
    ffi::NativeArg& a = args[i];
    if (c == '%') {
      a.type = ffi::ArgType::Int16;
      a.value = p.ints[i + 1];
    } else if (c == '&') {
      a.type = ffi::ArgType::Int32;
      a.value = p.longs[i + 1];
    } else {
      a.type = ffi::ArgType::Pointer;
      a.pointer = native_pointer(rt, p.longs[i + 1]);
    }
  }
  result = static_cast<uint32_t>(m.call->call(args));
  return true;
}

}  // namespace

void call_dll(Runtime& rt, int count, int line) {
  Interp& in = rt.in;
  Registers& r = in.r;
  in.args = in.args.drop(1);  // the "*"
  scan_argument(rt, ',', EXPECT_TEXT);
  const Text library = r.text();
  DllMemo* m = resolve(rt, line, library);
  if (!m) return;
  scan_argument(rt, ',', EXPECT_TEXT);
  const Text description = r.text();
  if (description.len != count) return raise_error(rt, 245);
  for (int i = 0; i < count; ++i) {
    const uint8_t c = description.b[i];
    if (c != '%' && c != '&' && c != '#') return raise_error(rt, 246);
  }
  uint32_t result = 0;
  if (m->provided) {
    ApiCall call(rt, m->function, description.bytes());
    result = m->provided->function(call);
  } else if (!call_native(rt, *m, description, count, result)) {
    return raise_error(rt, 246);
  }
  scan_argument(rt, SEP_REST, EXPECT_TEXT);
  const Text& type = r.text();
  const bool is_int = type.len == 1 && type.b[0] == '%';
  const bool is_long = type.len == 1 && type.b[0] == '&';
  r.int_value = static_cast<int16_t>(result);
  r.long_value = is_int ? static_cast<int32_t>(result & 0xFFFF) : is_long ? static_cast<int32_t>(result) : 0;
  if (!is_int && !is_long) r.int_value = 0;
  r.float_value = r.long_value;
  r.pend_long(r.long_value, in.number_width);
}

}  // namespace vk
