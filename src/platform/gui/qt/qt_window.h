// A top-level window of the window layer: optional menu bar above the
// canvas, client-area geometry, and the size, move and close messages.
#pragma once
#include <QMenuBar>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include "platform/gui/qt/qt_canvas.h"
#include "platform/gui/qt/qt_menus.h"

namespace vk::gui::qt {

class QtWindow : public QWidget {
 public:
  QtWindow(const Poster& post, const WindowDesc& desc, const Surface* surface);
  // Silent: the focus and hide events of its own destruction post nothing.
  ~QtWindow() override;

  Canvas* canvas() const { return canvas_; }
  // Puts the client area at (x, y) on the screen with the size w x h.
  // Reports neither the new size nor the new position.
  void place_client(int x, int y, int w, int h);
  // Reports activation by the user (on a real display; off-screen the
  // program alone decides which window is active).
  void report_activation(bool on) { report_activation_ = on; }
  // Replaces the menu bar (`bar` false: none).
  void set_menu(bool bar, const std::vector<MenuEntry>& items);
  // Chooses the menu item with the command id (a greyed one does nothing);
  // false when there is none.
  bool trigger_menu(uint16_t id);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Closing is the program's decision: it gets WM_CLOSE.
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override { post_key(post_, *event); }
  void keyReleaseEvent(QKeyEvent* event) override { post_key(post_, *event); }
  bool focusNextPrevChild(bool) override { return false; }

 private:
  int menu_height(int width) const;
  void lay_out();
  void report_size();
  void report_move();

  Poster post_;
  bool sizable_;
  bool report_activation_ = false;
  QMenuBar* menu_ = nullptr;
  Canvas* canvas_;
  // What the program was last told (or set itself).
  int reported_kind_ = 0;  // 0 normal, 1 minimized, 2 maximized
  QSize reported_size_;
  QPoint reported_pos_;
};

}  // namespace vk::gui::qt
