// The protocol link value: versions, reading, writing, its message's encoding and its display text.
#include "lists/model/ProtocolLinkValue.h"

#include <cstdint>
#include <string>
#include <vector>

#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/Unicode.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ImplementationOptions.h"
#include "zqbaseclient/ProtocolLinkBuilder.h"

namespace {

// Turns a stored protocol link, a flat array of texts, into fields, a display line or a launch
// URL, and writes fields back as an array. ReadLink is the one reader: the version in element 0
// decides which fields exist, where the parameters start and how far apart they are, and
// BuildLinkText and BuildLinkUrl work from its result. WriteLink produces the "500" layout alone,
// so the older layouts matter for reading. LinkGridRows works from a protocol's parameter
// collection instead and supplies rows with their defaults quoted as expressions.
const char16_t* const kLinkVersions[] = {u"100", u"200", u"300", u"400", u"500"};
// The spaces are part of the separator: a broken bar without a space on both sides does not split
// a value.
const char16_t* const kListSeparator = u" \u00a6 ";

kestrel::WideString elementOf(const protocollink::Texts& value, std::uint32_t index) {
    return index < value.getSize() ? value[index] : kestrel::WideString(u"");
}

bool sameLinkText(const kestrel::WideString& text, const char16_t* other) {
    return text.equalsNoCase(kestrel::WideString(other));
}

}  // namespace

namespace protocollink {

int VersionIndex(const kestrel::WideString& version) {
    // The place in the list is what IsLaterThan, StartIndex and Step depend on, so a new version
    // needs this bound and their cases changed too.
    for (int i = 0; i < 5; ++i) {
        if (sameLinkText(version, kLinkVersions[i])) {
            return i;
        }
    }
    return -1;
}

bool IsLaterThan(const kestrel::WideString& version, const char16_t* other) {
    const int index = VersionIndex(version);
    // A version is not later than itself, so callers name the last version that lacks a field:
    // "100" for the progress message, "300" for the run-as user.
    return index >= 0 && index > VersionIndex(kestrel::WideString(other));
}

int StartIndex(const kestrel::WideString& version) {
    switch (VersionIndex(version)) {
    // Version and protocol come first in each layout. "200" puts the progress flag and message
    // after them, and "400" adds the run-as user, which moves the start from 2 to 4 and then 5.
    case 0: return 2;
    case 1:
    case 2: return 4;
    case 3:
    case 4: return 5;
    default: return -1;
    }
}

int Step(const kestrel::WideString& version) {
    const int index = VersionIndex(version);
    // In the layouts with four elements per parameter, ReadLink takes the first two as name and
    // value and steps over the other two.
    return index < 0 ? 0 : index == 4 ? 2 : 4;
}

LinkFields ReadLink(const Texts& value) {
    LinkFields fields;
    fields.version = elementOf(value, 0);
    fields.protocol = elementOf(value, 1);
    if (IsLaterThan(fields.version, u"100")) {
        fields.showProgress = sameLinkText(elementOf(value, 2), u"True");
        fields.message = DecodeMessage(elementOf(value, 3));
    }
    if (IsLaterThan(fields.version, u"300")) {
        fields.runAs = elementOf(value, 4);
    }
    const int start = StartIndex(fields.version);
    const int step = Step(fields.version);
    // The test of start has to stay in front. For an unknown version start is -1 and step 0: the
    // cast gives the largest unsigned number, i + 1 wraps to 0 and passes the size test, and the
    // loop would never advance. A "200" value of 12 elements yields the pairs at 4, 5 and 8, 9.
    for (std::uint32_t i = static_cast<std::uint32_t>(start); start >= 0 && i + 1 < value.getSize();
         i += static_cast<std::uint32_t>(step)) {
        fields.parameters.emplace_back(value[i], value[i + 1]);
    }
    return fields;
}

Texts WriteLink(const kestrel::WideString& protocol, bool showProgress, const kestrel::WideString& message,
                bool anonymous, const std::vector<Pair>& parameters) {
    Texts value;
    if (protocol.isEmpty()) {
        return value;
    }
    // Five texts go before the pairs, matching StartIndex and Step for "500". Their order has to
    // stay as ReadLink expects it.
    value.add(kestrel::WideString(u"500"));
    value.add(protocol);
    value.add(kestrel::WideString(showProgress ? u"True" : u"False"));
    value.add(EncodeMessage(message));
    // Just two run-as users can be written. "Creator" is understood when read by BuildLinkUrl but
    // does not come from here.
    value.add(kestrel::WideString(anonymous ? u"Anonymous" : u"Current"));
    for (const auto& [name, text] : parameters) {
        value.add(name);
        value.add(text);
    }
    return value;
}

bool IsBracedGuid(const kestrel::WideString& text) {
    static const char kShape[] = "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
    // The terminating zero is not counted, which leaves 38 units: 32 digits, four hyphens and two
    // braces.
    constexpr std::uint32_t kLength = sizeof(kShape) - 1;
    if (text.isNull() || text.getLength() != kLength) {
        return false;
    }
    const char16_t* units = text.c_str();
    for (std::uint32_t i = 0; i < kLength; ++i) {
        const char16_t unit = units[i];
        const bool hex = (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
        // An x in the shape accepts a hexadecimal digit of either case; the braces and hyphens
        // must match exactly.
        if (kShape[i] == 'x' ? !hex : unit != static_cast<char16_t>(kShape[i])) {
            return false;
        }
    }
    return true;
}

kestrel::WideString EncodeMessage(const kestrel::WideString& message) {
    kestrel::Array<unsigned char> bytes;
    kestrel::util::ConvertStringtoUTF8(message.isNull() ? u"" : message.c_str(), bytes, false, -1);
    kestrel::WideString encoded(u"");
    kestrel::util::Base64::Encode(bytes, encoded);
    return encoded;
}

kestrel::WideString DecodeMessage(const kestrel::WideString& encoded) {
    kestrel::Array<unsigned char> bytes;
    kestrel::util::Base64::Decode(encoded.isNull() ? u"" : encoded.c_str(), bytes);
    kestrel::WideString message(u"");
    // An empty array has no element 0 to point at, so an empty encoding skips the conversion and
    // gives an empty message.
    if (bytes.getSize() > 0) {
        kestrel::util::ConvertUTF8toString(message, &bytes[0], static_cast<int>(bytes.getSize()), false, false);
    }
    return message;
}

kestrel::WideString BuildLinkText(const Texts& value, const PathOfGuid& pathOfGuid) {
    kestrel::WideString text(u"");
    const LinkFields fields = ReadLink(value);
    // ReadLink returns a protocol even for an unknown version, so the version is tested here as
    // well.
    if (VersionIndex(fields.version) < 0 || value.getSize() < 2 || fields.protocol.isEmpty()) {
        return text;
    }
    kestrel::WideString protocol = fields.protocol;
    kestrel::WideString path;
    // An empty std::function throws when called, so it is tested before the call. If the lookup
    // finds nothing, the protocol is shown as stored.
    if (IsLaterThan(fields.version, u"200") && pathOfGuid && pathOfGuid(fields.protocol, path)) {
        protocol = path;
    }
    text += u"Protocol=";
    text += protocol;
    text += u"; ";
    for (const auto& [name, parameter] : fields.parameters) {
        text += name;
        text += u"=";
        text += parameter;
        text += u"; ";
    }
    // ReadLink fills runAs for "400" and "500" alone, so links of older versions show no such
    // part.
    if (!fields.runAs.isEmpty()) {
        text += u"RunAs=";
        text += fields.runAs;
        text += u"; ";
    }
    return text;
}

namespace {

// The pieces of a text joined with the separator; the text itself when it holds none.
std::vector<kestrel::WideString> splitLinkList(const kestrel::WideString& text) {
    std::vector<kestrel::WideString> pieces;
    const std::u16string whole(text.isNull() ? u"" : text.c_str());
    const std::u16string separator(kListSeparator);
    std::size_t from = 0;
    // For "a ¦ b" the separator is found at 1 and the search goes on from 4. The rest after the
    // last separator is added below, so there is at least one piece, even for an empty text.
    for (std::size_t at = whole.find(separator); at != std::u16string::npos; at = whole.find(separator, from)) {
        pieces.emplace_back(whole.substr(from, at - from).c_str());
        from = at + separator.size();
    }
    pieces.emplace_back(whole.substr(from).c_str());
    return pieces;
}

void setLinkResults(CProtocolLinkBuilder& builder, const LinkResults& results) {
    static const char16_t* const formats[] = {u"html", u"xml", u"json", u"text"};
    switch (results.mode) {
    case 0:
        // A format index outside 0 to 3 falls back to "html".
        builder.SetResultStyle(CProtocolLinkBuilder::StreamAllData,
                               formats[results.formatIndex >= 0 && results.formatIndex < 4 ? results.formatIndex : 0]);
        break;
    case 1:
        builder.SetResultStyle(CProtocolLinkBuilder::StreamNamedData,
                               results.dataResult.isEmpty() ? nullptr : results.dataResult.c_str());
        break;
    case 2:
        builder.SetResultStyle(results.redirected ? CProtocolLinkBuilder::RedirectFile : CProtocolLinkBuilder::StreamFile,
                               results.fileName.isEmpty() ? nullptr : results.fileName.c_str());
        break;
    case 3: builder.SetResultStyle(CProtocolLinkBuilder::TessaryPage, nullptr); break;
    // Any other mode leaves the builder's result style as it was.
    default: break;
    }
}

}  // namespace

bool BuildLinkUrl(const Texts& value, const kestrel::WideString& secureRoot, const kestrel::WideString& session,
                  const LinkResults& results, kestrel::WideString& url) {
    // Cleared before anything can return, so a false result does not leave an old URL behind.
    url = kestrel::WideString(u"");
    const LinkFields fields = ReadLink(value);
    // The version is not tested: an unknown one still launches its protocol, but without
    // parameters or progress message and with an anonymous user, since ReadLink leaves those
    // fields at their defaults.
    if (fields.protocol.isEmpty()) {
        return false;
    }
    CProtocolLinkBuilder builder(secureRoot.isNull() ? u"" : secureRoot.c_str(), fields.protocol.c_str());
    if (fields.showProgress) {
        builder.SetProgressMessage(fields.message.c_str());
    }
    // The session is passed on for "Creator" alone. An empty run-as text, as links before "400"
    // have, ends up anonymous.
    if (sameLinkText(fields.runAs, u"Creator")) {
        builder.SetRunUser(CProtocolLinkBuilder::RunAsCreator, session.isNull() ? nullptr : session.c_str());
    } else {
        builder.SetRunUser(sameLinkText(fields.runAs, u"Current") ? CProtocolLinkBuilder::RunAsLinkUser
                                                                   : CProtocolLinkBuilder::RunAsAnonymous,
                           nullptr);
    }
    for (const auto& [name, text] : fields.parameters) {
        const std::vector<kestrel::WideString> pieces = splitLinkList(text);
        // A single piece means the text held no separator, so it goes as a plain text and not as a
        // list of one.
        if (pieces.size() > 1) {
            Texts list;
            for (const kestrel::WideString& piece : pieces) {
                list.add(piece);
            }
            builder.SetParameter(name.c_str(), list);
        } else {
            builder.SetParameter(name.c_str(), text.isNull() ? u"" : text.c_str());
        }
    }
    setLinkResults(builder, results);
    url = kestrel::WideString(builder.Construct());
    return true;
}

kestrel::WideString QuotedDefault(const kestrel::WideString& text, const kestrel::WideString& type) {
    if (text.isEmpty()) {
        return kestrel::WideString(u"");
    }
    // These types hold numbers or expressions already, and quotes would turn them into string
    // literals.
    for (const char16_t* plain : {u"LongType", u"DoubleType", u"ExpressionType", u"TextExpressionType"}) {
        if (sameLinkText(type, plain)) {
            return text;
        }
    }
    kestrel::WideString quoted(u"'");
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        // One unit with a terminating zero, in the form += takes. The text it's becomes 'it''s'.
        const char16_t unit[2] = {text.c_str()[i], 0};
        quoted += unit;
        if (unit[0] == u'\'') {
            quoted += u"'";
        }
    }
    quoted += u"'";
    return quoted;
}

std::vector<LinkGridRow> LinkGridRows(const kestrel::iPropertyCollection& parameters) {
    constexpr int kVisibleFlag = 2;
    constexpr int kHiddenFlag = 8;
    const int reservedOptions = CImplementationOptions::kObsolete | CImplementationOptions::kInformation |
                                CImplementationOptions::kRuntime | CImplementationOptions::kDebug;
    std::vector<LinkGridRow> rows;
    for (std::uint32_t i = 0; i < parameters.getSize(); ++i) {
        const kestrel::iProperty* property = parameters.get(i);
        auto* parameter = property != nullptr ? static_cast<kestrel::iParameter*>(
                                                    property->findAs(kestrel::iParameter::Tag()))
                                              : nullptr;
        // Properties that do not offer the parameter interface get no row.
        if (parameter == nullptr) {
            continue;
        }
        const kestrel::WideString name(property->getName());
        const kestrel::WideString type(parameter->getType() != nullptr ? parameter->getType() : u"");
        const int flags = parameter->getFlags();
        bool seen = false;
        for (const LinkGridRow& row : rows) {
            // Compared with the accepted rows alone, so a parameter that was skipped does not
            // block a later one of the same name.
            seen = seen || row.name == name;
        }
        // Visible and not hidden are separate conditions: flags of 2 pass, while 10 has both bits
        // and is skipped.
        if ((flags & kVisibleFlag) == 0 || (flags & kHiddenFlag) != 0 || CImplementationOptions::isUIImpl(*parameter) ||
            sameLinkText(name, u"UtilityProtocol") ||
            CImplementationOptions::HasParameterOption(name.c_str(), reservedOptions) != 0 ||
            sameLinkText(type, VLT_GroupType) || seen) {
            continue;
        }
        kestrel::Array<kestrel::WideString> values;
        property->getRawValue().getArray(values);
        kestrel::WideString text(u"");
        // A parameter without any value keeps an empty text, which QuotedDefault leaves unquoted.
        if (values.getSize() > 0) {
            property->getRawValue().getString(text);
        }
        // The row carries the default twice: abc becomes 'abc' in text for a type that is quoted
        // and stays abc in value.
        rows.push_back({name, QuotedDefault(text, type), type, text});
    }
    return rows;
}

}  // namespace protocollink
