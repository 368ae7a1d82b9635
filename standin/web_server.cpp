#include "standin/web_server.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <variant>

#include "standin/fatal_error.h"
#include "standin/status_page.h"

namespace quenzart::standin {
namespace {

// Time to send a response, and then to read what the client still sends:
// closing with unread input would reset the connection and could lose the
// response on the client's side.
constexpr std::chrono::seconds kSendTimeout{10};
constexpr std::chrono::seconds kDrainTimeout{2};

// Limits on one wake-up's work, so that one busy client cannot starve others.
constexpr int kMaxAcceptsPerWake = 128;
constexpr std::size_t kMaxDrainBytesPerWake = 256 * 1024;

constexpr std::size_t kReadChunkBytes = 4096;
constexpr int kListenBacklog = 128;

void LogRequest(std::string_view method, std::string_view target, int status) {
  constexpr std::size_t kMaxTargetShown = 200;
  const std::string shown(target.substr(0, kMaxTargetShown));
  std::fprintf(stderr, "quenzartsrv: %.*s %s%s -> %d\n", static_cast<int>(method.size()),
               method.data(), shown.c_str(), target.size() > kMaxTargetShown ? "..." : "", status);
}

}  // namespace

WebServer::WebServer(const ServerConfig& config, Clock::time_point startedAt)
    : config_(config),
      startedAt_(startedAt),
      listener_(ListenOnAllInterfaces(config.port, kListenBacklog)) {
  connections_.reserve(kMaxConnections);
}

void WebServer::AddPollEntries(std::vector<WaitEntry>& entries) const {
  entries.push_back({listener_.get(), kReadable, 0});
  for (const Connection& connection : connections_) {
    const short wanted = connection.phase == Phase::kSending ? kWritable : kReadable;
    entries.push_back({connection.socket.get(), wanted, 0});
  }
}

int WebServer::PollTimeoutMilliseconds(Clock::time_point now) const {
  if (connections_.empty()) return -1;
  const auto nearest = std::min_element(
      connections_.begin(), connections_.end(),
      [](const Connection& a, const Connection& b) { return a.deadline < b.deadline; });
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nearest->deadline - now).count();
  return static_cast<int>(std::clamp<decltype(wait)>(wait, 0, INT_MAX));
}

void WebServer::HandlePollResults(std::span<const WaitEntry> entries, Clock::time_point now) {
  // Entry 0 is the listener; connections follow in order, and none has been
  // added or removed since the entries were made.
  for (std::size_t index = 0; index < connections_.size() && index + 1 < entries.size(); ++index) {
    Connection& connection = connections_[index];
    const short revents = entries[index + 1].seen;
    if (revents == 0) continue;
    if (revents & kInvalid) {
      connection.phase = Phase::kClosed;
    } else if (connection.phase == Phase::kReading) {
      Receive(connection, now);
    } else if (connection.phase == Phase::kSending) {
      Send(connection, now);
    } else if (connection.phase == Phase::kDraining) {
      Drain(connection);
    }
  }
  std::erase_if(connections_, [now](const Connection& connection) {
    return connection.phase == Phase::kClosed || connection.deadline <= now;
  });
  if (!entries.empty() && (entries[0].seen & kReadable)) AcceptPending(now);
}

void WebServer::Receive(Connection& connection, Clock::time_point now) {
  bool peerClosed = false;
  char chunk[kReadChunkBytes];
  while (connection.received.size() <= kMaxRequestHeadBytes) {
    const IoResult got = ReceiveSome(connection.socket.get(), chunk, sizeof chunk);
    if (got.status == IoStatus::kDone) {
      connection.received.append(chunk, got.count);
    } else if (got.status == IoStatus::kRetry) {
      continue;
    } else if (got.status == IoStatus::kWouldBlock) {
      break;
    } else {
      peerClosed = true;
      break;
    }
  }

  // A client may send its request and shut its side in one go: answer what
  // came before the end.
  const HeadScan scan = connection.scanner.Scan(connection.received);
  if (scan.state == HeadState::kComplete) {
    Respond(connection, Answer(scan.head, now), now);
  } else if (scan.state == HeadState::kTooLarge) {
    LogRequest("(head over 16 KiB)", "", 431);
    Respond(connection, ErrorResponse(431), now);
  } else if (peerClosed) {
    connection.phase = Phase::kClosed;
  }
}

Response WebServer::Answer(std::string_view head, Clock::time_point now) const {
  const std::variant<Request, int> parsed = ParseRequestHead(head);
  if (const int* status = std::get_if<int>(&parsed)) {
    LogRequest("(malformed request)", "", *status);
    return ErrorResponse(*status);
  }
  const Request& request = std::get<Request>(parsed);
  Response response;
  if (request.method == "GET" || request.method == "HEAD") {
    const auto uptime = std::chrono::duration_cast<std::chrono::seconds>(now - startedAt_);
    response.contentType = "text/html; charset=utf-8";
    response.body = RenderStatusPage(config_, uptime.count());
    response.withBody = request.method == "GET";
  } else {
    response = ErrorResponse(405);
    response.extraHeaders = "Allow: GET, HEAD\r\n";
  }
  LogRequest(request.method, request.target, response.status);
  return response;
}

void WebServer::Respond(Connection& connection, const Response& response, Clock::time_point now) {
  connection.received.clear();
  connection.received.shrink_to_fit();
  connection.unsent = SerializeResponse(response);
  connection.phase = Phase::kSending;
  connection.deadline = now + kSendTimeout;
  Send(connection, now);
}

void WebServer::Send(Connection& connection, Clock::time_point now) {
  while (!connection.unsent.empty()) {
    const IoResult sent =
        SendSome(connection.socket.get(), connection.unsent.data(), connection.unsent.size());
    if (sent.status == IoStatus::kDone) {
      connection.unsent.erase(0, sent.count);
    } else if (sent.status == IoStatus::kRetry) {
      continue;
    } else if (sent.status == IoStatus::kWouldBlock) {
      return;
    } else {
      connection.phase = Phase::kClosed;
      return;
    }
  }
  ShutdownSending(connection.socket.get());
  connection.phase = Phase::kDraining;
  connection.deadline = now + kDrainTimeout;
}

void WebServer::Drain(Connection& connection) {
  char chunk[kReadChunkBytes];
  std::size_t drained = 0;
  while (drained < kMaxDrainBytesPerWake) {
    const IoResult got = ReceiveSome(connection.socket.get(), chunk, sizeof chunk);
    if (got.status == IoStatus::kDone) {
      drained += got.count;
    } else if (got.status == IoStatus::kRetry) {
      continue;
    } else if (got.status == IoStatus::kWouldBlock) {
      return;
    } else {
      connection.phase = Phase::kClosed;
      return;
    }
  }
}

void WebServer::AcceptPending(Clock::time_point now) {
  for (int attempt = 0; attempt < kMaxAcceptsPerWake; ++attempt) {
    auto [status, socket] = AcceptConnection(listener_.get());
    if (status == IoStatus::kRetry) continue;
    if (status != IoStatus::kDone) {
      // Nothing more waits, or the process is out of descriptors for now:
      // the next wake-up tries again.
      return;
    }
    if (connections_.size() >= kMaxConnections && !DropLongestWaiting()) continue;
    Connection connection;
    connection.socket = std::move(socket);
    connection.acceptedAt = now;
    connection.deadline = now + kRequestTimeout;
    connections_.push_back(std::move(connection));
  }
}

bool WebServer::DropLongestWaiting() {
  // A connection still waiting for its request goes first, then one that has
  // had its answer; one being answered stays.
  auto oldestIn = [this](Phase phase) {
    auto oldest = connections_.end();
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
      if (it->phase == phase &&
          (oldest == connections_.end() || it->acceptedAt < oldest->acceptedAt)) {
        oldest = it;
      }
    }
    return oldest;
  };
  auto victim = oldestIn(Phase::kReading);
  if (victim == connections_.end()) victim = oldestIn(Phase::kDraining);
  if (victim == connections_.end()) return false;
  connections_.erase(victim);
  return true;
}

}  // namespace quenzart::standin
