#include "bench/support/curl_command.h"

#include "bench/support/separate_job.h"

std::vector<std::string> curl_command(const std::vector<std::string>& arguments) {
  // No .curlrc (-q must come first) and no proxy from the environment: loopback only.
  std::vector<std::string> words = {"curl", "-q", "--noproxy", "*"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

bool run_curl(const std::vector<std::string>& arguments) {
  return run_separate_job(curl_command(arguments)).succeeded;
}
