// didovi-stats-server: what it accepts, what it refuses, and its faults.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "support/stats_server.h"

using didovi::test::StatsServer;

namespace {

// The refusal cases cut exact fragments out of this text, such as 96.0 and "ad_id":null, so its
// spelling, its member order and the lack of white space all matter. app_id must also equal the
// --app-id given in the restart test.
const std::string kSession =
    R"({"session":{"app_id":"didovi-test","app_version":"1.0.0","device_id":"d","ad_id":null,"device":"pc",)"
    R"("screen":{"width":540,"height":960,"dpi":96.0},"operating_system":"Linux","system_language":"English"}})";

// The message goes in unescaped, and extra_payload lands right after "n":"1", so it has to bring
// its own leading comma. The member order, the seven fraction digits and the quoted type are what
// the refusal cases alter one at a time.
std::string Record(const std::string& message, const std::string& extra_payload = "") {
  return R"({"message":")" + message + R"(","payload":{"n":"1")" + extra_payload +
         R"(},"created_at":"2024-05-07T10:20:30.1234567Z","app_version":"1.0.0","type":"0"})";
}

// Messages count from E0, so Batch(2) holds E0 and E1. The comma goes before each record but the
// first, and n = 0 gives an empty array.
std::string Batch(int n) {
  std::string body = R"({"stats":[)";
  for (int i = 0; i < n; ++i) body += (i ? "," : "") + Record("E" + std::to_string(i));
  return body + "]}";
}

// Holds one server, one client and the client's last cookie for a test. Start has to run before
// Post or Get, because client_ is null until then. The cookie outlives single requests, which lets
// a test go on using a session that the server has already ended.
class StatsServerTest : public ::testing::Test {
 protected:
  // The client is made after the server is up because it needs the port the server reports.
  // ASSERT_TRUE returns from this helper only, which is why the helper is void.
  void Start(const std::vector<std::string>& args = {}) {
    ASSERT_TRUE(server_.Start(args));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
    // Five seconds bound the wait for a reply that never comes, which Post and Get then report as
    // -1.
    client_->set_read_timeout(5, 0);
  }
  // POSTs a body; returns the status (-1 when no whole reply came).
  int Post(const std::string& path, const std::string& body, const std::string& type = "application/json") {
    auto r = client_->Post(path.c_str(), cookie_headers(), body, type.c_str());
    if (!r) return -1;
    last_body_ = r->body;
    // Only the name=value part before the first semicolon is kept, since cookie attributes are not
    // sent back. A reply without Set-Cookie leaves the old cookie in place.
    if (r->has_header("Set-Cookie")) {
      const std::string c = r->get_header_value("Set-Cookie");
      cookie_ = c.substr(0, c.find(';'));
    }
    return r->status;
  }
  int Get(const std::string& path) {
    auto r = client_->Get(path.c_str(), cookie_headers());
    if (!r) return -1;
    last_body_ = r->body;
    return r->status;
  }
  // The extra other=1 pair comes first, so the server has to find its own cookie among several.
  // With no cookie stored the header is left out altogether.
  httplib::Headers cookie_headers() const {
    return cookie_.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", "other=1; " + cookie_}};
  }
  StatsServer server_;
  std::unique_ptr<httplib::Client> client_;
  std::string cookie_, last_body_;
};

TEST_F(StatsServerTest, SessionThenBatchesAreStoredInOrder) {
  Start();
  EXPECT_EQ(Post("/api/stats.json", Batch(1)), 401);  // no session yet
  EXPECT_EQ(Post("/api/sessions.json", kSession), 200);
  EXPECT_EQ(cookie_.rfind("didovi_session=", 0), 0u);
  EXPECT_EQ(Post("/api/stats.json", Batch(50)), 200);
  EXPECT_EQ(Post("/api/stats.json", Batch(2)), 200);
  const auto events = server_.Events();
  // One session line, then 50 and 2 records: 1 + 50 + 2 = 53. The second batch therefore fills
  // indexes 51 and 52, and the last line holds its E1.
  ASSERT_EQ(events.size(), 53u);
  EXPECT_EQ(events[0]["kind"], "session");
  // ordered_json keeps the members in the order they were parsed, so comparing the dumps checks
  // the order and the number form 96.0 as well as the values.
  EXPECT_EQ(events[0]["body"].dump(), nlohmann::ordered_json::parse(kSession)["session"].dump());
  EXPECT_EQ(events[1]["body"]["message"], "E0");
  EXPECT_EQ(events[52]["body"]["message"], "E1");
  EXPECT_EQ(events[52]["session"], 1);
  // The cookie itself is in no line.
  std::stringstream all;
  all << std::ifstream(server_.events_path()).rdbuf() << server_.log_text();
  // "didovi_session=" is 15 characters long, so substr(15) is the bare value. Searching for the
  // value alone also catches it where it is written without its name.
  EXPECT_EQ(all.str().find(cookie_.substr(15)), std::string::npos);
  ASSERT_EQ(Post("/api/sessions.json", kSession), 200);
  ASSERT_EQ(Post("/api/stats.json", Batch(1)), 200);
  // A second session post gets the next number, and the batch sent with the new cookie is filed
  // under it.
  EXPECT_EQ(server_.Events().back()["session"], 2);
}

TEST_F(StatsServerTest, EverythingOffTheWireFormIsRefused) {
  Start();
  ASSERT_EQ(Post("/api/sessions.json", kSession), 200);
  // Changes the first match only, in its own copy of the text. The expectation names a fragment
  // that is not found, so a change to Record or kSession shows up here and not as a puzzling
  // status.
  auto replace = [](std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  const std::string one = Batch(1);
  // A case with three initializers gets the JSON content type from the member's default; only the
  // first two cases set their own.
  struct Case {
    const char* what;
    std::string path, body, type = "application/json";
  } cases[] = {
      {"text content type", "/api/stats.json", one, "text/plain"},
      {"charset", "/api/stats.json", one, "application/json; charset=utf-8"},
      {"byte-order mark", "/api/stats.json", "\xEF\xBB\xBF" + one},
      {"white space", "/api/stats.json", replace(one, "\"stats\":", "\"stats\": ")},
      {"not JSON", "/api/stats.json", "<html></html>"},
      {"empty batch", "/api/stats.json", R"({"stats":[]})"},
      {"51 records", "/api/stats.json", Batch(51)},
      {"members out of order", "/api/stats.json",
       R"({"stats":[{"payload":null,"message":"m","created_at":"2024-05-07T10:20:30.1234567Z","app_version":"1","type":"0"}]})"},
      {"member missing", "/api/stats.json", replace(one, R"(,"app_version":"1.0.0")", "")},
      {"extra member", "/api/stats.json", replace(one, R"("type":"0")", R"("type":"0","x":1)")},
      {"type as a number", "/api/stats.json", replace(one, R"("type":"0")", R"("type":0)")},
      {"type 2", "/api/stats.json", replace(one, R"("type":"0")", R"("type":"2")")},
      {"three fraction digits", "/api/stats.json", replace(one, "30.1234567Z", "30.123Z")},
      {"no zone", "/api/stats.json", replace(one, "30.1234567Z", "30.1234567")},
      {"payload number", "/api/stats.json", replace(one, R"("n":"1")", R"("n":1)")},
      {"user property with a name", "/api/stats.json", replace(one, R"("type":"0")", R"("type":"1")")},
      {"second top member", "/api/stats.json", replace(one, "]}", R"(],"more":1})")},
      {"dpi without fraction", "/api/sessions.json", replace(kSession, "96.0", "96")},
      {"ad id a number", "/api/sessions.json", replace(kSession, R"("ad_id":null)", R"("ad_id":5)")},
      {"no app id", "/api/sessions.json", replace(kSession, R"("app_id":"didovi-test")", R"("app_id":"")")},
      {"screen as text", "/api/sessions.json",
       replace(kSession, R"({"width":540,"height":960,"dpi":96.0})", R"("540x960")")},
  };
  // A valid session is open throughout, so a 400 here is about the form of the request and not
  // about authorization. Each refusal also has to carry an "error" member in its body.
  for (const Case& c : cases) {
    EXPECT_EQ(Post(c.path, c.body, c.type), 400) << c.what;
    EXPECT_NE(last_body_.find("\"error\""), std::string::npos) << c.what;
  }
  EXPECT_EQ(Get("/api/stats.json"), 400);  // wrong method
  EXPECT_EQ(Post("/api/remote_config", "{}"), 400);
  EXPECT_EQ(Get("/api/unknown"), 404);
  // A refused batch must leave no record behind, not even a part of one, and the refused session
  // bodies must add no session line.
  EXPECT_EQ(server_.Events().size(), 1u);  // only the session
  // A user property of one entry is fine.
  EXPECT_EQ(Post("/api/stats.json", replace(replace(one, R"("type":"0")", R"("type":"1")"), R"("message":"E0")",
                                            R"("message":"")")),
            200);
}

TEST_F(StatsServerTest, UnknownOrEndedSessionIsUnauthorized) {
  Start({"--unauthorized-once"});
  // A made-up cookie must be refused like a missing one. These two refusals come before any
  // session exists and must not use up the single fault of --unauthorized-once, which is still due
  // at the first batch of the real session.
  cookie_ = "didovi_session=0123";
  EXPECT_EQ(Post("/api/stats.json", Batch(1)), 401);
  EXPECT_EQ(Get("/api/remote_config"), 401);
  ASSERT_EQ(Post("/api/sessions.json", kSession), 200);
  EXPECT_EQ(Post("/api/stats.json", Batch(1)), 401);  // once: the session ends
  EXPECT_EQ(Post("/api/stats.json", Batch(1)), 401);  // and stays ended
  ASSERT_EQ(Post("/api/sessions.json", kSession), 200);
  EXPECT_EQ(Post("/api/stats.json", Batch(1)), 200);
  // Two sessions were opened but only the last batch was accepted, so Records counts stored
  // records and leaves the session lines out.
  EXPECT_EQ(server_.Records().size(), 1u);
}

TEST_F(StatsServerTest, FaultsHitEveryNthBatch) {
  Start({"--fail-every", "2", "--html-every", "3", "--drop-every", "5"});
  ASSERT_EQ(Post("/api/sessions.json", kSession), 200);  // sessions are not counted by default
  std::vector<int> got;
  for (int i = 1; i <= 6; ++i) got.push_back(Post("/api/stats.json", Batch(1)));
  // Batch 6 is a multiple of both 2 and 3 and comes back as 500, so failing goes before the HTML
  // page. Batch 5 is stored although its reply is dropped, so a client sees -1 for data the server
  // already has.
  EXPECT_EQ(got, (std::vector<int>{200, 500, 200, 500, -1, 500}));
  // The third was an HTML page with 200; only the first and the dropped fifth were stored.
  EXPECT_EQ(server_.Records().size(), 2u);
}

TEST_F(StatsServerTest, HtmlPageIsNotJson) {
  // --faults-on moves the faults from batches to the named requests, and an interval of 1 hits
  // every one of them. The page comes with status 200, so a client can't tell it from success by
  // the status; the empty events list shows that the session was not recorded.
  Start({"--html-every", "1", "--faults-on", "sessions,config"});
  EXPECT_EQ(Post("/api/sessions.json", kSession), 200);
  EXPECT_EQ(last_body_.rfind("<html>", 0), 0u);
  EXPECT_EQ(Get("/api/remote_config"), 200);
  EXPECT_EQ(last_body_.rfind("<html>", 0), 0u);
  EXPECT_TRUE(server_.Events().empty());
}

TEST_F(StatsServerTest, DelayHoldsTheReply) {
  Start({"--delay-ms", "1500"});
  ASSERT_EQ(Post("/api/sessions.json", kSession), 200);
  // The limit drops to 300000 microseconds, or 0.3 s, well below the 1.5 s delay. It is lowered
  // only after the session post, which still has the 5 s set in Start.
  client_->set_read_timeout(0, 300000);
  EXPECT_EQ(Post("/api/stats.json", Batch(1)), -1);
}

TEST_F(StatsServerTest, RemoteConfigurationComesFromItsFile) {
  const std::string file = server_.dir() + "/config.json";
  // The temporary stream is closed at the end of the statement, so the whole file is on disk
  // before the server reads it.
  std::ofstream(file) << R"({"SV_SPEED": 7, "name": "x"})";
  Start({"--config", file});
  ASSERT_EQ(Post("/api/sessions.json", kSession), 200);
  EXPECT_EQ(Get("/api/remote_config"), 200);
  EXPECT_EQ(last_body_, R"({"config":{"SV_SPEED":7,"name":"x"}})");
  std::ofstream(file) << R"({})";  // read at every request
  EXPECT_EQ(Get("/api/remote_config"), 200);
  EXPECT_EQ(last_body_, R"({"config":{}})");
  // An array is valid JSON but not an object, and the server answers 500 for it.
  std::ofstream(file) << "[1]";
  EXPECT_EQ(Get("/api/remote_config"), 500);
}

TEST_F(StatsServerTest, RestartOnTheSamePortKeepsTheEventsFile) {
  Start({"--app-id", "didovi-test"});
  ASSERT_EQ(Post("/api/sessions.json", kSession), 200);
  const int port = server_.port();
  server_.Kill();
  EXPECT_EQ(Post("/api/stats.json", Batch(1)), -1);
  // Calls the server's own Start, not the fixture's, so the client and its old cookie stay as they
  // were. The port has to be the same for that client to reach the new process.
  ASSERT_TRUE(server_.Start({"--app-id", "other"}, port));
  EXPECT_EQ(server_.port(), port);
  EXPECT_EQ(Post("/api/stats.json", Batch(1)), 401);  // sessions live in memory only
  EXPECT_EQ(Post("/api/sessions.json", kSession), 400);  // another app's session
  EXPECT_EQ(server_.Events().size(), 1u);
}

// Each command line holds one bad argument: a port that is no number, a negative interval, an
// unknown fault group and an unknown option. std::system waits for the program to end, and
// WEXITSTATUS takes the exit code out of the wait status it returns.
TEST(StatsServerProgram, BadArgumentsAreRefused) {
  for (const char* args : {"--port x", "--fail-every -1", "--faults-on ads", "--nonsense"}) {
    const std::string cmd = StatsServer::ProgramPath() + " " + args + " >/dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2) << args;
  }
}

}  // namespace
