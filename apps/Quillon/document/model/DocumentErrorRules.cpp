// The rules of a document's run errors.
#include "document/model/DocumentErrorRules.h"


namespace DocumentErrorRules {

bool LocationMatches(const kestrel::WideString& location, const kestrel::WideString& runtimeId) {
    if (runtimeId.isEmpty()) {
        return false;
    }
    // Starts as the whole location, so that one of 38 characters or fewer, which has no prefix, is
    // compared as it stands.
    kestrel::WideString rest = location;
    if (location.getLength() > LocationPrefixLength - 1) {
        location.mid(LocationPrefixLength, kestrel::WideString::npos, rest);
    }
    const std::uint32_t idLength = runtimeId.getLength();
    // The length check also keeps the character reads below within the text.
    if (rest.isEmpty() || rest.getLength() < idLength) {
        return false;
    }
    const char16_t first = rest.c_str()[0];
    if (first < u'0' || first > u'9') {
        return false;
    }
    // Ids must end at a part boundary: "4:1" matches "4:1" and "4:1:2" but not "4:17", which
    // merely begins with the same characters.
    if (rest.getLength() != idLength && rest.c_str()[idLength] != u':') {
        return false;
    }
    kestrel::WideString head;
    rest.mid(0, idLength, head);
    return head.equalsNoCase(runtimeId);
}

// Stops at the first match; an empty list gives false, and so does an empty runtime id, which
// LocationMatches refuses for each location.
bool AnyLocationMatches(const kestrel::Array<kestrel::WideString>& locations, const kestrel::WideString& runtimeId) {
    for (std::uint32_t i = 0; i < locations.getSize(); ++i) {
        if (LocationMatches(locations[i], runtimeId)) {
            return true;
        }
    }
    return false;
}

kestrel::WideString InvalidReferenceMessage(const char16_t* name) {
    kestrel::WideString message;
    // The designer's own wording: the first two sentences of the message the library exports.
    message.format(u"Component \"%ls\" is configured to run by reference. However, the master component cannot be found.",
                   name != nullptr ? name : u"");
    return message;
}

}  // namespace DocumentErrorRules
