#pragma once

#include <string>

// The secure-connection hook of URL requests that the whiteboard's web view consults.
// Certificate checking is never switched off: every host is validated normally.
class URLRequestSSL {
public:
    // NO for every host.
    static bool allowsAnyHTTPSCertificateForHost(const std::string& host);
    // Keeps nothing.
    static void setAllowsAnyHTTPSCertificate(bool allow, const std::string& host);
};
