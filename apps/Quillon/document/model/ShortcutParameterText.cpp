// The parameter texts that the synchronisation of internal shortcuts reads.
#include "document/model/ShortcutParameterText.h"

#include "XylemClient/ProtocolDiffUtilities.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Recognises texts wrapped in the global start token and a closing parenthesis, and strips that
// wrapping. CleanAliasValue and IsParameterReference share the same two helpers and differ in the
// length they ask for. GetPropertyString can pass its text through CleanAliasValue before handing
// it back.
bool startsWithToken(const kestrel::WideString& text) {
    const kestrel::WideString token(VLT_GlobalStartToken);
    const std::uint32_t length = token.getLength();
    if (text.getLength() < length) {
        return false;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        if (text.c_str()[i] != token.c_str()[i]) {
            return false;
        }
    }
    return true;
}

bool endsWithClose(const kestrel::WideString& text) {
    // The length is unsigned, so an empty text must be ruled out before length - 1 is used as an
    // index.
    const std::uint32_t length = text.getLength();
    return length > 0 && text.c_str()[length - 1] == u')';
}

}  // namespace

bool GetPropertyString(const kestrel::iProperty* property, kestrel::WideString& text, bool clean) {
    return kestrel::guarded(u"GetPropertyString", [&] {
        if (property == nullptr || !property->getRawValue().findString(text)) {
            return false;
        }
        if (clean) {
            text = CleanAliasValue(text);
        }
        return true;
    });
}

kestrel::WideString CleanAliasValue(const kestrel::WideString& text) {
    const std::uint32_t length = text.getLength();
    // With the two-character token, "$(ab)" has length 5, so mid takes 5 - 2 - 1 = 2 characters
    // from position 2, giving "ab". "$()" has length 3 and comes back whole instead of empty.
    if (length > 3 && startsWithToken(text) && endsWithClose(text)) {
        const std::uint32_t start = kestrel::WideString(VLT_GlobalStartToken).getLength();
        kestrel::WideString inner;
        text.mid(start, length - start - 1, inner);
        return inner;
    }
    return text;
}

bool IsParameterReference(const kestrel::WideString& text) {
    // Here "$()" counts as a reference, although CleanAliasValue leaves it unchanged.
    return text.getLength() >= 3 && startsWithToken(text) && endsWithClose(text);
}

bool CheckImplementationParameter(kestrel::iParameter& parameter, const kestrel::WideString& guid) {
    return kestrel::guarded(u"CheckImplementationParameter",
                            [&] { return ProtocolDiffUtilities::CheckImplementationParameter(parameter, guid); });
}
