// json_queue_file.cpp - the JSON event-queue file (see json_queue_file.h).
#include "services/storage/json_queue_file.h"

#include "engine/files.h"
#include "services/storage/json.h"
#include "services/storage/simple_storage.h"

namespace Corvix {

namespace {

void AppendText(std::string& out, const std::string& text) {
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void JsonQueueFile::Begin() {
  text_.assign("\xEF\xBB\xBF{\"value\":[");
  first_ = true;
}

void JsonQueueFile::Append(const Network::Stat& r) {
  if (!first_) text_ += ',';
  first_ = false;
  text_ += "{\"message\":";
  AppendText(text_, r.Message);
  text_ += ",\"app_version\":";
  AppendText(text_, r.AppVersion);
  text_ += r.Type == Network::StatType::UserProperty ? ",\"type\":\"1\"" : ",\"type\":\"0\"";
  if (r.Payload) {
    text_ += ",\"payload\":{";
    bool first_entry = true;
    for (const auto& [key, value] : *r.Payload) {
      if (!first_entry) text_ += ',';
      first_entry = false;
      AppendText(text_, key);
      text_ += ':';
      AppendText(text_, value);
    }
    text_ += '}';
  }
  text_ += ",\"created_at\":";
  AppendText(text_, r.CreatedAt);
  text_ += '}';
}

const std::string& JsonQueueFile::Finish(const engine::DateTime& savedAt) {
  text_ += "],\"savedAt\":";
  AppendText(text_, JSON::RoundTripDate(savedAt));
  text_ += '}';
  return text_;
}

void JsonQueueFile::Save() const {
  SimpleStorage& storage = SimpleStorage::Instance();
  const std::string path = storage.FilePathForKey(SimpleStorageKey);
  if (!engine::Files::WriteAtomic(path, text_)) throw StorageError("cannot write the event queue file " + path);
}

std::optional<std::vector<Network::Stat>> JsonQueueFile::Load() {
  return SimpleStorage::Instance().Load<std::optional<std::vector<Network::Stat>>>(SimpleStorageKey, std::nullopt);
}

void JsonQueueFile::Delete() { SimpleStorage::Instance().Delete(SimpleStorageKey); }

}  // namespace Corvix
