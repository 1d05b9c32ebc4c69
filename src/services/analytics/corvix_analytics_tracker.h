// corvix_analytics_tracker.h - the tracker of the publisher's own statistics back end.
//
// Every analytics event becomes a Stat record in a first-in-first-out queue
// in memory that is mirrored on disk, in the binary queue file
// (binary_queue.h) or, with UseBinaryQueue off, in the JSON queue file
// (json_queue_file.h), so events survive the end of the app and a kill and
// reach the back end on a later run. The memory queue and its file hold the
// same records: the tracker's own reports about its queue are written to the
// file like events, and after a failed write the file is rewritten whole
// from memory at the next change.
//
// An event whose binary record would be longer than the binary file takes
// (BinaryQueue::MaxRecordSize) is dropped, logged and reported: kept, it
// would leave the file behind the queue for every later event.
//
// Neither file is written on the caller's thread: every change is handed to
// the ordered writer thread (platform/save_writer.h) as bytes, and quitting
// waits for it. Kill promise: a kill loses at most the changes handed over in
// the last few milliseconds, never an older change and never a whole file;
// every event reaches the back end or stays queued (an event whose batch the
// back end stored just before the kill, with its removal not yet on disk, is
// sent again).
//
// The send loop runs while records are queued (an explicit state: at most one
// loop at a time, and a record recorded while none runs starts one after
// 10 s). Each pass:
//   1. once a run (and again after a 401): wait 10 s, ask the platform for the
//      advertising id (up to 10 x 1 s; empty when the user limited ad
//      tracking, none when it did not come), post the session, complete
//      SessionCreated (the remote configuration waits for it);
//   2. post the first min(50, queued) records; a 200 removes them from the
//      queue and its file and the next pass starts at once; a 400 (the back
//      end refuses the batch as malformed) never blocks the queue: a record
//      the reply names ("stats[3]...") is dropped at once, else the batch is
//      halved until the refused record goes alone, and a lone record refused
//      three times is dropped (each drop logged, reported once a run as
//      "Analytics_SendQueue_Refused"); anything else (a 401 also asks for a
//      new session), an unreachable back end or a reply that does not parse
//      pauses 30 s.
//
// Loading keeps what can be read: a damaged binary or JSON file is kept
// beside as "<name>.damaged", every record that reads (and that the back end
// would take: it has a creation time) is queued and written into a new file,
// and the loss is reported. A binary file that cannot be read at all is left
// for a later launch and the run keeps its events in memory. The move of a
// JSON queue into a new binary file (when there is none) renames the JSON
// file to "queue.json.moving", writes the binary file under a temporary name
// and renames it into place, and only then removes the moved JSON file, so a
// kill at any point leaves the whole JSON queue or the whole binary one.
//
// Problems with the stored queue are reported once per run as records of
// their own: "Analytics_LoadQueue_Exception" (a damaged file, with the number
// of records lost, or a failed move of the JSON queue into the binary file:
// the JSON file is kept and used for the run), "Analytics_SaveQueue_Exception",
// "Analytics_SaveQueue_TooMuchEvents" (over 1000 records in JSON mode),
// "Analytics_SaveQueue_TooMuchTime" (a save over 100 ms) and
// "Analytics_SendQueue_Refused".
//
// The binary file's layout version is kept in the preference
// "CVXAnalytics_BinaryQueueVersion"; a file of a stored version of 4 or older
// is deleted. Without the preference (a lost or damaged preference file) the
// file decides: its header and records are checked as they are read.
// No log line carries the device id, the advertising id or a cookie.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/device.h"
#include "engine/routine.h"
#include "services/analytics/analytics_tracker.h"
#include "services/analytics/binary_queue.h"
#include "services/network/engine_service_client.h"
#include "services/network/messages.h"

namespace Corvix::Analytics {

class CorvixAnalyticsTracker : public AnalyticsTracker {
 public:
  static constexpr const char* SimpleStorageKey = "CVXAnalytics/queue";
  static constexpr int BinaryQueueVersion = 5;
  static constexpr const char* BinaryQueueVersionPrefsKey = "CVXAnalytics_BinaryQueueVersion";
  static constexpr const char* AppVersionPrefsKey = "AppVersion";
  static constexpr size_t BatchSize = 50;
  static constexpr int SessionDelayMs = 10000;
  static constexpr int AdIdPollMs = 1000;
  static constexpr int AdIdPolls = 10;
  static constexpr int FailurePauseMs = 30000;
  static constexpr int FirstSendDelayMs = 10000;
  // A queue save slower than this is reported once a session
  // ("Analytics_SaveQueue_TooMuchTime"); tests that count records raise it.
  static inline double SlowSaveMs = 100.0;
  static constexpr size_t ManyEvents = 1000;
  // A lone record the back end refuses (400) this many times in a row is dropped.
  static constexpr int RefusalsBeforeDrop = 3;

  // Values of the scene (settings file member "CorvixAnalyticsTracker").
  struct Settings {
    std::string ServerUrl;
    std::string AppId;
    bool UseBinaryQueue = true;
    bool EnableDebugLogs = false;
    bool EmulateNoInternet = false;
  };

  // One queued record.
  struct Queued {
    Network::Stat stat;
  };

  explicit CorvixAnalyticsTracker(Settings settings) : settings_(std::move(settings)) {}
  ~CorvixAnalyticsTracker() override;

  // The scene's tracker, or nullptr.
  static CorvixAnalyticsTracker* Instance() { return instance_; }
  // The client of all back-end traffic (made by the first tracker's creation).
  static Network::EngineServiceClient* ServiceClient() { return service_client_.get(); }
  // The platform's advertising-id request; tests put their own in.
  static std::function<bool(engine::Device::AdIdCallback)> RequestAdvertisingIdentifier;
  static void ResetStatics();

  // Completed when the tracker first creates its back-end session in a run.
  engine::Signal& SessionCreated() { return sessionCreatedTCS; }

  // Creation step: client, queue from its file, send loop.
  void OnCreated() override;

  void LogEventImplementation(const std::string& eventName, const std::optional<EventParams>& parameters,
                              const Timestamp& customTimestamp) override;
  void SetUserProperty(const std::string& key, const std::string& value) override;

  // State, public for tests and diagnostics.
  const Settings& settings() const { return settings_; }
  const std::deque<Queued>& events() const { return events_; }
  bool needToCreateSession = true;
  bool loopRunning = false;
  std::set<std::string> reportOncePerSession;
  // Binary mode for this run (the setting, unless the binary file could not
  // take over the JSON queue).
  bool binaryMode() const { return binary_mode_; }
  // The binary file could not be read: it is left for a later launch and this
  // run keeps its events in memory only.
  bool memoryOnly() const { return memory_only_; }
  BinaryQueue* binaryQueue() { return binary_queue_.get(); }

 private:
  void InitializeServiceClient();
  void LoadQueue();
  void LoadJsonQueue();
  void LoadBinaryQueue();
  bool DeleteOldCorruptedBinaryQueue(bool exists);
  void ReadBinaryQueue();
  void MigrateToBinaryQueue();
  void AppendLoaded(std::vector<Network::Stat>& records);
  std::vector<std::string> EncodedQueue() const;
  void RewriteBinaryFile();
  void RepairBinaryFile();
  void EnqueueStat(Network::Stat stat);
  template <class F>
  void SaveLocalQueue(F&& action);
  void SaveJsonQueue();
  // `bytes`: the record's bytes when the caller made them already.
  void AddToBinaryFile(size_t index, const std::vector<uint8_t>* bytes = nullptr);
  void DropFromFile(size_t n);
  bool HandleRefusal(size_t n, const std::string& error);
  void StartSendLoop(int delayMs);
  engine::Routine SendLoop(int delayMs);
  // The platform's answer about the advertising id, whenever it comes.
  struct AdIdAnswer {
    bool answered = false;
    bool limited = false;  // the user limited ad tracking
    std::string id;
  };
  std::shared_ptr<AdIdAnswer> AskForAdvertisingId();

  // Self-reports.
  void LogSaveQueueWarning(const std::string& message, Network::StatPayload payload);
  void ReportException(const char* message, const std::exception& e, const char* where, int64_t lost = -1);
  Network::Stat MakeStat(Network::StatType type, std::string message, std::optional<Network::StatPayload> payload,
                         std::string createdAt) const;
  void DebugLog(const std::string& line) const;

  Settings settings_;
  std::deque<Queued> events_;
  std::unique_ptr<BinaryQueue> binary_queue_;
  bool binary_mode_ = true;
  bool memory_only_ = false;
  size_t batch_limit_ = BatchSize;  // halved while the back end refuses batches without naming a record
  int refusals_ = 0;                // 400s in a row for a lone record
  bool saving_report_ = false;  // a self-report is being saved: its failure is not reported again
  engine::Signal sessionCreatedTCS;

  static inline CorvixAnalyticsTracker* instance_ = nullptr;
  static inline std::unique_ptr<Network::EngineServiceClient> service_client_;
};

}  // namespace Corvix::Analytics
