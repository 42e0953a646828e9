// quavermill: the command line.
#include <cstdio>
#include <cstring>

#include "app/render_command.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "render") == 0) return RunRenderCommand(argc - 1, argv + 1);
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("quavermill 1.0.0\n");
    return 0;
  }
  std::printf("quavermill 1.0.0\n");
  return 0;
}
