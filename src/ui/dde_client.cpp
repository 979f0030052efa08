// The data exchange client over window messages, global atoms, and the
// in-process reporting server used by tests and scripted runs.
#include "ui/dde_client.h"

#include <cstdio>

#include "interp/scanner.h"
#include "interp/tokens.h"
#include "platform/text/cp1252.h"
#include "ui/events.h"
#include "ui/main_window.h"

namespace vk {
namespace {

// The atom for atoms[i] is kFirstAtom + i: the first name added is 0xC000 and the second 0xC001.
constexpr uint16_t kFirstAtom = 0xC000;

// Only ASCII a to z are raised, so other bytes, such as accented cp1252 letters, still compare by
// case.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Lookup ignores case, so adding "TOPIC" after "Topic" returns the same atom and keeps the first
// spelling. The search is linear over every atom.
uint16_t add_atom(Dde& u, const std::string& s) {
  for (size_t i = 0; i < u.atoms.size(); ++i)
    if (upper(u.atoms[i]) == upper(s)) return static_cast<uint16_t>(kFirstAtom + i);
  u.atoms.push_back(s);
  return static_cast<uint16_t>(kFirstAtom + u.atoms.size() - 1);
}

// Atom 0, atoms below kFirstAtom and atoms past the end all give an empty string. The index is
// used only after the range test.
std::string atom_name(const Dde& u, uint16_t atom) {
  const size_t i = static_cast<size_t>(atom - kFirstAtom);
  return atom >= kFirstAtom && i < u.atoms.size() ? u.atoms[i] : std::string();
}

// servers and server_windows are filled together by add_dde_server, so a window's position in one
// is its entry's position in the other. A window that is not found gets 0 with no effect.
int32_t server_proc(void* ctx, gui::Handle hwnd, uint16_t message, uint16_t wparam, uint32_t lparam) {
  Runtime& rt = *static_cast<Runtime*>(ctx);
  Ui& u = ui(rt);
  Dde& x = dde(rt);
  size_t index = 0;
  while (index < x.server_windows.size() && x.server_windows[index] != hwnd) ++index;
  if (index == x.server_windows.size()) return 0;
  const auto& [application, topic] = x.servers[index];
  switch (message) {
    case gui::wm::DDE_INITIATE: {
      const std::string a = atom_name(x, gui::low_word(lparam)), t = atom_name(x, gui::high_word(lparam));
      // An empty name, from atom 0 or an unknown atom, matches any server. For example, an
      // initiate whose application atom is 0 is accepted by every server with the right topic.
      if ((a.empty() || upper(a) == upper(application)) && (t.empty() || upper(t) == upper(topic))) {
        // The acknowledgement goes to the window named in wparam, carries the server's own window,
        // and echoes the atoms.
        u.layer.post(wparam, gui::wm::DDE_ACK, hwnd, lparam);
      }
      break;
    }
    case gui::wm::DDE_EXECUTE: {
      const auto& blocks = x.blocks;
      // The high word of lparam names the command block, and a missing block is reported as an
      // empty command.
      const auto it = blocks.find(gui::high_word(lparam));
      const std::string command = it == blocks.end() ? std::string() : it->second;
      std::fprintf(stderr, "DDE %s|%s: %s\n", application.c_str(), topic.c_str(), cp1252::to_utf8(command).c_str());
      // The acknowledgement repeats the block handle in its high word.
      u.layer.post(wparam, gui::wm::DDE_ACK, hwnd, gui::make_long(0x8000, gui::high_word(lparam)));
      break;
    }
    case gui::wm::DDE_TERMINATE:
      std::fprintf(stderr, "DDE %s|%s: terminated\n", application.c_str(), topic.c_str());
      break;
    default: break;
  }
  return 0;
}

// Waits for a partner's acknowledgement. Every partner lives in this
// process and answers while the messages are processed, so once nothing is
// left to process no answer will come: the wait ends instead of hanging.
void wait_for_answer(Runtime& rt) {
  EventState& ev = ui(rt).ev;
  Ui& u = ui(rt);
  for (;;) {
    pump_messages(rt);
    // A key arriving stops the wait as well as an answer.
    if (ev.last_virtual_key != 0 || ev.last_key != 0) return;
    if (!u.layer.has_messages()) return;
  }
}

void stmt_ddeinitiate(Runtime& rt) {
  scan_argument(rt, ',', EXPECT_TEXT);
  const std::string application(rt.in.r.text().view());
  scan_argument(rt, SEP_REST, EXPECT_TEXT);
  const std::string topic(rt.in.r.text().view());
  Ui& u = ui(rt);
  // Both names become atoms, reusing existing ones, so that they fit in one long as low and high
  // words.
  const uint16_t a = add_atom(dde(rt), application), t = add_atom(dde(rt), topic);
  const std::vector<gui::Handle> windows = u.layer.top_level();
  // The initiate goes to every top-level window except the main window, which is named as the
  // reply address. The servers are top-level popups, so all of them are reached.
  for (gui::Handle w : windows) {
    if (w != ui(rt).ev.main_window) u.layer.send(w, gui::wm::DDE_INITIATE, ui(rt).ev.main_window, gui::make_long(a, t));
  }
  wait_for_answer(rt);
}

void stmt_ddeexecute(Runtime& rt) {
  scan_argument(rt, SEP_REST, EXPECT_TEXT);
  Ui& u = ui(rt);
  // A fresh handle names the command text that the server looks up in blocks.
  const gui::Handle block = u.layer.new_handle();
  dde(rt).blocks[block] = std::string(rt.in.r.text().view());
  // Nothing is sent when no live partner exists. In either case the block is erased and its handle
  // freed afterwards, so the server reads it only while wait_for_answer runs.
  if (u.layer.find(ui(rt).ev.dde_partner)) {
    u.layer.post(ui(rt).ev.dde_partner, gui::wm::DDE_EXECUTE, ui(rt).ev.main_window, gui::make_long(block, block));
    wait_for_answer(rt);
  }
  dde(rt).blocks.erase(block);
  u.layer.free_handle(block);
}

void stmt_ddeterminate(Runtime& rt) {
  Ui& u = ui(rt);
  // The partner is cleared even when nothing was posted, so a second DDETERMINATE sends nothing.
  if (ui(rt).ev.dde_partner) u.layer.post(ui(rt).ev.dde_partner, gui::wm::DDE_TERMINATE, ui(rt).ev.main_window, 0);
  ui(rt).ev.dde_partner = 0;
}

}  // namespace

Dde& dde(Runtime& rt) { return rt.subsystems.get<Dde>(); }

// Each call creates one zero-size popup titled "application|topic" and appends it in step with its
// servers entry.
void add_dde_server(Runtime& rt, const std::string& application, const std::string& topic) {
  Ui& u = ui(rt);
  gui::WindowClass c;
  c.name = "VESKAR-DDE-SERVER";
  c.proc = server_proc;
  c.ctx = &rt;
  u.layer.register_class(c);
  dde(rt).servers.emplace_back(application, topic);
  dde(rt).server_windows.push_back(
      u.layer.create_window(c.name, application + "|" + topic, gui::ws::POPUP, 0, 0, 0, 0, 0, false));
}

void install_dde_client(Dispatch& d) {
  d.statements[stmt::DDEINITIATE] = stmt_ddeinitiate;
  d.statements[stmt::DDEEXECUTE] = stmt_ddeexecute;
  d.statements[stmt::DDETERMINATE] = stmt_ddeterminate;
}

}  // namespace vk
