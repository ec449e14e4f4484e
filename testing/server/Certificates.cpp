/*
 * Makes a certificate authority and one server certificate in memory, and writes both certificates
 * as PEM files. The constructor builds the authority's key and certificate first, because two of
 * the three server kinds are issued with them. makeCertificate serves for both roles and picks the
 * extensions by its isCA argument. A failed check ends in fail(), which throws. The members are
 * raw OpenSSL pointers owned by the object and freed in its destructor.
 */
#include "server/Certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace emulator {

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::runtime_error(std::string("emulator certificates: ") + what);
}

EVP_PKEY* makeKey()
{
    // P-256 keys: made in microseconds, where RSA keys would slow every test's start.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key)
        fail("key generation failed");
    return key;
}

// The value is in OpenSSL's configuration syntax. The context supplies both certificates because
// "hash" is worked out from the subject's public key and "keyid" is read from the issuer, so the
// public key must be set before this is called. X509_add_ext stores a copy, hence the free
// afterwards.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        fail("bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

void setName(X509_NAME* name, const char* commonName)
{
    X509_NAME_add_entry_by_txt(
        name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Fenwa emulator"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
}

// issuer/issuerKey null: self-signed.
X509* makeCertificate(
    EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCA, const char* subjectAltName)
{
    X509* cert = X509_new();
    if (!cert)
        fail("out of memory");
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        fail("no random bytes");
    serial[0] &= 0x7f; // positive
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    // Valid from an hour ago, so that a client whose clock runs slightly behind still accepts it,
    // until 30 days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 60L * 60 * 24 * 30);
    X509_set_pubkey(cert, key);
    setName(X509_get_subject_name(cert), commonName);
    // Without an issuer the certificate is its own signer. Its subject name must already be set
    // here, since it is copied as the issuer name.
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));

    addExtension(cert, signer, NID_subject_key_identifier, "hash");
    if (isCA) {
        // With pathlen:0 this authority can issue server certificates but no further authority
        // beneath it.
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert, signer, NID_subject_alt_name, subjectAltName);
    }
    if (issuer)
        addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");

    // Signing comes last because the signature covers the names, dates and extensions set above.
    // X509_sign returns the signature's size, or 0 on failure.
    if (X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) == 0) {
        X509_free(cert);
        fail("signing failed");
    }
    return cert;
}

void writePem(const std::string& path, X509* cert)
{
    std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file)
        fail("cannot write the certificate file");
    bool ok = PEM_write_X509(file, cert) == 1;
    // fclose flushes the buffer, so its failure counts as a failed write. It stands first in the
    // condition so that the file is closed even when the PEM write failed.
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        fail("cannot write the certificate file");
    std::filesystem::rename(temporary, path); // readers never see half a file
}

} // namespace

Certificates::Certificates(ServerCertificate kind)
{
    const char* forLoopback = "IP:127.0.0.1,DNS:localhost";
    caKey_ = makeKey();
    caCert_ = makeCertificate(caKey_, "Fenwa emulator CA", nullptr, nullptr, true, nullptr);
    serverKey_ = makeKey();
    switch (kind) {
    case ServerCertificate::FromCA:
        serverCert_ = makeCertificate(serverKey_, "localhost", caCert_, caKey_, false, forLoopback);
        break;
    case ServerCertificate::SelfSigned:
        serverCert_ = makeCertificate(serverKey_, "localhost", nullptr, nullptr, false, forLoopback);
        break;
    case ServerCertificate::OtherHost:
        serverCert_ = makeCertificate(
            serverKey_, "conference.example.org", caCert_, caKey_, false, "DNS:conference.example.org");
        break;
    }
}

Certificates::~Certificates()
{
    X509_free(serverCert_);
    EVP_PKEY_free(serverKey_);
    X509_free(caCert_);
    EVP_PKEY_free(caKey_);
}

void Certificates::write(const std::string& folder) const
{
    writePem(folder + "/ca.pem", caCert_);
    writePem(folder + "/server.pem", serverCert_);
}

} // namespace emulator
