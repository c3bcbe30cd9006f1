/*
 * Turns the arguments after the program name into a CommandLine and runs Program with it; parse
 * errors exit 2, help exits 0.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = app::CommandLine::parse(args, error);
  if (!cl) {
    std::fprintf(stderr, "drifton: %s\n%s", error.c_str(), app::CommandLine::usage().c_str());
    return 2;
  }
  if (cl->help) {
    std::fputs(app::CommandLine::usage().c_str(), stdout);
    return 0;
  }
  return app::Program(*cl).run();
}
