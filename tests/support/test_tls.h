// The test server's TLS: a certificate for 127.0.0.1, made once a process and
// signed by itself, which a test trusts through its file.
#pragma once

#include <openssl/ssl.h>

#include <string>

namespace quenvar::testing {

struct TestCertificate {
    SSL_CTX* context = nullptr;  // for the server's side of each connection
    std::string ca_file;         // the certificate in PEM, for the client to trust
};

const TestCertificate& test_certificate();

}  // namespace quenvar::testing
