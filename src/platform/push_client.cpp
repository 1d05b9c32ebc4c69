// push_client.cpp - the logging push client (see push_client.h).
#include "platform/push_client.h"

#include "engine/log.h"

namespace didovi {

namespace {
// Keeps everything the push client was told in one shared state and logs the setup calls, with no
// service behind it. StartInit stores the app id and handler, EndInit completes the pair, and
// DeliverOpened calls the stored handler directly.
struct ClientState {
  PushClient::Record record;
  PushClient::OpenedHandler handler;
  PushPermissionSubscriptionState state;
  bool initialising = false;
};
ClientState& State() {
  static ClientState s;
  return s;
}
}  // namespace

// Any value other than Opened reads as "ActionTaken".
const char* PushActionTypeName(PushActionType type) {
  return type == PushActionType::Opened ? "Opened" : "ActionTaken";
}

// A second call replaces the id and handler. The handler can be reached from here on, before
// EndInit.
void PushClient::StartInit(const std::string& app_id, OpenedHandler handler) {
  ClientState& s = State();
  engine::log::Info("Push client: init with app id \"" + app_id + "\"");
  s.record.app_id = app_id;
  s.handler = std::move(handler);
  s.initialising = true;
}

void PushClient::EndInit() {
  ClientState& s = State();
  // The flag pairs the calls: StartInit, EndInit, EndInit counts 1 and warns once.
  if (!s.initialising) {
    engine::log::Warning("Push client: EndInit without StartInit");
    return;
  }
  s.initialising = false;
  s.record.init_count += 1;
  engine::log::Info("Push client: started");
}

void PushClient::SetInFocusDisplaying(PushDisplayType type) {
  State().record.in_focus = type;
  engine::log::Info(type == PushDisplayType::Notification ? "Push client: in-focus display Notification"
                                                          : "Push client: in-focus display changed");
}

PushPermissionSubscriptionState PushClient::GetPermissionSubscriptionState() { return State().state; }

void PushClient::DeliverOpened(const PushOpenedResult& result) {
  if (State().handler) State().handler(result);
}

const PushClient::Record& PushClient::record() { return State().record; }

void PushClient::SetState(const PushPermissionSubscriptionState& state) { State().state = state; }

// Also drops the handler, so DeliverOpened does nothing until the next StartInit.
void PushClient::Reset() { State() = ClientState{}; }

}  // namespace didovi
