// The web-service client against loopback servers: addresses, bodies,
// outcomes, cookies, the failure hook, time-outs and what its log shows.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "services/network/recording_server.h"
#include "services/network/engine_service_client.h"
#include "services/network/messages.h"
#include "support/service_fixture.h"
#include "support/stats_server.h"

using namespace Corvix;
using namespace Corvix::Network;
using didovi::test::RecordingServer;

namespace {

// Sends a small request through the client to servers that run inside the test, and checks both
// ends: what the server saw and what the caller got back. Send waits for each reply, so the
// requests of a test run one after another and the last one seen belongs to the last call.
// Outcomes fall into three kinds: Completed for a reply that could be read, whatever its HTTP
// status, Failed with a reason when there was no usable reply, and an exception when the body was
// not the expected JSON.
struct EchoRequest : RequestMessage {
  std::string word = "hi";
  std::string device_id = "DEVICE-1234";
};
// The expected bodies are compared as text, so word has to stay ahead of device_id.
void to_json(Json& j, const EchoRequest& r) { j = {{"word", r.word}, {"device_id", r.device_id}}; }

struct EchoResponse : ResponseMessage {
  std::string got;
};
void from_json(const Json& j, EchoResponse& r) {
  // Comes before the member is read: a reply such as [1,2] has to end as an error, not as an
  // answer with an empty got.
  JSON::RequireObject(j, "echo");
  // A missing member gives "", so the reply {} is a valid answer.
  r.got = j.value("got", "");
}

class ClientTest : public didovi::test::ServiceTest {
 protected:
  EchoResponse Send(EngineServiceClient& c, HttpMethod method, const std::string& path = "/api/echo") {
    // The same request goes along with every method; leaving the body out for GET and DELETE is up
    // to the client.
    return Await(c.SendAsync<EchoResponse>(path, method, EchoRequest{}));
  }
};

TEST_F(ClientTest, AddressIsBaseWithoutOuterSlashesThenThePath) {
  RecordingServer server([](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
  struct Case {
    std::string base, path, seen;
  } cases[] = {
      {server.Url() + "/", "/api/x", "/api/x"},
      {server.Url(), "/api/x", "/api/x"},
      {server.Url() + "/prefix/", "/api", "/prefix/api"},
      {server.Url() + "/prefix", "/api/remote_config", "/prefix/api/remote_config"},
  };
  for (const Case& c : cases) {
    EngineServiceClient client;
    ASSERT_TRUE(client.SetBaseUri(c.base));
    EXPECT_EQ(Send(client, HttpMethod::GET, c.path).HttpStatusCode, 200) << c.base;
    // Base and path are joined by exactly one slash: "/prefix/" and "/api" arrive as
    // "/prefix/api".
    EXPECT_EQ(server.seen().back().path, c.seen) << c.base << " + " << c.path;
  }
}

TEST_F(ClientTest, PostCarriesTheJsonGetAndDeleteCarryNothing) {
  RecordingServer server([](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  EngineServiceClient client;
  client.SetBaseUri(server.Url());
  // Chunked sending is off for the loop and is checked on its own below, where the body must
  // arrive unchanged.
  client.ChunkedTransfer = false;
  for (HttpMethod m : {HttpMethod::POST, HttpMethod::PUT, HttpMethod::GET, HttpMethod::DELETE}) {
    EXPECT_EQ(Send(client, m).StatusCode, StatusCode::Completed);
    const auto seen = server.seen().back();
    EXPECT_EQ(seen.method, ToHttpVerb(m));
    const bool body = m == HttpMethod::POST || m == HttpMethod::PUT;
    EXPECT_EQ(seen.body, body ? R"({"word":"hi","device_id":"DEVICE-1234"})" : "") << seen.method;
    EXPECT_EQ(seen.Header("Content-Type"), body ? "application/json" : "(none)") << seen.method;
  }
  client.ChunkedTransfer = true;  // the default
  Send(client, HttpMethod::POST);
  EXPECT_EQ(server.seen().back().Header("Transfer-Encoding"), "chunked");
  EXPECT_EQ(server.seen().back().body, R"({"word":"hi","device_id":"DEVICE-1234"})");
}

TEST_F(ClientTest, OutcomeFollowsTheReplyNotItsStatus) {
  struct Case {
    int status;
    std::string body, content_type;
    int32_t http;
    std::string got;
  } cases[] = {
      {401, "{}", "application/json", 401, ""},
      {200, "", "text/plain", 200, ""},
      {500, R"({"got":"x"})", "application/json", 500, "x"},
      {200, R"({"got":"y","other":[1,2]})", "application/json", 200, "y"},
  };
  // Parsing in the background must give the same results as parsing in place, so each case runs
  // both ways.
  for (bool background : {false, true}) {
    for (const Case& c : cases) {
      RecordingServer server([&](const httplib::Request&, httplib::Response& res) {
        res.status = c.status;
        res.set_content(c.body, c.content_type);
      });
      EngineServiceClient client;
      client.SetBaseUri(server.Url());
      client.BackgroundJsonParsing = background;
      EchoResponse r = Send(client, HttpMethod::POST);
      // A 401 or a 500 is still Completed. Callers have to look at HttpStatusCode to learn whether
      // the back end agreed.
      EXPECT_EQ(r.StatusCode, StatusCode::Completed) << c.body;
      EXPECT_EQ(r.HttpStatusCode, c.http) << c.body;
      EXPECT_EQ(r.got, c.got) << c.body;
    }
  }
}

TEST_F(ClientTest, BodyThatIsNotTheExpectedJsonIsAnErrorNotAResponse) {
  // In turn: a page instead of data, an array, a bare text, and an object that breaks off.
  for (const char* body : {"<html><body>Sign in</body></html>", "[1,2]", "\"text\"", "{\"got\":"}) {
    RecordingServer server([&](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/html"); });
    for (bool background : {false, true}) {
      EngineServiceClient client;
      client.SetBaseUri(server.Url());
      client.BackgroundJsonParsing = background;
      EXPECT_THROW(Send(client, HttpMethod::POST), ResponseParseError) << body;
    }
  }
}

TEST_F(ClientTest, NoUsableReplyIsFailedAndNothingIsSentWithoutAnAddress) {
  EngineServiceClient client;
  EchoResponse r = Send(client, HttpMethod::POST);  // no base address
  EXPECT_EQ(r.StatusCode, StatusCode::Failed);
  EXPECT_EQ(r.HttpStatusCode, 0);
  // A refused address leaves baseUri as it was, here empty. The second one is refused because it
  // has no scheme.
  EXPECT_FALSE(client.SetBaseUri("ftp://127.0.0.1/"));
  EXPECT_FALSE(client.SetBaseUri("127.0.0.1:80"));
  EXPECT_FALSE(client.baseUri.has_value());

  int port = 0;
  {
    // This server lives only long enough to yield a port number. Once the block ends nothing
    // listens there, so the connection itself fails.
    RecordingServer gone([](const httplib::Request&, httplib::Response&) {});
    port = std::stoi(gone.Url().substr(gone.Url().rfind(':') + 1));
  }
  client.SetBaseUri("http://127.0.0.1:" + std::to_string(port));
  r = Send(client, HttpMethod::POST);
  EXPECT_EQ(r.StatusCode, StatusCode::Failed);
  EXPECT_EQ(r.HttpStatusCode, 0);
  EXPECT_EQ(r.Failure, engine::WebFailure::Network);
}

TEST_F(ClientTest, StalledBackEndEndsInATimeOut) {
  RecordingServer server([](const httplib::Request&, httplib::Response& res) {
    // Far longer than the client's 200 ms, so a slow machine does not turn the time-out into a
    // reply.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("{}", "application/json");
  });
  EngineServiceClient client;
  client.SetBaseUri(server.Url());
  client.TimeoutMs = 200;
  EchoResponse r = Send(client, HttpMethod::POST);
  EXPECT_EQ(r.StatusCode, StatusCode::Failed);
  EXPECT_EQ(r.Failure, engine::WebFailure::TimedOut);
  EXPECT_TRUE(Logged("did not answer in time"));
}

TEST_F(ClientTest, ReplyOverTheSizeCapFails) {
  RecordingServer server([](const httplib::Request&, httplib::Response& res) {
    // The body is 8 + 3000 + 2 = 3010 bytes, about three times the cap set below.
    res.set_content("{\"got\":\"" + std::string(3000, 'z') + "\"}", "application/json");
  });
  EngineServiceClient client;
  client.SetBaseUri(server.Url());
  client.MaxResponseBytes = 1000;
  EchoResponse r = Send(client, HttpMethod::POST);
  EXPECT_EQ(r.StatusCode, StatusCode::Failed);
  EXPECT_EQ(r.Failure, engine::WebFailure::TooLarge);
}

TEST_F(ClientTest, FailureHookDropsExactlyTheNthRequest) {
  RecordingServer server([](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  EngineServiceClient client;
  client.SetBaseUri(server.Url());
  // Requests count from 1. The second one fails and the later ones go through, so the hook acts
  // once.
  client.FailOnRequestNumber = 2;
  std::vector<StatusCode> outcomes;
  for (int i = 0; i < 4; ++i) outcomes.push_back(Send(client, HttpMethod::POST).StatusCode);
  EXPECT_EQ(outcomes, (std::vector<StatusCode>{StatusCode::Completed, StatusCode::Failed, StatusCode::Completed,
                                               StatusCode::Completed}));
  // Three of four arrived: the failed request was never sent, rather than sent and its reply
  // ignored.
  EXPECT_EQ(server.seen().size(), 3u);
}

TEST_F(ClientTest, CookiesAreKeptPerAddressReplacedAndSentBack) {
  // The handler holds a reference to this and reads it while it answers. The test changes it only
  // between requests, after Send has returned.
  std::string set_cookie;  // what the next reply sets ("" none)
  RecordingServer server([&](const httplib::Request&, httplib::Response& res) {
    // "two" is a mark for this handler, not a cookie: it makes the reply carry two Set-Cookie
    // headers.
    if (set_cookie == "two") {
      res.set_header("Set-Cookie", "a=1; Path=/");
      res.set_header("Set-Cookie", "c=3");
    } else if (!set_cookie.empty()) {
      res.set_header("Set-Cookie", set_cookie);
    }
    res.set_content("{}", "application/json");
  });
  EngineServiceClient client;
  client.SetBaseUri(server.Url());
  // Only name and value go back, without Path or HttpOnly. A reply that sets cookies replaces the
  // whole set: after b=2 the old a=1 is gone, and two headers are sent back joined as "a=1; c=3".
  struct Step {
    std::string sets, then_sent;
  } steps[] = {
      {"a=1; Path=/; HttpOnly", "a=1"},
      {"", "a=1"},  // a reply without Set-Cookie keeps it
      {"b=2", "b=2"},
      {"two", "a=1; c=3"},
  };
  EXPECT_EQ(Send(client, HttpMethod::POST).HttpStatusCode, 200);
  EXPECT_EQ(server.seen().back().Header("Cookie"), "(none)");
  for (const Step& s : steps) {
    set_cookie = s.sets;
    Send(client, HttpMethod::POST);
    // Cleared so that the GET's own reply sets nothing; its Cookie header then shows what the POST
    // before it left behind.
    set_cookie.clear();
    Send(client, HttpMethod::GET);
    EXPECT_EQ(server.seen().back().Header("Cookie"), s.then_sent) << s.sets;
  }
  // Another base address has cookies of its own.
  EngineServiceClient other;
  // This base differs from the first client's only by its last slash, and still no cookie goes
  // out.
  other.SetBaseUri(server.Url() + "/");
  Send(other, HttpMethod::GET);
  EXPECT_EQ(server.seen().back().Header("Cookie"), "(none)");
}

TEST_F(ClientTest, LogShowsTheExchangeButNoCookieAndNoDeviceId) {
  RecordingServer server([](const httplib::Request&, httplib::Response& res) {
    res.set_header("Set-Cookie", "didovi_session=SECRET-COOKIE; Path=/");
    res.set_content("{}", "application/json");
  });
  EngineServiceClient client;
  client.SetBaseUri(server.Url());
  client.LogToConsole = true;
  Send(client, HttpMethod::POST);
  Send(client, HttpMethod::POST);  // sends the cookie back
  // Makes sure the cookie really travelled. Otherwise its absence from the log would prove
  // nothing.
  ASSERT_EQ(server.seen().back().Header("Cookie"), "didovi_session=SECRET-COOKIE");
  EXPECT_TRUE(Logged("=== EngineServiceClient - SendAsync: POST \"" + server.Url() + "/api/echo\""));
  // Only the logged copy of the body hides the id; the other members stay readable.
  EXPECT_TRUE(Logged("=== Request:\n{\"word\":\"hi\",\"device_id\":\"(hidden)\"}\n"));
  EXPECT_TRUE(Logged("=== Response 200 isDone: True isError: False\n{}\n"));
  EXPECT_TRUE(Logged("\"Set-Cookie\" -> \"(hidden)\""));
  for (const auto& line : Log()) {
    EXPECT_EQ(line.find("SECRET-COOKIE"), std::string::npos) << line;
    EXPECT_EQ(line.find("DEVICE-1234"), std::string::npos) << line;
  }
}

TEST_F(ClientTest, VerbsAndTheUntypedOperations) {
  EXPECT_EQ(ToHttpVerb(HttpMethod::DELETE), "DELETE");
  // 7 is no value of the enum. It maps to an empty verb, so the request below ends as BadRequest
  // before anything reaches the server.
  EXPECT_EQ(ToHttpVerb(static_cast<HttpMethod>(7)), "");
  RecordingServer server([](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
  EngineServiceClient client;
  client.SetBaseUri(server.Url());
  EchoResponse r = Send(client, static_cast<HttpMethod>(7));  // the web layer refuses "" as a method
  EXPECT_EQ(r.StatusCode, StatusCode::Failed);
  EXPECT_EQ(r.Failure, engine::WebFailure::BadRequest);
  EXPECT_TRUE(server.seen().empty());
  EXPECT_THROW(client.SetAuthToken("k", "v"), NotImplementedError);
}

// Each fault of the stats server, as the client reports it.
TEST_F(ClientTest, StatsServerFaultsReachTheCallerAsTheirOwnOutcome) {
  enum Outcome { kCompleted, kFailedNetwork, kTimedOut, kParseError };
  // The status is 0 wherever no reply could be used. Only the two Completed cases carry the
  // server's own status.
  struct Case {
    std::vector<std::string> args;
    Outcome outcome;
    int32_t status;
  } cases[] = {
      {{"--fail-every", "1"}, kCompleted, 500},
      {{"--unauthorized-once"}, kCompleted, 401},
      {{"--html-every", "1"}, kParseError, 0},
      {{"--drop-every", "1"}, kFailedNetwork, 0},
      {{"--delay-ms", "1500"}, kTimedOut, 0},
  };
  for (const Case& c : cases) {
    didovi::test::StatsServer server;
    ASSERT_TRUE(server.Start(c.args));
    EngineServiceClient client;
    client.SetBaseUri(server.Url());
    // Well below the 1500 ms delay of the last case, which therefore has to time out.
    client.TimeoutMs = 300;
    SessionsController::Create::Request session{{}, Session::FromDevice("didovi-test")};
    // The session must succeed under each of the fault options, so the fault is met by the batch
    // that follows and not here.
    ASSERT_EQ(Await(SessionsController::CreateAsync(client, session)).HttpStatusCode, 200);
    StatsController::Create::Request batch{{}, {Stat{"E", std::nullopt, "2024-05-07T10:20:30.1234567Z", "1", {}}}};
    const std::string what = c.args[0];
    // The exception leaves no response to inspect, so this case ends here.
    if (c.outcome == kParseError) {
      EXPECT_THROW(Await(StatsController::CreateAsync(client, batch)), ResponseParseError) << what;
      continue;
    }
    auto r = Await(StatsController::CreateAsync(client, batch));
    EXPECT_EQ(r.StatusCode, c.outcome == kCompleted ? StatusCode::Completed : StatusCode::Failed) << what;
    EXPECT_EQ(r.HttpStatusCode, c.status) << what;
    if (c.outcome == kTimedOut) {
      EXPECT_EQ(r.Failure, engine::WebFailure::TimedOut) << what;
    }
    if (c.outcome == kFailedNetwork) {
      EXPECT_EQ(r.Failure, engine::WebFailure::Network) << what;
      // The server stored the batch and then dropped the reply. Failed therefore does not mean
      // that nothing arrived, and sending the batch again could store it twice.
      EXPECT_EQ(server.Records().size(), 1u) << "a dropped reply's records were stored";
    }
  }
}

}  // namespace
