// tls_loopback.h - an HTTPS server on 127.0.0.1 on a free port, for tests of
// verified TLS.
//
// The server's certificate is made when the object is: a fresh P-256 key and
// a self-signed certificate for IP 127.0.0.1 and DNS localhost, valid for an
// hour, written as PEM files into a temporary folder of the object's own
// (removed with it). Nothing on the machine trusts that certificate; a client
// trusts it only when told to use CaFile() as its certificate authorities.
//
//   testsupport::TlsLoopbackServer tls;
//   tls.server.Get("/x", handler);
//   ASSERT_TRUE(tls.Start());
//   engine::Web::settings().ca_file = tls.CaFile();
//   ... request tls.Url("/x") ...
#pragma once
#include <httplib.h>

#include <string>
#include <thread>

namespace testsupport {

// A key and its self-signed certificate as PEM files in a folder of their own.
struct TestCertificate {
  std::string dir, cert_path, key_path;
  std::string error;  // "" when both files were written
  TestCertificate();
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;
};

class TlsLoopbackServer {
  TestCertificate cert_;  // made before the server that reads it

 public:
  httplib::SSLServer server{cert_.cert_path.c_str(), cert_.key_path.c_str()};

  // Call after adding the handlers. False (with error()) when the certificate
  // could not be made or loaded, or no port could be bound.
  bool Start();
  // Stops listening and waits for the server's thread (also on destruction).
  void Stop();
  ~TlsLoopbackServer() { Stop(); }

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  // The certificate as a PEM file: the one authority a client must trust.
  const std::string& CaFile() const { return cert_.cert_path; }
  const std::string& error() const { return error_; }

 private:
  std::thread thread_;
  int port_ = 0;
  std::string error_;
};

}  // namespace testsupport
