// Control views: widget choice by class and style, their state from the
// model (signals blocked, so only the user's actions are reported), the
// user's actions as ViewInput, and scripted clicks, choices and drags.
#include "platform/gui/qt/qt_controls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace vk::gui::qt {
namespace {

QString qs(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// A static's text: "&x" underlines nothing here, the "&" goes; "&&" is one "&".
QString label_text(const std::string& utf8) {
  const QString s = qs(utf8);
  QString out;
  // For example, "&File" gives "File", "a&&b" gives "a&b", and a lone "&" at the end is dropped.
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('&')) {
      if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) out += QLatin1Char('&');
      // Steps onto the character after the "&". The next line keeps it unless it is the second "&"
      // of a pair, which the line above has already written.
      ++i;
      if (i < s.size() && s[i] != QLatin1Char('&')) out += s[i];
      continue;
    }
    out += s[i];
  }
  return out;
}

// Reports what the user did; kept by each widget.
struct Reporter {
  // Copied by value into each widget's lambdas and its ViewFilter; with a null sink every report
  // does nothing.
  MessageSink* sink;
  Handle hwnd;
  void operator()(ViewInput in) const {
    if (sink) sink->view_input(hwnd, in);
  }
};

// Focus and mouse presses of a view, reported as the parent sees them.
class ViewFilter : public QObject {
 public:
  ViewFilter(QObject* parent, Reporter report, QWidget* view) : QObject(parent), report_(report), view_(view) {}

 protected:
  // Installed on the control and, for scroll areas, on their viewport, while view_ stays the
  // control itself.
  bool eventFilter(QObject*, QEvent* event) override {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && view_) {
      // Tab and Shift+Tab belong to the dialog manager, whatever the control
      // would make of them, and so do keys held with Alt (system keys, which
      // controls never type): the window reports them as its own keys.
      const auto* k = static_cast<QKeyEvent*>(event);
      const int key = k->key();
      // Alt held together with Ctrl is left to the control.
      const bool system = (k->modifiers() & Qt::AltModifier) && !(k->modifiers() & Qt::ControlModifier);
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab || system) {
        // The same event goes to the top-level window, and returning true keeps the control from
        // also handling it.
        QCoreApplication::sendEvent(view_->window(), event);
        return true;
      }
    }
    if (event->type() == QEvent::FocusIn) {
      report_(ViewInput(ViewInput::FOCUSED));
    } else if (event->type() == QEvent::MouseButtonPress && view_) {
      const auto* m = static_cast<QMouseEvent*>(event);
      ViewInput in(ViewInput::PRESSED);
      // Mapped from global into the control, then into its parent, so the press uses the
      // coordinates of the control's geometry, even when it arrived through the viewport.
      const QPoint p = view_->mapToParent(view_->mapFromGlobal(m->globalPosition().toPoint()));
      in.x = p.x();
      in.y = p.y();
      in.right = m->button() == Qt::RightButton;
      report_(in);
    }
    return false;
  }

 private:
  Reporter report_;
  // A QPointer reads as null once the control is deleted, so the key and press branches are then
  // skipped.
  QPointer<QWidget> view_;
};

// Maps a Qt slider action to the sb:: request; any other action gives -1, and the caller reports
// nothing.
int scroll_request(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return sb::LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return sb::LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return sb::PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return sb::PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return sb::TOP;
    case QAbstractSlider::SliderToMaximum: return sb::BOTTOM;
    case QAbstractSlider::SliderMove: return sb::THUMBTRACK;
    default: return -1;
  }
}

QWidget* make_button(QWidget* parent, const ControlView& v, const Reporter& report) {
  const uint32_t type = v.style & bs::TYPE_MASK;
  QAbstractButton* b = nullptr;
  switch (type) {
    // A group box is only a frame with a title: it takes no focus, and returning here gives it no
    // click report.
    case bs::GROUPBOX: {
      auto* g = new QGroupBox(label_text(v.text), parent);
      g->setFocusPolicy(Qt::NoFocus);
      return g;
    }
    case bs::CHECKBOX:
    case bs::AUTOCHECKBOX:
    case bs::STATE3:
    case bs::AUTO3STATE: {
      auto* c = new QCheckBox(qs(v.text), parent);
      c->setTristate(type == bs::STATE3 || type == bs::AUTO3STATE);
      b = c;
      break;
    }
    case bs::RADIOBUTTON:
    case bs::AUTORADIOBUTTON: {
      auto* r = new QRadioButton(qs(v.text), parent);
      r->setAutoExclusive(false);  // the model keeps the group
      b = r;
      break;
    }
    default: {
      auto* p = new QPushButton(qs(v.text), parent);
      // Without auto-default, a focused push button does not become the default; only
      // DEFPUSHBUTTON marks it, here and in update_control.
      p->setAutoDefault(false);
      p->setDefault(type == bs::DEFPUSHBUTTON);
      b = p;
      break;
    }
  }
  b->setFocusPolicy(Qt::StrongFocus);
  // clicked follows a press and release over the button, whether they come from the user or from
  // click_at.
  QObject::connect(b, &QAbstractButton::clicked, b, [report] { report(ViewInput(ViewInput::CLICK)); });
  return b;
}

QWidget* make_edit(QWidget* parent, const ControlView& v, const Reporter& report) {
  if (v.style & es::MULTILINE) {
    auto* e = new QPlainTextEdit(parent);
    e->setLineWrapMode((v.style & ws::HSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    e->setVerticalScrollBarPolicy((v.style & ws::VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy((v.style & ws::HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QObject::connect(e, &QPlainTextEdit::selectionChanged, e, [e, report] {
      // Offsets in the model's text, where a line ends with CR LF.
      const QString t = e->toPlainText();
      // Each "\n" before a Qt position stands for CR LF in the model, so it adds one. For example,
      // in "ab\ncd", position 4 (after "c") has one "\n" before it and becomes 5, the same place
      // in "ab\r\ncd".
      const auto model_offset = [&t](int pos) {
        return pos + static_cast<int>(t.left(pos).count(QLatin1Char('\n')));
      };
      const QTextCursor c = e->textCursor();
      ViewInput in(ViewInput::TEXT_SELECTED);
      in.value = model_offset(c.selectionStart());
      in.position = model_offset(c.selectionEnd());
      report(in);
    });
    // setPlainText also fires textChanged, but update_control blocks the widget's signals while it
    // writes, so only the user's edits arrive here.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, report] {
      ViewInput in(ViewInput::EDITED);
      QString t = e->toPlainText();
      // The whole text is reported, with Qt's "\n" turned back into the model's CR LF.
      t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
      in.text = t.toStdString();
      report(in);
    });
    return e;
  }
  auto* e = new QLineEdit(parent);
  e->setFrame((v.style & ws::BORDER) != 0);
  QObject::connect(e, &QLineEdit::selectionChanged, e, [e, report] {
    ViewInput in(ViewInput::TEXT_SELECTED);
    // With no selection, selectionStart is -1, so both ends become the cursor position, giving an
    // empty range there.
    in.value = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    in.position = e->hasSelectedText() ? e->selectionEnd() : e->cursorPosition();
    report(in);
  });
  // Unlike textChanged, textEdited fires only for the user's editing, not for setText.
  QObject::connect(e, &QLineEdit::textEdited, e, [report](const QString& t) {
    ViewInput in(ViewInput::EDITED);
    in.text = t.toStdString();
    report(in);
  });
  return e;
}

QWidget* make_view(QWidget* parent, const ControlView& v, const Reporter& report) {
  switch (v.kind) {
    case ControlKind::BUTTON: return make_button(parent, v, report);
    case ControlKind::STATIC: {
      auto* l = new QLabel(parent);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      l->setFocusPolicy(Qt::NoFocus);
      return l;
    }
    case ControlKind::EDIT: return make_edit(parent, v, report);
    case ControlKind::LISTBOX: {
      auto* l = new QListWidget(parent);
      l->setSelectionMode(QAbstractItemView::SingleSelection);
      l->setVerticalScrollBarPolicy((v.style & ws::VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      l->setHorizontalScrollBarPolicy((v.style & ws::HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      QObject::connect(l, &QListWidget::currentRowChanged, l, [report](int row) {
        ViewInput in(ViewInput::SELECTED);
        in.value = row;
        report(in);
      });
      QObject::connect(l, &QListWidget::itemDoubleClicked, l, [report] { report(ViewInput(ViewInput::DOUBLE_CLICK)); });
      return l;
    }
    case ControlKind::COMBOBOX: {
      auto* c = new QComboBox(parent);
      c->setEditable(false);
      // activated fires for a choice made in the widget, or when inject_control emits it, but not
      // for setCurrentIndex.
      QObject::connect(c, &QComboBox::activated, c, [report](int index) {
        ViewInput in(ViewInput::SELECTED);
        in.value = index;
        report(in);
      });
      return c;
    }
    case ControlKind::SCROLLBAR: {
      auto* s = new QScrollBar((v.style & sbs::VERT) ? Qt::Vertical : Qt::Horizontal, parent);
      s->setFocusPolicy(Qt::StrongFocus);
      // When this fires, the slider position already reflects the action but the value has not
      // changed yet. So THUMBTRACK carries sliderPosition, and the other requests carry 0.
      QObject::connect(s, &QAbstractSlider::actionTriggered, s, [s, report](int action) {
        const int request = scroll_request(action);
        if (request < 0) return;
        ViewInput in(ViewInput::SCROLLED);
        in.value = request;
        in.position = request == sb::THUMBTRACK ? s->sliderPosition() : 0;
        report(in);
      });
      // Releasing the thumb reports its final place as THUMBPOSITION, after the THUMBTRACK reports
      // of the drag.
      QObject::connect(s, &QAbstractSlider::sliderReleased, s, [s, report] {
        ViewInput in(ViewInput::SCROLLED);
        in.value = sb::THUMBPOSITION;
        in.position = s->sliderPosition();
        report(in);
      });
      return s;
    }
  }
  return new QWidget(parent);
}

void show_icon(QLabel* l, const ControlView& v) {
  // Needs icon_size × icon_size pixels, row by row; for example, size 32 needs 1024 values. A
  // shorter array, or a size of 0 or less, leaves the label as it is.
  if (v.icon_size <= 0 || v.icon.size() < static_cast<size_t>(v.icon_size) * static_cast<size_t>(v.icon_size)) return;
  QImage image(v.icon_size, v.icon_size, QImage::Format_ARGB32);
  for (int y = 0; y < v.icon_size; ++y)
    for (int x = 0; x < v.icon_size; ++x)
      image.setPixel(x, y, v.icon[static_cast<size_t>(y) * static_cast<size_t>(v.icon_size) + static_cast<size_t>(x)]);
  l->setPixmap(QPixmap::fromImage(image));
}

}  // namespace

QWidget* make_control(QWidget* parent, Handle hwnd, const ControlView& view, MessageSink* sink) {
  const Reporter report{sink, hwnd};
  QWidget* w = make_view(parent, view, report);
  auto* filter = new ViewFilter(w, report, w);
  w->installEventFilter(filter);
  // In a list or multi-line edit, presses and keys go to the viewport rather than the scroll area,
  // so the filter watches both.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->installEventFilter(filter);
  // A full update shows all of the model's state on the new widget, and nothing is reported back
  // because signals are blocked there.
  update_control(w, view, changed::ALL);
  return w;
}

void update_control(QWidget* w, const ControlView& v, unsigned what) {
  // Blocks w's signals until return, so state written from the model is not reported as the user's
  // action. Only w is blocked, not its children.
  const QSignalBlocker quiet(w);
  if (what & changed::GEOMETRY) {
    int height = v.height;
    // A drop-down list's height includes its list; the field is one line.
    if (v.kind == ControlKind::COMBOBOX) height = std::min(height, w->sizeHint().height());
    w->setGeometry(v.x, v.y, std::max(v.width, 0), std::max(height, 0));
  }
  if (what & changed::VISIBLE) w->setVisible(v.visible);
  if (what & changed::ENABLED) w->setEnabled(v.enabled);
  if (what & changed::TEXT) {
    if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(label_text(v.text));
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(qs(v.text));
    else if (auto* l = qobject_cast<QLabel*>(w)) {
      if ((v.style & ss::TYPE_MASK) == ss::ICON) show_icon(l, v);
      else l->setText(label_text(v.text));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // The text is written only when it differs, because setText moves the cursor and clears the
      // undo history.
      if (e->text() != qs(v.text)) e->setText(qs(v.text));
      e->setEchoMode(v.password_char ? QLineEdit::Password : QLineEdit::Normal);
      e->setReadOnly(v.read_only);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
      QString t = qs(v.text);
      t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      if (m->toPlainText() != t) m->setPlainText(t);
      m->setReadOnly(v.read_only);
    }
  }
  if (what & changed::CHECK) {
    // 2 is the partial state; any other nonzero value is checked.
    if (auto* c = qobject_cast<QCheckBox*>(w)) c->setCheckState(v.check == 2 ? Qt::PartiallyChecked : v.check ? Qt::Checked : Qt::Unchecked);
    else if (auto* r = qobject_cast<QRadioButton*>(w)) r->setChecked(v.check != 0);
    else if (auto* p = qobject_cast<QPushButton*>(w)) {
      // For push buttons, the CHECK bit also refreshes the default mark and the pressed look.
      p->setDefault((v.style & bs::TYPE_MASK) == bs::DEFPUSHBUTTON);
      p->setDown(v.pushed);
    }
  }
  if (auto* e = qobject_cast<QLineEdit*>(w); e && (what & (changed::TEXT | changed::SELECTION))) {
    // The selection in characters of the text as shown.
    const qsizetype length = e->text().size();
    // Both ends are clamped to the text's length. For example, 3 to 10 on "hello" selects 3 to 5;
    // equal ends only place the cursor.
    const int a = static_cast<int>(std::min<qsizetype>(v.sel_start, length));
    const int b = static_cast<int>(std::min<qsizetype>(v.sel_end, length));
    if (a != b) e->setSelection(a, b - a);
    else e->setCursorPosition(a);
  }
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    if (what & changed::ITEMS) {
      l->clear();
      QStringList items;
      items.reserve(static_cast<qsizetype>(v.items.size()));
      for (const std::string& s : v.items) items << qs(s);
      l->addItems(items);
    }
    if (what & (changed::ITEMS | changed::SELECTION)) {
      l->setCurrentRow(v.selection);
      // Setting the current row to -1 is not enough on its own; the selection is cleared too, so
      // no row shows as selected.
      if (v.selection < 0) l->clearSelection();
    }
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (what & changed::ITEMS) {
      c->clear();
      for (const std::string& s : v.items) c->addItem(qs(s));
    }
    if (what & (changed::ITEMS | changed::SELECTION)) c->setCurrentIndex(v.selection);
  }
  if (auto* s = qobject_cast<QScrollBar*>(w); s && (what & changed::SCROLL)) {
    // The range is ordered, so a model whose min is above its max still gets a valid range.
    s->setRange(std::min(v.scroll_min, v.scroll_max), std::max(v.scroll_min, v.scroll_max));
    // A tenth of the span, at least 1. For example, 0 to 99 gives 100/10 = 10, and 0 to 5 gives
    // 6/10 = 0, raised to 1.
    s->setPageStep(std::max(1, (std::abs(v.scroll_max - v.scroll_min) + 1) / 10));
    s->setValue(v.scroll_pos);
  }
}

namespace {

// Sends a left press and then a release at p, in target's coordinates, synchronously; the release
// carries no held buttons.
void click_at(QWidget* target, QPoint p) {
  const QPointF local(p);
  const QPointF global(target->mapToGlobal(p));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

}  // namespace

// False when the step does not suit the widget's kind or names no item. Signals are not blocked
// here, so each step is reported as the user's action would be.
bool inject_control(QWidget* w, const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::PUSH:
    case ScriptStep::CHECK:
      if (!qobject_cast<QAbstractButton*>(w)) return false;
      click_at(w, w->rect().center());
      return true;
    case ScriptStep::FOCUS: w->setFocus(Qt::OtherFocusReason); return true;
    case ScriptStep::SELECT: {
      if (auto* l = qobject_cast<QListWidget*>(w)) {
        int row = step.index;
        // A negative index means the item is looked up by its exact text in step.path, and the
        // first match is used.
        if (row < 0) {
          const auto found = l->findItems(qs(step.path),
                                          Qt::MatchExactly);
          if (found.isEmpty()) return false;
          row = l->row(found.first());
        }
        QListWidgetItem* item = l->item(row);
        if (!item) return false;
        // The item is scrolled into view first, so its visual rectangle lies inside the viewport
        // where the click lands; the click then reports SELECTED through currentRowChanged.
        l->scrollToItem(item);
        click_at(l->viewport(), l->visualItemRect(item).center());
        return true;
      }
      if (auto* c = qobject_cast<QComboBox*>(w)) {
        int index = step.index;
        if (index < 0) index = c->findText(qs(step.path));
        if (index < 0 || index >= c->count()) return false;
        // The choice as the list's popup makes it.
        c->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so it is emitted here to report SELECTED.
        emit c->activated(index);
        return true;
      }
      return false;
    }
    case ScriptStep::SCROLL: {
      auto* s = qobject_cast<QScrollBar*>(w);
      if (!s) return false;
      // A drag of the thumb: moved while held, reported when let go.
      s->setSliderDown(true);
      s->setSliderPosition(step.index);
      s->setSliderDown(false);
      return true;
    }
    default: return false;
  }
}

}  // namespace vk::gui::qt
