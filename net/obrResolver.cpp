/*
 * Resolves a host name to one IPv4 address on the caller's thread. Dotted addresses and names
 * under .invalid need no query. For the rest, obrResolveIPv4 makes a Channel, starts one
 * asynchronous c-ares query and drives it with poll() until onAnswer marks the Answer done, the
 * deadline passes or the cancel descriptor turns readable. Lookups share only the name server
 * override, which a mutex guards and each Channel copies as it is built.
 */
#include "net/obrResolver.h"

#include <arpa/inet.h>
#include <ares.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <vector>

namespace obrin {

namespace {

std::mutex gServersMutex;
std::string gServers;  // under gServersMutex; empty: the system's (resolv.conf)

std::string nameServers() {
  std::lock_guard<std::mutex> l(gServersMutex);
  return gServers;
}

struct Answer {
  bool done = false;
  int status = ARES_ENODATA;
  in_addr address{};
};

// c-ares calls this from inside its own functions, on the thread that drives the channel. It sets
// done whatever the outcome, because the wait loop ends early only on that.
void onAnswer(void* arg, int status, int /*timeouts*/, ares_addrinfo* result) {
  auto* a = static_cast<Answer*>(arg);
  a->done = true;
  a->status = status;
  if (status == ARES_SUCCESS && result) {
    // A success may hold no IPv4 node, so the status counts as no data until the loop finds one;
    // the first one is taken.
    a->status = ARES_ENODATA;
    for (const ares_addrinfo_node* n = result->nodes; n; n = n->ai_next) {
      if (n->ai_family == AF_INET && n->ai_addr) {
        a->address = reinterpret_cast<const sockaddr_in*>(n->ai_addr)->sin_addr;
        a->status = ARES_SUCCESS;
        break;
      }
    }
  }
  if (result) ares_freeaddrinfo(result);
}

// The channel is made for each lookup: a wall panel runs for months, and a
// changed resolv.conf (a new network) is then read on the next attempt.
class Channel {
 public:
  Channel() {
    static std::once_flag once;
    std::call_once(once, [] { ares_library_init(ARES_LIB_INIT_ALL); });
    ares_options opts{};
    opts.timeout = 2000;  // per try; the caller's deadline bounds the whole lookup
    opts.tries = 3;
    status_ = ares_init_options(&ch_, &opts, ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES);
    const std::string servers = nameServers();
    if (status_ == ARES_SUCCESS && !servers.empty()) status_ = ares_set_servers_ports_csv(ch_, servers.c_str());
  }
  ~Channel() {
    if (ch_) ares_destroy(ch_);  // calls a pending callback with ARES_EDESTRUCTION
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  int status() const { return status_; }
  ares_channel get() const { return ch_; }

 private:
  ares_channel ch_ = nullptr;
  int status_ = ARES_ENOTINITIALIZED;
};

// Codes about the name itself, or about a name without an address, become host not found; a
// failing server falls to kOther, so it is not mistaken for a wrong name.
ConnectError classify(int status) {
  switch (status) {
    case ARES_ENOTFOUND:
    case ARES_ENODATA:
    case ARES_ENONAME:
    case ARES_EBADNAME:
      return ConnectError::kHostNotFound;
    case ARES_ETIMEOUT:
      return ConnectError::kTimedOut;
    case ARES_ECANCELLED:
      return ConnectError::kCancelled;
    default:
      return ConnectError::kOther;
  }
}

// Names under the reserved ".invalid" domain never exist: they are answered
// here instead of waiting on a name server that may not be reachable.
bool reservedInvalid(std::string name) {
  while (!name.empty() && name.back() == '.') name.pop_back();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string suffix = ".invalid";
  // The dot in the suffix makes it match whole labels: "Panel.INVALID." has become "panel.invalid"
  // and matches, while "notinvalid" does not.
  return name == "invalid" ||
         (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
}

}  // namespace

void obrSetNameServersForTesting(const std::string& servers) {
  std::lock_guard<std::mutex> l(gServersMutex);
  gServers = servers;
}

obrLookup obrResolveIPv4(const char* host, in_addr* address, std::chrono::steady_clock::time_point deadline,
                         int cancelFd) {
  using Clock = std::chrono::steady_clock;
  obrLookup out;
  if (!host || !*host) {
    out.error = ConnectError::kHostNotFound;
    out.detail = "no host name";
    return out;
  }
  // A parsed address goes straight to the caller, and the untouched out already says kNone.
  if (::inet_pton(AF_INET, host, address) == 1) return out;
  if (reservedInvalid(host)) {
    out.error = ConnectError::kHostNotFound;
    out.detail = "a name under .invalid never exists";
    return out;
  }

  Channel ch;
  if (ch.status() != ARES_SUCCESS) {
    out.error = ConnectError::kOther;
    out.detail = std::string("the resolver could not start (") + ares_strerror(ch.status()) + ")";
    return out;
  }
  Answer answer;
  ares_addrinfo_hints hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  // The callback may run before this returns, for instance for a name in the hosts file; done is
  // then true and the loop is skipped.
  ares_getaddrinfo(ch.get(), host, nullptr, &hints, &onAnswer, &answer);

  bool cancelled = false, timedOut = false;
  while (!answer.done) {
    const auto now = Clock::now();
    if (now >= deadline) {
      timedOut = true;
      break;
    }
    ares_socket_t socks[ARES_GETSOCK_MAXNUM];
    // Asked again on each turn, because c-ares opens and closes sockets as it retries or changes
    // servers.
    const int bits = ares_getsock(ch.get(), socks, ARES_GETSOCK_MAXNUM);
    std::vector<pollfd> fds;
    for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
      short ev = 0;
      if (ARES_GETSOCK_READABLE(bits, i)) ev |= POLLIN;
      if (ARES_GETSOCK_WRITABLE(bits, i)) ev |= POLLOUT;
      if (ev) fds.push_back(pollfd{socks[i], ev, 0});
    }
    // The cancel descriptor goes last, at index nSocks, so the loop over the resolver's sockets
    // does not hand it to c-ares.
    const size_t nSocks = fds.size();
    if (cancelFd >= 0) fds.push_back(pollfd{cancelFd, POLLIN, 0});
    // Wake for the resolver's own retry time or our deadline, whichever is first.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    timeval maxTv{static_cast<time_t>(left / 1000), static_cast<suseconds_t>((left % 1000) * 1000)};
    timeval tv{};
    const timeval* t = ares_timeout(ch.get(), &maxTv, &tv);
    // Rounded up, so poll() does not wake just before the time is due and spin: 1500 microseconds
    // become 2 ms. The 1 added to left does the same for the deadline.
    const int waitMs = static_cast<int>(t->tv_sec * 1000 + (t->tv_usec + 999) / 1000);
    int rc;
    do {
      rc = ::poll(fds.data(), fds.size(), waitMs);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
      out.error = ConnectError::kOther;
      out.detail = "waiting for the resolver failed";
      return out;
    }
    if (cancelFd >= 0 && (fds[nSocks].revents & POLLIN)) {
      cancelled = true;
      break;
    }
    bool any = false;
    for (size_t i = 0; i < nSocks; ++i) {
      const pollfd& p = fds[i];
      if (!p.revents) continue;
      any = true;
      // An error or hang-up is passed on as both readable and writable, so that c-ares touches the
      // socket and sees the failure.
      const bool r = (p.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
      const bool w = (p.revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
      ares_process_fd(ch.get(), r ? p.fd : ARES_SOCKET_BAD, w ? p.fd : ARES_SOCKET_BAD);
    }
    if (!any) ares_process_fd(ch.get(), ARES_SOCKET_BAD, ARES_SOCKET_BAD);  // the resolver's time-outs
  }
  // Runs onAnswer while answer still exists. The flags are tested before its status, so the result
  // tells a passed deadline from a cancel.
  if (!answer.done) ares_cancel(ch.get());
  if (cancelled) {
    out.error = ConnectError::kCancelled;
    out.detail = "the name lookup was cancelled";
  } else if (timedOut) {
    out.error = ConnectError::kTimedOut;
    out.detail = "the name lookup timed out";
  } else if (answer.status == ARES_SUCCESS) {
    *address = answer.address;
  } else {
    // kTimedOut can come from here too, when c-ares uses up its own tries before the deadline.
    out.error = classify(answer.status);
    out.detail = out.error == ConnectError::kHostNotFound
                     ? std::string("host not found (") + ares_strerror(answer.status) + ")"
                 : out.error == ConnectError::kTimedOut
                     ? std::string("the name lookup timed out")
                     : std::string("name lookup failed (") + ares_strerror(answer.status) + ")";
  }
  return out;
}

}  // namespace obrin
