// Hand-made credentials tokens under the test scrambler key.
#include "zqbaseclientTestSupport/CredentialsToken.h"

#include "kestrel/Array.h"
#include "kestrelCore/ByteCodecs.h"
#include "zqcore/BlowFish.h"

namespace zqtest {

namespace {

void put(std::vector<unsigned char>& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// The checksum's start in the reader.
constexpr std::uint32_t kChecksumStart = 0x9E3779B9u;

}  // namespace

std::u16string credentialsString(const std::vector<unsigned char>& body, unsigned char version) {
    kestrel::Array<unsigned char> clear;
    clear.append(body.data(), static_cast<std::uint32_t>(body.size()));
    kestrel::NarrowString base64;
    kestrel::util::Base64::Encode(clear, base64);
    kestrel::Array<unsigned char> cipher;
    zqBlowFish::Encrypt(kTestScramblerKey, base64.c_str(), cipher);

    std::uint32_t checksum = kChecksumStart;
    for (std::uint32_t i = 0; i < cipher.getSize(); ++i) {
        checksum += cipher[i];
    }
    std::vector<unsigned char> token;
    put(token, version, 1);
    put(token, 1, 1);
    put(token, cipher.getSize(), 2);
    put(token, checksum, 4);
    put(token, 0, 4);
    token.insert(token.end(), &cipher[0], &cipher[0] + cipher.getSize());

    kestrel::Array<unsigned char> whole;
    whole.append(token.data(), static_cast<std::uint32_t>(token.size()));
    kestrel::WideString text;
    kestrel::util::Base64::Encode(whole, text);
    return std::u16string(text.c_str());
}

std::vector<unsigned char> plainBody(const std::string& utf8User) {
    std::vector<unsigned char> body;
    put(body, 0, 4);
    put(body, 0x0100007F, 4);
    put(body, 0x0200007F, 4);
    put(body, 1700000000, 8);
    body.push_back(static_cast<unsigned char>(utf8User.size()));
    body.insert(body.end(), utf8User.begin(), utf8User.end());
    for (int i = 0; i < 10; ++i) {
        body.push_back(0);
    }
    body.push_back(0);  // no role bits
    body.push_back(0);  // access token
    body.push_back(0);  // refresh token
    return body;
}

}  // namespace zqtest
