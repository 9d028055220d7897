/*
 * Reports presence by sending a GET at start and repeating it on a timer, logging each outcome.
 * start() builds the address once into uri_, which later rounds reuse. StartTheLoop waits, sends
 * and hands over to a fresh copy of itself, while GetRequest runs as a routine of its own, so the
 * timer is not held up by an answer.
 */
#include "kit/online/moxtel_im_online.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/type_registry.hpp"

namespace kb {

KB_COMPONENT(MoxtelImOnline);

void MoxtelImOnline::describe(TypeBuilder<MoxtelImOnline>& t) {
  t.field("tInterval", &MoxtelImOnline::tInterval).field("trackid", &MoxtelImOnline::trackid);
}

void MoxtelImOnline::start() {
  if (trackid.empty()) return;
  std::string base = engine().settings().get(kPresenceBaseUrlKey);
  if (base.empty()) {
    Log::error(std::string("MoxtelImOnline: the presence address is not set (setting \"") + kPresenceBaseUrlKey +
               "\"); no heartbeat is sent");
    return;
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  uri_ = base + "/index.php?property=" + trackid;
  startRoutine(GetRequest(uri_));
  startRoutine(StartTheLoop());
}

Routine MoxtelImOnline::StartTheLoop() {
  co_await WaitSeconds{tInterval};
  startRoutine(GetRequest(uri_));
  startNextRound();
}

// Each round is a fresh routine rather than a loop in one. Starting it from here, not from
// StartTheLoop itself, also keeps clang's infinite-recursion warning quiet: calling a
// coroutine only creates it.
void MoxtelImOnline::startNextRound() { startRoutine(StartTheLoop()); }

// uri is taken by value so that the coroutine keeps its own copy across the wait.
Routine MoxtelImOnline::GetRequest(std::string uri) {
  HttpRequestPtr request = engine().http().get(uri);
  WaitUntil completion{[request] { return request->done(); }};
  co_await completion;
  // The log label is what follows the last slash, such as "index.php?property=abc"; without a
  // slash, rfind gives npos, npos + 1 wraps to 0 and the whole address is used.
  const std::string label = uri.substr(uri.rfind('/') + 1);
  switch (request->result()) {
    case HttpResult::Success: Log::info(outsideText(label) + ":\nReceived: " + outsideText(request->text())); break;
    case HttpResult::ConnectionError:
    case HttpResult::DataProcessingError: Log::error(outsideText(label) + ": Error: " + outsideText(request->error())); break;
    case HttpResult::ProtocolError: Log::error(outsideText(label) + ": HTTP Error: " + outsideText(request->error())); break;
    case HttpResult::InProgress: break;
  }
}

}  // namespace kb
