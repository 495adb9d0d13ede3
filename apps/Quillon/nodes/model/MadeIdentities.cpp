// madeidentities: the identities made up while reading, kept for the process.
#include "nodes/model/MadeIdentities.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/Array.h"
#include "kestrelCore/ByteCodecs.h"

namespace madeidentities {

namespace {

// Identities are registry-form GUIDs: folding A-Z is folding them whole.
std::u16string folded(const kestrel::WideString& identity) {
    std::u16string text(identity.c_str() != nullptr ? identity.c_str() : u"");
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return text;
}

using GuidBytes = std::array<std::uint8_t, 16>;

// The 16 bytes of an identity in the braced registry form ("{8-4-4-4-12}" hex digits, either
// case), which is what a reading makes; false for any other text. Two texts of that form fold
// alike exactly when their bytes are alike, so the bytes stand for the folded text, in a fifth of
// the room a process keeps for each of the thousands a large protocol may make.
bool bytesOf(const kestrel::WideString& identity, GuidBytes& bytes) {
    constexpr std::u16string_view kShape = u"{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    const char16_t* text = identity.c_str();
    if (text == nullptr || identity.getLength() != kShape.size()) {
        return false;
    }
    kestrel::WideString digits;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        if (kShape[i] == u'X') {
            digits += text[i];
        } else if (text[i] != kShape[i]) {
            return false;
        }
    }
    kestrel::Array<unsigned char> decoded;
    if (kestrel::util::Hex::Decode(digits, decoded) != 0 || decoded.getSize() != bytes.size()) {
        return false;
    }
    for (std::uint32_t i = 0; i < decoded.getSize(); ++i) {
        bytes[i] = decoded[i];
    }
    return true;
}

// The identities of the registry form are kept in one block, in the order noted, and sorted when
// next asked about. A tree of them, one small block of the heap each and kept for the process, lay
// among the objects of every protocol read: once that protocol was closed, the next one opened went
// into the gaps between them, its objects scattered, and each open and layout after the first few
// hundred took up to twice as long.
struct Made {
    std::mutex lock;
    std::vector<GuidBytes> guids;
    std::size_t sorted = 0;
    std::set<std::u16string> identities;

    bool hasGuid(const GuidBytes& bytes) {
        if (sorted != guids.size()) {
            std::sort(guids.begin(), guids.end());
            guids.erase(std::unique(guids.begin(), guids.end()), guids.end());
            sorted = guids.size();
        }
        return std::binary_search(guids.begin(), guids.end(), bytes);
    }
};

// Never freed: a node read while the process ends may still ask.
Made& made() {
    static Made* const kept = new Made;
    return *kept;
}

}  // namespace

void Note(const kestrel::WideString& identity) {
    if (identity.isEmpty()) {
        return;
    }
    Made& all = made();
    GuidBytes bytes{};
    const bool guid = bytesOf(identity, bytes);
    const std::lock_guard<std::mutex> guard(all.lock);
    if (guid) {
        all.guids.push_back(bytes);
    } else {
        all.identities.insert(folded(identity));
    }
}

bool WasMade(const kestrel::WideString& identity) {
    if (identity.isEmpty()) {
        return false;
    }
    Made& all = made();
    GuidBytes bytes{};
    const bool guid = bytesOf(identity, bytes);
    const std::lock_guard<std::mutex> guard(all.lock);
    return guid ? all.hasGuid(bytes) : all.identities.count(folded(identity)) != 0;
}

}  // namespace madeidentities
