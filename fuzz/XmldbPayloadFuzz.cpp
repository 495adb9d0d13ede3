// Fuzz harness: what the component database sends beside the message layer: the folder contents
// (Base64 text of UTF-8, compressed when asked), component XML turned into the form the caller
// asked for, and the result pairs of a registration. Checks that XML compressed here decompresses to
// what came.
//
// Byte 1: bits 0-1 the reader (0 folder contents, 1 component XML, 2 registration pairs); bit 2
// compressed (folder contents) or travelled zipped (component XML); bit 3 asked compressed. The rest
// is the text, the bytes, or "name=value" lines.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "XmldbSoapSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

namespace {

void componentXml(const unsigned char* data, std::size_t size, bool zipped, bool wanted) {
    kestrel::Array<unsigned char> came;
    if (size > 0) {
        came.assign(data, static_cast<std::uint32_t>(size));
    }
    xsd__base64Binary block;
    block.__ptr = size > 0 ? &came[0] : nullptr;
    block.__size = static_cast<int>(size);
    kestrel::Array<unsigned char> out;
    Farwire2::xmldb::receivedComponentXml(block, zipped, wanted, out);
    if (!zipped && wanted) {
        kestrel::Array<unsigned char> back;
        Farwire2::xmldb::decompress(out, back);
        if (back.getSize() != came.getSize() || (size > 0 && std::memcmp(&back[0], &came[0], size) != 0)) {
            std::abort();
        }
    }
}

void registrationPairs(const std::string& text) {
    std::vector<std::string> names;
    std::vector<std::string> values;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(from, end - from);
        const std::size_t equals = line.find('=');
        names.push_back(line.substr(0, equals));
        values.push_back(equals == std::string::npos ? std::string() : line.substr(equals + 1));
        from = end + 1;
    }
    std::vector<vlt__NameValuePair> pairs(names.size());
    std::vector<StringArray> lists(names.size());
    std::vector<char*> items(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        items[i] = values[i].data();
        lists[i].__ptr = &items[i];
        lists[i].__size = values[i].empty() ? 0 : 1;
        pairs[i].name = names[i].data();
        pairs[i].values = &lists[i];
    }
    NameValuePairArray returns;
    returns.__ptr = pairs.empty() ? nullptr : pairs.data();
    returns.__size = static_cast<int>(pairs.size());
    kestrel::WideString guid;
    int version = 1;
    Farwire2::xmldb::readServerReturns(returns, guid, version);
    returns.__ptr = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const bool compressed = (mode & 4) != 0;
    const bool wanted = (mode & 8) != 0;
    const std::string rest(reinterpret_cast<const char*>(input.rest()), input.restSize());
    vltfuzz::refusedIsFine([&] {
        switch (mode & 3) {
        case 0: {
            kestrel::WideString contents;
            Farwire2::xmldb::decodeFolderContents(rest.c_str(), compressed, contents);
            break;
        }
        case 1:
            componentXml(input.rest(), input.restSize(), compressed, wanted);
            break;
        default:
            registrationPairs(rest);
            break;
        }
    });
    return 0;
}
