// json.h - the services' front for JSON text and dates.
//
// Every JSON document of the services is an nlohmann::ordered_json, so an
// object keeps its members in the order they were written: the order is part
// of the back end's wire form and of the stored files. A type becomes JSON
// through its to_json / from_json functions (found by argument-dependent
// lookup); std::optional<T> is written as null when it is empty and read back
// empty from null; a std::map<std::string, nlohmann::json> converts to and
// from an object.
//
// Text is written without white space; a text that is not valid UTF-8 is
// written with U+FFFD in place of the bad bytes, so a damaged event name can
// never make a whole request or file unwritable.
//
// Dates are engine::DateTime (100 ns ticks, UTC plus the zone offset it is
// shown in). Two text forms are written:
//   RoundTripDate  "2019-05-07T10:20:30.1234567Z": always seven fractional
//                  digits; Z for UTC, else the offset ("+02:00").
//   WriterDate     "2019-05-07T10:20:30.12Z": trailing zeros of the fraction
//                  dropped (no fraction at all on a whole second).
// ParseDate reads either form back (a missing zone counts as UTC).
#pragma once
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/time.h"

namespace nlohmann {
template <class T>
struct adl_serializer<std::optional<T>> {
  template <class Json>
  static void to_json(Json& j, const std::optional<T>& v) {
    if (v) {
      j = *v;
    } else {
      j = nullptr;
    }
  }
  template <class Json>
  static void from_json(const Json& j, std::optional<T>& v) {
    if (j.is_null()) {
      v.reset();
    } else {
      v = j.template get<T>();
    }
  }
};

// A map of plain nlohmann::json values (the remote configuration's) to and
// from an ordered document: the library does not convert between the two
// kinds of value inside a map by itself. Convert such maps only where this
// header is included.
template <>
struct adl_serializer<std::map<std::string, nlohmann::json>> {
  using Map = std::map<std::string, nlohmann::json>;
  template <class Json>
  static void to_json(Json& j, const Map& m) {
    j = Json::object();
    for (const auto& [key, value] : m) j[key] = Json(value);
  }
  template <class Json>
  static void from_json(const Json& j, Map& m) {
    if (!j.is_object()) throw std::runtime_error(std::string("expected a JSON object, got ") + j.type_name());
    m.clear();
    for (const auto& [key, value] : j.items()) m[key] = nlohmann::json(value);
  }
};

}  // namespace nlohmann

namespace Corvix {

using Json = nlohmann::ordered_json;

// A JSON text that does not parse, or parses into the wrong shape.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JSON {
 public:
  // JSON text of any value that has a to_json.
  template <class T>
  static std::string Serialize(const T& value) {
    return Dump(Json(value));
  }
  // Parses text into T; a parse error or a value of the wrong shape throws
  // JsonError. A leading UTF-8 byte-order mark is skipped.
  template <class T>
  static T Deserialize(std::string_view text) {
    const Json j = Parse(text);
    try {
      return j.template get<T>();
    } catch (const nlohmann::json::exception& e) {
      throw JsonError(std::string("JSON of the wrong shape: ") + e.what());
    }
  }

  static std::string Dump(const Json& j);
  static Json Parse(std::string_view text);  // throws JsonError

  // A float as the JSON number that shows its shortest decimal form (420.7f
  // is 420.7, not 420.70001220703125); a whole number still shows ".0".
  static Json FloatNumber(float value);

  static std::string RoundTripDate(const engine::DateTime& t);
  static std::string WriterDate(const engine::DateTime& t);
  static std::optional<engine::DateTime> ParseDate(std::string_view text);
  // 0001-01-01T00:00:00Z, the earliest time a stored date can hold.
  static engine::DateTime MinDate();

  // Throws JsonError unless j is an object (the shape of every reply and file).
  static void RequireObject(const Json& j, const char* what);
};

}  // namespace Corvix
