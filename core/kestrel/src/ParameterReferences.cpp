// Parameter references inside texts: parsing, resolution through a provider, replacement.
#include "kestrel/ParameterReferences.h"

#include "kestrel/CachedComponentInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"

namespace kestrel::util {

// Finds references written between this token and ")" in a text and replaces them with texts of
// the parameters they name. resolveParameterReferences scans the text and passes the inside of a
// reference to resolveParameterReference, which splits it with parseParameterReference and looks
// the component up through the provider. The flag passed along selects the parameter's value, its
// help or one of its scripts. Two wrappers adapt the scan to a single result and to a list of
// texts. Separate helpers at the end test for group arrays and put a job status into words.
const char16_t* const RefStartToken = u"$(!";

namespace {

constexpr std::uint32_t npos = WideString::npos;
// Must equal the length of RefStartToken, since the scan uses it to step over the token.
constexpr std::uint32_t kStartTokenLength = 3;

// Takes the characters from start up to, but not including, end. An empty or reversed range gives
// an empty text; without the test, end - start would wrap to a huge unsigned length.
WideString midOf(const WideString& text, std::uint32_t start, std::uint32_t end) {
    WideString out;
    out = u"";
    if (end > start) {
        text.mid(start, end - start, out);
    }
    return out;
}

// An empty text is refused, so "[]" carries no index, and so is a sign, as in "-1".
bool allDigits(const WideString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const char16_t* p = text.c_str(); *p != 0; ++p) {
        if (*p < u'0' || *p > u'9') {
            return false;
        }
    }
    return true;
}

// Only A to Z are folded, by adding 32 ('A' 65 becomes 'a' 97); other letters must match exactly.
// A null text equals an empty one.
bool equalsFolded(const char16_t* a, const char16_t* b) {
    a = a != nullptr ? a : u"";
    b = b != nullptr ? b : u"";
    for (;; ++a, ++b) {
        const char16_t x = (*a >= u'A' && *a <= u'Z') ? static_cast<char16_t>(*a + 32) : *a;
        const char16_t y = (*b >= u'A' && *b <= u'Z') ? static_cast<char16_t>(*b + 32) : *b;
        if (x != y) {
            return false;
        }
        // x equals y here, so a zero means that both texts ended together.
        if (x == 0) {
            return true;
        }
    }
}

// The inner component of a protocol whose display name equals name, folded; null when none does.
iComponentInfo* findByDisplayName(iProtocolInfo& protocol, const WideString& name) {
    const Array<Ptr<iComponentInfo>>& components = protocol.getComponents();
    for (std::uint32_t i = 0; i < components.getSize(); ++i) {
        iComponentInfo* component = components[i].get();
        const iPropertyCollection* parameters = component != nullptr ? component->getParameterValues() : nullptr;
        const iProperty* displayName = parameters != nullptr ? parameters->find(VLT_ComponentDisplayName) : nullptr;
        // A component without parameters or without a display name is skipped, and the search goes
        // on with the next one.
        if (displayName == nullptr) {
            continue;
        }
        WideString text;
        displayName->getValue().getString(text);
        if (equalsFolded(text.c_str(), name.c_str())) {
            // The first match wins. The pointer is borrowed from the protocol's list and does not
            // itself keep the component alive.
            return component;
        }
    }
    return nullptr;
}

// The texts a reference to the property stands for.
void referencedTexts(iProperty& property, ReferencesFlags what, Array<WideString>& values) {
    auto* parameter = static_cast<iParameter*>(property.getAs(iParameter::Tag()));
    const char16_t* text = nullptr;
    // The flag is compared as a whole number, not bit by bit: a combination such as 2 | 8 = 10
    // reaches the default and yields the value.
    switch (static_cast<std::uint32_t>(what)) {
        case 2:
            text = parameter->getHelp();
            break;
        case 8:
            text = parameter->getEnablingScript();
            break;
        case 16:
            text = parameter->getValidationScript();
            break;
        case 32:
            text = parameter->getLegalValuesScript();
            break;
        default:
            property.getValue().getArray(values);
            return;
    }
    values.add(WideString(text != nullptr ? text : u""));
}

// Has to list the same numbers as the switch in referencedTexts, or a script or help text would be
// handled as a value.
bool isValueReference(ReferencesFlags what) {
    switch (static_cast<std::uint32_t>(what)) {
        case 2:
        case 8:
        case 16:
        case 32:
            return false;
        default:
            return true;
    }
}

}  // namespace

// Splits a reference into up to three parts and an optional index, which is -1 when there is none.
// With "/" standing for the delimiter, "A/B/C[2]" has a = 1, b = 3 and d = 5, giving "A", "B", "C"
// and 2.
void parseParameterReference(const WideString& reference, WideString& part1, WideString& part2, WideString& part3,
                             int& index) {
    guarded(u"kestrel::util", u"parseParameterReference", [&] {
        part1 = u"";
        part2 = u"";
        part3 = u"";
        index = -1;
        const std::uint32_t length = reference.getLength();
        const std::uint32_t a = reference.find(VLT_ReferenceDelimiter);
        const std::uint32_t b = a != npos ? reference.find(VLT_ReferenceDelimiter, a + 1) : npos;
        // The bracket is looked for after the last delimiter used, so a "[" in an earlier part
        // stays in that name: "A[1]/B" gives "A[1]" and "B" with index -1.
        const std::uint32_t bracketSearch = b != npos ? b + 1 : (a != npos ? a + 1 : 0);
        const std::uint32_t d = bracketSearch <= length ? reference.find(u"[", bracketSearch) : npos;
        const std::uint32_t partsEnd = d != npos ? d : length;
        part1 = midOf(reference, 0, a != npos ? a : partsEnd);
        if (d != npos) {
            // Without a closing "]", or with content other than digits, the index stays -1, yet
            // the parts still end at the "[". Blanks around the number are trimmed first.
            const std::uint32_t e = reference.find(u"]", d + 1);
            if (e != npos) {
                WideString content = midOf(reference, d + 1, e);
                content.trimLeft();
                content.trimRight();
                if (allDigits(content)) {
                    index = stringToInteger(content.c_str(), nullptr, true);
                }
            }
        }
        if (a != npos && b == npos) {
            part2 = midOf(reference, a + 1, partsEnd);
        } else if (a != npos) {
            part2 = midOf(reference, a + 1, b);
            part3 = midOf(reference, b + 1, partsEnd);
        }
    });
}

// The first part names the component. For an ordinary component the second part is the parameter
// name; for a protocol it is the display name of an inner component and the third part is the
// parameter name. An empty parameter name falls back to the default.
bool resolveParameterReference(iComponentInfoProvider* provider, const char16_t* defaultParameterName,
                               const WideString& reference, Ptr<iPropertyCollection>& parameters,
                               WideString& parameterName, int& index) {
    return guarded(u"kestrel::util", u"resolveParameterReference", [&] {
        if (provider == nullptr) {
            Exception::warn(u"Couldn't resolve a reference without having a ComponentInfoProvider.");
            return false;
        }
        WideString part1, part2, part3;
        parseParameterReference(reference, part1, part2, part3, index);
        Ptr<iComponentInfo> component = findCachedComponentInfo(part1.isEmpty() ? u"" : part1.c_str(), *provider);
        if (component.get() == nullptr) {
            return false;
        }
        auto* protocol = static_cast<iProtocolInfo*>(component->findAs(iProtocolInfo::Tag()));
        const char16_t* fallback = defaultParameterName != nullptr ? defaultParameterName : u"";
        if (protocol == nullptr) {
            parameters = component->getParameterValues();
            parameterName = part2.isEmpty() ? fallback : part2.c_str();
            return true;
        }
        iComponentInfo* inner = findByDisplayName(*protocol, part2);
        // An unknown inner component fails the reference; the protocol's own parameters are not
        // tried instead.
        if (inner == nullptr) {
            return false;
        }
        parameters = inner->getParameterValues();
        parameterName = part3.isEmpty() ? fallback : part3.c_str();
        return true;
    });
}

// Appends to results without clearing them and returns whether at least one reference was
// replaced.
bool resolveParameterReferences(iComponentInfoProvider* provider, const char16_t* defaultParameterName,
                                ReferencesFlags what, const WideString& text, Array<WideString>& results) {
    return guarded(u"kestrel::util", u"resolveParameterReferences", [&] {
        const std::uint32_t length = text.getLength();
        WideString resolvedText;
        resolvedText = u"";
        bool resolved = false;
        // Marks the first character of text not yet carried over into resolvedText; each pass
        // copies the plain stretch from here to the next token.
        std::uint32_t copied = 0;
        std::uint32_t pos = text.find(RefStartToken);
        while (pos != npos) {
            resolvedText += midOf(text, copied, pos);
            const std::uint32_t e = text.find(u")", pos);
            Ptr<iPropertyCollection> parameters;
            WideString parameterName;
            int index = -1;
            iProperty* property = nullptr;
            // The test for ")" comes first, so an unclosed reference is never parsed and stays as
            // written.
            if (e != npos &&
                resolveParameterReference(provider, defaultParameterName, midOf(text, pos + kStartTokenLength, e),
                                          parameters, parameterName, index)) {
                property = parameters->find(parameterName.isEmpty() ? u"" : parameterName.c_str());
            }
            if (property == nullptr) {
                // Not resolvable: the reference stays as written and the scan goes on after its
                // start token.
                resolvedText += RefStartToken;
                // Continuing right after the token, not after the ")", lets a second token inside
                // the failed reference be tried in its turn. It also moves the scan forward, so
                // the loop ends.
                copied = pos + kStartTokenLength;
                pos = text.find(RefStartToken, copied);
                continue;
            }
            Array<WideString> values;
            referencedTexts(*property, what, values);
            // When one value reference makes up the whole text, its values stay separate results
            // instead of being joined. "$(!A)" has length 5 with pos = 0 and e = 4, so it
            // qualifies; a property without values then adds no result.
            if (isValueReference(what) && pos == 0 && e + 1 == length) {
                for (std::uint32_t i = 0; i < values.getSize(); ++i) {
                    results.add(values[i]);
                }
                return true;
            }
            // Inside a longer text the values must become one piece. For x, y and z, index 1
            // inserts "y", while no index, or 7, inserts "x,y,z". The sign is tested before the
            // cast, which would turn a negative index into a large number.
            if (values.getSize() > 1) {
                if (index != -1 && index >= 0 && static_cast<std::uint32_t>(index) < values.getSize()) {
                    resolvedText += values[static_cast<std::uint32_t>(index)];
                } else {
                    resolvedText += multipleStringsToSingleString(values, u",");
                }
            } else if (values.getSize() == 1) {
                resolvedText += values[0];
            }
            // Set even when the property had no values; the reference then simply disappears from
            // the text.
            resolved = true;
            copied = e + 1;
            pos = text.find(RefStartToken, copied);
        }
        if (resolved) {
            resolvedText += midOf(text, copied, length);
            results.add(resolvedText);
        } else {
            // Nothing was replaced, so the original text is passed on and the caller still
            // receives an entry.
            results.add(text);
        }
        return resolved;
    });
}

// Keeps only the first result: a text that is one reference to the values x and y gives "x".
bool resolveParameterTagReferences(iComponentInfoProvider* provider, const char16_t* defaultParameterName,
                                   ReferencesFlags what, const WideString& text, WideString& result) {
    return guarded(u"kestrel::util", u"resolveParameterTagReferences", [&] {
        result = u"";
        Array<WideString> results;
        const bool resolved = resolveParameterReferences(provider, defaultParameterName, what, text, results);
        // Results can be empty although the reference was resolved, when its property has no
        // values; the result is then the empty text.
        if (results.getSize() > 0) {
            result = results[0];
        }
        return resolved;
    });
}

// Results follow the order of the texts, but positions need not match, since one text can add
// several entries or none.
bool resolveParameterValuesReferences(iComponentInfoProvider* provider, const char16_t* defaultParameterName,
                                      const Array<WideString>& texts, Array<WideString>& results) {
    return guarded(u"kestrel::util", u"resolveParameterValuesReferences", [&] {
        bool any = false;
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            // The call stands left of the ||, so it still runs once any is true; swapped, later
            // texts would be left out of results.
            any = resolveParameterReferences(provider, defaultParameterName, ReferenceValue, texts[i], results) || any;
        }
        return any;
    });
}

// A null parameter gives false. The type is compared without regard to ASCII case, and the flag is
// tested as a bit, so other flags may be set beside it.
bool isGroupArrayType(const iParameter* parameter) {
    return guarded(u"kestrel::util", u"isGroupArrayType", [&] {
        return parameter != nullptr && equalsFolded(parameter->getType(), VLT_GroupType) &&
               (parameter->getFlags() & 0x4) != 0;
    });
}

// The texts are indexed by the numeric status, so their order must follow JobStatus. The returned
// pointers refer to string literals, which the caller must not free.
const char16_t* convertProtocolStatusToText(JobStatus status) {
    static const char16_t* const texts[] = {
        u"The job is in its initial state but has not started",
        u"The job is in its initial state and the server process has started",
        u"The job is running",
        u"The job is waiting for the client to perform an action",
        u"A request has been received to stop the job",
        u"The job has been stopped by the client or an administrator",
        u"The job finished successfully",
        u"The job finished with an error",
        u"The job's server process halted unexpectedly",
        u"The job had an error while trying to start.",
        u"The job is running, and the process is currently performing a long calculation",
        u"The job has paused due to a DebugBreak",
        u"The job is queued due to high server load",
        u"Unable to contact the server",
    };
    const auto index = static_cast<std::int32_t>(status);
    // The bound comes from the table itself, so it grows with it. With 14 texts, status 13 gives
    // "Unable to contact the server", while 14 or a negative number gives "Unknown status".
    if (index < 0 || index >= static_cast<std::int32_t>(sizeof(texts) / sizeof(texts[0]))) {
        return u"Unknown status";
    }
    return texts[index];
}

}  // namespace kestrel::util
