// The loopback server the Windows tests under Wine talk to: it serves the routes of
// tests/windows/loopback_routes.h on 127.0.0.1, and the media over HTTPS with an untrusted
// certificate; prints "UNTRUSTED_ORIGIN https://127.0.0.1:PORT" and then
// "ORIGIN http://127.0.0.1:PORT", and runs until SIGTERM or SIGINT.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/resumable_media.h"
#include "tests/support/test_server.h"
#include "tests/windows/loopback_routes.h"

// Serves a fixed set of pages and media routes on one plain HTTP test server, and the plain media
// route again on a second server with an untrusted HTTPS certificate. It prints both origins and
// then waits for SIGINT or SIGTERM. Handlers run while the servers live, and the servers are
// destroyed in reverse order when main returns.
int main() {
  // Blocked before either server exists, so that threads the servers start inherit the mask. A
  // termination signal then stays pending for the sigwait at the end instead of killing the
  // process.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  using test_support::Exchange;
  using test_support::RecordedRequest;
  using test_support::Response;
  namespace routes = loopback_routes;
  test_support::TestServer server;
  server.route(std::string(routes::gbk_page_path),
               Response::ok(std::string(routes::gbk_page), "text/html"));
  server.route(std::string(routes::slow_page_path),
               [](const RecordedRequest&, Exchange& exchange) {
                 // pause returns false once the server stops, so shutdown sends no page.
                 if (exchange.pause(std::chrono::milliseconds(routes::slow_page_delay_ms))) {
                   exchange.send(Response::ok(std::string(routes::gbk_page), "text/html"));
                 }
               });
  server.route(std::string(routes::utf8_page_path),
               Response::ok(std::string(routes::utf8_page), "text/html; charset=utf-8"));
  server.route(std::string(routes::moved_path),
               Response::redirect(302, std::string(routes::gbk_page_path)));
  server.route(std::string(routes::media_path), Response::ok(routes::media_body(), "audio/mpeg"));
  server.route(std::string(routes::large_media_path),
               [](const RecordedRequest&, Exchange& exchange) {
                 // A false write means the peer is gone or the server is stopping, so no body is
                 // produced.
                 if (!exchange.write("HTTP/1.0 200 OK\r\nContent-Length: " +
                                     std::to_string(routes::large_media_size) + "\r\n\r\n")) {
                   return;
                 }
                 // The 1 MiB buffer is refilled per piece from media_byte of the absolute offset.
                 // For example, the second piece holds bytes 1048576 onward.
                 std::string piece(1024 * 1024, '\0');
                 for (std::size_t sent = 0; sent < routes::large_media_size; sent += piece.size()) {
                   for (std::size_t i = 0; i < piece.size(); ++i) {
                     piece[i] = routes::media_byte(sent + i);
                   }
                   if (!exchange.write(piece)) return;
                 }
               });
  Response cut = Response::ok(routes::media_body(), "audio/mpeg");
  // The connection is dropped once cut_media_size body bytes are out, short of the promised
  // Content-Length.
  cut.drop_after_body_bytes = routes::cut_media_size;
  server.route(std::string(routes::cut_media_path), std::move(cut));
  server.route(std::string(routes::stalled_media_path),
               [](const RecordedRequest&, Exchange& exchange) {
                 // The headers announce slow_media_size bytes but only 1024 follow. stall then
                 // holds the connection open until the client closes it or the server stops.
                 exchange.write("HTTP/1.0 200 OK\r\nContent-Length: " +
                                std::to_string(routes::slow_media_size) + "\r\n\r\n" +
                                std::string(1024, 'x'));
                 exchange.stall();
               });
  Response trickling = Response::ok(std::string(routes::slow_media_size, 'x'), "audio/mpeg");
  // One-byte pieces with 100 ms before each, so a body of N bytes takes about N × 100 ms.
  trickling.piece_size = 1;
  trickling.delay_per_piece = std::chrono::milliseconds(100);
  server.route(std::string(routes::trickling_media_path), std::move(trickling));
  // The share pages embed server.origin(), so the links they carry point back at this server's
  // ephemeral port.
  server.route(std::string(routes::share_path),
               Response::ok(routes::share_page(server.origin()), "text/html"));
  for (const auto& [path, title] : {std::pair{routes::utf8_share_path, routes::utf8_title},
                                    std::pair{routes::emoji_share_path, routes::emoji_title}}) {
    server.route(std::string(path),
                 Response::ok(routes::share_page_in("utf-8", title, server.origin()), "text/html"));
  }
  server.route(std::string(routes::slow_share_path),
               [origin = server.origin()](const RecordedRequest&, Exchange& exchange) {
                 if (exchange.pause(std::chrono::milliseconds(routes::slow_share_delay_ms))) {
                   exchange.send(Response::ok(routes::share_page(origin), "text/html"));
                 }
               });
  Response unhurried = Response::ok(routes::media_body(), "audio/mpeg");
  // With 16 KiB pieces at 250 ms each, a 64 KiB body takes about 1 s.
  unhurried.piece_size = 16 * 1024;
  unhurried.delay_per_piece = std::chrono::milliseconds(250);
  server.route(std::string(routes::unhurried_media_path), std::move(unhurried));
  server.route(std::string(routes::unhurried_share_path),
               Response::ok(routes::share_page(server.origin(), routes::unhurried_media_path),
                            "text/html"));
  server.route(
      std::string(routes::missing_media_share_path),
      Response::ok(routes::share_page(server.origin(), routes::missing_path), "text/html"));
  server.route(std::string(routes::escaped_share_path),
               Response::ok(routes::escaped_share_page(server.origin()), "text/html"));
  server.route(std::string(routes::echo_path),
               [](const RecordedRequest& request, Exchange& exchange) {
                 // Rebuilds the request line and each header as received, in order and with names
                 // as sent. Each is ended with CR LF.
                 std::string body = request.request_line + "\r\n";
                 for (const auto& [name, value] : request.headers) {
                   body += name + ": " + value + "\r\n";
                 }
                 exchange.send(Response::ok(std::move(body)));
               });
  server.route(std::string(routes::resumable_media_path),
               [](const RecordedRequest& request, Exchange& exchange) {
                 // Only a request without a Range header gets the break point. A resumed range
                 // request is answered without one.
                 const bool whole = !request.header("Range");
                 test_support::resumable_media(
                     {.versions = {{routes::media_body(),
                                    std::string(routes::resumable_media_etag), ""}},
                      .drops_at = whole ? std::vector<std::size_t>{routes::resumable_media_break}
                                        : std::vector<std::size_t>{}})(request, exchange);
               });
  server.route(std::string(routes::resumable_share_path),
               Response::ok(routes::share_page(server.origin(), routes::resumable_media_path),
                            "text/html"));
  // The counter is shared by every copy of the handler and incremented atomically, so concurrent
  // requests each get their own count.
  auto busy_answers = std::make_shared<std::atomic<int>>(0);
  server.route(std::string(routes::busy_media_path),
               [busy_answers](const RecordedRequest&, Exchange& exchange) {
                 // Odd-numbered requests (1st, 3rd, …) get 503 with Retry-After: 1, and
                 // even-numbered ones get the media.
                 if (++*busy_answers % 2 == 1) {
                   exchange.send(Response::status(503, "Service Unavailable", "busy")
                                     .with_header("Retry-After: 1"));
                 } else {
                   exchange.send(Response::ok(routes::media_body(), "audio/mpeg"));
                 }
               });
  server.route(std::string(routes::busy_share_path),
               Response::ok(routes::share_page(server.origin(), routes::busy_media_path),
                            "text/html"));
  // The media again, over HTTPS with a certificate nobody trusts.
  test_support::TestServer untrusted(test_support::TestServer::Scheme::https_untrusted);
  untrusted.route(std::string(routes::media_path),
                  Response::ok(routes::media_body(), "audio/mpeg"));
  // UNTRUSTED_ORIGIN comes first. A reader that waits for the ORIGIN line therefore has both, and
  // std::endl flushes each line at once.
  std::cout << "UNTRUSTED_ORIGIN " << untrusted.origin() << std::endl;
  std::cout << "ORIGIN " << server.origin() << std::endl;

  int received = 0;
  // Blocks until SIGINT or SIGTERM arrives. Returning then destroys untrusted and server, whose
  // destructors stop them and join their threads.
  sigwait(&signals, &received);
  return 0;
}
