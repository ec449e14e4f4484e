/*
 * Refuses certificate exceptions for every host and ignores requests to allow them.
 */
#include "components/URLRequestSSL.h"

bool URLRequestSSL::allowsAnyHTTPSCertificateForHost(const std::string&)
{
    return false;
}

void URLRequestSSL::setAllowsAnyHTTPSCertificate(bool, const std::string&) { }
