/*
 * Turns the --listen text into a socket address in network byte order, and an address back into an
 * http URL. Parsing cuts the text into host and port, checks the port, then gives the host to
 * inet_pton, which takes numeric addresses only, so no name is ever looked up. Each refusal goes
 * through one helper that quotes the whole text.
 */
#include "serve/listen_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>

#include "velmora/error.h"

namespace velmora {

namespace {

[[noreturn]] void Reject(const std::string& text, const std::string& why) {
  throw VelmoraError(ErrorKind::Conversion,
                     "--listen: '" + text + "' is not ADDRESS:PORT or [IPV6-ADDRESS]:PORT: " + why);
}

std::uint16_t PortOf(const std::string& text, const std::string& port) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // from_chars takes no sign or blank for an unsigned, and the end check refuses leftovers such as
  // "80x". 65536 fits the unsigned, so it needs its own test before the cast cuts it to 16 bits.
  if (port.empty() || error != std::errc() || end != port.data() + port.size() || value > 65535) {
    Reject(text, "the port must be a number from 0 to 65535");
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

ListenAddress ParseListenAddress(const std::string& text) {
  ListenAddress address;
  const bool bracketed = !text.empty() && text.front() == '[';
  // Without brackets the last colon divides: "::1:80" gives the host "::1", which then fails as
  // IPv4 with the hint about brackets.
  const std::size_t hostEnd = bracketed ? text.find(']') : text.rfind(':');
  if (hostEnd == std::string::npos) Reject(text, "no port");
  // In "[::1]:8080" the bracket is at 4, so the colon must be at 5 and the host is the three
  // characters from 1. "[::1]" ends there and has no port.
  const std::size_t colon = bracketed ? hostEnd + 1 : hostEnd;
  if (colon >= text.size() || text[colon] != ':') Reject(text, "no port");
  const std::string host = bracketed ? text.substr(1, hostEnd - 1) : text.substr(0, hostEnd);
  const std::uint16_t port = PortOf(text, text.substr(colon + 1));
  if (bracketed) {
    auto* socket = reinterpret_cast<sockaddr_in6*>(&address.Socket);
    if (inet_pton(AF_INET6, host.c_str(), &socket->sin6_addr) != 1) {
      Reject(text, "'" + host + "' is not an IPv6 address");
    }
    socket->sin6_family = AF_INET6;
    socket->sin6_port = htons(port);
    address.Ipv6 = true;
  } else {
    auto* socket = reinterpret_cast<sockaddr_in*>(&address.Socket);
    if (inet_pton(AF_INET, host.c_str(), &socket->sin_addr) != 1) {
      Reject(text, "'" + host + "' is not an IPv4 address (write IPv6 addresses in brackets)");
    }
    socket->sin_family = AF_INET;
    socket->sin_port = htons(port);
  }
  return address;
}

// The port inside the address is ignored, since a request for port 0 leaves 0 there while the
// system listens on another.
std::string AddressUrl(const ListenAddress& address, std::uint16_t port) {
  char host[INET6_ADDRSTRLEN] = {};
  if (address.Ipv6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address.Socket)->sin6_addr, host,
              sizeof host);
    return "http://[" + std::string(host) + "]:" + std::to_string(port);
  }
  inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address.Socket)->sin_addr, host,
            sizeof host);
  return "http://" + std::string(host) + ":" + std::to_string(port);
}

}  // namespace velmora
