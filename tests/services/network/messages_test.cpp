// Session and stat messages: the request bodies byte for byte, the dpi and
// type forms, reading records back, and the binary record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/screen.h"
#include "services/network/recording_server.h"
#include "services/network/messages.h"
#include "support/service_fixture.h"
#include "support/stats_server.h"

using namespace Corvix;
using namespace Corvix::Network;
using didovi::test::RecordingServer;

namespace {

// Supplies fixed sample messages and checks them in three forms: the JSON bodies sent to the back
// end, the JSON of the queue file, and the binary record. The samples and the expected bodies
// describe the same data and have to be changed together. Body tests send through a client and
// look at what a server received; record tests call Serialize and Deserialize directly on byte
// buffers. The advertising id is left unset in the sample, which the expected body shows as null.
Session SampleSession() {
  Session s;
  s.AppId = "didovi-test";
  s.AppVersion = "1.0.0";
  s.DeviceId = "5f0c-device";
  s.Device = "Desktop \"PC\"";
  s.Screen = {1080, 1920, 420.0f};
  s.OperatingSystem = "Linux 6.1";
  s.SystemLanguage = "English";
  return s;
}

// The three records cover a full event, an event without parameters, and a user property whose
// time has an offset other than UTC.
std::vector<Stat> SampleStats() {
  return {
      {"Game_All", StatPayload{{"Sessions", "3"}, {"Score", "1200"}}, "2024-05-07T10:20:30.1234567Z", "1.0.0",
       StatType::Event},
      {"Menu_Shown", std::nullopt, "2024-05-07T10:20:31.0000000Z", "1.0.0", StatType::Event},
      {"", StatPayload{{"level", "4"}}, "2024-05-07T12:20:31.5000000+02:00", "1.0.0", StatType::UserProperty},
  };
}

const char* const kSessionBody =
    R"({"session":{"app_id":"didovi-test","app_version":"1.0.0","device_id":"5f0c-device","ad_id":null,)"
    R"("device":"Desktop \"PC\"","screen":{"width":1080,"height":1920,"dpi":420.0},)"
    R"("operating_system":"Linux 6.1","system_language":"English"}})";

// An absent payload is written as null here, whereas the queue file leaves the member out. The
// time keeps its +02:00 and is not turned into UTC.
const char* const kStatsBody =
    R"({"stats":[)"
    R"({"message":"Game_All","payload":{"Sessions":"3","Score":"1200"},"created_at":"2024-05-07T10:20:30.1234567Z",)"
    R"("app_version":"1.0.0","type":"0"},)"
    R"({"message":"Menu_Shown","payload":null,"created_at":"2024-05-07T10:20:31.0000000Z","app_version":"1.0.0",)"
    R"("type":"0"},)"
    R"({"message":"","payload":{"level":"4"},"created_at":"2024-05-07T12:20:31.5000000+02:00","app_version":"1.0.0",)"
    R"("type":"1"}]})";

class MessagesTest : public didovi::test::ServiceTest {};

TEST_F(MessagesTest, SessionAndBatchBodiesAreExactlyTheWireForm) {
  RecordingServer server([](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
  EngineServiceClient client;
  client.SetBaseUri(server.Url());
  // Sent in one piece, so the server sees the plain body.
  client.ChunkedTransfer = false;
  auto session = Await(SessionsController::CreateAsync(client, SessionsController::Create::Request{{}, SampleSession()}));
  EXPECT_EQ(session.HttpStatusCode, 200);
  auto batch = Await(StatsController::CreateAsync(client, StatsController::Create::Request{{}, SampleStats()}));
  EXPECT_EQ(batch.HttpStatusCode, 200);
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].path, "/api/sessions.json");
  EXPECT_EQ(seen[0].body, kSessionBody);
  EXPECT_EQ(seen[1].path, "/api/stats.json");
  EXPECT_EQ(seen[1].body, kStatsBody);
}

TEST_F(MessagesTest, StatsServerTakesTheBodiesAndKeepsTheRecords) {
  didovi::test::StatsServer server;
  ASSERT_TRUE(server.Start());
  EngineServiceClient client;
  client.SetBaseUri(server.Url() + "/");
  // The same batch is sent before and after the session is made, so the cookie is what turns the
  // 401 into a 200.
  StatsController::Create::Request batch{{}, SampleStats()};
  // Without a session the batch is refused.
  EXPECT_EQ(Await(StatsController::CreateAsync(client, batch)).HttpStatusCode, 401);
  Session s = SampleSession();
  s.AdId = "ad-0001";
  EXPECT_EQ(Await(SessionsController::CreateAsync(client, SessionsController::Create::Request{{}, s})).HttpStatusCode,
            200);
  EXPECT_NE(client.CookieHeader().find("didovi_session="), std::string::npos);
  EXPECT_EQ(Await(StatsController::CreateAsync(client, batch)).HttpStatusCode, 200);
  // A missing request is an empty one, which the back end refuses.
  EXPECT_EQ(Await(StatsController::CreateAsync(client, std::nullopt)).HttpStatusCode, 400);

  ASSERT_EQ(server.Sessions().size(), 1u);
  EXPECT_EQ(server.Sessions()[0]["ad_id"], "ad-0001");
  const auto records = server.Records();
  // Three records, not six: the refused first attempt stored nothing.
  ASSERT_EQ(records.size(), 3u);
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].get<Stat>(), SampleStats()[i]) << i;
}

TEST_F(MessagesTest, DpiAlwaysShowsAFractionAndItsShortestForm) {
  struct Case {
    // 420.7f is really 420.70001... when widened to a double, so the number has to be shortened as
    // a float to give 420.7.
    float dpi;
    const char* text;
  } cases[] = {{420.0f, "420.0"}, {0.0f, "0.0"}, {96.5f, "96.5"}, {420.7f, "420.7"}, {159.89f, "159.89"}};
  for (const Case& c : cases) {
    Json j = Session::ScreenInfo{1, 2, c.dpi};
    EXPECT_EQ(JSON::Dump(j), std::string(R"({"width":1,"height":2,"dpi":)") + c.text + "}") << c.text;
  }
}

TEST_F(MessagesTest, SessionFromDeviceTakesTheEngineScreen) {
  engine::Screen::Set(720, 1280, 320.0f);
  Session s = Session::FromDevice("app");
  EXPECT_EQ(s.AppId, "app");
  EXPECT_EQ(s.Screen.Width, 720);
  EXPECT_EQ(s.Screen.Dpi, 320.0f);
  EXPECT_FALSE(s.AdId.has_value());
  EXPECT_FALSE(s.DeviceId.empty());
}

TEST_F(MessagesTest, RecordsReadBackFromTheQueueFileForm) {
  // The JSON queue file writes the members in another order and leaves out an
  // absent payload.
  const auto stats = JSON::Deserialize<std::vector<Stat>>(
      R"([{"message":"a\"b\\c","app_version":"1.0","type":"0","payload":{"k":"v"},"created_at":"t1"},)"
      R"({"message":"m","app_version":"","type":"1","created_at":"t2"},)"
      R"({"message":"n","app_version":"2","type":0,"payload":null,"created_at":"t3"}])");
  ASSERT_EQ(stats.size(), 3u);
  // Stat's fields stand in another order than the JSON members: message, payload, creation time,
  // version, type.
  EXPECT_EQ(stats[0], (Stat{"a\"b\\c", StatPayload{{"k", "v"}}, "t1", "1.0", StatType::Event}));
  EXPECT_EQ(stats[1], (Stat{"m", std::nullopt, "t2", "", StatType::UserProperty}));
  // The type is also read from a plain number, and a null payload counts as none, like a missing
  // one.
  EXPECT_EQ(stats[2], (Stat{"n", std::nullopt, "t3", "2", StatType::Event}));
  for (const char* bad : {R"([{"type":"2"}])", R"([{"message":5}])", R"([{"payload":[1]}])", R"({"message":"x"})"})
    EXPECT_THROW(JSON::Deserialize<std::vector<Stat>>(bad), JsonError) << bad;
}

// ----------------------------------------------------------------------------
// Binary record
// ----------------------------------------------------------------------------
std::vector<uint8_t> Bytes(std::initializer_list<std::string> parts) {
  // Adds no lengths of its own, so the length bytes are part of the texts. Parts that hold zero
  // bytes are given with an explicit size, since a bare literal would end at the first zero.
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The layout is marker, type, message, version, a four-byte count with the low byte first, key and
// value pairs, creation time; each text follows its length. Here 1 + 1 + (1+8) + (1+3) + 4 + (1+8)
// + (1+1) + (1+28) = 59.
TEST(StatRecord, KnownRecordIsFiftyNineBytes) {
  const Stat s{"Game_All", StatPayload{{"Sessions", "3"}}, "2024-05-07T10:20:30.1234567Z", "1.0", StatType::Event};
  const std::vector<uint8_t> expected =
      Bytes({std::string("\x01\x00\x08", 3), "Game_All", "\x03", "1.0", std::string("\x01\x00\x00\x00", 4), "\x08",
             "Sessions", "\x01", "3", "\x1c", "2024-05-07T10:20:30.1234567Z"});
  EXPECT_EQ(expected.size(), 59u);
  EXPECT_EQ(Stat::Serialize(s), expected);
  ByteReader r(expected.data(), expected.size());
  EXPECT_EQ(Stat::Deserialize(r), s);
  // The reader must stop right at the end, or a record that follows in the same buffer would be
  // read from the wrong place.
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(StatRecord, RoundTripsKeepTextsPayloadAbsenceAndKind) {
  const std::string long_text(200, 'x');
  const Stat cases[] = {
      {"Menu", std::nullopt, "2024-05-07T10:20:30.1234567Z", "1.0", StatType::Event},
      {"", StatPayload{{"prop", "value"}}, "t", "1.0", StatType::UserProperty},
      {"Jeu_Été_😀", StatPayload{{"clé", "ünïcode"}, {"", ""}}, "2024-05-07T12:00:00.0000000+02:00", "1.0",
       StatType::Event},
      {long_text, StatPayload{{long_text, long_text}}, long_text, "", StatType::Event},
  };
  for (const Stat& s : cases) {
    const auto bytes = Stat::Serialize(s);
    ByteReader r(bytes.data(), bytes.size());
    EXPECT_EQ(Stat::Deserialize(r), s) << s.Message;
    EXPECT_EQ(r.remaining(), 0u);
  }
  // No payload is written as the count 0 and read back as none, not as an empty map.
  const auto none = Stat::Serialize(cases[0]);
  // The count starts at byte 11: marker and type take 2, "Menu" with its length 5, "1.0" with its
  // length 4.
  EXPECT_EQ(std::vector<uint8_t>(none.begin() + 11, none.begin() + 15), std::vector<uint8_t>(4, 0));
  // 200 bytes take a two-byte length: 0xC8 0x01.
  const auto big = Stat::Serialize(cases[3]);
  // Lengths go out seven bits at a time, lowest first, with the top bit set while more follow: 200
  // gives 0x48 | 0x80 = 0xC8, then 200 >> 7 = 1.
  EXPECT_EQ(big[2], 0xC8);
  EXPECT_EQ(big[3], 0x01);
}

TEST(StatRecord, PayloadKeepsItsOrderAndARepeatedKeyKeepsTheLaterValue) {
  const Stat s{"E", StatPayload{{"z", "1"}, {"a", "2"}, {"m", "3"}}, "t", "v", StatType::Event};
  EXPECT_EQ(JSON::Serialize(s), R"({"message":"E","payload":{"z":"1","a":"2","m":"3"},"created_at":"t",)"
                                R"("app_version":"v","type":"0"})");
  const auto bytes = Stat::Serialize(s);
  // The pairs start after 2 + 2 + 2 + 4 = 10 bytes and take 4 bytes each, hence 10 to 22. The
  // literals are split because a hex escape takes in every hex digit after it: "\x01a" would be
  // one character.
  EXPECT_EQ(std::string(bytes.begin() + 10, bytes.begin() + 22), std::string("\x01z\x01" "1\x01" "a\x01" "2\x01m\x01" "3"));
  // The same key twice in a record: one entry, the later value, in the first one's place.
  const auto twice = Bytes({std::string("\x01\x00\x01" "E\x01v\x03\x00\x00\x00", 10), "\x01k\x01" "1",
                            "\x01j\x01" "2", "\x01k\x01" "3", "\x01t"});
  ByteReader r(twice.data(), twice.size());
  EXPECT_EQ(Stat::Deserialize(r), (Stat{"E", StatPayload{{"k", "3"}, {"j", "2"}}, "t", "v", StatType::Event}));
}

TEST(StatRecord, DamagedRecordsThrowAndNeverReadPastTheirEnd) {
  const Stat s{"Game_All", StatPayload{{"Sessions", "3"}}, "2024-05-07T10:20:30.1234567Z", "1.0", StatType::Event};
  const auto good = Stat::Serialize(s);
  // Tries each shorter length from 1 to 58. The creation time comes last and has its own length,
  // so even one missing byte is noticed.
  for (size_t cut = 1; cut < good.size(); ++cut) {
    ByteReader r(good.data(), cut);
    EXPECT_THROW(Stat::Deserialize(r), StatDecodeError) << cut;
  }
  // The first two cases are otherwise complete empty records of 9 bytes, so only the marker or the
  // type can be at fault. The billion is 00 CA 9A 3B, low byte first, with a single byte behind
  // it: a count has to be refused even when it is a valid number.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"marker 2", Bytes({std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x00", 9)})},
      {"type 7", Bytes({std::string("\x01\x07\x00\x00\x00\x00\x00\x00\x00", 9)})},
      {"length past the end", Bytes({std::string("\x01\x00\xff\xff\xff\xff\x0f", 7), "abc"})},
      {"six-byte length", Bytes({std::string("\x01\x00\x80\x80\x80\x80\x80\x01", 8)})},
      {"count of a billion", Bytes({std::string("\x01\x00\x00\x00\x00\xca\x9a\x3b\x00", 9)})},
  };
  for (const Case& c : cases) {
    ByteReader r(c.bytes.data(), c.bytes.size());
    EXPECT_THROW(Stat::Deserialize(r), StatDecodeError) << c.what;
  }
  // A marker 0 is an empty record of one byte; a negative count is no payload.
  const uint8_t empty[] = {0, 9, 9};
  ByteReader r0(empty, sizeof empty);
  EXPECT_EQ(Stat::Deserialize(r0), Stat{});
  // Only the marker is consumed; the two bytes after it are left for whatever reads next.
  EXPECT_EQ(r0.position(), 1u);
  // Four FF bytes are the count -1. The zero after them is the length of an empty creation time,
  // so reading goes on normally behind the count.
  const auto negative = Bytes({std::string("\x01\x00\x01m\x00\xff\xff\xff\xff\x00", 10)});
  ByteReader rn(negative.data(), negative.size());
  EXPECT_EQ(Stat::Deserialize(rn), (Stat{"m", std::nullopt, "", "", StatType::Event}));
}

}  // namespace
