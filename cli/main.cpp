#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/CliApp.h"

int main(int argc, char** argv) {
  // Arguments and the terminal in the locale's encoding; numbers stay as the C locale writes them.
  std::setlocale(LC_CTYPE, "");
  std::vector<std::string> args(argv + 1, argv + argc);
  int status = parlomat::runCli(args, std::cout, std::cerr);
  // The last of the output leaves only now: a failure to write it is a failure of the work.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0) {
    if (status == 0) {
      std::fprintf(stderr, "parlomat-cli: the output could not be written: %s\n",
                   std::strerror(errno));
      status = 1;
    }
  }
  return status;
}
