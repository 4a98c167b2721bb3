/*
 * Runs a TLS endpoint for certificate-rejection tests. The constructor first shells out to the
 * openssl command to write key.pem and cert.pem into the directory, then loads both into a server
 * context. A FaultServer hands each connection to Serve. Only completed handshakes are counted, so
 * a test can tell a client that refused the certificate from one that accepted it.
 */
#pragma once

// A TLS endpoint on 127.0.0.1 whose certificate is self-signed, made afresh
// in a directory. It answers every handshake that succeeds with one reply,
// so a client that accepted the certificate would be served.

#include <openssl/ssl.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "fault_server.h"

namespace funnex::testing {

class SelfSignedEndpoint {
 public:
  // made_ is declared first, so the openssl command runs before the context and server are built;
  // made() tells whether it exited with 0.
  SelfSignedEndpoint(const std::filesystem::path& dir, std::string reply)
      : made_(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                           "-keyout '" +
                           (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() +
                           "' >/dev/null 2>&1")
                              .c_str()) == 0),
        reply_(std::move(reply)),
        context_(SSL_CTX_new(TLS_server_method())),
        server_([this](int fd, const std::atomic<bool>&) { Serve(fd); }, false) {
    // Load results are not checked; a failed openssl run shows through made().
    SSL_CTX_use_certificate_file(context_, (dir / "cert.pem").c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(context_, (dir / "key.pem").c_str(), SSL_FILETYPE_PEM);
  }
  ~SelfSignedEndpoint() { SSL_CTX_free(context_); }
  SelfSignedEndpoint(const SelfSignedEndpoint&) = delete;
  SelfSignedEndpoint& operator=(const SelfSignedEndpoint&) = delete;

  bool made() const { return made_; }
  int port() const { return server_.port(); }
  int handshakes() const { return handshakes_; }

 private:
  void Serve(int fd) {
    SSL* ssl = SSL_new(context_);
    SSL_set_fd(ssl, fd);
    // SSL_accept returns 1 only when the handshake completed.
    if (SSL_accept(ssl) == 1) {
      ++handshakes_;
      char request[4096];
      // One read of at most 4096 bytes takes the request without parsing it, then the whole reply
      // is written once.
      SSL_read(ssl, request, sizeof request);
      SSL_write(ssl, reply_.data(), static_cast<int>(reply_.size()));
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
  }

  bool made_;
  std::string reply_;
  SSL_CTX* context_;
  // Atomic because Serve raises it from the server's callback while the test reads it.
  std::atomic<int> handshakes_{0};
  // Declared last, so it is built after reply_ and context_, which Serve uses.
  FaultServer server_;
};

}  // namespace funnex::testing
