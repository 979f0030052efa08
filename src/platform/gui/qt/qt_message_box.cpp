// Message boxes: the Windows button sets with German labels and their ids,
// icons by style, default and escape buttons, and scripted answers.
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <iterator>
#include <vector>

#include "platform/gui/qt/qt_display.h"

namespace vk::gui::qt {
namespace {

struct Button {
  const char* label;
  int id;
};

constexpr int kOk = 1, kCancel = 2;

// By style & 0x0F: OK, OK/Cancel, Abort/Retry/Ignore, Yes/No/Cancel,
// Yes/No, Retry/Cancel.
const std::vector<Button> kButtonSets[] = {
    {{"OK", kOk}},
    {{"OK", kOk}, {"Abbrechen", kCancel}},
    {{"Abbrechen", 3}, {"Wiederholen", 4}, {"Ignorieren", 5}},
    {{"Ja", 6}, {"Nein", 7}, {"Abbrechen", kCancel}},
    {{"Ja", 6}, {"Nein", 7}},
    {{"Wiederholen", 4}, {"Abbrechen", kCancel}},
};

QString box_text(const std::string& utf8) {
  QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

QMessageBox::Icon icon_of(unsigned style) {
  switch (style & 0xF0) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

bool QtDisplay::open_box(const std::string& text, const std::string& caption, unsigned style, int scripted_answer) {
  const unsigned set = style & 0x0F;
  const std::vector<Button>& choices = kButtonSets[set < std::size(kButtonSets) ? set : 0];
  size_t def = (style >> 8) & 0x0F;
  if (def >= choices.size()) def = 0;
  size_t press = def;  // pressed by the script, or on a display nobody sees
  MessageSink* sink = sink_;
  auto answer = [sink](int id) {
    ViewInput in(ViewInput::BOX_ANSWERED);
    in.value = id;
    if (sink) sink->view_input(0, in);
  };
  if (scripted_answer > 0) {
    press = choices.size();
    for (size_t i = 0; i < choices.size(); ++i)
      if (choices[i].id == scripted_answer) press = i;
    if (press == choices.size()) {
      // The box has no such button: the answer as given, without a box.
      answer(scripted_answer);
      return true;
    }
  }
  if (box_) delete box_.data();
  QWidget* parent = created_.empty() ? nullptr : window(created_.back());
  auto* box = new QMessageBox(parent);
  box_ = box;
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  box->setWindowTitle(box_text(caption));
  box->setText(box_text(text));
  box->setIcon(icon_of(style));
  std::vector<QPushButton*> buttons;
  size_t escape = choices.size();  // none
  for (const Button& b : choices) {
    // One role for all keeps the Windows order and lets Qt pick no escape button itself.
    buttons.push_back(box->addButton(QString::fromUtf8(b.label), QMessageBox::ActionRole));
    if (b.id == kCancel || choices.size() == 1) escape = buttons.size() - 1;
  }
  box->setDefaultButton(buttons[def]);
  if (escape < choices.size()) box->setEscapeButton(buttons[escape]);
  const int fallback = choices[escape < choices.size() ? escape : def].id;  // closed without a button
  QObject::connect(box, &QDialog::finished, box, [box, buttons, choices, fallback, answer] {
    int id = fallback;
    for (size_t i = 0; i < buttons.size(); ++i)
      if (box->clickedButton() == buttons[i]) id = choices[i].id;
    answer(id);
  });
  box->open();
  if (scripted_answer > 0 || !interactive()) {
    QPushButton* target = buttons[press];
    QTimer::singleShot(0, box, [target] { target->click(); });
  }
  return true;
}

}  // namespace vk::gui::qt
