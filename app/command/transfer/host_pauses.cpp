/*
 * Keeps one process-wide table, guarded by a mutex, that maps an address's lowercased origin to
 * the moment its host may be asked again. pause_host merges a new moment into the table, keeps the
 * later one and drops entries already past. host_resumes looks up the origin and gives a default
 * time point when none is kept.
 */
#include "app/command/transfer/host_pauses.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/ascii_text.h"

namespace {

std::string lowercase(std::string_view text) {
  std::string folded(text);
  std::ranges::transform(folded, folded.begin(), ascii_lower<char>);
  return folded;
}

// "https://example.com:8443" of "https://user@Example.com:8443/path?q": what a pause is kept
// by, with the host's case and any credentials left out.
std::string origin_of(std::string_view address) {
  const std::size_t scheme_end = address.find("://");
  // Without "://", the whole address, lowercased, is the key.
  if (scheme_end == std::string_view::npos) return lowercase(address);
  const std::size_t host_start = scheme_end + 3;
  std::string_view authority = address.substr(host_start);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  return lowercase(address.substr(0, host_start)) + lowercase(authority);
}

class HostPauses {
 public:
  void pause(std::string_view address, PauseClock::time_point until) {
    const std::lock_guard hold(mutex_);
    PauseClock::time_point& resumes = resumes_[origin_of(address)];
    // A new entry starts at the default time point, so the first pause always wins.
    resumes = std::max(resumes, until);
    // Pauses long past are forgotten, so the table stays as small as the hosts that wait.
    std::erase_if(resumes_,
                  [now = PauseClock::now()](const auto& entry) { return entry.second < now; });
  }

  PauseClock::time_point resumes(std::string_view address) {
    const std::lock_guard hold(mutex_);
    const auto found = resumes_.find(origin_of(address));
    return found == resumes_.end() ? PauseClock::time_point() : found->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, PauseClock::time_point> resumes_;
};

HostPauses& host_pauses() {
  // A function-local static is built once, on first use, even when threads race to it.
  static HostPauses pauses;
  return pauses;
}

}  // namespace

void pause_host(std::string_view address, PauseClock::time_point until) {
  host_pauses().pause(address, until);
}

PauseClock::time_point host_resumes(std::string_view address) {
  return host_pauses().resumes(address);
}
