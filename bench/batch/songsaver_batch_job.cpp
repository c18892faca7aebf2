// songsaver's command line for the many-songs benchmark, trusting the test CA that issued the
// local server's certificate: `songsaver_batch_job CA_FILE ARGUMENTS...` runs the command line
// with ARGUMENTS exactly as `songsaver ARGUMENTS...` would, and exits as it does. The program
// itself trusts only the system's CAs; the test hooks add the test CA here.
#include <cstdio>
#include <vector>

#include "app/cli/command_line.h"
#include "platform/inet/media_client_testing.h"
#include "platform/winhttp/winhttp_testing.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: songsaver_batch_job CA_FILE [songsaver's arguments]\n");
    return 2;
  }
  media_client_trust_extra_ca_file(argv[1]);
  winhttp_trust_extra_ca_file(argv[1]);
  // The command line sees the program's name, then the user's arguments.
  std::vector<char*> arguments = {argv[0]};
  arguments.insert(arguments.end(), argv + 2, argv + argc);
  arguments.push_back(nullptr);
  return run_command_line(argc - 1, arguments.data());
}
