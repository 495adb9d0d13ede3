// Fuzz harness: the text typed into the explorer's search box, split into tokens and matched
// against an item. No token is empty but a lone "*"; a hit with every token in the name finds
// each token in the name; and a text that leaves a quoted phrase open is never the ground on which
// the hits of a longer text are narrowed. (Narrowing is not exact otherwise either: a token skips
// the rest of a word it occurs inside, so "e" can miss a name that "exp" hits.)
//
// Option byte: bit 0 hidden items take part, bit 1 every other text is searched, bit 2 the server
// is among the other texts, bit 3 UTF-16LE texts. Then, each up to a 0 byte: the search text, the
// previous text, the item's name, description, path and owner.
#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "connection/model/ComponentDefStruct.h"
#include "explorer/model/SearchHelper.h"

namespace {

kestrel::WideString textOf(vltfuzz::Input& input, bool utf16) {
    return kestrel::WideString(vltfuzz::wideText(input.takeUntilZero(), utf16).c_str());
}

std::u16string unitsOf(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vltfuzz::Input input(data, size);
    const unsigned char mode = input.takeByte();
    const bool utf16 = (mode & 8) != 0;
    const kestrel::WideString text = textOf(input, utf16);
    const kestrel::WideString previous = textOf(input, utf16);
    ComponentDefStruct item;
    item.name = textOf(input, utf16);
    item.comment = textOf(input, utf16);
    item.path = textOf(input, utf16);
    item.owner = textOf(input, utf16).c_str();
    vltfuzz::refusedIsFine([&] {
        const bool hidden = (mode & 1) != 0;
        const bool allTexts = (mode & 2) != 0;
        const bool server = (mode & 4) != 0;
        CSearchHelper helper(text, hidden, allTexts, server);
        for (const SearchToken& token : helper.GetTokens()) {
            if (token.text.empty() && !token.anywhere) {
                __builtin_trap();  // a token that any text would match
            }
        }
        SearchHitInfo info;
        const bool hit = helper.IsSearchHit(&item, info);
        if (hit && info.allInName) {
            std::u16string name;
            std::u16string other;
            helper.PrepareSearchTargets(&item, name, other);
            for (const SearchToken& token : helper.GetTokens()) {
                bool atStart = false;
                if (!CSearchHelper::FindMatch(name, token, atStart)) {
                    __builtin_trap();
                }
            }
        }
        // A text that leaves a phrase open is never narrowed from: closing it changes its matches.
        if (CSearchHelper::IsRefineSearch(text, previous) && previous.getLength() > text.getLength()) {
            const std::u16string open = unitsOf(text);
            if (std::count(open.begin(), open.end(), u'"') % 2 != 0) {
                __builtin_trap();
            }
        }
    });
    return 0;
}
