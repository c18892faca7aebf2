#pragma once
// The curl command-line tool, the reference the HTTP benchmarks measure against.
#include <string>
#include <vector>

// The words of a curl command with these arguments that ignores any .curlrc and proxy
// settings.
std::vector<std::string> curl_command(const std::vector<std::string>& arguments);

// Runs that command and waits for it; true when it exited with 0.
bool run_curl(const std::vector<std::string>& arguments);
