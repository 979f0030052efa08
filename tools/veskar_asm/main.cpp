// veskar-asm command line: assemble a listing into an image, list an image as a
// listing (--list), or bind a listing to the runtime (--bind).
#include <CLI/CLI.hpp>
#include <iostream>

#include "veskar_asm/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"veskar-asm: VESKAR listing assembler and image lister"};
  vk::vasm::Options o;
  app.add_option("input", o.input, "listing (.vks) to assemble, or image (.VKC) with --list")->required();
  auto* output = app.add_option("-o,--output", o.output,
                                "output file (default: IN.VKC; with --list standard output)");
  auto* list = app.add_flag("--list", o.list, "list an image as a UTF-8 listing");
  auto* scramble = app.add_option("--scramble", o.scramble, "header pair XY: scramble the image lines");
  auto* bind = app.add_option("--bind", o.bind, "write a stand-alone executable OUT (runtime + image)");
  app.add_option("--runtime", o.runtime, "runtime for --bind (default: veskar beside veskar-asm)")->needs(bind);
  list->excludes(scramble)->excludes(bind);
  bind->excludes(output);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 1;
  }
  return vk::vasm::run_command(o, std::cout, std::cerr);
}
