// Argument access of provided Windows calls: values by the parameter
// description, and far pointers checked against the area table.
#include "dll/api_call.h"

#include <cstring>

#include "interp/errors.h"
#include "mem/area_vocabulary.h"

namespace vk {

ApiCall::ApiCall(Runtime& r, std::string_view export_name, Bytes description) : rt(r), name_(export_name) {
  // Descriptions longer than 12 characters are cut to 12, and kinds_ is indexed from 1 so that
  // slot i matches parameter slot i.
  count_ = description.n > 12 ? 12 : description.n;
  for (int i = 0; i < count_; ++i) kinds_[i + 1] = description[i];
}

uint32_t ApiCall::arg(int i) const {
  if (i < 1 || i > count_) return 0;
  const ParamSlots& p = rt.in.params;
  // A '%' argument is read from the ints slot and kept to its 16 bits, so -1 answers 0xFFFF; every
  // other kind comes from the longs slot.
  return kinds_[i] == '%' ? static_cast<uint16_t>(p.ints[i]) : static_cast<uint32_t>(p.longs[i]);
}

uint32_t ApiCall::refuse() {
  raise_warning(rt, 207, Bytes::of(name_));
  return 0;
}

bool ApiCall::text(int i, std::string& out, bool* null) {
  out.clear();
  const uint32_t far = arg(i);
  if (null) *null = far == 0;
  if (far == 0) return false;
  uint32_t available = 0;
  const uint8_t* p = areas(rt).table.span(far, available);
  // span gives the bytes from the pointer to its block's end, so a text with no zero before that
  // end is refused.
  const void* end = p ? std::memchr(p, 0, available) : nullptr;
  if (!end) {
    refuse();
    return false;
  }
  out.assign(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(end) - p);
  return true;
}

uint8_t* ApiCall::buffer(int i, uint32_t n) {
  const uint32_t far = arg(i);
  // No warning is given here, unlike a failed resolve.
  if (far == 0 || n == 0) return nullptr;
  uint8_t* p = areas(rt).table.resolve(far, n);
  if (!p) refuse();
  return p;
}

int32_t ApiCall::put_text(int i, std::string_view s, uint32_t size) {
  if (size == 0) return 0;
  uint8_t* p = buffer(i, size);
  if (!p) return -1;
  // With size 5 and "HELLO!", n is 4: "HELL" and a zero are written and 4 is answered.
  const uint32_t n = s.size() < size - 1 ? static_cast<uint32_t>(s.size()) : size - 1;
  std::memcpy(p, s.data(), n);
  p[n] = 0;
  return static_cast<int32_t>(n);
}

}  // namespace vk
