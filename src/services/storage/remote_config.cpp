// remote_config.cpp - integer tuning values from the cached remote copy.
#include "services/storage/remote_config.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Corvix {

bool RemoteConfig::initialized = false;
std::optional<std::map<std::string, nlohmann::json>> RemoteConfig::Values;

void RemoteConfig::Initialize() {
  if (initialized) return;
  // The storage module loads the cached copy here (SetCachedCopy).
  initialized = true;
}

void RemoteConfig::SetCachedCopy(std::optional<std::map<std::string, nlohmann::json>> values) {
  Values = std::move(values);
  initialized = true;
}

void RemoteConfig::ResetStatics() {
  initialized = false;
  Values.reset();
}

namespace {

constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

// A decimal integer with optional surrounding blanks and sign.
bool ParseDecimal(const std::string& text, int64_t* out) {
  size_t i = 0, n = text.size();
  while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) i++;
  while (n > i && std::isspace(static_cast<unsigned char>(text[n - 1]))) n--;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= n) return false;
  int64_t v = 0;
  for (; i < n; i++) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > kMax + 1) return false;
  }
  *out = negative ? -v : v;
  return true;
}

}  // namespace

int RemoteConfig::GetInt(const std::string& key, int defaultValue) {
  Initialize();
  if (!Values) return defaultValue;
  auto it = Values->find(key);
  if (it == Values->end()) return defaultValue;
  const nlohmann::json& v = it->second;
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    return u <= static_cast<uint64_t>(kMax) ? static_cast<int>(u) : defaultValue;
  }
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    return i >= kMin && i <= kMax ? static_cast<int>(i) : defaultValue;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return defaultValue;
    const double r = std::nearbyint(d);  // halves to the even neighbour
    return r >= kMin && r <= kMax ? static_cast<int>(r) : defaultValue;
  }
  if (v.is_string()) {
    int64_t i = 0;
    if (!ParseDecimal(v.get<std::string>(), &i) || i < kMin || i > kMax) return defaultValue;
    return static_cast<int>(i);
  }
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_null()) return 0;
  return defaultValue;
}

}  // namespace Corvix
