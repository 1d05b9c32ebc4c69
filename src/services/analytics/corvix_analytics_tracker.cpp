// corvix_analytics_tracker.cpp - the statistics back end's tracker (see the header).
#include "services/analytics/corvix_analytics_tracker.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "services/storage/json.h"
#include "services/storage/json_queue_file.h"

namespace Corvix::Analytics {

using Network::Stat;
using Network::StatPayload;
using Network::StatType;

std::function<bool(engine::Device::AdIdCallback)> CorvixAnalyticsTracker::RequestAdvertisingIdentifier =
    engine::Device::RequestAdvertisingIdentifier;

namespace {

std::string TypeName(const std::exception& e) {
  const char* mangled = typeid(e).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  return name;
}

std::string Milliseconds(double ms) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", ms);
  return buf;
}

}  // namespace

CorvixAnalyticsTracker::~CorvixAnalyticsTracker() {
  if (instance_ == this) instance_ = nullptr;
}

void CorvixAnalyticsTracker::ResetStatics() {
  instance_ = nullptr;
  service_client_.reset();
  RequestAdvertisingIdentifier = engine::Device::RequestAdvertisingIdentifier;
  SlowSaveMs = 100.0;
}

void CorvixAnalyticsTracker::DebugLog(const std::string& line) const {
  if (settings_.EnableDebugLogs) engine::log::Info(line);
}

// ============================================================================
// Start-up
// ============================================================================

void CorvixAnalyticsTracker::OnCreated() {
  instance_ = this;
  InitializeServiceClient();
  LoadQueue();
  DebugLog("Loaded " + std::to_string(events_.size()) + " events to queue");
  if (!events_.empty()) StartSendLoop(0);
}

void CorvixAnalyticsTracker::InitializeServiceClient() {
  if (service_client_) return;
  service_client_ = std::make_unique<Network::EngineServiceClient>();
  service_client_->ChunkedTransfer = false;
  service_client_->SetBaseUri(settings_.ServerUrl);
  service_client_->LogToConsole = settings_.EnableDebugLogs;
}

void CorvixAnalyticsTracker::LoadQueue() {
  binary_mode_ = settings_.UseBinaryQueue;
  if (binary_mode_) {
    LoadBinaryQueue();
  } else {
    LoadJsonQueue();
  }
}

void CorvixAnalyticsTracker::LoadJsonQueue() {
  std::optional<std::vector<Stat>> stored = JsonQueueFile::Load();
  if (!stored) return;
  const std::string appVersion = engine::Prefs::GetString(AppVersionPrefsKey);
  for (Stat& s : *stored) {
    if (s.AppVersion.empty()) s.AppVersion = appVersion;
    events_.push_back({std::move(s), !binary_mode_});
  }
}

void CorvixAnalyticsTracker::DeleteOldCorruptedBinaryQueue() {
  const int stored = engine::Prefs::GetInt(BinaryQueueVersionPrefsKey, 0);
  if (stored <= 4 && binary_queue_->Exists()) binary_queue_->Delete();
  if (stored != BinaryQueueVersion) {
    // The store writes it to its file at once: a kill right after must not
    // make the next launch take the current file for an old one.
    engine::Prefs::SetInt(BinaryQueueVersionPrefsKey, BinaryQueueVersion);
  }
}

void CorvixAnalyticsTracker::LoadBinaryQueue() {
  binary_queue_ = std::make_unique<BinaryQueue>();
  try {
    DeleteOldCorruptedBinaryQueue();
    if (!binary_queue_->Exists()) {
      MigrateToBinaryQueue();
      return;
    }
    binary_queue_->Initialize();
    binary_queue_->ForEach([this](std::string_view record) {
      Network::ByteReader reader(reinterpret_cast<const uint8_t*>(record.data()), record.size());
      Stat s = Stat::Deserialize(reader);
      if (reader.remaining() != 0) throw Network::StatDecodeError("queue record has bytes after its end");
      events_.push_back({std::move(s), true});
    });
  } catch (const BinaryQueue::Damaged& e) {
    RebuildBinaryFile(e);
  } catch (const Network::StatDecodeError& e) {
    RebuildBinaryFile(e);
  } catch (const std::exception& e) {
    // The file cannot be used at all (not readable, no folder): the run goes
    // on in memory and the file is left for a later launch.
    ReportException("Analytics_LoadQueue_Exception", e, "CorvixAnalyticsTracker.LoadBinaryQueue");
  }
}

// A damaged file: the records read before the damage go into a new file.
void CorvixAnalyticsTracker::RebuildBinaryFile(const std::exception& cause) {
  engine::log::Warning(std::string("CorvixAnalytics: the event queue file is damaged (") + cause.what() +
                       "); keeping its " + std::to_string(events_.size()) + " readable records in a new file");
  try {
    RewriteBinaryFile();
  } catch (const std::exception& e) {
    engine::log::Error(std::string("CorvixAnalytics: cannot start a new event queue file: ") + e.what());
  }
  ReportException("Analytics_LoadQueue_Exception", cause, "CorvixAnalyticsTracker.LoadBinaryQueue");
}

// Starts a new binary file holding what is queued now.
void CorvixAnalyticsTracker::RewriteBinaryFile() {
  for (Queued& q : events_) q.inFile = false;
  binary_queue_->Delete();
  binary_queue_->Initialize();
  for (Queued& q : events_) AddToBinaryFile(q);
}

void CorvixAnalyticsTracker::MigrateToBinaryQueue() {
  LoadJsonQueue();
  try {
    binary_queue_->Initialize();
    for (Queued& q : events_) AddToBinaryFile(q);
    JsonQueueFile::Delete();
  } catch (const std::exception& e) {
    // The JSON file still holds every record: it stays the queue's file for
    // this run, and the half-filled binary file goes, so that no record is
    // kept twice. The next launch tries again.
    engine::log::Warning(std::string("CorvixAnalytics: cannot move the JSON event queue into the binary file: ") +
                         e.what());
    try {
      binary_queue_->Delete();
    } catch (const std::exception&) {
    }
    binary_mode_ = false;
    for (Queued& q : events_) q.inFile = true;
    ReportException("Analytics_LoadQueue_Exception", e, "CorvixAnalyticsTracker.MigrateToBinaryQueue");
  }
}

// ============================================================================
// Recording and saving
// ============================================================================

Stat CorvixAnalyticsTracker::MakeStat(StatType type, std::string message, std::optional<StatPayload> payload,
                                      std::string createdAt) const {
  Stat s;
  s.Type = type;
  s.Message = std::move(message);
  s.Payload = std::move(payload);
  s.AppVersion = engine::Device::AppVersion();
  s.CreatedAt = std::move(createdAt);
  return s;
}

void CorvixAnalyticsTracker::LogEventImplementation(const std::string& eventName,
                                                    const std::optional<EventParams>& parameters,
                                                    const Timestamp& customTimestamp) {
  DebugLog("CorvixAnalytics - logging event \"" + eventName + "\"");
  std::optional<StatPayload> payload;
  if (parameters) {
    payload.emplace();
    for (const auto& [key, value] : *parameters) (*payload)[key] = value;
  }
  const engine::DateTime when = customTimestamp ? *customTimestamp : engine::Time::NowUtc();
  EnqueueStat(MakeStat(StatType::Event, eventName, std::move(payload), JSON::RoundTripDate(when)));
}

void CorvixAnalyticsTracker::SetUserProperty(const std::string& key, const std::string& value) {
  DebugLog("CorvixAnalytics - setting user property \"" + key + "\"");
  StatPayload payload;
  payload[key] = value;
  EnqueueStat(MakeStat(StatType::UserProperty, "", std::move(payload), JSON::RoundTripDate(engine::Time::NowUtc())));
}

void CorvixAnalyticsTracker::EnqueueStat(Stat stat) {
  events_.push_back({std::move(stat), false});
  Queued& added = events_.back();  // deque: stays valid while reports join the tail
  SaveLocalQueue([&] {
    if (binary_mode_) {
      AddToBinaryFile(added);
    } else {
      SaveJsonQueue();
    }
  });
  if (!loopRunning) StartSendLoop(FirstSendDelayMs);
}

template <class F>
void CorvixAnalyticsTracker::SaveLocalQueue(F&& action) {
  const auto start = std::chrono::steady_clock::now();
  try {
    action();
  } catch (const std::exception& e) {
    ReportException("Analytics_SaveQueue_Exception", e, "CorvixAnalyticsTracker.SaveLocalQueue");
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  DebugLog("Saving " + std::to_string(events_.size()) + " event queue took " + Milliseconds(ms) + " ms");
  if (ms > SlowSaveMs) {
    LogSaveQueueWarning("Analytics_SaveQueue_TooMuchTime",
                        StatPayload{{"ms", Milliseconds(ms)}, {"event_count", std::to_string(events_.size())}});
  }
}

void CorvixAnalyticsTracker::AddToBinaryFile(Queued& q) {
  const std::vector<uint8_t> bytes = Stat::Serialize(q.stat);
  binary_queue_->Add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  q.inFile = true;
}

void CorvixAnalyticsTracker::SaveJsonQueue() {
  if (events_.size() > ManyEvents) {
    // Joins the queue, and so the file written now.
    const bool nested = saving_report_;
    saving_report_ = true;
    LogSaveQueueWarning("Analytics_SaveQueue_TooMuchEvents", StatPayload{{"event_count", std::to_string(events_.size())}});
    saving_report_ = nested;
  }
  JsonQueueFile file;
  file.Begin();
  for (const Queued& q : events_) file.Append(q.stat);
  file.Finish(engine::Time::NowUtc());
  file.Save();
  for (Queued& q : events_) q.inFile = true;
}

// Removes an accepted batch of n records from the head of the queue and its file.
void CorvixAnalyticsTracker::DropFromFile(size_t n) {
  int64_t inFile = 0;
  for (size_t i = 0; i < n; ++i) inFile += events_[i].inFile ? 1 : 0;
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
  SaveLocalQueue([&] {
    if (!binary_mode_) {
      SaveJsonQueue();
      return;
    }
    try {
      binary_queue_->Dequeue(inFile);
    } catch (const std::exception&) {
      // The file no longer matches: write what is still queued into a new one.
      RewriteBinaryFile();
      throw;
    }
  });
}

// ============================================================================
// Self-reports
// ============================================================================

void CorvixAnalyticsTracker::LogSaveQueueWarning(const std::string& message, StatPayload payload) {
  if (reportOncePerSession.count(message)) return;
  reportOncePerSession.insert(message);
  events_.push_back({MakeStat(StatType::Event, message, std::move(payload), JSON::RoundTripDate(engine::Time::NowUtc())),
                     false});
  if (saving_report_) return;  // the save under way writes it
  // Written to the file like any record, so the file keeps matching the
  // queue; a failure here is not reported again.
  saving_report_ = true;
  try {
    if (binary_mode_) {
      if (binary_queue_ && binary_queue_->initialized()) AddToBinaryFile(events_.back());
    } else {
      SaveJsonQueue();
    }
  } catch (const std::exception& e) {
    DebugLog(std::string("CorvixAnalytics - cannot save a report: ") + e.what());
  }
  saving_report_ = false;
}

void CorvixAnalyticsTracker::ReportException(const char* message, const std::exception& e, const char* where) {
  engine::log::Warning(std::string("CorvixAnalytics: ") + message + ": " + e.what());
  LogSaveQueueWarning(message, StatPayload{{"exception", TypeName(e)},
                                           {"exception_message", e.what()},
                                           {"stack_trace", where},
                                           {"event_count", std::to_string(events_.size())},
                                           {"debug_data", binary_mode_ && binary_queue_ ? binary_queue_->GetDebugData() : ""},
                                           {"bq_version", std::to_string(BinaryQueueVersion)}});
}

// ============================================================================
// The send loop
// ============================================================================

void CorvixAnalyticsTracker::StartSendLoop(int delayMs) {
  loopRunning = true;
  StartRoutine(SendLoop(delayMs));
}

engine::Routine CorvixAnalyticsTracker::SendLoop(int delayMs) {
  if (delayMs > 0) co_await engine::Delay(delayMs);
  while (!events_.empty()) {
    bool sent = false;
    try {
      if (needToCreateSession) {
        // (The session's waits belong to this routine, so that a run that
        // ends during them leaves nothing behind.)
        co_await engine::Delay(SessionDelayMs);
        Network::SessionsController::Create::Request request;
        request.session = Network::Session::FromDevice(settings_.AppId);
        const std::shared_ptr<AdIdAnswer> answer = AskForAdvertisingId();
        for (int i = 0; i < AdIdPolls; ++i) {
          if (answer->answered && (!answer->id.empty() || answer->limited)) break;
          co_await engine::Delay(AdIdPollMs);
        }
        if (answer->answered) request.session.AdId = answer->id;
        // The outcome is not examined: a refused session comes back as a 401 on a batch.
        auto creating = Network::SessionsController::CreateAsync(*service_client_, std::move(request));
        co_await creating;
        needToCreateSession = false;
        if (!sessionCreatedTCS.IsSet()) sessionCreatedTCS.Set();
      }
      const size_t n = std::min(events_.size(), BatchSize);
      DebugLog("Sending " + std::to_string(n) + " events to server");
      if (!settings_.EmulateNoInternet) {
        Network::StatsController::Create::Request request;
        for (size_t i = 0; i < n; ++i) request.stats.push_back(events_[i].stat);
        // (The task in a statement of its own: g++ 12 mishandles temporaries
        // with destructors inside a co_await expression.)
        auto sending = Network::StatsController::CreateAsync(*service_client_, std::move(request));
        const auto reply = co_await sending;
        if (reply.HttpStatusCode == 200) {
          // Only this loop removes records, so the head is still the batch.
          DropFromFile(n);
          sent = true;
        } else if (reply.HttpStatusCode == 401) {
          needToCreateSession = true;
        }
      }
    } catch (const std::exception& e) {
      DebugLog(std::string("CorvixAnalytics - send failed: ") + e.what());
    }
    if (!sent) co_await engine::Delay(FailurePauseMs);
  }
  loopRunning = false;
}

std::shared_ptr<CorvixAnalyticsTracker::AdIdAnswer> CorvixAnalyticsTracker::AskForAdvertisingId() {
  auto answer = std::make_shared<AdIdAnswer>();
  RequestAdvertisingIdentifier([answer](const std::string& id, bool trackingEnabled, const std::string&) {
    answer->answered = true;
    answer->limited = !trackingEnabled;
    answer->id = trackingEnabled ? id : std::string();  // a user who limited ad tracking is not identified
  });
  return answer;
}

}  // namespace Corvix::Analytics
