// The Qt display: top-level windows keyed by handle, event processing,
// message boxes and the playing of scripted input as Qt events.
#pragma once
#include <QPointer>
#include <QSocketNotifier>
#include <map>
#include <memory>
#include <vector>

#include "platform/gui/display.h"
#include "platform/gui/qt/qt_app.h"
#include "platform/gui/qt/qt_window.h"

namespace vk::gui::qt {

class QtDisplay : public Display {
 public:
  QtDisplay(const DisplayOptions& options, MessageSink* sink, std::unique_ptr<QtApp> app);
  ~QtDisplay() override;

  bool interactive() const override { return app_->interactive(); }
  void screen(int& width, int& height, int& bits) override;
  void create_window(Handle hwnd, const WindowDesc& desc, const Surface* surface) override;
  void destroy_window(Handle hwnd) override;
  void create_control(Handle hwnd, Handle parent, const ControlView& view) override;  // qt_display_controls.cpp
  void update_control(Handle hwnd, const ControlView& view, unsigned what) override;   // qt_display_controls.cpp
  void set_focus(Handle hwnd) override;                                               // qt_display_controls.cpp
  void set_menu(Handle hwnd, bool bar, const std::vector<MenuEntry>& items) override;  // qt_popup.cpp
  bool open_popup(Handle hwnd, int x, int y, const std::vector<MenuEntry>& items) override;  // qt_popup.cpp
  bool window_picture(Handle hwnd, std::vector<uint32_t>& pixels, int& width, int& height) override;                            // qt_display_controls.cpp
  void set_surface(Handle hwnd, const Surface* surface) override;
  void set_title(Handle hwnd, const std::string& title) override;
  void set_geometry(Handle hwnd, int x, int y, int width, int height) override;
  void show(Handle hwnd, int show_state) override;
  void update(Handle hwnd, int x, int y, int width, int height) override;
  void set_caret(Handle hwnd, int x, int y, int width, int height) override;
  void set_cursor(Handle hwnd, const Cursor& cursor) override;
  void show_cursor(bool visible) override;
  void process_events(int wait_ms) override;
  void watch(int fd) override;                                  // qt_services.cpp
  bool clipboard_text(std::string& utf8) override;              // qt_services.cpp
  bool set_clipboard_text(const std::string& utf8) override;    // qt_services.cpp
  bool clear_clipboard() override;                              // qt_services.cpp
  bool open_box(const std::string& text, const std::string& caption, unsigned style,
                int scripted_answer) override;  // qt_message_box.cpp
  void beep() override;
  bool inject(Handle hwnd, const ScriptStep& step) override;  // qt_inject.cpp

 private:
  QtWindow* window(Handle hwnd) const;
  QWidget* control(Handle hwnd) const;
  void send_mouse(QtWindow* w, QEvent::Type type, const ScriptStep& step, Qt::MouseButton button);

  DisplayOptions options_;
  MessageSink* sink_;
  std::unique_ptr<QtApp> app_;  // declared first: outlives the windows
  std::map<Handle, std::unique_ptr<QtWindow>> windows_;
  std::map<Handle, QPointer<QWidget>> controls_;  // owned by their window's widgets
  std::vector<Handle> created_;  // oldest first; the newest parents message boxes
  bool cursor_visible_ = true;
  Qt::MouseButtons injected_buttons_;
  std::unique_ptr<QSocketNotifier> watched_;
  QPointer<QWidget> box_;  // the open message box
  QPointer<QWidget> popup_;  // the open pop-up menu
  bool inject_popup(const ScriptStep& step);  // qt_popup.cpp  // wakes the event loop for a host event
};

}  // namespace vk::gui::qt
