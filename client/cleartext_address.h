#pragma once
// Whether the service address lets the password (Base64) and the session token travel readable.

#include <string>

// True for plain http to a host other than this computer (loopback: "localhost", 127.0.0.0/8,
// ::1); false for https, loopback and addresses that do not parse (nothing is sent to those).
bool IsPlainHttpToRemoteHost(const std::string& serviceUrl);

// Writes a warning to standard error the first time in the process it is given such an address.
void WarnOncePlainHttpToRemoteHost(const std::string& serviceUrl);
