#include "bench/support/delay_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

double LinkModel::fetch_seconds(std::size_t bytes, int handshakes) const {
  const double round_trip_seconds = std::chrono::duration<double>(round_trip()).count();
  const double one_way_seconds = round_trip_seconds / 2;
  const double bytes_in_flight_at_full_rate = bytes_per_second * round_trip_seconds;
  // The request goes out after the handshakes and reaches the server one way later.
  double seconds = handshakes * round_trip_seconds + one_way_seconds;
  // Slow start: a window each round trip, doubling, until the window fills the link.
  double left = static_cast<double>(bytes);
  for (double window = static_cast<double>(initial_window);
       left > window && window < bytes_in_flight_at_full_rate; window *= 2) {
    left -= window;
    seconds += round_trip_seconds;
  }
  // The rest at the link's rate, its last byte arriving one way later.
  return seconds + left / bytes_per_second + one_way_seconds;
}

namespace {

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;

// The most read from a socket at once: small enough that a piece takes the shared link only
// about a millisecond, so that connections interleave finely.
constexpr std::size_t piece_size = 16 * 1024;
// The most a client may have on its way to the server (requests are small).
constexpr std::size_t client_queue_limit = 4 * 1024 * 1024;

class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }

  int get() const { return descriptor_; }
  bool valid() const { return descriptor_ >= 0; }

 private:
  int descriptor_;
};

sockaddr_in loopback_address(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

// Pieces go out as soon as they are due: Nagle's wait would add delays the model does not have.
void send_at_once(int socket) {
  const int on = 1;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// A connection to the target, already made (loopback answers at once), then non-blocking.
Descriptor connect_to(int port) {
  Descriptor server(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in address = loopback_address(port);
  if (!server.valid() ||
      connect(server.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      fcntl(server.get(), F_SETFL, O_NONBLOCK) != 0) {
    return Descriptor();
  }
  send_at_once(server.get());
  return server;
}

// One direction of the shared link: bytes pass it one after another at its rate.
class SharedLink {
 public:
  explicit SharedLink(double bytes_per_second) : bytes_per_second_(bytes_per_second) {}

  // When `bytes`, ready at `ready`, have passed, after all the bytes given before them.
  Time pass(Time ready, std::size_t bytes) {
    free_at_ = std::max(free_at_, ready) +
               std::chrono::duration_cast<Clock::duration>(
                   std::chrono::duration<double>(static_cast<double>(bytes) / bytes_per_second_));
    return free_at_;
  }

 private:
  double bytes_per_second_;
  Time free_at_{};
};

// Bytes on their way, due at the far side at `due`; no bytes is the end of the stream.
struct Piece {
  Time due;
  std::vector<char> bytes;
  std::size_t written = 0;
};

// What travels from one socket of a connection to the other.
struct Direction {
  std::optional<std::size_t> window;  // the congestion window, when the sending is limited
  std::deque<Piece> pieces;
  std::size_t queued = 0;                         // bytes in `pieces`
  std::size_t in_flight = 0;                      // sent and not yet acknowledged
  std::deque<std::pair<Time, std::size_t>> acks;  // when bytes will be acknowledged
  bool source_ended = false;                      // the end of the stream was read
  bool sink_ended = false;                        // and passed on
  bool sink_full = false;                         // the last write would have blocked

  bool has_room() const {
    if (source_ended) return false;
    return window ? in_flight < *window : queued < client_queue_limit;
  }
  std::size_t room() const {
    return std::min(piece_size, window ? *window - in_flight : client_queue_limit - queued);
  }
};

struct Connection {
  Descriptor client;
  Descriptor server;
  Time opened;
  Direction upstream;    // client to server
  Direction downstream;  // server to client, window-limited
  std::uint32_t client_interest = 0;
  std::uint32_t server_interest = 0;
  bool broken = false;

  bool finished() const { return broken || (upstream.sink_ended && downstream.sink_ended); }
};

// What an event is about: the listener, the timer, or a connection's socket (twice the
// connection's number, plus one for its server's).
constexpr std::uint64_t listener_tag = 0;
constexpr std::uint64_t timer_tag = 1;
constexpr std::uint64_t first_connection_number = 1;  // its tags come after the ones above
std::uint64_t socket_tag(std::uint64_t connection, bool server) {
  return connection * 2 + (server ? 1 : 0);
}

// The forwarding: every connection's sockets, its pieces on their way and its window, driven
// by one epoll set and a timer for the next piece or acknowledgement due.
class ForwardingLoop {
 public:
  ForwardingLoop(int port, const LinkModel& model)
      : link_(model),
        target_port_(port),
        to_server_(model.bytes_per_second),
        to_client_(model.bytes_per_second) {}

  // Listens on a loopback port; 0 when it cannot.
  int listen_on_loopback() {
    if (!epoll_.valid() || !timer_.valid()) return 0;
    listener_ = Descriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_in address = loopback_address(0);
    socklen_t length = sizeof address;
    if (!listener_.valid() ||
        bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_.get(), 128) != 0 ||
        getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        !watch(listener_.get(), listener_tag) || !watch(timer_.get(), timer_tag)) {
      return 0;
    }
    return ntohs(address.sin_port);
  }

  // Forwards until epoll fails.
  void run() {
    std::vector<epoll_event> events(64);
    for (;;) {
      arm_timer();
      const int count =
          epoll_wait(epoll_.get(), events.data(), static_cast<int>(events.size()), -1);
      if (count < 0 && errno != EINTR) return;
      const Time now = Clock::now();
      for (int index = 0; index < count; ++index) {
        const epoll_event& event = events[static_cast<std::size_t>(index)];
        if (event.data.u64 == listener_tag) {
          accept_connections(now);
        } else if (event.data.u64 == timer_tag) {
          std::uint64_t expirations = 0;
          [[maybe_unused]] const auto ignored =
              read(timer_.get(), &expirations, sizeof expirations);
        } else {
          handle_socket_event(event, now);
        }
      }
      for (auto it = connections_.begin(); it != connections_.end();) {
        Connection& connection = it->second;
        step(connection, now);
        if (connection.finished()) {
          it = connections_.erase(it);  // closes both sockets, which leaves the epoll set
        } else {
          update_interest(it->first, connection);
          ++it;
        }
      }
    }
  }

 private:
  LinkModel link_;
  int target_port_;
  Descriptor listener_;
  Descriptor epoll_{epoll_create1(EPOLL_CLOEXEC)};
  Descriptor timer_{timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)};
  SharedLink to_server_;
  SharedLink to_client_;
  std::map<std::uint64_t, Connection> connections_;
  std::uint64_t next_connection_ = first_connection_number;

  bool watch(int descriptor, std::uint64_t data) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = data;
    return epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, descriptor, &event) == 0;
  }

  void accept_connections(Time now) {
    for (;;) {
      Descriptor client(accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (!client.valid()) return;
      Descriptor server = connect_to(target_port_);
      if (!server.valid()) continue;  // the client sees its connection closed
      send_at_once(client.get());
      Connection& connection = connections_[next_connection_++];
      connection.client = std::move(client);
      connection.server = std::move(server);
      connection.opened = now;
      connection.downstream.window = link_.initial_window;
    }
  }

  void handle_socket_event(const epoll_event& event, Time now) {
    const auto found = connections_.find(event.data.u64 / 2);
    if (found == connections_.end()) return;
    Connection& connection = found->second;
    const bool from_server = event.data.u64 % 2 == 1;
    Direction& reading = from_server ? connection.downstream : connection.upstream;
    Direction& writing = from_server ? connection.upstream : connection.downstream;
    if (event.events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) writing.sink_full = false;
    if (event.events & (EPOLLIN | EPOLLERR | EPOLLHUP)) {
      if (from_server) {
        read_into(connection, connection.server.get(), reading, to_client_, now, now);
      } else {
        // The handshake: the client's first bytes go once a round trip has passed.
        read_into(connection, connection.client.get(), reading, to_server_, now,
                  connection.opened + link_.round_trip());
      }
    }
  }

  // Reads what the direction has room for, each piece timed through the shared link and sent
  // on no earlier than `not_before`.
  void read_into(Connection& connection, int source, Direction& direction, SharedLink& shared,
                 Time now, Time not_before) {
    while (direction.has_room()) {
      std::vector<char> bytes(direction.room());
      const ssize_t got = recv(source, bytes.data(), bytes.size(), 0);
      if (got < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) connection.broken = true;
        return;
      }
      if (got == 0) {
        const Time arrival = std::max(now, not_before) + link_.one_way_delay;
        const Time after_last = direction.pieces.empty() ? arrival : direction.pieces.back().due;
        direction.pieces.push_back({std::max(after_last, arrival), {}, 0});
        direction.source_ended = true;
        return;
      }
      bytes.resize(static_cast<std::size_t>(got));
      const Time due = std::max(shared.pass(now, bytes.size()), not_before) + link_.one_way_delay;
      direction.queued += bytes.size();
      if (direction.window) direction.in_flight += bytes.size();
      direction.pieces.push_back({due, std::move(bytes), 0});
    }
  }

  void step(Connection& connection, Time now) {
    acknowledge(connection.downstream, now);
    deliver(connection, connection.server.get(), connection.upstream, now);
    deliver(connection, connection.client.get(), connection.downstream, now);
  }

  void acknowledge(Direction& direction, Time now) {
    while (!direction.acks.empty() && direction.acks.front().first <= now) {
      const std::size_t bytes = direction.acks.front().second;
      direction.in_flight -= bytes;
      *direction.window += bytes;
      direction.acks.pop_front();
    }
  }

  // Writes the pieces that are due; what the sink takes is acknowledged one delay later.
  void deliver(Connection& connection, int sink, Direction& direction, Time now) {
    while (!direction.sink_full && !direction.pieces.empty() &&
           direction.pieces.front().due <= now) {
      Piece& piece = direction.pieces.front();
      if (piece.bytes.empty()) {
        shutdown(sink, SHUT_WR);
        direction.sink_ended = true;
        direction.pieces.pop_front();
        continue;
      }
      const ssize_t sent = send(sink, piece.bytes.data() + piece.written,
                                piece.bytes.size() - piece.written, MSG_NOSIGNAL);
      if (sent < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
          direction.sink_full = true;
        } else if (errno != EINTR) {
          connection.broken = true;
        }
        return;
      }
      piece.written += static_cast<std::size_t>(sent);
      if (piece.written < piece.bytes.size()) {
        direction.sink_full = true;
        return;
      }
      direction.queued -= piece.bytes.size();
      if (direction.window) {
        direction.acks.emplace_back(now + link_.one_way_delay, piece.bytes.size());
      }
      direction.pieces.pop_front();
    }
  }

  // Watches a socket for reading while its direction has room, for writing while its sink is
  // full; a socket watched for nothing leaves the set, so that its hang-up does not spin.
  void update_interest(std::uint64_t number, Connection& connection) {
    const auto wanted = [](const Direction& reading, const Direction& writing) {
      return (reading.has_room() ? std::uint32_t{EPOLLIN} : 0u) |
             (writing.sink_full ? std::uint32_t{EPOLLOUT} : 0u);
    };
    change_interest(connection.client.get(), socket_tag(number, false), connection.client_interest,
                    wanted(connection.upstream, connection.downstream));
    change_interest(connection.server.get(), socket_tag(number, true), connection.server_interest,
                    wanted(connection.downstream, connection.upstream));
  }

  void change_interest(int descriptor, std::uint64_t data, std::uint32_t& current,
                       std::uint32_t wanted) {
    if (wanted == current) return;
    epoll_event event{};
    event.events = wanted;
    event.data.u64 = data;
    const int operation = current == 0  ? EPOLL_CTL_ADD
                          : wanted == 0 ? EPOLL_CTL_DEL
                                        : EPOLL_CTL_MOD;
    epoll_ctl(epoll_.get(), operation, descriptor, &event);
    current = wanted;
  }

  // The timer goes off when the next piece or acknowledgement is due.
  void arm_timer() {
    std::optional<Time> next;
    const auto consider = [&next](Time due) { next = next ? std::min(*next, due) : due; };
    for (const auto& [number, connection] : connections_) {
      for (const Direction* direction : {&connection.upstream, &connection.downstream}) {
        if (!direction->sink_full && !direction->pieces.empty()) {
          consider(direction->pieces.front().due);
        }
        if (!direction->acks.empty()) consider(direction->acks.front().first);
      }
    }
    itimerspec setting{};
    if (next) {
      const auto since_boot =
          std::chrono::duration_cast<std::chrono::nanoseconds>(next->time_since_epoch());
      // A time of zero would disarm the timer.
      const std::int64_t nanoseconds = std::max<std::int64_t>(since_boot.count(), 1);
      setting.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
      setting.it_value.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    }
    timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &setting, nullptr);
  }
};

}  // namespace

DelayProxy::DelayProxy(int target_port, const LinkModel& link) {
  ForwardingLoop loop(target_port, link);
  const int port = loop.listen_on_loopback();
  if (port == 0) return;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    // The proxy ends with the benchmark, however the benchmark ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(0);
    loop.run();
    _exit(1);
  }
  process_ = child;
  port_ = port;
}

DelayProxy::~DelayProxy() {
  if (process_ <= 0) return;
  kill(process_, SIGTERM);
  waitpid(process_, nullptr, 0);
}
