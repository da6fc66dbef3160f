// Checks of the network value types: IPv4 and IPv6 addresses, network masks,
// multicast groups and port numbers (local ports bound for an instant).
#define ORVEX_MODULE "ShmFunc"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/Log.h"
#include "config/ValueCheckParts.h"

namespace orvex::config::detail {

namespace {

// Binds a socket of the given kind to `port` on all local addresses for an
// instant: success means no other socket holds the port.
int TryBindLocalPort(int sockType, long long port, const char* portText) {
  if (port < 0 || port > 65535) return SHMFUNC_INVALID_PORT;
  const int fd = socket(AF_INET, sockType | SOCK_CLOEXEC, 0);
  if (fd < 0) return SHMFUNC_INVALID_PORT;
  int result = 0;
  const int one = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
      setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0) {
    result = SHMFUNC_INVALID_PORT;
  } else {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      const int err = errno;
      ORVEX_LOG_ERR(" bind() error (port number: %s) %d %s\n", portText, err, strerror(err));
      result = SHMFUNC_INVALID_PORT;
    }
  }
  close(fd);
  return result;
}

int CheckPortNumber(const CheckContext& c, int localSockType /* 0 for remote ports */) {
  if (c.text.empty() && c.AllowEmpty()) return 0;
  if (!IsDecimalInteger(c.text, false)) return SHMFUNC_INVALID_PORT;
  const long long port = DecimalValue(c.text);
  if (port < c.P(0) || port > c.P(1)) return SHMFUNC_INVALID_PORT;
  if (localSockType == 0) return 0;
  if (c.current != nullptr && c.text == c.current) return 0;
  return TryBindLocalPort(localSockType, port, c.Shown(c.text.c_str()));
}

// A local port item set to its own default: the form and limits are not
// checked, but a port that another socket holds is still refused.
int CheckDefaultPort(const CheckContext& c, int localSockType) {
  if (c.current != nullptr && c.text == c.current) return 0;
  if (!IsDecimalInteger(c.text, false)) return 0;  // names no port anyone could hold
  const long long port = DecimalValue(c.text);
  if (port > 65535) return 0;
  return TryBindLocalPort(localSockType, port, c.Shown(c.text.c_str()));
}

}  // namespace

int CheckIp(const CheckContext& c) {
  if (c.text.empty() && c.AllowEmpty()) return 0;
  return IsUnicast(ParseIPv4(c.text.c_str())) ? 0 : SHMFUNC_INVALID_IP;
}

int CheckNetmask(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_INVALID_IP;
  bool parsed = false;
  const uint32_t mask = ParseIPv4(c.text.c_str(), &parsed);
  if (!parsed) return SHMFUNC_INVALID_IP;
  // Ones then zeros: the inverted mask is of the form 0...01...1.
  const uint32_t inv = ~mask;
  return (inv & (inv + 1u)) == 0 ? 0 : SHMFUNC_INVALID_IP;
}

int CheckMulticast(const CheckContext& c) {
  return IsMulticast(ParseIPv4(c.text.c_str())) ? 0 : SHMFUNC_INVALID_MULTICAST_IP;
}

int CheckIpv6(const CheckContext& c) {
  if (c.text.empty() && c.AllowEmpty()) return 0;
  in6_addr a{};
  return inet_pton(AF_INET6, c.text.c_str(), &a) == 1 ? 0 : SHMFUNC_INVALID_IP;
}

int CheckRemotePort(const CheckContext& c) { return CheckPortNumber(c, 0); }
int CheckLocalTcpPort(const CheckContext& c) { return CheckPortNumber(c, SOCK_STREAM); }
int CheckLocalUdpPort(const CheckContext& c) { return CheckPortNumber(c, SOCK_DGRAM); }
int CheckDefaultLocalTcpPort(const CheckContext& c) { return CheckDefaultPort(c, SOCK_STREAM); }
int CheckDefaultLocalUdpPort(const CheckContext& c) { return CheckDefaultPort(c, SOCK_DGRAM); }

}  // namespace orvex::config::detail
