// The message loop's time and waits in the browser: the page's clock, and
// waits that give the browser control until a timer is due or something
// was posted (a press, a block played, a dialog answered).
#include "platform/system/messages/Events.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebJs.h"

namespace {

std::uint32_t WebNowMs() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(mofron_now_ms()));
}

void WebWaitForEvents(std::uint32_t timeoutMs) {
  FollowSoundLevel();
  mofron_wait(timeoutMs);
}

void WebWake() {
  mofron_wake();
}

}  // namespace

void UseWebEvents() {
  SetEventOps({WebNowMs, WebWaitForEvents, WebWake});
}
