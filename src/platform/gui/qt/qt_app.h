// Starting Qt inside the runtime: the display check that keeps Qt from
// aborting, the platform choice, and the filter for Qt's own log output.
#pragma once
#include <QApplication>
#include <memory>
#include <string>

#include "platform/gui/display.h"

namespace vk::gui::qt {

class QtApp {
 public:
  // Null with a reason in `error` when Qt cannot run here.
  static std::unique_ptr<QtApp> start(const DisplayOptions& options, std::string& error);
  ~QtApp();
  QtApp(const QtApp&) = delete;
  QtApp& operator=(const QtApp&) = delete;

  // True when a user sees the windows (not Qt's off-screen or minimal platform).
  bool interactive() const { return interactive_; }

 private:
  QtApp() = default;
  std::unique_ptr<QApplication> app_;  // null when the process had one already
  QtMessageHandler previous_handler_ = nullptr;
  bool interactive_ = false;
};

}  // namespace vk::gui::qt
