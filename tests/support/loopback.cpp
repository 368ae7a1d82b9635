#include "tests/support/loopback.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ascii.h"

namespace quenzart::testing {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, ToLowerAscii<char>, ToLowerAscii<char>);
}

}  // namespace

HttpReply ParseReply(std::string raw, bool closedByServer) {
  HttpReply reply;
  reply.raw = std::move(raw);
  reply.closedByServer = closedByServer;
  const std::size_t headEnd = reply.raw.find("\r\n\r\n");
  if (headEnd == std::string::npos) return reply;
  reply.head = reply.raw.substr(0, headEnd + 2);
  reply.body = reply.raw.substr(headEnd + 4);
  if (reply.head.size() > 12 && reply.head.starts_with("HTTP/1.")) {
    reply.status = std::atoi(reply.head.substr(9, 3).c_str());
  }
  return reply;
}

std::optional<std::string> HttpReply::Header(std::string_view name) const {
  std::string_view rest = head;
  rest.remove_prefix(std::min(rest.size(), rest.find("\r\n") + 2));  // the status line
  for (int line = 0; line < 200 && !rest.empty(); ++line) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos || !EqualIgnoringCase(field.substr(0, colon), name)) {
      continue;
    }
    std::string_view value = field.substr(colon + 1);
    while (value.starts_with(' ')) value.remove_prefix(1);
    return std::string(value);
  }
  return std::nullopt;
}

std::string HttpGetLoopback(std::uint16_t port) {
  return Exchange(port, "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n").raw;
}

}  // namespace quenzart::testing
