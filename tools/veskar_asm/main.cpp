// veskar-asm command line: assemble a listing into an image, list an image as a
// listing (--list), or bind a listing to the runtime (--bind).
#include <CLI/CLI.hpp>
#include <iostream>

#include "build_info.h"
#include "veskar_asm/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"veskar-asm: VESKAR listing assembler and image lister", "veskar-asm"};
  // The usage lines show the three commands, which options go together and
  // what INPUT is in each; the option list then shows only the values.
  struct Formatter : CLI::Formatter {
    std::string make_usage(const CLI::App*, std::string) const override {
      return "Usage: veskar-asm [options] LISTING.vks\n"
             "  or:  veskar-asm --list [-o OUT.vks] IMAGE.VKC\n"
             "  or:  veskar-asm --bind OUT [--runtime FILE] [--scramble XY] LISTING.vks\n";
    }
    std::string make_positionals(const CLI::App*) const override { return {}; }
    std::string make_option_opts(const CLI::Option* opt) const override {
      return opt->get_type_size() != 0 ? " " + opt->get_type_name() : std::string();
    }
  };
  app.formatter(std::make_shared<Formatter>());
  app.set_version_flag("--version", "veskar-asm (veskar) " VESKAR_VERSION, "Print the version and exit");
  vk::vasm::Options o;
  app.add_option("INPUT", o.input, "listing (.vks) to assemble, or image (.VKC) with --list")
      ->type_name("")
      ->required();
  auto* output = app.add_option("-o,--output", o.output,
                                "output file (default: IN.VKC; with --list standard output)")
                     ->type_name("FILE");
  auto* list = app.add_flag("--list", o.list, "list an image as a UTF-8 listing");
  auto* scramble =
      app.add_option("--scramble", o.scramble, "header pair XY: scramble the image lines")->type_name("XY");
  auto* bind =
      app.add_option("--bind", o.bind, "write a stand-alone executable OUT (runtime + image)")->type_name("OUT");
  app.add_option("--runtime", o.runtime, "runtime for --bind (default: veskar beside veskar-asm)")
      ->type_name("FILE")
      ->needs(bind);
  list->excludes(scramble)->excludes(bind);
  bind->excludes(output);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 1;
  }
  return vk::vasm::run_command(o, std::cout, std::cerr);
}
