// Fuzz harness: a component's stored placement texts (its point, offset and moved-from), as any
// protocol file may hold them, read by the getters the layout uses. The common form "A B" is read
// where it lies; every text must read exactly as the general reader of pair texts reads it (the
// text cut at each space, the first two pieces read as integers), and be refused where it refuses.
//
// Option byte: bit 0 UTF-16LE text (else each byte widened). The rest is the text, up to its first
// 0 unit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "ParametersLinked.h"
#include "Xylem/ComponentInfo.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqbaseclient/ProtocolUtils.h"

namespace {

struct Pair {
    bool refused = false;
    int first = 0;
    int second = 0;
};

// The general reading of a pair text.
Pair generalPair(const kestrel::WideString& text) {
    Pair pair;
    kestrel::Array<kestrel::WideString> pieces;
    try {
        kestrel::util::singleStringToMultipleStrings(text.c_str(), u" ", pieces, false);
        if (pieces.getSize() < 2) {
            pair.refused = true;
            return pair;
        }
        pair.first = kestrel::util::stringToInteger(pieces[0].c_str(), nullptr, false);
        pair.second = kestrel::util::stringToInteger(pieces[1].c_str(), nullptr, false);
    } catch (const kestrel::Exception&) {
        pair.refused = true;
    }
    return pair;
}

template <class Read>
Pair readBy(Read read) {
    Pair pair;
    try {
        read(pair.first, pair.second);
    } catch (const kestrel::Exception&) {
        pair.refused = true;
    }
    return pair;
}

void mustAgree(const Pair& got, const Pair& expected) {
    if (got.refused != expected.refused ||
        (!got.refused && (got.first != expected.first || got.second != expected.second))) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::keepParameterCollectionsLinked();
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const std::u16string bytes = vltfuzz::wideText(input.rest(), input.restSize(), (mode & 1) != 0);
    const kestrel::WideString text(bytes.c_str());
    const Pair expected = generalPair(text);
    vltfuzz::refusedIsFine([&] {
        kestrel::Ptr<kestrel::CComponentInfo> member(kestrel::CComponentInfo::newInstance());
        kestrel::iPropertyCollection* parameters = member->getParameterValues();
        for (const char16_t* name : {u"ComponentPoint", u"ComponentOffset", u"ComponentMovedFrom"}) {
            parameters->define(name, kestrel::StringValue(text.c_str()), 0);
        }
        CProtocolUtils utils;
        // A point and a moved-from keep y upwards: the stored second number negated.
        const Pair upwards{expected.refused, expected.first, static_cast<int>(0u - static_cast<std::uint32_t>(expected.second))};
        mustAgree(readBy([&](int& x, int& y) { utils.GetComponentPoint(member.get(), x, y); }), upwards);
        mustAgree(readBy([&](int& x, int& y) { utils.GetComponentOffset(member.get(), x, y); }), expected);
        mustAgree(readBy([&](int& x, int& y) {
                      if (!utils.GetComponentMovedFrom(member.get(), x, y)) {
                          std::abort();
                      }
                  }),
                  upwards);
    });
    return 0;
}
