// The views of the control classes: one Qt widget per control (push button,
// check box, radio button, group box, label, icon label, line edit,
// multi-line edit, list, drop-down list, scroll bar) that shows the model's
// state and reports what the user does through the message sink.
#pragma once
#include <QWidget>

#include "platform/gui/display.h"

namespace vk::gui::qt {

// Makes the view inside `parent`. Its signals report to `sink` for `hwnd`.
QWidget* make_control(QWidget* parent, Handle hwnd, const ControlView& view, MessageSink* sink);
// Shows the parts `what` (changed:: bits) of the model's state.
void update_control(QWidget* widget, const ControlView& view, unsigned what);
// Plays a control step of a script on the view as the user's mouse would.
bool inject_control(QWidget* widget, const ScriptStep& step);

}  // namespace vk::gui::qt
