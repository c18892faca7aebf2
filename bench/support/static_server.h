#pragma once
// nginx serving a directory on a loopback port, as a fast static server for benchmarks that
// measure the client: started with its own temporary prefix and configuration, files sent
// with sendfile, connections kept alive, stopped (and its prefix removed) when the object goes.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

// The certificate and key (PEM files) of a server that speaks HTTPS.
struct ServerCertificate {
  std::filesystem::path certificate;
  std::filesystem::path key;
};

class StaticServer {
 public:
  // Serves `root`; files under "<root>/nolength/" go out chunked, without a Content-Length.
  // Over HTTPS with `certificate` when given, else over plain HTTP.
  explicit StaticServer(const std::filesystem::path& root,
                        const std::optional<ServerCertificate>& certificate = std::nullopt);
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  // False when nginx could not be started or did not answer.
  bool running() const { return process_ > 0 && port_ != 0; }
  // "http://127.0.0.1:PORT" (https with a certificate) followed by `path` (which starts
  // with "/").
  std::string url(const std::string& path) const;
  int port() const { return port_; }

 private:
  bool https_ = false;
  std::filesystem::path prefix_;
  pid_t process_ = -1;
  int port_ = 0;
};
