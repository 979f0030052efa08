// Qt start-up: checks that a display can be reached, builds the argument
// vector (off-screen platform with the emulated screen), and keeps Qt's
// warnings off stderr unless VESKAR_QT_DEBUG is set.
#include "platform/gui/qt/qt_app.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QDir>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QLibraryInfo>
#include <cstdio>
#include <cstdlib>

namespace vk::gui::qt {
namespace {

QtMessageHandler g_previous = nullptr;
bool g_debug = false;

void filter_messages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!g_debug && type != QtFatalMsg) return;
  if (g_previous) {
    g_previous(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  }
}

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Opens and closes an X connection through libxcb (loaded only for this).
// True when it works or when libxcb is not there to ask.
bool x_reachable(std::string& error) {
  void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!xcb) return true;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  auto has_error = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  bool ok = true;
  if (connect && has_error && disconnect) {
    void* c = connect(nullptr, nullptr);
    ok = c && has_error(c) == 0;
    if (c) disconnect(c);
    if (!ok) error = std::string("cannot open the X display ") + std::getenv("DISPLAY");
  }
  dlclose(xcb);
  return ok;
}

bool wayland_plugin_installed() {
  const QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
  return !dir.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

// Qt aborts the process when its platform cannot start: refuse first.
bool display_reachable(std::string& error) {
  if (env_set("QT_QPA_PLATFORM")) return true;  // the user chose; Qt reports it
  if (env_set("DISPLAY")) return x_reachable(error);
  if (env_set("WAYLAND_DISPLAY") && wayland_plugin_installed()) return true;
  error = env_set("WAYLAND_DISPLAY")
              ? "no display: Wayland without X (DISPLAY is not set) and no Qt Wayland plugin"
              : "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  return false;
}

// Writes the off-screen platform's configuration (one screen of the
// emulated size, no frame margins); empty when no file can be made.
std::string write_offscreen_config(const DisplayOptions& o) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/veskar-qt-XXXXXX";
  if (path.find(':') != std::string::npos) return {};  // ':' separates platform arguments
  const int fd = mkstemp(path.data());
  if (fd < 0) return {};
  char json[256];
  const int n = std::snprintf(json, sizeof json,
                              "{\"windowFrameMargins\":false,\"screens\":[{\"name\":\"veskar\",\"x\":0,"
                              "\"y\":0,\"width\":%d,\"height\":%d,\"logicalDpi\":96,\"dpr\":1}]}",
                              o.screen_width, o.screen_height);
  const bool ok = n > 0 && write(fd, json, static_cast<size_t>(n)) == n;
  close(fd);
  if (!ok) {
    unlink(path.c_str());
    return {};
  }
  return path;
}

// Qt keeps references to argc and argv for the application's lifetime.
int g_argc = 0;
char* g_argv[4] = {};
std::string g_args[3];

}  // namespace

namespace {

constexpr int kDialogFontPixels = 11;

// The look of the era: Qt's "Windows" style, a grey face, the dialog font
// at fixed pixel metrics and without smoothing, so that a window's picture
// is the same on every machine with the fonts the runtime installs.
void use_classic_look() {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
  QPalette p = QApplication::style()->standardPalette();
  const QColor face(0xC0, 0xC0, 0xC0);
  p.setColor(QPalette::Window, face);
  p.setColor(QPalette::Button, face);
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::WindowText, Qt::black);
  p.setColor(QPalette::ButtonText, Qt::black);
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::Highlight, QColor(0, 0, 0x80));
  p.setColor(QPalette::HighlightedText, Qt::white);
  QApplication::setPalette(p);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(kDialogFontPixels);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  QApplication::setFont(font);
}

}  // namespace

std::unique_ptr<QtApp> QtApp::start(const DisplayOptions& options, std::string& error) {
  if (!options.offscreen && !display_reachable(error)) return nullptr;
  std::unique_ptr<QtApp> qt(new QtApp);
  g_debug = env_set("VESKAR_QT_DEBUG");
  qt->previous_handler_ = qInstallMessageHandler(filter_messages);
  if (qt->previous_handler_ != filter_messages) g_previous = qt->previous_handler_;
  if (!QApplication::instance()) {
    std::string config;
    g_args[0] = "veskar";
    g_argc = 1;
    if (options.offscreen) {
      config = write_offscreen_config(options);
      g_args[1] = "-platform";
      g_args[2] = config.empty() ? "offscreen" : "offscreen:configfile=" + config;
      g_argc = 3;
    }
    for (int i = 0; i < g_argc; ++i) g_argv[i] = g_args[i].data();
    g_argv[g_argc] = nullptr;
    qt->app_ = std::make_unique<QApplication>(g_argc, g_argv);
    if (!config.empty()) unlink(config.c_str());
    QApplication::setQuitOnLastWindowClosed(false);
    use_classic_look();
  }
  const QString platform = QGuiApplication::platformName();
  qt->interactive_ = !options.offscreen && platform != QLatin1String("offscreen") &&
                     platform != QLatin1String("minimal");
  return qt;
}

QtApp::~QtApp() {
  app_.reset();
  qInstallMessageHandler(previous_handler_);
  if (previous_handler_ != filter_messages) g_previous = nullptr;
}

}  // namespace vk::gui::qt
