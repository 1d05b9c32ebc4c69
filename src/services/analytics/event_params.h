// event_params.h - the parameters of one analytics event.
//
// An event's parameters are text keys with text values that keep the order
// in which they were added: that order is what the trackers send, what the
// statistics back end receives and what its queue files hold. Setting a key
// that is already there replaces its value in place (it keeps its position),
// so a list written with a key twice holds the key once, with the later value.
// Events carry a handful of parameters, so the lookups are linear.
#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Corvix::Analytics {

class EventParams {
 public:
  using Entry = std::pair<std::string, std::string>;
  using const_iterator = std::vector<Entry>::const_iterator;

  EventParams() = default;
  EventParams(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    for (const Entry& e : entries) Set(e.first, e.second);
  }

  // Adds the key at the end, or replaces the value of a key already there.
  void Set(const std::string& key, std::string value) {
    if (std::string* v = Find(key)) {
      *v = std::move(value);
    } else {
      entries_.emplace_back(key, std::move(value));
    }
  }
  // The value of `key`, added (empty, at the end) when absent.
  std::string& operator[](const std::string& key) {
    if (std::string* v = Find(key)) return *v;
    entries_.emplace_back(key, std::string());
    return entries_.back().second;
  }

  std::string* Find(const std::string& key) {
    for (Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  const std::string* Find(const std::string& key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  // The value of `key`; std::out_of_range when absent.
  const std::string& at(const std::string& key) const {
    if (const std::string* v = Find(key)) return *v;
    throw std::out_of_range("no analytics parameter \"" + key + "\"");
  }
  bool contains(const std::string& key) const { return Find(key) != nullptr; }
  size_t count(const std::string& key) const { return contains(key) ? 1 : 0; }

  bool Remove(const std::string& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == key) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  void clear() { entries_.clear(); }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const std::vector<Entry>& entries() const { return entries_; }

  // Equal when both hold the same keys with the same values in the same order.
  bool operator==(const EventParams& other) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace Corvix::Analytics
