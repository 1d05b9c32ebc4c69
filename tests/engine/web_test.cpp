// Web requests through libcurl against a real HTTP server on 127.0.0.1, and
// over verified TLS against an HTTPS one whose certificate only the test trusts;
// libcurl loaded ahead (requests held meanwhile) or not loadable at all.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

#include "engine/routine.h"
#include "engine/settings_file.h"
#include "engine/web.h"
#include "engine_fixture.h"
#include "support/tls_loopback.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Runs an HTTP server on a free loopback port for each test and sends it requests through Web,
// stepping engine frames until the replies are in. SetUp registers the paths and starts the server
// thread, Run sends one request and waits for it, and /seen records what arrived, so a test can
// check what was sent and not just the answer. WebTlsTest adds an HTTPS server, and LoadGate holds
// up the loading of libcurl. Web's settings, library and transport are static: TearDown resets the
// first two, and the test that swaps the transport puts it back itself.
class WebTest : public EngineTest {
 protected:
  engine::EngineConfig config() override {
    engine::EngineConfig c;
    c.fixed_step = false;  // web waits are real time
    return c;
  }
  void SetUp() override {
    EngineTest::SetUp();
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Test") + ":" + req.body, "text/plain");
    });
    server_.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("put " + req.body, "text/plain");
    });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("{\"error\":\"down\"}", "application/json");
    });
    // set_header adds to the headers and does not replace, so the reply carries two Set-Cookie
    // lines.
    server_.Get("/cookies", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "a=1; Path=/");
      res.set_header("Set-Cookie", "b=2; HttpOnly");
      res.set_content("", "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Well over the 200 ms time-outs of the tests and well under the 10 s that Run waits.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    // What the last request carried, for the body and header checks.
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(seen_mu_);
      seen_method_ = req.method;
      seen_body_ = req.body;
      // "(none)" tells a header that was not sent from one sent empty.
      seen_content_type_ = req.has_header("Content-Type") ? req.get_header_value("Content-Type") : "(none)";
      seen_length_ = req.has_header("Content-Length") ? req.get_header_value("Content-Length") : "(none)";
      seen_encoding_ = req.get_header_value("Transfer-Encoding");
      res.set_content("seen", "text/plain");
    };
    for (const char* path : {"/seen"}) {
      server_.Get(path, record);
      server_.Post(path, record);
      server_.Put(path, record);
      server_.Delete(path, record);
      // Web refuses PATCH, yet the path is served, so that a PATCH sent by mistake would be
      // recorded.
      server_.Patch(path, record);
    }
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(5000, 'x'), "text/plain");
    });
    server_.set_keep_alive_max_count(1);  // no idle connection holds stop() up
    // Binding happens here and not on the thread, so the port is known before any test builds a
    // URL.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    Web::ResetLibraryForTests();
    Web::settings() = WebSettings{};
    server_.stop();
    // Some tests stop the server and join the thread themselves, and joining a second time would
    // throw.
    if (thread_.joinable()) thread_.join();
    EngineTest::TearDown();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Takes the request by value, so a test can change its own copy and run it again. After 10 s it
  // returns even if the request is unfinished, so the caller has to check done.
  std::shared_ptr<WebRequest> Run(WebRequest r) {
    auto req = Web::Send(std::move(r));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!req->done && std::chrono::steady_clock::now() < until) {
      // Replies are picked up while frames run; sleeping alone would never finish the request.
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return req;
  }
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards the seen_ strings while the handler fills them on a server thread.
  std::mutex seen_mu_;
  // Empty until /seen is called, so an empty seen_method_ means that no request got there.
  std::string seen_method_, seen_body_, seen_content_type_, seen_length_, seen_encoding_;
};

TEST_F(WebTest, GetGivesStatusBodyAndHeaders) {
  WebRequest r;
  r.url = Url("/ok");
  auto req = Run(r);
  ASSERT_TRUE(req->done);
  EXPECT_FALSE(req->network_error) << req->error;
  EXPECT_EQ(req->status, 200);
  EXPECT_EQ(req->response_body, "hello");
  // The lookup ignores case: the server writes the name as Content-Type.
  EXPECT_EQ(req->ResponseHeader("content-type"), "text/plain");
  EXPECT_EQ(req->download_progress, 1.0f);
}

TEST_F(WebTest, PostAndPutSendBodyAndHeaders) {
  WebRequest r;
  r.method = "POST";
  r.url = Url("/echo");
  r.body = "{\"x\":1}";
  r.headers = {{"X-Test", "yes"}, {"Content-Type", "application/json"}};
  auto req = Run(r);
  EXPECT_EQ(req->status, 200);
  EXPECT_EQ(req->response_body, "yes:{\"x\":1}");
  // r still has its body and headers from the POST, since Run worked on a copy.
  r.method = "PUT";
  req = Run(r);
  EXPECT_EQ(req->response_body, "put {\"x\":1}");
}

TEST_F(WebTest, ServerErrorIsAReplyNotANetworkError) {
  WebRequest r;
  r.url = Url("/fail");
  auto req = Run(r);
  ASSERT_TRUE(req->done);
  // network_error means that no usable reply came. A 500 with a body is a reply, and the caller
  // judges it by its status.
  EXPECT_FALSE(req->network_error);
  EXPECT_EQ(req->status, 500);
  EXPECT_EQ(req->response_body, "{\"error\":\"down\"}");
}

TEST_F(WebTest, RepeatedSetCookieHeadersAreAllKeptInOrder) {
  WebRequest r;
  r.url = Url("/cookies");
  auto req = Run(r);
  std::vector<std::string> cookies;
  // Walks the raw list, because a lookup by name returns a single value and would hide the second
  // cookie.
  for (const auto& [k, v] : req->response_headers)
    if (k == "Set-Cookie") cookies.push_back(v);
  EXPECT_EQ(cookies, (std::vector<std::string>{"a=1; Path=/", "b=2; HttpOnly"}));
}

TEST_F(WebTest, RedirectsAreNotFollowed) {
  WebRequest r;
  r.url = Url("/redirect");
  auto req = Run(r);
  // Had the redirect been followed, this would be 200 with the body "hello".
  EXPECT_EQ(req->status, 302);
  EXPECT_EQ(req->ResponseHeader("Location"), "/ok");
}

TEST_F(WebTest, TimeOutIsANetworkError) {
  // A global setting, put back by TearDown.
  Web::settings().total_timeout_ms = 200;
  WebRequest r;
  r.url = Url("/slow");
  auto req = Run(r);
  ASSERT_TRUE(req->done);
  EXPECT_TRUE(req->network_error);
  EXPECT_EQ(req->status, 0);
  // Leaves the first letter out so that "Timeout" and "timeout" both match.
  EXPECT_NE(req->error.find("imeout"), std::string::npos) << req->error;
}

TEST_F(WebTest, RefusedConnectionAndOtherSchemesAreNetworkErrors) {
  // With the server gone nothing listens on the port, so the connection is refused.
  server_.stop();
  thread_.join();
  WebRequest r;
  r.url = Url("/ok");
  auto req = Run(r);
  EXPECT_TRUE(req->network_error);
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://x", "not a url"}) {
    WebRequest b;
    b.url = url;
    // Send rather than Run: a URL that is not HTTP must fail inside the call, before any frame has
    // run.
    auto q = Web::Send(b);
    EXPECT_TRUE(q->done) << url;
    EXPECT_TRUE(q->network_error) << url;
  }
}

TEST_F(WebTest, RoutineAndTaskWaitForTheReply) {
  // A component for the routine to run on and to leave its result in.
  struct Holder : Component {
    std::string got;
  };
  auto* h = Scene::CreateObject("H")->AddComponent<Holder>();
  const std::string url = Url("/ok");
  // The lambda captures nothing and takes all it needs as parameters. A coroutine keeps copies of
  // its parameters, whereas captures live in the lambda object and may be gone when it resumes.
  auto routine = [](Holder* h, std::string url) -> Routine {
    WebRequest r;
    r.url = url;
    auto req = Web::Send(r);
    co_await WaitWeb(req);
    h->got = "routine " + req->response_body;
  };
  h->StartRoutine(routine(h, url));
  std::string task_got;
  // The task writes through out after its wait, so task_got has to outlive it.
  auto task = [](std::string* out, std::string url) -> Task<> {
    WebRequest r;
    r.url = url;
    auto req = co_await Web::Fetch(r);
    *out = "task " + std::to_string(req->status);
  };
  Spawn(task(&task_got, url));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for both, as either may finish first.
  while ((h->got.empty() || task_got.empty()) && std::chrono::steady_clock::now() < until) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(h->got, "routine hello");
  EXPECT_EQ(task_got, "task 200");
}

TEST_F(WebTest, FakeTransportStandsInForCurl) {
  // Finishes whatever was started at the next Poll, so a request stays active from Send until one
  // frame has run.
  struct Fake : WebTransport {
    std::vector<std::shared_ptr<WebRequest>> started;
    void Start(std::shared_ptr<WebRequest> r) override { started.push_back(r); }
    void Poll() override {
      for (auto& r : started) {
        r->status = 204;
        r->done = true;
      }
      started.clear();
    }
    void Abort(const std::shared_ptr<WebRequest>&) override {}
    int Active() const override { return static_cast<int>(started.size()); }
  } fake;
  Web::SetTransport(&fake);
  WebRequest r;
  // Names under .invalid never resolve, so a 204 can only come from the fake.
  r.url = "https://example.invalid/x";
  auto req = Web::Send(r);
  EXPECT_EQ(fake.Active(), 1);
  Frames(1);
  EXPECT_EQ(req->status, 204);
  // fake is a local variable, so Web must stop using it before the test ends.
  Web::SetTransport(nullptr);
}

}  // namespace

namespace {
TEST_F(WebTest, AbortEndsTheRequestAsANetworkError) {
  WebRequest r;
  r.url = Url("/slow");
  auto req = Web::Send(r);
  // Gives the request time to start while /slow holds its reply back for 1.5 s, so the abort meets
  // a request under way.
  Frames(2);
  Web::Abort(req);
  // True straight after Abort, with no further frame.
  EXPECT_TRUE(req->done);
  EXPECT_TRUE(req->aborted);
  EXPECT_TRUE(req->network_error);
  EXPECT_EQ(Web::transport().Active(), 0);
}
}  // namespace

namespace {

TEST_F(WebTest, MethodsOutsideTheFiveAreRefusedUnsent) {
  // Method names are matched exactly, so "get" fails too. The last entry holds a line break and
  // would add a header line of its own if it were copied into the request.
  for (const char* method : {"PATCH", "OPTIONS", "", "get", "GET /x HTTP/1.1\r\nX:"}) {
    WebRequest r;
    r.method = method;
    r.url = Url("/seen");
    auto req = Web::Send(r);
    EXPECT_TRUE(req->done) << method;
    EXPECT_TRUE(req->network_error) << method;
    EXPECT_EQ(req->failure, WebFailure::BadRequest) << method;
  }
  // A request queued in spite of the refusal would go out during these frames.
  Frames(3);
  EXPECT_EQ(seen_method_, "");  // nothing reached the server
  EXPECT_EQ(Web::transport().Active(), 0);
}

TEST_F(WebTest, JsonBodyHasOneJsonContentTypeAndNoByteOrderMark) {
  WebRequest r;
  r.method = "POST";
  r.url = Url("/seen");
  // Set in lower case beforehand: SetJsonBody has to replace it whatever its case, not add a
  // second Content-Type.
  r.headers = {{"content-type", "text/plain"}};
  // The first three bytes are the UTF-8 byte order mark, which must be gone from the body on
  // arrival.
  r.SetJsonBody("\xEF\xBB\xBF{\"a\":1}");
  auto req = Run(r);
  ASSERT_EQ(req->status, 200) << req->error;
  EXPECT_EQ(seen_body_, "{\"a\":1}");
  EXPECT_EQ(seen_content_type_, "application/json");
}

TEST_F(WebTest, GetAndDeleteSendNoBodyPostAndPutDo) {
  struct Case {
    const char* method;
    bool body;
  };
  for (Case c : {Case{"GET", false}, Case{"DELETE", false}, Case{"POST", true}, Case{"PUT", true}}) {
    WebRequest r;
    r.method = c.method;
    r.url = Url("/seen");
    // GET and DELETE are given a body as well, which must then be left out on sending.
    r.SetJsonBody("{\"x\":2}");
    auto req = Run(r);
    ASSERT_EQ(req->status, 200) << c.method << " " << req->error;
    EXPECT_EQ(seen_method_, c.method);
    EXPECT_EQ(seen_body_, c.body ? "{\"x\":2}" : "") << c.method;
    // Without a body the length header may be missing or zero; both say the same to the server.
    if (!c.body) {
      EXPECT_TRUE(seen_length_ == "(none)" || seen_length_ == "0") << c.method << " " << seen_length_;
    }
  }
}

TEST_F(WebTest, ChunkedBodyArrivesWhole) {
  for (const char* method : {"POST", "PUT"}) {
    WebRequest r;
    r.method = method;
    r.url = Url("/seen");
    r.chunked = true;
    // Large enough that the body is unlikely to travel in one piece, so lost or repeated parts
    // would show in the comparison.
    std::string big(100000, 'b');
    r.SetJsonBody("\"" + big + "\"");
    auto req = Run(r);
    ASSERT_EQ(req->status, 200) << method << " " << req->error;
    EXPECT_EQ(seen_encoding_, "chunked") << method;
    EXPECT_EQ(seen_body_, "\"" + big + "\"") << method;
  }
}

TEST_F(WebTest, OwnTimeOutIsToldApartFromARefusedConnection) {
  WebRequest r;
  r.url = Url("/slow");
  // The request's own limit goes before the global one.
  r.total_timeout_ms = 200;  // the global 30 s would wait for the reply
  auto req = Run(r);
  ASSERT_TRUE(req->done);
  EXPECT_TRUE(req->network_error);
  EXPECT_EQ(req->failure, WebFailure::TimedOut) << req->error;

  server_.stop();
  thread_.join();
  WebRequest refused;
  // A fresh request without a time limit of its own, so the failure can't be put down to the 200
  // ms above.
  refused.url = Url("/ok");
  req = Run(refused);
  EXPECT_TRUE(req->network_error);
  EXPECT_EQ(req->failure, WebFailure::Network) << req->error;
}

TEST_F(WebTest, ReplyBodyOverTheCapIsAFailureNotATruncatedReply) {
  WebRequest r;
  r.url = Url("/big");
  // One byte less than the 5000 that /big sends. The second run, with exactly 5000, shows that the
  // cap itself is still allowed.
  r.max_response_bytes = 4999;
  auto req = Run(r);
  EXPECT_TRUE(req->network_error);
  EXPECT_EQ(req->failure, WebFailure::TooLarge);
  // What had arrived before the cap was passed is dropped, so a caller can't take part of a reply
  // for the whole.
  EXPECT_EQ(req->response_body, "");
  r.max_response_bytes = 5000;
  req = Run(r);
  EXPECT_EQ(req->failure, WebFailure::None) << req->error;
  EXPECT_EQ(req->response_body.size(), 5000u);
  Web::settings().max_response_bytes = 100;  // the global cap when the request sets none
  // Zero means no cap of its own, so the global 100 applies.
  r.max_response_bytes = 0;
  req = Run(r);
  EXPECT_EQ(req->failure, WebFailure::TooLarge);
}

// ----------------------------------------------------------------------------
// Verified TLS: an HTTPS server whose certificate only the test trusts
// ----------------------------------------------------------------------------
class WebTlsTest : public WebTest {
 protected:
  void SetUp() override {
    WebTest::SetUp();
    tls_.server.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
      // Shows whether a request got as far as the handler, which the client's error alone would
      // not tell.
      ++hits_;
      res.set_content("secret hello", "text/plain");
    });
    ASSERT_TRUE(tls_.Start()) << tls_.error();
  }
  // Clears the settings text and stops the HTTPS server first, then leaves the rest to the base
  // class.
  void TearDown() override {
    SettingsFile::Clear();
    tls_.Stop();
    WebTest::TearDown();
  }
  testsupport::TlsLoopbackServer tls_;
  // Raised on a server thread and read by the test, hence atomic.
  std::atomic<int> hits_{0};
};

TEST_F(WebTlsTest, OnlyTheConfiguredAuthorityIsTrusted) {
  testsupport::TlsLoopbackServer other;  // another self-signed authority, never started
  ASSERT_TRUE(other.error().empty()) << other.error();
  // How the CA file reaches Web: not at all, written straight into the settings, or read from the
  // settings text.
  enum class Source { None, Direct, SettingsFile };
  struct Case {
    const char* what;
    Source source;
    std::string ca_file;
    bool accepted;
  } cases[] = {
      {"the system's authorities only", Source::None, "", false},
      {"the server's certificate, set directly", Source::Direct, tls_.CaFile(), true},
      {"the server's certificate, from the settings file", Source::SettingsFile, tls_.CaFile(), true},
      {"another authority", Source::Direct, other.CaFile(), false},
      {"a CA file that is not there", Source::SettingsFile, dir_ + "/no-such-ca.pem", false},
  };
  for (const Case& c : cases) {
    // Without this the certificate accepted in one case would still be trusted in the next.
    Web::settings() = WebSettings{};
    SettingsFile::Clear();
    log_.clear();
    if (c.source == Source::Direct) Web::settings().ca_file = c.ca_file;
    if (c.source == Source::SettingsFile) {
      // The path goes into the JSON as it is, so it must not contain quotes or backslashes.
      // Loading the text does not touch Web's settings yet; ApplySettings copies the value over.
      ASSERT_TRUE(SettingsFile::LoadText("{\"Web\": {\"CaFile\": \"" + c.ca_file + "\"}}"));
      Web::ApplySettings();
      EXPECT_EQ(Web::settings().ca_file, c.ca_file) << c.what;
    }
    const int before = hits_;
    WebRequest r;
    r.url = tls_.Url("/ok");
    auto req = Run(r);
    ASSERT_TRUE(req->done) << c.what;
    if (c.accepted) {
      EXPECT_FALSE(req->network_error) << c.what << ": " << req->error;
      EXPECT_EQ(req->status, 200) << c.what;
      EXPECT_EQ(req->response_body, "secret hello") << c.what;
      EXPECT_EQ(hits_, before + 1) << c.what;
    } else {
      EXPECT_TRUE(req->network_error) << c.what;
      // A failed certificate check is reported as the same kind of failure as a refused
      // connection, and status 0 means no reply was read.
      EXPECT_EQ(req->failure, WebFailure::Network) << c.what;
      EXPECT_EQ(req->status, 0) << c.what;
      EXPECT_EQ(req->response_body, "") << c.what;
      EXPECT_EQ(hits_, before) << c.what << ": the request reached the handler";
    }
  }
  // log_ is cleared at the start of each case, so this works because the missing file is the last
  // one.
  EXPECT_TRUE(Logged("no-such-ca.pem")) << "an unreadable CA file is reported";
}

// ----------------------------------------------------------------------------
// libcurl, loaded at run time
// ----------------------------------------------------------------------------

// Holds the loading thread until the test opens it (at the latest when the
// gate goes, so a failed test never leaves the thread waiting).
class LoadGate {
 public:
  // Members are set up in the order of their declaration, so open_ must stay declared before
  // opened_.
  LoadGate() : opened_(open_.get_future().share()) {}
  ~LoadGate() { Open(); }
  // Runs on the loading thread. A main thread that waits for the load (and so
  // never opens the gate) lets it go after 30 s, and the test sees that.
  std::function<void()> Wait() {
    // Captures copies of the shared future and flag instead of this, so the function stays valid
    // on the loading thread even after the gate is destroyed.
    return [opened = opened_, gave_up = gave_up_] {
      if (opened.wait_for(std::chrono::seconds(30)) != std::future_status::ready) *gave_up = true;
    };
  }
  void Open() {
    // Setting a promise twice throws, and the destructor calls Open again after a test has done
    // so. The flag is a plain bool, so Open belongs to one thread.
    if (!is_open_) open_.set_value();
    is_open_ = true;
  }
  bool gave_up() const { return *gave_up_; }

 private:
  std::promise<void> open_;
  std::shared_future<void> opened_;
  bool is_open_ = false;
  // Shared with the waiting function, which may set it after the gate has gone.
  std::shared_ptr<std::atomic<bool>> gave_up_ = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(WebTest, RequestsSentWhileTheLibraryLoadsAheadAreHeldAndStartedOnceItIsThere) {
  LoadGate gate;
  // Has to come before LoadAhead, which starts the load that the gate holds.
  Web::SetLibraryForTests("libcurl.so.4", gate.Wait());
  Web::LoadAhead();
  WebRequest r;
  r.url = Url("/ok");
  auto held = Web::Send(r);
  // Goes to /seen so that the server would record it if it were sent after the abort.
  r.url = Url("/seen");
  auto dropped = Web::Send(r);
  Frames(3);  // the load is still under way: both wait, neither fails
  EXPECT_FALSE(held->done) << held->error;
  EXPECT_FALSE(dropped->done) << dropped->error;
  // Held requests count as active although none has reached libcurl.
  EXPECT_EQ(Web::transport().Active(), 2);
  // A held request can be aborted at once, without waiting for the load.
  Web::Abort(dropped);
  EXPECT_TRUE(dropped->done && dropped->aborted);
  EXPECT_EQ(Web::transport().Active(), 1);

  gate.Open();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!held->done && std::chrono::steady_clock::now() < until) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // If a frame had waited for the load, the gate would have timed out after 30 s and the request
  // might still have succeeded, so success alone proves too little.
  EXPECT_FALSE(gate.gave_up()) << "the main thread waited for the load";
  ASSERT_TRUE(held->done);
  EXPECT_FALSE(held->network_error) << held->error;
  EXPECT_EQ(held->status, 200);
  EXPECT_EQ(held->response_body, "hello");
  EXPECT_EQ(Web::transport().Active(), 0);
  EXPECT_EQ(seen_method_, "") << "the aborted request was sent";
}

TEST_F(WebTest, ALibraryThatCannotBeLoadedFailsEveryRequestWithTheReason) {
  // The reasons are pieces of the dynamic loader's own messages. libz.so.1 can be opened but has
  // none of curl's functions, so that case fails at the symbol lookup and not at opening.
  struct Case {
    const char* what;
    const char* soname;
    bool ahead;
    const char* reason;
  } cases[] = {
      {"no such library, loaded by the first request", "libdidovi-absent.so.1", false, "cannot open shared object file"},
      {"no such library, loaded ahead", "libdidovi-absent.so.1", true, "cannot open shared object file"},
      {"a library without curl's functions", "libz.so.1", false, "undefined symbol: curl_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Web::SetLibraryForTests(c.soname);
    log_.clear();
    if (c.ahead) Web::LoadAhead();
    std::vector<std::shared_ptr<WebRequest>> reqs;
    // Two requests, so that the one sent after the load has failed is also checked for the full
    // reason.
    for (const char* path : {"/ok", "/seen"}) {
      WebRequest r;
      r.url = Url(path);
      reqs.push_back(Web::Send(r));
    }
    for (int i = 0; i < 1000 && !(reqs[0]->done && reqs[1]->done); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const auto& req : reqs) {
      ASSERT_TRUE(req->done);
      EXPECT_TRUE(req->network_error);
      EXPECT_EQ(req->failure, WebFailure::Network);
      // rfind from position 0 tests that the error begins with this text.
      EXPECT_EQ(req->error.rfind(std::string(c.soname) + " could not be loaded: ", 0), 0u) << req->error;
      // The search starts beyond the library's name, so the name itself can't supply the match.
      EXPECT_NE(req->error.find(c.reason, std::strlen(c.soname)), std::string::npos) << req->error;
    }
    int lines = 0;
    for (const std::string& l : log_) lines += l.find("could not be loaded") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1) << "one line for the library, none for each request";
  }
  EXPECT_EQ(seen_method_, "") << "a request reached the server";
}

}  // namespace
