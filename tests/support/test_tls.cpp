#include "tests/support/test_tls.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace quenvar::testing {

namespace {

// The certificate is given as both issuer and subject, as a self-signed one needs; a value OpenSSL
// cannot parse throws. The certificate keeps its own copy, so the local extension is freed.
void add_extension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) throw std::runtime_error("test TLS: bad extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

X509* self_signed(EVP_PKEY* key) {
    X509* certificate = X509_new();
    // The value 2 means X.509 version 3, which the extensions below require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from an hour ago, so a small clock difference cannot make it not yet valid, until
    // thirty days ahead.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 30L * 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate, name);
    // The IP entry lets a client that checks the address accept it, and CA:TRUE with keyCertSign
    // lets the same certificate be trusted as its own CA through ca_file.
    add_extension(certificate, NID_subject_alt_name, "IP:127.0.0.1");
    add_extension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
    X509_sign(certificate, key, EVP_sha256());
    return certificate;
}

TestCertificate make_certificate() {
    // A failed key generation leaves certificate null, so the one throw covers both failures.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = key ? self_signed(key) : nullptr;
    if (certificate == nullptr) throw std::runtime_error("test TLS: no certificate");
    TestCertificate made;
    // The process id in the name keeps test processes that run side by side from writing over each
    // other's file.
    made.ca_file = (std::filesystem::temp_directory_path() /
                    ("quenvar-test-ca-" + std::to_string(::getpid()) + ".pem"))
                       .string();
    FILE* file = std::fopen(made.ca_file.c_str(), "w");
    if (file == nullptr) throw std::runtime_error("test TLS: cannot write " + made.ca_file);
    PEM_write_X509(file, certificate);
    std::fclose(file);
    made.context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(made.context, certificate);
    SSL_CTX_use_PrivateKey(made.context, key);
    // The context holds its own references to the certificate and key, so these can be freed.
    X509_free(certificate);
    EVP_PKEY_free(key);
    return made;
}

}  // namespace

const TestCertificate& test_certificate() {
    // The file goes with the process.
    struct Made {
        TestCertificate certificate = make_certificate();
        ~Made() { std::remove(certificate.ca_file.c_str()); }
    };
    // Built on the first call; its destructor runs at program exit and deletes the PEM file.
    static const Made made;
    return made.certificate;
}

}  // namespace quenvar::testing
