// Keeping the parameter slots across one argument scan. A procedure or
// user-defined function scans its arguments one by one, and a user-defined
// call inside an argument must not leave its own slots behind; most arguments
// call nothing, so the slots are copied only when a write is about to happen.
#pragma once
#include <optional>

#include "interp/state.h"

namespace vk {

// Put around the scan of one argument: afterwards the slots are what they
// were before it.
class ParamGuard {
 public:
  explicit ParamGuard(Interp& in) : in_(in), outer_(in.params_keeper) { in.params_keeper = &kept_; }
  ~ParamGuard() {
    if (kept_) in_.params = *kept_;
    in_.params_keeper = outer_;
  }
  ParamGuard(const ParamGuard&) = delete;
  ParamGuard& operator=(const ParamGuard&) = delete;

 private:
  Interp& in_;
  std::optional<ParamSlots>* outer_;
  std::optional<ParamSlots> kept_;
};

// Called before the parameter slots are written: the innermost guard keeps
// them first, once.
inline void keep_params(Interp& in) {
  if (in.params_keeper && !*in.params_keeper) in.params_keeper->emplace(in.params);
}

}  // namespace vk
