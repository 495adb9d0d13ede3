// Credentials tokens made by hand in tests and fuzzing: any clear body, scrambled and framed as a
// credentials string under a key text of the test's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/BaseString.h"
#include "zqbaseclient/Credentials.h"

namespace zqtest {

constexpr const char* kTestScramblerKey = "TestScramblerKey1";

// Credentials whose scrambler uses kTestScramblerKey. Made on the stack only: the class pool is
// CCredentials', which must never receive one.
class TestKeyCredentials : public CCredentials {
protected:
    void GetEncryptionSecret(kestrel::NarrowString& key) const override { key = kTestScramblerKey; }
};

// The credentials string of a token with this clear body: header (version, random number 1, section
// length, checksum, header flags 0), then the body Base64-encoded and enciphered under
// kTestScramblerKey. The checksum is computed as the reader computes it.
std::u16string credentialsString(const std::vector<unsigned char>& body, unsigned char version);

// The clear body that credentials of format version 7 would write: flags, two IPs, login time,
// the strings (user name and the others empty), the role bits (none), the two tokens.
std::vector<unsigned char> plainBody(const std::string& utf8User);

}  // namespace zqtest
