// json_queue_file.cpp - the JSON event-queue file (see json_queue_file.h).
#include "services/storage/json_queue_file.h"

#include "engine/files.h"
#include "services/storage/json.h"
#include "services/storage/simple_storage.h"

namespace Corvix {

namespace {

// Builds the queue file's text by hand, hands it to the storage writer, and reads it back even
// when it is damaged. A save calls Begin, then Append for each record, then Finish, then Save; all
// four work on text_, so the order matters. LoadFile first parses the whole file and, only if that
// fails, walks the list one record at a time. Both ways pass through the same checks, so a record
// is judged alike in either.
void AppendText(std::string& out, const std::string& text) {
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void JsonQueueFile::Begin() {
  // assign drops the text of the save before, so one object can be used for many saves.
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
  // A payload that is set but has no entries is still written, as an empty object.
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

// The returned reference is to text_ itself, so its contents change with the next Begin. A second
// call without Begin would append a second ending.
const std::string& JsonQueueFile::Finish(const engine::DateTime& savedAt) {
  text_ += "],\"savedAt\":";
  AppendText(text_, JSON::RoundTripDate(savedAt));
  text_ += '}';
  return text_;
}

std::string JsonQueueFile::Path() { return SimpleStorage::Instance().FilePathForKey(SimpleStorageKey); }

std::string JsonQueueFile::MovingPath() { return Path() + ".moving"; }

void JsonQueueFile::Save() const {
  const std::string path = Path();
  SimpleStorage::PostWrite(path, text_);
  // The write was only handed over, so a failure found here may belong to an earlier save of the
  // same path. The new text stays posted even when this throws.
  if (std::string failure = SimpleStorage::TakeWriteFailure(path); !failure.empty())
    throw StorageError("cannot write the event queue file: " + failure);
}

bool JsonQueueFile::Sendable(const Network::Stat& record) { return JSON::ParseDate(record.CreatedAt).has_value(); }

namespace {

void SkipSpace(const std::string& t, size_t& p) {
  while (p < t.size() && (t[p] == ' ' || t[p] == '\t' || t[p] == '\n' || t[p] == '\r')) ++p;
}

// The offset of the brace that closes the object opening at `p`, or npos
// when the text ends first.
size_t ObjectEnd(const std::string& t, size_t p) {
  // Braces and brackets share one count, and those inside a quoted text are passed over. In
  // {"a":"}"} the brace at offset 6 is text, so the result is 8.
  int depth = 0;
  bool in_text = false;
  for (; p < t.size(); ++p) {
    const char c = t[p];
    if (in_text) {
      // The character after a backslash is skipped, so an escaped quote does not end the text.
      if (c == '\\') ++p;
      else if (c == '"') in_text = false;
    } else if (c == '"') {
      in_text = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (--depth == 0) return p;
    }
  }
  return std::string::npos;
}

}  // namespace

JsonQueueFile::Loaded JsonQueueFile::LoadFile(const std::string& path) {
  Loaded out;
  if (!engine::Files::Exists(path)) return out;
  out.present = true;
  const auto fault = [&](const std::string& what, int64_t lost) {
    out.damaged = true;
    out.lost += lost;
    // Only the first fault is kept as the message, while the lost counts add up.
    if (out.what.empty()) out.what = what;
  };
  // One record: kept when it reads and the back end takes it.
  const auto take = [&](const Json& j) {
    // Errors are caught per record, so one bad record does not stop the others. It also means that
    // no record error reaches the catch around the whole-file parse, which would read the list a
    // second time.
    try {
      Network::Stat s = j.get<Network::Stat>();
      if (!Sendable(s)) return fault("a queued record has no valid creation time", 1);
      out.records.push_back(std::move(s));
    } catch (const std::exception& e) {
      fault(std::string("a queued record does not read: ") + e.what(), 1);
    }
  };
  std::string text;
  if (!engine::Files::ReadStored(path, text)) {
    fault("the event queue file cannot be read", 0);
    return out;
  }
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);

  // The whole file at once when it parses.
  try {
    const Json j = JSON::Parse(text);
    if (j.is_null()) return out;
    if (!j.is_object()) {
      fault("the event queue file holds no object", 0);
      return out;
    }
    const auto value = j.find("value");
    if (value == j.end() || value->is_null()) return out;
    if (!value->is_array()) {
      fault("the event queue file holds no list", 0);
      return out;
    }
    out.list = true;
    for (const Json& r : *value) take(r);
    return out;
  } catch (const std::exception&) {
  }

  // Record by record, as far as the text goes.
  fault("the event queue file is damaged", 0);
  size_t p = text.find("\"value\"");
  if (p == std::string::npos) return out;
  p += 7;
  SkipSpace(text, p);
  if (p >= text.size() || text[p] != ':') return out;
  ++p;
  SkipSpace(text, p);
  if (p >= text.size() || text[p] != '[') return out;
  ++p;
  // Set before any record is read, so a file cut right after the bracket counts as an empty list,
  // and Load returns an empty vector and not nullopt.
  out.list = true;
  for (;;) {
    SkipSpace(text, p);
    if (p >= text.size() || text[p] == ']') return out;
    if (text[p] != '{') return fault("the event queue's list is broken", 1), out;
    const size_t end = ObjectEnd(text, p);
    if (end == std::string::npos) return fault("the event queue file is cut short inside a record", 1), out;
    try {
      // The slice runs from the opening brace to its closing one, both included. If it does not
      // parse, the catch counts it as lost and the walk goes on behind it.
      take(JSON::Parse(std::string_view(text).substr(p, end + 1 - p)));
    } catch (const std::exception& e) {
      fault(std::string("a queued record does not read: ") + e.what(), 1);
    }
    p = end + 1;
    SkipSpace(text, p);
    // The comma is optional here, so two records with a missing comma between them are both read.
    if (p < text.size() && text[p] == ',') ++p;
  }
}

std::optional<std::vector<Network::Stat>> JsonQueueFile::Load() {
  Loaded l = LoadFile(Path());
  if (!l.list) return std::nullopt;
  return std::move(l.records);
}

}  // namespace Corvix
