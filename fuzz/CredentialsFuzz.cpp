// Fuzz harness: credentials strings and session keys read by CCredentials, header and body.
//
// Option byte: bit 0 clear, the rest is the text of a credentials string or session key (each byte
// widened), read as it comes; the checksum stops nearly every such input before the body. Bit 0
// set, the rest is a clear body: the harness scrambles and frames it under its own key (bits 1-3 the
// format version, 0-7), so that the body reader meets any bytes; a body that reads is written back
// and read again.
#include "FuzzSupport.h"
#include "kestrel/BaseString.h"
#include "zqbaseclient/Credentials.h"
#include "zqbaseclientTestSupport/CredentialsToken.h"

namespace {

// True when the header and the body were read.
bool readAll(CCredentials& credentials, const std::u16string& text) {
    kestrel::WideString error;
    return credentials.Deserialize(text.c_str(), error) && credentials.DecryptBody(false) == CCredentials::DecryptOK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    if ((mode & 1) == 0) {
        const std::u16string text = vltfuzz::wideText(input.rest(), input.restSize(), false);
        vltfuzz::refusedIsFine([&] {
            CCredentials credentials;
            readAll(credentials, text);
        });
        return 0;
    }
    const std::vector<unsigned char> body(input.rest(), input.rest() + input.restSize());
    const unsigned char version = static_cast<unsigned char>((mode >> 1) & 7);
    vltfuzz::refusedIsFine([&] {
        zqtest::TestKeyCredentials credentials;
        if (readAll(credentials, zqtest::credentialsString(body, version))) {
            kestrel::WideString again;
            credentials.GenerateCredentialsString(again);
            zqtest::TestKeyCredentials reread;
            if (!readAll(reread, std::u16string(again.c_str()))) {
                __builtin_trap();  // what was written must read back
            }
        }
    });
    return 0;
}
