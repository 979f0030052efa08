// The device contexts one drawing statement works on: normally the main
// window and its off-screen copy, or a single other one. State (pens,
// colours, position) goes to every context; pixels are drawn once per
// surface, so that when two contexts name the same surface an inverting
// pen or blit is not applied twice and undone.
#pragma once
#include "platform/gui/surface.h"

namespace vk::gfx {

class Target {
 public:
  void add(gui::DeviceContext* dc) {
    if (dc && n_ < 2) dc_[n_++] = dc;
  }
  int size() const { return n_; }
  // Calls f(dc) for every context.
  template <class F>
  void each(F f) const {
    for (int i = 0; i < n_; ++i) f(*dc_[i]);
  }
  // Calls f(dc) once for every surface: for the first context naming it.
  template <class F>
  void each_surface(F f) const {
    for (int i = 0; i < n_; ++i)
      if (draws(i)) f(*dc_[i]);
  }

 private:
  bool draws(int i) const {
    if (!dc_[i]->target) return false;
    for (int j = 0; j < i; ++j)
      if (dc_[j]->target == dc_[i]->target) return false;
    return true;
  }
  gui::DeviceContext* dc_[2] = {};
  int n_ = 0;
};

}  // namespace vk::gfx
