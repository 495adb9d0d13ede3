// The server that the designer's HTTP client (over curl) would reach for an address, read by curl's
// own address parser: the harnesses of the designer's address rules hold those rules against it.
#pragma once

#include <string>

namespace vltfuzz {

// "scheme://host:port" with scheme and host folded to lower case (A-Z) and the scheme's default port
// filled in, as curl reads the address in the UTF-8 form the HTTP client gives it; false when curl
// refuses the address.
bool curlServerRoot(const std::u16string& address, std::string& root);


}  // namespace vltfuzz
