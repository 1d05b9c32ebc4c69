// corvix_analytics_tracker.cpp - the statistics back end's tracker (see the header).
#include "services/analytics/corvix_analytics_tracker.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <cstdio>
#include <cxxabi.h>
#include <typeinfo>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "platform/save_writer.h"
#include "services/storage/json.h"
#include "services/storage/json_queue_file.h"
#include "services/storage/simple_storage.h"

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

void CorvixAnalyticsTracker::AppendLoaded(std::vector<Stat>& records) {
  const std::string appVersion = engine::Prefs::GetString(AppVersionPrefsKey);
  for (Stat& s : records) {
    if (s.AppVersion.empty()) s.AppVersion = appVersion;
    events_.push_back({std::move(s)});
  }
}

void CorvixAnalyticsTracker::LoadJsonQueue() {
  const std::string path = JsonQueueFile::Path();
  JsonQueueFile::Loaded stored = JsonQueueFile::LoadFile(path);
  AppendLoaded(stored.records);
  if (!stored.damaged) return;
  // The damaged file is kept beside; the records that read go into a new one.
  engine::log::Warning("CorvixAnalytics: the JSON event queue file is damaged (" + stored.what + "); keeping its " +
                       std::to_string(events_.size()) + " readable records, " + std::to_string(stored.lost) +
                       " lost; the damaged file is kept as " + path + ".damaged");
  platform::SaveWriter::Shared().Post([path] { engine::Files::SetAside(path); });
  ReportException("Analytics_LoadQueue_Exception", StorageError(stored.what), "CorvixAnalyticsTracker.LoadJsonQueue",
                  stored.lost);
  SaveLocalQueue([&] { SaveJsonQueue(); });
}

// A stored version of 4 or older: the file has an old layout and goes. No
// stored version (a lost or damaged preference file) says nothing: the
// file's own header and records decide as they are read.
bool CorvixAnalyticsTracker::DeleteOldCorruptedBinaryQueue(bool exists) {
  const bool known = engine::Prefs::HasKey(BinaryQueueVersionPrefsKey);
  const int stored = engine::Prefs::GetInt(BinaryQueueVersionPrefsKey, BinaryQueueVersion);
  if (exists && known && stored <= 4) {
    engine::log::Info("CorvixAnalytics: deleting an event queue file of the old layout " + std::to_string(stored));
    binary_queue_->Delete();
    exists = false;
  }
  if (!known || stored != BinaryQueueVersion) engine::Prefs::SetInt(BinaryQueueVersionPrefsKey, BinaryQueueVersion);
  return exists;
}

void CorvixAnalyticsTracker::LoadBinaryQueue() {
  binary_queue_ = std::make_unique<BinaryQueue>();
  try {
    if (!DeleteOldCorruptedBinaryQueue(binary_queue_->Exists())) {
      MigrateToBinaryQueue();
      return;
    }
    ReadBinaryQueue();
  } catch (const std::exception& e) {
    // The file cannot be read (or the folder used): it is left as it is for
    // a later launch, nothing read from it is kept, and this run's events
    // stay in memory, so the file and the queue never part.
    events_.clear();
    memory_only_ = true;
    engine::log::Warning(std::string("CorvixAnalytics: cannot read the event queue file (") + e.what() +
                         "); it is kept for the next launch, and this run's events are kept in memory only");
    ReportException("Analytics_LoadQueue_Exception", e, "CorvixAnalyticsTracker.LoadBinaryQueue");
  }
}

void CorvixAnalyticsTracker::ReadBinaryQueue() {
  const std::string moving = JsonQueueFile::MovingPath();
  if (engine::Files::Exists(moving)) {
    // A move into this file that ended before its JSON copy was removed.
    platform::SaveWriter::Shared().Post([moving] { engine::Files::Delete(moving); });
  }
  std::vector<Stat> read;
  const BinaryQueue::LoadReport report = binary_queue_->Load([&](std::string_view record) {
    try {
      Network::ByteReader reader(reinterpret_cast<const uint8_t*>(record.data()), record.size());
      Stat s = Stat::Deserialize(reader);
      if (reader.remaining() != 0 || !JsonQueueFile::Sendable(s)) return false;
      read.push_back(std::move(s));
      return true;
    } catch (const Network::StatDecodeError&) {
      return false;
    }
  });
  AppendLoaded(read);
  if (!report.damaged) return;
  engine::log::Warning("CorvixAnalytics: the event queue file is damaged (" + report.what + "); keeping its " +
                       std::to_string(events_.size()) + " readable records in a new file, " +
                       std::to_string(report.lost) + " lost; the damaged file is kept as " +
                       binary_queue_->FileName() + BinaryQueue::DamagedSuffix);
  try {
    binary_queue_->ReplaceDamaged(EncodedQueue());
  } catch (const std::exception& e) {
    engine::log::Error(std::string("CorvixAnalytics: cannot start a new event queue file: ") + e.what());
  }
  ReportException("Analytics_LoadQueue_Exception", BinaryQueue::Damaged(report.what),
                  "CorvixAnalyticsTracker.LoadBinaryQueue", report.lost);
}

std::vector<std::string> CorvixAnalyticsTracker::EncodedQueue() const {
  std::vector<std::string> out;
  out.reserve(events_.size());
  for (const Queued& q : events_) {
    const std::vector<uint8_t> bytes = Stat::Serialize(q.stat);
    out.emplace_back(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  return out;
}

// Starts a new binary file holding what is queued now.
void CorvixAnalyticsTracker::RewriteBinaryFile() { binary_queue_->Rewrite(EncodedQueue()); }

// After a failed write: the file is put back in step with the queue.
void CorvixAnalyticsTracker::RepairBinaryFile() {
  try {
    RewriteBinaryFile();
  } catch (const std::exception& e) {
    DebugLog(std::string("CorvixAnalytics - cannot rewrite the event queue file: ") + e.what());
  }
}

// The JSON queue goes into a new binary file. The JSON file is renamed
// first, so that a kill after the binary file is in place can be told from
// one before; the binary file appears whole (temporary name, rename); the
// moved JSON file goes last. A kill at any point leaves the whole JSON queue
// (as queue.json or queue.json.moving, with no binary file) or the whole
// binary one.
void CorvixAnalyticsTracker::MigrateToBinaryQueue() {
  const std::string json = JsonQueueFile::Path(), moving = JsonQueueFile::MovingPath();
  const bool resumed = engine::Files::Exists(moving);
  JsonQueueFile::Loaded stored = JsonQueueFile::LoadFile(resumed ? moving : json);
  AppendLoaded(stored.records);
  if (stored.damaged)
    engine::log::Warning("CorvixAnalytics: the JSON event queue file is damaged (" + stored.what + "); moving its " +
                         std::to_string(events_.size()) + " readable records, " + std::to_string(stored.lost) +
                         " lost; the damaged file is kept as " + json + ".damaged");
  platform::SaveWriter& writer = platform::SaveWriter::Shared();
  // Set by one writer job and read by a later one (the writer runs them in order).
  auto moved = std::make_shared<std::atomic<bool>>(resumed);
  // The JSON file is set aside in the queue's own job, right before the new
  // file is written: a job handed to the writer apart could run after it (a
  // change of the queue, such as the removal of an old layout, may already
  // wait there and take the new file along).
  std::function<void()> set_aside;
  if (!resumed && stored.present) {
    set_aside = [json, moving, moved] {
      if (engine::Files::Rename(json, moving))
        moved->store(true);
      else
        engine::log::Error("CorvixAnalytics: cannot set the JSON event queue aside: " + std::string(std::strerror(errno)));
    };
  }
  try {
    binary_queue_->Rewrite(
        EncodedQueue(),
        [json, moving, moved, damaged = stored.damaged](bool ok) {
          if (!ok || !moved->load()) return;
          if (damaged)
            engine::Files::Rename(moving, json + ".damaged");
          else
            engine::Files::Delete(moving);
        },
        std::move(set_aside));
  } catch (const std::exception& e) {
    // The JSON file still holds every record: it goes back and stays the
    // queue's file for this run. The next launch tries again.
    engine::log::Warning(std::string("CorvixAnalytics: cannot move the JSON event queue into the binary file: ") +
                         e.what());
    writer.Post([json, moving, moved] {
      if (moved->load()) engine::Files::Rename(moving, json);
    });
    try {
      binary_queue_->Delete();
    } catch (const std::exception&) {
    }
    binary_mode_ = false;
    ReportException("Analytics_LoadQueue_Exception", e, "CorvixAnalyticsTracker.MigrateToBinaryQueue");
    return;
  }
  if (stored.damaged)
    ReportException("Analytics_LoadQueue_Exception", StorageError(stored.what),
                    "CorvixAnalyticsTracker.MigrateToBinaryQueue", stored.lost);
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
  std::vector<uint8_t> record;  // the binary file's bytes of the record, made once
  if (binary_mode_ && !memory_only_) {
    // A record the binary file cannot hold would leave the file behind the
    // queue for every later event: it is dropped (logged and reported).
    record = Stat::Serialize(stat);
    const size_t size = record.size();
    if (size > static_cast<size_t>(BinaryQueue::MaxRecordSize)) {
      const std::string what = "the event \"" + stat.Message.substr(0, 64) + "\" takes " + std::to_string(size) +
                               " bytes, more than an event queue record holds (" +
                               std::to_string(BinaryQueue::MaxRecordSize) + "); it is dropped";
      engine::log::Error("CorvixAnalytics: " + what);
      ReportException("Analytics_SaveQueue_Exception", BinaryQueue::Error(what), "CorvixAnalyticsTracker.EnqueueStat");
      if (!loopRunning && !events_.empty()) StartSendLoop(FirstSendDelayMs);
      return;
    }
  }
  events_.push_back({std::move(stat)});
  const size_t at = events_.size() - 1;  // reports may join the tail while it is saved
  SaveLocalQueue([&] {
    if (binary_mode_) {
      AddToBinaryFile(at, &record);
    } else {
      SaveJsonQueue();
    }
  });
  if (!loopRunning) StartSendLoop(FirstSendDelayMs);
}

template <class F>
void CorvixAnalyticsTracker::SaveLocalQueue(F&& action) {
  if (memory_only_) return;  // no file this run: the queue lives in memory
  const auto start = std::chrono::steady_clock::now();
  try {
    action();
  } catch (const std::exception& e) {
    ReportException("Analytics_SaveQueue_Exception", e, "CorvixAnalyticsTracker.SaveLocalQueue");
    // The file is behind the queue: it is rewritten whole (or at the next change).
    if (binary_mode_) RepairBinaryFile();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  DebugLog("Saving " + std::to_string(events_.size()) + " event queue took " + Milliseconds(ms) + " ms");
  if (ms > SlowSaveMs) {
    LogSaveQueueWarning("Analytics_SaveQueue_TooMuchTime",
                        StatPayload{{"ms", Milliseconds(ms)}, {"event_count", std::to_string(events_.size())}});
  }
}

// Appends a record that has just joined the queue (the file then holds every
// record before it; if it does not, it is rewritten whole).
void CorvixAnalyticsTracker::AddToBinaryFile(size_t index, const std::vector<uint8_t>* bytes) {
  if (!binary_queue_->initialized() || binary_queue_->Count() != static_cast<int64_t>(index)) {
    RewriteBinaryFile();
    return;
  }
  std::vector<uint8_t> made;
  if (bytes == nullptr) bytes = &(made = Stat::Serialize(events_[index].stat));
  binary_queue_->Add(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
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
}

// Removes an accepted batch of n records from the head of the queue and its file.
void CorvixAnalyticsTracker::DropFromFile(size_t n) {
  const bool in_step = binary_queue_ && binary_queue_->initialized() &&
                       binary_queue_->Count() == static_cast<int64_t>(events_.size());
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
  SaveLocalQueue([&] {
    if (!binary_mode_) {
      SaveJsonQueue();
    } else if (in_step) {
      binary_queue_->Dequeue(static_cast<int64_t>(n));
    } else {
      RewriteBinaryFile();
    }
  });
}

// A batch of n records refused as malformed (400). True when the loop goes on
// at once (a record was dropped, or the batch was halved), false for a pause.
bool CorvixAnalyticsTracker::HandleRefusal(size_t n, const std::string& error) {
  // The back end names the record it refuses: "stats[<i>]...".
  std::optional<size_t> named;
  if (const size_t at = error.find("stats["); at != std::string::npos) {
    size_t i = at + 6, v = 0;
    bool digits = false;
    while (i < error.size() && error[i] >= '0' && error[i] <= '9' && v < n) {
      v = v * 10 + static_cast<size_t>(error[i++] - '0');
      digits = true;
    }
    if (digits && i < error.size() && error[i] == ']' && v < n) named = v;
  }
  if (!named) {
    if (n > 1) {
      batch_limit_ = std::max<size_t>(1, n / 2);  // the refused record is in one half
      refusals_ = 0;
      return true;
    }
    if (++refusals_ < RefusalsBeforeDrop) return false;
    named = 0;
  }
  refusals_ = 0;
  const Stat dropped = events_[*named].stat;
  engine::log::Warning("CorvixAnalytics: the back end refuses the record \"" + dropped.Message + "\" of " +
                       dropped.CreatedAt + " (" + error + "); it is dropped");
  if (*named == 0) {
    DropFromFile(1);
  } else {
    events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(*named));
    SaveLocalQueue([&] {
      if (binary_mode_)
        RewriteBinaryFile();
      else
        SaveJsonQueue();
    });
  }
  LogSaveQueueWarning("Analytics_SendQueue_Refused",
                      StatPayload{{"error", error}, {"message", dropped.Message}, {"created_at", dropped.CreatedAt},
                                  {"event_count", std::to_string(events_.size())}});
  return true;
}

// ============================================================================
// Self-reports
// ============================================================================

void CorvixAnalyticsTracker::LogSaveQueueWarning(const std::string& message, StatPayload payload) {
  if (reportOncePerSession.count(message)) return;
  reportOncePerSession.insert(message);
  events_.push_back({MakeStat(StatType::Event, message, std::move(payload), JSON::RoundTripDate(engine::Time::NowUtc()))});
  if (saving_report_ || memory_only_) return;  // the save under way writes it
  // Written to the file like any record, so the file keeps matching the
  // queue; a failure here is not reported again.
  saving_report_ = true;
  try {
    if (binary_mode_) {
      if (binary_queue_ && binary_queue_->initialized()) AddToBinaryFile(events_.size() - 1);
    } else {
      SaveJsonQueue();
    }
  } catch (const std::exception& e) {
    DebugLog(std::string("CorvixAnalytics - cannot save a report: ") + e.what());
  }
  saving_report_ = false;
}

void CorvixAnalyticsTracker::ReportException(const char* message, const std::exception& e, const char* where,
                                             int64_t lost) {
  engine::log::Warning(std::string("CorvixAnalytics: ") + message + ": " + e.what());
  StatPayload payload{{"exception", TypeName(e)},
                      {"exception_message", e.what()},
                      {"stack_trace", where},
                      {"event_count", std::to_string(events_.size())},
                      {"debug_data", binary_mode_ && binary_queue_ ? binary_queue_->GetDebugData() : ""},
                      {"bq_version", std::to_string(BinaryQueueVersion)}};
  if (lost >= 0) payload.Set("lost_count", std::to_string(lost));  // records a damaged file cost
  LogSaveQueueWarning(message, std::move(payload));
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
      const size_t n = std::min(events_.size(), batch_limit_);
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
          batch_limit_ = BatchSize;
          refusals_ = 0;
          sent = true;
        } else if (reply.HttpStatusCode == 400) {
          sent = HandleRefusal(n, reply.error);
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
