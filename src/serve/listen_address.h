// The address the service listens on, as --listen gives it: ADDRESS:PORT
// with a numeric IPv4 address, or [ADDRESS]:PORT with an IPv6 one; port 0
// lets the system pick a free port. Pure.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace velmora {

struct ListenAddress {
  sockaddr_storage Socket{};  // AF_INET or AF_INET6, with the port
  bool Ipv6 = false;
};

// Raises a conversion VelmoraError naming the text and what it is not.
ListenAddress ParseListenAddress(const std::string& text);

// "http://127.0.0.1:8080" or "http://[::1]:8080" for the address with port.
std::string AddressUrl(const ListenAddress& address, std::uint16_t port);

}  // namespace velmora
