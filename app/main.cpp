#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = app::CommandLine::parse(args, error);
  if (!cl) {
    std::fprintf(stderr, "drifton: %s\n%s", error.c_str(), app::CommandLine::usage().c_str());
    return 2;
  }
  std::fputs(app::CommandLine::usage().c_str(), stdout);
  std::puts("drifton: engine foundation only so far (scene graph, events, touch input); nothing to draw yet.");
  return 0;
}
