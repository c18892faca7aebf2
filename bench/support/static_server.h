#pragma once
// nginx serving a directory on a loopback port, as a fast static server for benchmarks that
// measure the client: started with its own temporary prefix and configuration, files sent
// with sendfile, stopped (and its prefix removed) when the object goes.
#include <sys/types.h>

#include <filesystem>
#include <string>

class StaticServer {
 public:
  // Serves `root`; files under "<root>/nolength/" go out chunked, without a Content-Length.
  explicit StaticServer(const std::filesystem::path& root);
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  // False when nginx could not be started or did not answer.
  bool running() const { return process_ > 0 && port_ != 0; }
  // "http://127.0.0.1:PORT" followed by `path` (which starts with "/").
  std::string url(const std::string& path) const;

 private:
  std::filesystem::path prefix_;
  pid_t process_ = -1;
  int port_ = 0;
};
