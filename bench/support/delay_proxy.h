#pragma once
// A TCP proxy on loopback that makes the path to a local server behave like a link across the
// internet, for benchmarks of many transfers: round trips, connection set-up, slow start and a
// bandwidth shared by all connections. It listens on 127.0.0.1 and forwards each connection it
// accepts to the target port, until the object goes.
//
// It runs in a process of its own, forked when the object is made (so make it before the
// process starts threads): a child's peak memory (ru_maxrss) counts its parent's at the
// time it was started, and the proxy's buffers must not count in the jobs a benchmark runs.
//
// The model, in each direction of each connection:
// - every byte reaches the other side `one_way_delay` after it entered the proxy, once the
//   shared link has carried it: all connections share `bytes_per_second` in each direction,
//   the bytes passing the link one after another in the order they came;
// - a new connection's first bytes wait one round trip (the TCP handshake) before they go;
// - the server's sending is window-limited as in TCP slow start without losses: at most
//   `window` bytes not yet acknowledged, acknowledged one delay after they reached the
//   client, the window growing by each acknowledged byte (so doubling every round trip),
//   starting at `initial_window`; it never shrinks (no losses, no restart after idle).
#include <sys/types.h>

#include <chrono>
#include <cstddef>

struct LinkModel {
  std::chrono::microseconds one_way_delay{20'000};
  double bytes_per_second = 100e6 / 8;     // 100 Mbit/s
  std::size_t initial_window = 10 * 1460;  // 10 segments

  std::chrono::microseconds round_trip() const { return 2 * one_way_delay; }
  // What the model predicts, roughly, from a client's connect to the last byte of a response
  // of `bytes` on a new connection, when `handshakes` round trips come before the request (2
  // for HTTPS: TCP's and TLS 1.3's). It counts slow start in whole round trips, a window
  // each, and leaves out the time a window takes on the link.
  double fetch_seconds(std::size_t bytes, int handshakes) const;
};

class DelayProxy {
 public:
  DelayProxy(int target_port, const LinkModel& link);
  ~DelayProxy();
  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  // False when the proxy could not start.
  bool running() const { return process_ > 0; }
  // The loopback port it listens on.
  int port() const { return port_; }

 private:
  pid_t process_ = -1;
  int port_ = 0;
};
