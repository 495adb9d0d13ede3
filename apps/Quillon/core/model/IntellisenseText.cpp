// The shared list rules of the editor word lists.
#include "core/model/IntellisenseText.h"

#include <algorithm>

#include "kestrel/CText.h"

namespace intellisense {

// Sorts, narrows, joins and compares the texts of word lists. The functions keep no shared state
// and work on their arguments alone. AppendLines goes through AppendLine, and that through Narrow,
// so a change to the separator or to the narrowing reaches both ways of building a list.
void SortNoCase(Texts& texts) {
    if (texts.getSize() < 2) {
        return;
    }
    kestrel::WideString* first = &texts[0];
    std::stable_sort(first, first + texts.getSize(), [](const kestrel::WideString& a, const kestrel::WideString& b) {
        return kestrel::compareNoCase(a.c_str(), b.c_str()) < 0;
    });
}

kestrel::NarrowString Narrow(const kestrel::WideString& text) {
    kestrel::NarrowString narrow;
    // A null c_str() is replaced by an empty literal, so the assignment gets a real string either
    // way.
    narrow = text.c_str() != nullptr ? text.c_str() : u"";
    return narrow;
}

void AppendLine(kestrel::NarrowString& list, const kestrel::WideString& entry) {
    if (!list.isEmpty()) {
        list += '\n';
    }
    list += Narrow(entry);
}

void AppendLines(kestrel::NarrowString& list, const Texts& entries) {
    for (std::uint32_t i = 0; i < entries.getSize(); ++i) {
        AppendLine(list, entries[i]);
    }
}

void LowerAscii(kestrel::NarrowString& text) {
    char* units = text.getBuffer();
    const std::uint32_t length = text.getLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        units[i] = kestrel::foldAscii(units[i]);
    }
}

kestrel::WideString NameOfSignature(const kestrel::WideString& signature, bool dropFirstWord) {
    kestrel::WideString name(signature);
    const std::uint32_t blank = name.find(u" ");
    if (dropFirstWord && blank != kestrel::WideString::npos) {
        name.remove(0, blank + 1);
    }
    // The bracket is searched only after the first word is gone, because removing it shifts the
    // positions: "int Foo(long a)" becomes "Foo(long a)", where "(" is at 3, and the result is
    // "Foo".
    const std::uint32_t bracket = name.find(u"(");
    if (bracket != kestrel::WideString::npos) {
        name.setLength(bracket);
    }
    return name;
}

bool ObjectNameMatches(const kestrel::NarrowString& objectName, const char16_t* asked) {
    const std::uint32_t length = objectName.getLength();
    if (asked == nullptr) {
        return length == 0;
    }
    const char* units = objectName.c_str();
    for (std::uint32_t i = 0; i < length; ++i) {
        // The name came from the server's wide text one unit to one byte: compare by code.
        const char16_t unit = static_cast<unsigned char>(units[i]);
        // The end of asked is tested first, so a shorter name fails here and nothing past its
        // terminator is read. For the object name "App", "APPLE" matches after three units and
        // "Ap" fails at i = 2.
        if (asked[i] == 0 || kestrel::foldAscii(asked[i]) != kestrel::foldAscii(unit)) {
            return false;
        }
    }
    return true;
}

}  // namespace intellisense
