#pragma once

#include <memory>
#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace emulator {

// Which certificate the HTTPS listener presents.
enum class ServerCertificate {
    FromCA, // issued by the emulator's CA for 127.0.0.1 and localhost: the one clients trust
    SelfSigned, // names 127.0.0.1 and localhost but is signed by itself, not by the CA
    OtherHost, // issued by the CA, but for another host name only
};

// A certificate authority and one server certificate, made fresh with OpenSSL. Only the
// public certificates are written out (ca.pem, server.pem); the keys stay in memory.
class Certificates {
public:
    // Throws std::runtime_error when OpenSSL fails.
    explicit Certificates(ServerCertificate kind);
    ~Certificates();
    Certificates(const Certificates&) = delete;
    Certificates& operator=(const Certificates&) = delete;

    // Writes ca.pem and server.pem into the folder (which must exist).
    void write(const std::string& folder) const;

    X509* serverCertificate() const { return serverCert_; }
    EVP_PKEY* serverKey() const { return serverKey_; }
    X509* caCertificate() const { return caCert_; }

private:
    EVP_PKEY* caKey_ = nullptr;
    X509* caCert_ = nullptr;
    EVP_PKEY* serverKey_ = nullptr;
    X509* serverCert_ = nullptr;
};

} // namespace emulator
