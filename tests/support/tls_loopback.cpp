// tls_loopback.cpp - see tls_loopback.h.
#include "support/tls_loopback.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace testsupport {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

// The certificate is passed as both issuer and subject, because it signs itself. The context is
// what lets a value such as "hash" be worked out from the certificate's own public key, so the key
// must be set before this is called. False when the value cannot be parsed or the extension cannot
// be added.
bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stores a copy, so this one is freed whether or not the call succeeded.
  X509_EXTENSION_free(ext);
  return ok;
}

// Writes with `write` into a new file of mode `mode`.
template <typename Write>
bool WritePem(const std::string& path, mode_t mode, Write write) {
  // The "x" makes the open fail when the path already exists, so nothing is overwritten.
  FILE* f = std::fopen(path.c_str(), "wx");
  if (!f) return false;
  ::chmod(path.c_str(), mode);
  const bool ok = write(f) == 1;
  // fclose comes first in the condition so that the file is closed even after a failed write. Its
  // result counts too, since buffered data may reach the disk only here.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// Failures are reported through `error`, not thrown. The early returns leave both paths empty, and
// a server member built from them still gets constructed, which is why Start() looks at `error`
// first.
TestCertificate::TestCertificate() {
  dir = didovi::test::MakeTempDir("tls");
  if (dir.empty()) {
    error = "no temporary folder";
    return;
  }
  Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  Cert cert(X509_new(), X509_free);
  if (!key || !cert) {
    error = "no key or certificate";
    return;
  }
  X509_NAME* name = X509_get_subject_name(cert.get());
  // The steps run in order and stop at the first failure. Version value 2 means X.509 v3, which
  // extensions require. The subject name is filled in before it is copied as the issuer, the
  // public key is set before the key identifier is hashed from it, and signing comes last because
  // the signature covers everything else. X509_sign returns the signature's length, hence the ">
  // 0".
  const bool made = X509_set_version(cert.get(), 2) == 1 &&
                    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1) == 1 &&
                    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60) != nullptr &&
                    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600) != nullptr &&
                    X509_set_pubkey(cert.get(), key.get()) == 1 &&
                    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0) == 1 &&
                    X509_set_issuer_name(cert.get(), name) == 1 &&
                    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") &&
                    AddExtension(cert.get(), NID_subject_key_identifier, "hash") &&
                    AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
                    X509_sign(cert.get(), key.get(), EVP_sha256()) > 0;
  if (!made) {
    error = "the certificate could not be made";
    return;
  }
  key_path = dir + "/key.pem";
  cert_path = dir + "/cert.pem";
  if (!WritePem(key_path, 0600, [&](FILE* f) {
        return PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
      }) ||
      !WritePem(cert_path, 0644, [&](FILE* f) { return PEM_write_X509(f, cert.get()); }))
    error = "the certificate files could not be written in " + dir;
}

TestCertificate::~TestCertificate() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

bool TlsLoopbackServer::Start() {
  // Checked before the server itself, so that the caller gets the cause and not just the server's
  // refusal of the files.
  if (!cert_.error.empty()) {
    error_ = cert_.error;
    return false;
  }
  if (!server.is_valid()) {
    error_ = "the server does not take the certificate";
    return false;
  }
  server.set_keep_alive_max_count(1);  // no idle connection holds stop() up
  port_ = server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    error_ = "no port";
    return false;
  }
  // The port is already bound here, so port_ is final before the thread starts. The loop after it
  // holds Start() back until the server reports that it is running.
  thread_ = std::thread([this] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void TlsLoopbackServer::Stop() {
  server.stop();
  // The joinable test lets Stop() be called twice, or without a successful Start(), as happens
  // when the destructor calls it again.
  if (thread_.joinable()) thread_.join();
}

}  // namespace testsupport
