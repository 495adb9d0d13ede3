// Fuzz harness: the texts of a client-side component request that the client reads itself: the
// command line split into its program and arguments, the addresses checked against the job's
// server before a download carries the session, and the wildcards of the upload lists.
//
// Option byte: bits 0-1 the reader (0 the command line, 1 an address, 2 a wildcard: the pattern up
// to the first 0 byte, then the name), bit 2 UTF-16LE text.
#include <string>

#include "connection/model/ClientComponentDispatcher.h"
#include "connection/model/ClientComponentProperties.h"
#include "FuzzSupport.h"
#include "connection/model/ServerOrigin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const bool utf16 = (mode & 4) != 0;
    vltfuzz::refusedIsFine([&] {
        switch (mode & 3) {
            case 0: {
                const std::u16string line = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
                kestrel::WideString first, rest;
                CClientComponentDispatcher::IsolateFirstElement(line.c_str(), first, rest);
                // Neither part is longer than the line, and the words never outnumber its units.
                if (first.getLength() > line.size() || rest.getLength() > line.size() ||
                    CClientComponentDispatcher::SplitWords(rest.c_str()).size() > line.size()) {
                    __builtin_trap();
                }
                break;
            }
            case 1: {
                const std::u16string address = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
                const CServerOrigin origin(address.c_str());
                // An address that has an origin is of that origin.
                if (!origin.IsEmpty() && !origin.IsOriginOf(address.c_str())) {
                    __builtin_trap();
                }
                break;
            }
            default: {
                const std::u16string pattern = vltfuzz::wideText(input.takeUntilZero(), utf16);
                const std::u16string name = vltfuzz::wideText(input.rest(), input.restSize(), utf16);
                // Every name matches itself once its wildcards are its own characters.
                if (name.find_first_of(u"*?") == std::u16string::npos &&
                    !clientcomponent::MatchesWildcard(name.c_str(), name.c_str())) {
                    __builtin_trap();
                }
                clientcomponent::MatchesWildcard(name.c_str(), pattern.c_str());
                break;
            }
        }
    });
    return 0;
}
