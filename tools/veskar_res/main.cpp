// veskar-res command line: list the resources of a module (type, name or
// number, size), or extract one: a bitmap as .bmp, an icon or cursor group as
// .ico or .cur, a menu or dialog template or a string as text, anything else
// as its bytes.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>

#include "build_info.h"
#include "platform/resources/dialog_template.h"
#include "platform/resources/menu_template.h"
#include "platform/resources/module.h"
#include "platform/resources/string_table.h"
#include "platform/text/cp1252.h"
#include "veskar_res/image_files.h"
#include "veskar_res/template_text.h"

namespace {

using namespace vk::resources;

// A type given by label ("BITMAP", "GROUP_ICON", ...), number or name.
ResId type_of(const std::string& text) {
  // Matches the upper-cased text against the labels of numbered types 1..RT_VERSION. Text matching
  // no label, such as a number or a custom name, goes to ResId::from_text.
  for (uint16_t n = 1; n <= RT_VERSION; ++n)
    if (type_label(ResId::of(n)) == vk::cp1252::upper(text)) return ResId::of(n);
  return ResId::from_text(text);
}

// Writes one line per resource (type label, name in UTF-8, size) and always succeeds.
int list(const Module& m) {
  for (const Resource& r : m.list)
    std::cout << type_label(r.type) << ' ' << vk::cp1252::to_utf8(id_label(r.name)) << ' ' << r.size << '\n';
  return 0;
}

// The extracted form of one resource; an error message in `why` when none.
std::optional<std::string> extract(const Module& m, const ResId& type, const ResId& name, std::string& why) {
  // The UTF-8 form of the name, used only in messages.
  const std::string label = vk::cp1252::to_utf8(id_label(name));
  if (type == ResId::of(RT_STRING)) {
    // Strings are asked for by their own id, not by their block.
    if (!name.numeric) return why = "strings have numbers, not names", std::nullopt;
    // A string is looked up by its own numeric id, not by the id of the block that holds it.
    const auto s = load_string(m, name.number);
    if (!s) return why = "no string " + label, std::nullopt;
    return vk::cp1252::to_utf8(*s) + "\n";
  }
  const auto data = m.find_data(type, name);
  if (!data) return why = "no resource " + type_label(type) + " " + label, std::nullopt;
  // `out` stays empty when a menu or dialog fails to decode, and the check below turns that into
  // the damaged-resource message.
  std::optional<std::string> out;
  if (type == ResId::of(RT_BITMAP)) {
    out = vk::vres::bmp_file(*data);
  } else if (type == ResId::of(RT_GROUP_ICON) || type == ResId::of(RT_GROUP_CURSOR)) {
    out = vk::vres::group_file(m, name, type == ResId::of(RT_GROUP_CURSOR));
  } else if (type == ResId::of(RT_MENU)) {
    if (const auto t = decode_menu(*data)) out = vk::vres::menu_text(id_label(name), *t);
  } else if (type == ResId::of(RT_DIALOG)) {
    if (const auto t = decode_dialog(*data)) out = vk::vres::dialog_text(id_label(name), *t);
  } else {
    // Types without a special form are written as their raw bytes.
    out = std::string(*data);
  }
  if (!out) why = "damaged resource " + type_label(type) + " " + label;
  return out;
}

}  // namespace

// Lists the module when no TYPE is given, or extracts TYPE NAME to standard output or to -o. Every
// failure prints a message and exits with 1.
int main(int argc, char** argv) {
  CLI::App app{"veskar-res: list and extract the resources of Windows modules", "veskar-res"};
  // Replaces the usage text, hides the separate list of positionals, and shows an option's type
  // name only when the option takes a value.
  struct Formatter : CLI::Formatter {
    std::string make_usage(const CLI::App*, std::string) const override {
      return "Usage: veskar-res MODULE\n"
             "  or:  veskar-res MODULE TYPE NAME [-o OUT]\n"
             "TYPE is BITMAP, GROUP_ICON, GROUP_CURSOR, MENU, DIALOG, STRING, ICON, CURSOR, RCDATA,\n"
             "a number or a name; NAME is a name or a number (a STRING's own id).\n";
    }
    std::string make_positionals(const CLI::App*) const override { return {}; }
    std::string make_option_opts(const CLI::Option* opt) const override {
      return opt->get_type_size() != 0 ? " " + opt->get_type_name() : std::string();
    }
  };
  app.formatter(std::make_shared<Formatter>());
  app.set_version_flag("--version", "veskar-res (veskar) " VESKAR_VERSION, "Print the version and exit");
  std::string file, type, name, output;
  app.add_option("MODULE", file, "module (16-bit EXE or DLL)")->type_name("")->required();
  app.add_option("TYPE", type, "type of the resource to extract")->type_name("");
  auto* name_opt = app.add_option("NAME", name, "name or number of the resource")->type_name("");
  app.add_option("-o,--output", output, "file to extract to (default: standard output)")->type_name("FILE");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints the help, the version or the parse error; help and version give 0, and every
    // other result is mapped to 1.
    return app.exit(e) == 0 ? 0 : 1;
  }
  // NAME is optional on the command line because listing needs none, so its pairing with TYPE is
  // checked here.
  if (!type.empty() && name_opt->count() == 0) {
    std::cerr << "veskar-res: TYPE needs a NAME\n";
    return 1;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "veskar-res: cannot open " << file << "\n";
    return 1;
  }
  // The whole module is read into memory before it is parsed.
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string why;
  const auto module = read_module(bytes.str(), why);
  if (!module) {
    std::cerr << "veskar-res: " << file << ": " << why << "\n";
    return 1;
  }
  if (type.empty()) return list(*module);
  // The NAME argument comes in as UTF-8 and is converted to CP1252, the encoding that the output
  // converts module names from.
  const auto out = extract(*module, type_of(type), ResId::from_text(vk::cp1252::from_utf8(name)), why);
  if (!out) {
    std::cerr << "veskar-res: " << file << ": " << why << "\n";
    return 1;
  }
  if (output.empty()) {
    std::cout << *out;
    // A failed write to standard output, such as a closed pipe, gives exit status 1.
    return std::cout.flush() ? 0 : 1;
  }
  // Binary mode keeps the extracted bytes unchanged, and trunc replaces any existing file.
  std::ofstream f(output, std::ios::binary | std::ios::trunc);
  f << *out;
  if (!f.flush()) {
    std::cerr << "veskar-res: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
