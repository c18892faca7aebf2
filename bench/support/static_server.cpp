/*
 * Starts nginx as a child process under a fresh temporary prefix. It picks a free loopback port,
 * writes a configuration that serves the root there (with TLS when a certificate is given), spawns
 * nginx in the foreground without a master process, and polls the port until it accepts
 * connections. The destructor stops the process with SIGTERM, reaps it and deletes the prefix.
 * port_ is set only after a connect succeeds, so running() needs both a spawned process and an
 * answering port.
 */
#include "bench/support/static_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// A loopback port that was free a moment ago; 0 when none could be found.
int free_loopback_port() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  if (probe < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // The port field is left zero by the value initialization, so bind asks the kernel for any free
  // port, and getsockname reads back which one it chose.
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(probe);
  return port;
}

bool accepts_connections(int port) {
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  if (client < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // A connect that succeeds shows something is listening; the connection is closed at once,
  // without sending anything.
  const bool connected =
      connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(client);
  return connected;
}

void write_configuration(const std::filesystem::path& prefix, const std::filesystem::path& root,
                         int port, const std::optional<ServerCertificate>& certificate) {
  // Every temp path nginx uses points at the one directory the constructor creates under the
  // prefix, so its scratch files go away with the prefix.
  const std::string temporary = (prefix / "temporary").string();
  std::ofstream configuration(prefix / "nginx.conf");
  // "daemon off" and "master_process off" keep nginx as the very process that was spawned, so the
  // pid stored in process_ is the one the destructor signals and waits for.
  configuration << "daemon off;\n"
                   "master_process off;\n"
                   "worker_processes 1;\n"
                << "pid " << (prefix / "nginx.pid").string() << ";\n"
                << "error_log " << (prefix / "error.log").string() << ";\n"
                << "events { worker_connections 256; }\n"
                   "http {\n"
                   "  access_log off;\n"
                   "  sendfile on;\n"
                   "  tcp_nopush on;\n"
                   // A client's connection serves all its requests, however many and however
                   // far apart a batch's songs come.
                   "  keepalive_requests 100000;\n"
                   "  keepalive_timeout 60s;\n"
                   "  default_type application/octet-stream;\n"
                   "  types { text/html html; audio/mpeg mp3; }\n";
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    configuration << "  " << kind << "_temp_path " << temporary << ";\n";
  }
  configuration << "  server {\n"
                << "    listen 127.0.0.1:" << port << (certificate ? " ssl" : "") << ";\n";
  if (certificate) {
    // TLS 1.3 as well (nginx before 1.23.4 offers only 1.2 by default): one round trip of
    // handshake, as servers on the internet have it.
    configuration << "    ssl_protocols TLSv1.2 TLSv1.3;\n"
                  << "    ssl_certificate " << certificate->certificate.string() << ";\n"
                  << "    ssl_certificate_key " << certificate->key.string() << ";\n";
  }
  configuration << "    root " << root.string()
                << ";\n"
                   // Server-side includes take the length off: the body goes out chunked.
                   "    location /nolength/ { ssi on; ssi_types *; }\n"
                   "  }\n"
                   "}\n";
}

}  // namespace

StaticServer::StaticServer(const std::filesystem::path& root,
                           const std::optional<ServerCertificate>& certificate)
    : https_(certificate.has_value()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "static-server-XXXXXX").string();
  // mkdtemp fills in the XXXXXX within the string's own buffer. If it fails, prefix_ stays empty
  // and the destructor removes nothing.
  if (mkdtemp(pattern.data()) == nullptr) return;
  prefix_ = pattern;
  std::filesystem::create_directory(prefix_ / "temporary");
  const int port = free_loopback_port();
  // Each early return leaves process_ at -1 and port_ at 0, so running() is false and the
  // destructor only removes the prefix.
  if (port == 0) return;
  write_configuration(prefix_, std::filesystem::absolute(root), port, certificate);

  std::vector<std::string> words = {"nginx",
                                    "-p",
                                    prefix_.string(),
                                    "-e",
                                    (prefix_ / "error.log").string(),
                                    "-c",
                                    (prefix_ / "nginx.conf").string()};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // nginx lives in /usr/sbin, which an ordinary user's PATH may lack.
  if (posix_spawn(&process_, "/usr/sbin/nginx", nullptr, nullptr, argv.data(), environ) != 0) {
    process_ = -1;
    return;
  }
  // Up to 100 tries 20 ms apart, about 2 seconds in all. If nginx never answers, port_ stays 0 and
  // running() is false, but process_ is kept so the destructor still stops it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (accepts_connections(port)) {
      port_ = port;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

StaticServer::~StaticServer() {
  if (process_ > 0) {
    // The process is reaped before the prefix is removed, so nginx is gone before its files are
    // deleted.
    kill(process_, SIGTERM);
    waitpid(process_, nullptr, 0);
  }
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!prefix_.empty()) std::filesystem::remove_all(prefix_, ignored);
}

std::string StaticServer::url(const std::string& path) const {
  // While port_ is 0, because the server never answered, the URL carries port 0.
  return (https_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}
