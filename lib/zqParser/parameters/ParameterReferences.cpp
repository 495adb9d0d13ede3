// Resolving a collection's link parameters, token replacement in copied values, and the new names
// and script rewriting of group copies.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "kestrel/BooleanValue.h"
#include "ParameterText.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/CopyParamScratch.h"
#include "FoldedNames.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/PropertyUtils.h"
#include "zqcore/VltDir.h"

using kestrel::guarded;
using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CParameterCollection";
constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

// Token replacement, unpromote mode, scripts left alone.
constexpr kestrel::CopyParamGroupFlags kParentLinkCopyFlags = kestrel::CopyParamGroupFlags(0xC4);
// Value and metadata.
constexpr int kAssignValueAndMetaData = 6;

using folded::foldAZ;
using folded::sameNoCase;
using folded::viewOf;

std::size_t findNoCase(std::u16string_view text, std::u16string_view pattern, std::size_t from) {
    for (std::size_t at = from; at + pattern.size() <= text.size(); ++at) {
        if (sameNoCase(text.substr(at, pattern.size()), pattern)) {
            return at;
        }
    }
    return std::u16string_view::npos;
}

WideString wide(const std::u16string& text) { return WideString(text.c_str()); }

using parameter_text::parameterOf;

const kestrel::iPropertyCollection* parametersOf(const kestrel::iComponentInfo* info) {
    return info != nullptr ? info->getParameterValues() : nullptr;
}

const kestrel::iComponentInfo* componentPartOf(const kestrel::iProtocolInfo* protocol) {
    return protocol != nullptr
               ? static_cast<const kestrel::iComponentInfo*>(protocol->findAs(kestrel::iComponentInfo::Tag()))
               : nullptr;
}

// Writes the text as UTF-8 to a new file of the user's private temporary folder and answers its
// path. The file is made exclusively, readable and writable by the user only, under a name nobody
// can foresee.
WideString writeTextFile(const char16_t* text) {
    WideString folder;
    zqVltDir::GetUserTempDirectory(folder);
    kestrel::NarrowString path;
    kestrel::util::ConvertStringtoUTF8(folder, path);
    std::string pattern(path.c_str() != nullptr ? path.c_str() : "");
    pattern += "/TEXTURLXXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        throw kestrel::Exception(u"Unable to create a temporary file in %hs: %hs", pattern.c_str(),
                                 std::strerror(errno));
    }
    // mkstemp makes 0600 already; say so rather than rely on it.
    fchmod(fd, S_IRUSR | S_IWUSR);
    kestrel::Array<unsigned char> bytes;
    kestrel::util::ConvertStringtoUTF8(text, bytes, false, -1);
    std::size_t done = 0;
    while (done < bytes.getSize()) {
        const ssize_t written = ::write(fd, &bytes[static_cast<std::uint32_t>(done)], bytes.getSize() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(pattern.c_str());
            throw kestrel::Exception(u"Unable to write the temporary file %hs: %hs", pattern.c_str(),
                                     std::strerror(error));
        }
        done += static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(pattern.c_str());
        throw kestrel::Exception(u"Unable to write the temporary file %hs: %hs", pattern.c_str(), std::strerror(error));
    }
    WideString result;
    kestrel::util::ConvertUTF8toString(result, pattern.c_str(), static_cast<int>(pattern.size()), true, false);
    return result;
}

WideString linkTarget(const kestrel::iProperty* property) {
    WideString target;
    property->getValue().getString(target);
    return target;
}

void resolveParentLink(kestrel::iProperty* property, kestrel::iParameterCollection* collection,
                       const kestrel::iComponentInfo* protocolPart,
                       const kestrel::iPropertyCollection* protocolParameters) {
    const WideString target = linkTarget(property);
    if (protocolParameters == nullptr || !protocolParameters->isDefined(target.c_str())) {
        return;
    }
    auto* source = const_cast<kestrel::iParameterCollection*>(protocolPart->getParameterValuesAsParameterCollection());
    if (source == nullptr) {
        // Parameters that are no parameter collection hold no groups to copy.
        return;
    }
    kestrel::Ptr<kestrel::iCopyParamScratch> scratch;
    collection->copyParameterGroupPrepare(source, target.c_str(), target.c_str(), property->getName(),
                                          kParentLinkCopyFlags, scratch);
    collection->copyParameterGroupExecute(scratch);
}

void resolveGlobalLink(kestrel::iProperty* property, const kestrel::iPropertyCollection* componentParameters,
                       const kestrel::iPropertyCollection* protocolParameters,
                       const kestrel::iPropertyCollection* globals) {
    const WideString target = linkTarget(property);
    const kestrel::iProperty* found = nullptr;
    if (componentParameters != nullptr && !sameNoCase(viewOf(target.c_str()), viewOf(property->getName()))) {
        found = componentParameters->find(target.c_str());
    }
    if (found == nullptr && protocolParameters != nullptr) {
        found = protocolParameters->find(target.c_str());
    }
    if (found == nullptr && globals != nullptr) {
        found = globals->find(target.c_str());
    }
    if (found != nullptr) {
        property->assignFrom(found, kAssignValueAndMetaData);
    }
}

void resolveTextLink(kestrel::iProperty* property, kestrel::iParameter* parameter) {
    const WideString path = writeTextFile(linkTarget(property).c_str());
    // A file that no parameter names would stay behind unseen.
    kestrel::OnFailure removeFile([&] {
        kestrel::NarrowString narrow;
        kestrel::util::ConvertStringtoUTF8(path, narrow);
        ::unlink(narrow.c_str());
    });
    parameter->setType(VLT_URLType);
    property->setValue(kestrel::StringValue(path.c_str()));
    property->getInfo()->getMetaData()->define(u"VLT_TextURLFile", kestrel::BooleanValue(true), 0);
}

}  // namespace

// ---- Resolution

void CParameterCollection::resolve(kestrel::iParameterCollection* collection,
                                   const kestrel::iPropertyCollection* globals, kestrel::iComponentInfo* component,
                                   kestrel::iProtocolInfo* protocol) {
    guarded(kClass, u"resolve", [&] {
        auto* properties =
            static_cast<kestrel::iPropertyCollection*>(collection->getAs(kestrel::iPropertyCollection::Tag()));
        const std::uint32_t count = properties->getSize();
        for (std::uint32_t i = 0; i < count; ++i) {
            kestrel::iProperty* property = properties->get(i);
            auto* parameter = static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
            if (parameter != nullptr) {
                resolveParameter(parameter, collection, globals, component, protocol);
            }
        }
    });
}

void CParameterCollection::resolvePromotions(kestrel::iParameterCollection* collection,
                                             const kestrel::iPropertyCollection* globals,
                                             kestrel::iComponentInfo* component, kestrel::iProtocolInfo* protocol) {
    guarded(kClass, u"resolvePromotions", [&] { resolve(collection, globals, component, protocol); });
}

void CParameterCollection::resolveParameter(kestrel::iParameter* parameter, kestrel::iParameterCollection* collection,
                                            const kestrel::iPropertyCollection* globals,
                                            kestrel::iComponentInfo* component, kestrel::iProtocolInfo* protocol) {
    guarded(kClass, u"resolveParameter", [&] {
        const kestrel::iComponentInfo* protocolPart = componentPartOf(protocol);
        const kestrel::iPropertyCollection* protocolParameters = parametersOf(protocolPart);
        const kestrel::iPropertyCollection* componentParameters = parametersOf(component);
        auto* property = static_cast<kestrel::iProperty*>(parameter->getAs(kestrel::iProperty::Tag()));
        switch (CParameterUtils::getParamLinkType(parameter)) {
        case kestrel::ParamLinkParentParameter:
        case kestrel::ParamLinkSingleParentParameter:
            resolveParentLink(property, collection, protocolPart, protocolParameters);
            break;
        case kestrel::ParamLinkGlobalProperty:
            resolveGlobalLink(property, componentParameters, protocolParameters, globals);
            break;
        case kestrel::ParamLinkTextURL:
            resolveTextLink(property, parameter);
            break;
        default:
            break;
        }
    });
}

void CParameterCollection::createMemberToParentHash(const kestrel::iParameterCollection* collection,
                                                    kestrel::HashMapNoCase<WideString, WideString>& map) {
    guarded(kClass, u"createMemberToParentHash", [&] {
        map.clear();
        kestrel::Array<kestrel::Ptr<kestrel::iGroupParameter>> groups;
        collection->getGroups(groups);
        kestrel::Array<WideString> members;
        for (std::uint32_t g = 0; g < groups.getSize(); ++g) {
            auto* group = static_cast<const kestrel::iProperty*>(groups[g]->getAs(kestrel::iProperty::Tag()));
            const WideString groupName(group->getName());
            members.resize(0);
            groups[g]->getMembers(members);
            for (std::uint32_t m = 0; m < members.getSize(); ++m) {
                // A put adds beside an existing key: keep one entry, the last group's.
                map.remove(members[m], true);
                map.put(members[m], groupName);
            }
        }
    });
}

// ---- Token replacement

void CParameterCollection::doTokenReplacement(kestrel::iProperty* property,
                                              const kestrel::iPropertyCollection* collection) {
    guarded(kClass, u"doTokenReplacement", [&] {
        auto* text =
            static_cast<kestrel::StringValue*>(property->getEditableRawValue().findAs(kestrel::StringValue::Tag()));
        if (text == nullptr) {
            return;
        }
        const std::size_t start = viewOf(text->getString().c_str()).find(viewOf(VLT_GlobalStartToken));
        if (start == std::u16string_view::npos) {
            return;
        }
        // Made here rather than kept by the collection: only a copied text with a token needs it,
        // and every collection a protocol holds would otherwise carry it.
        kestrel::StringArrayValue tokenValues;
        WideString working(text->getString());
        (void)CParameter::ReplaceTokensInString(nullptr, property->getName(), working,
                                                static_cast<std::uint32_t>(start), collection, nullptr, 1,
                                                tokenValues.getArray());
        if (tokenValues.getArray().getSize() == 1) {
            text->getString() = tokenValues.getArray()[0];
        } else {
            property->setValue(tokenValues);
        }
    });
}

// ---- The new names

// The new names of the copied parameters. A name that starts with the prefix and a blank loses
// them; a name that is the prefix becomes the new prefix; the others keep their text behind the new
// prefix. With the parent rule a name after the first takes its first group as the prefix and that
// group's new name as the new prefix when the group was copied before it. Taking a promotion back
// keeps names that did not carry the prefix and returns to the names the copies came from.
void CParameterCollection::renameMembers(const kestrel::iPropertyCollection& source,
                                         const kestrel::Array<WideString>& oldNames, const char16_t* oldPrefix,
                                         const char16_t* newPrefix, bool unpromote, bool parentRule,
                                         kestrel::Array<WideString>& newNames) {
    guarded(kClass, u"renameMembers", [&] {
        newNames.resize(0);
        for (std::uint32_t i = 0; i < oldNames.getSize(); ++i) {
            newNames.add(WideString());
        }
        for (std::uint32_t i = 0; i < oldNames.getSize(); ++i) {
            WideString prefix(oldPrefix);
            std::uint32_t earlier = kNone;
            if (parentRule && i > 0) {
                kestrel::Array<WideString> groups;
                parameterOf(source.get(oldNames[i].c_str()))->getGroups(groups);
                prefix = groups[0];
                for (std::uint32_t j = 0; j < i && earlier == kNone; ++j) {
                    if (sameNoCase(viewOf(oldNames[j].c_str()), viewOf(prefix.c_str()))) {
                        earlier = j;
                    }
                }
            }
            std::u16string_view name = viewOf(oldNames[i].c_str());
            const std::u16string_view start = viewOf(prefix.c_str());
            bool prefixed = false;
            if (name.size() >= start.size() && sameNoCase(name.substr(0, start.size()), start)) {
                if (name.size() == start.size()) {
                    newNames[i] = newPrefix;
                    continue;
                }
                if (name[start.size()] == u' ') {
                    name.remove_prefix(start.size() + 1);
                    prefixed = true;
                }
            }
            if (unpromote && !prefixed) {
                newNames[i] = oldNames[i];
                continue;
            }
            std::u16string built(earlier != kNone ? viewOf(newNames[earlier].c_str()) : viewOf(newPrefix));
            built += u' ';
            built += name;
            newNames[i] = wide(built);
        }
        if (unpromote) {
            for (std::uint32_t i = 1; i < oldNames.getSize(); ++i) {
                WideString top;
                if (CPropertyUtils::topPromotedFrom(source.get(oldNames[i].c_str()), top)) {
                    newNames[i] = top;
                }
            }
        }
    });
}

// ---- Scripts

// One pass: every name quoted between opening and closing that is an old name becomes the new name
// at the same position. The output changes only when a name did.
bool CParameterCollection::fixScriptInternal(const kestrel::Array<WideString>& oldNames,
                                             const kestrel::Array<WideString>& newNames, std::u16string_view opening,
                                             std::u16string_view closing, std::u16string& output) {
    const std::u16string_view text(output);
    std::u16string result;
    bool changed = false;
    std::size_t done = 0;
    std::size_t open = findNoCase(text, opening, 0);
    while (open != std::u16string_view::npos) {
        const std::size_t nameStart = open + opening.size();
        result.append(text.substr(done, nameStart - done));
        done = nameStart;
        const std::size_t close = findNoCase(text, closing, nameStart);
        if (close == std::u16string_view::npos) {
            break;
        }
        const std::u16string_view quoted = text.substr(nameStart, close - nameStart);
        std::uint32_t match = kNone;
        for (std::uint32_t i = 0; i < oldNames.getSize() && match == kNone; ++i) {
            if (sameNoCase(quoted, viewOf(oldNames[i].c_str()))) {
                match = i;
            }
        }
        if (match != kNone) {
            result.append(viewOf(newNames[match].c_str()));
            changed = true;
        } else {
            result.append(quoted);
        }
        result.append(text.substr(close, closing.size()));
        done = close + closing.size();
        open = findNoCase(text, opening, done);
    }
    if (!changed) {
        return false;
    }
    result.append(text.substr(done));
    output = std::move(result);
    return true;
}

// The script with the old names it mentions in either quoted form replaced; false when it is
// unchanged.
bool CParameterCollection::fixScript(const kestrel::Array<WideString>& oldNames,
                                     const kestrel::Array<WideString>& newNames, const char16_t* script,
                                     std::u16string& output) {
    if (script == nullptr || findNoCase(script, u"parameter", 0) == std::u16string_view::npos) {
        return false;
    }
    output = script;
    const bool single = fixScriptInternal(oldNames, newNames, u"parameter('", u"')", output);
    const bool quoted = fixScriptInternal(oldNames, newNames, u"parameter(\"", u"\")", output);
    return single || quoted;
}

void CParameterCollection::fixScripts(kestrel::iParameter& parameter, const kestrel::Array<WideString>& oldNames,
                                      const kestrel::Array<WideString>& newNames) {
    guarded(kClass, u"fixScripts", [&] {
        std::u16string fixed;
        if (fixScript(oldNames, newNames, parameter.getValidationScript(), fixed)) {
            parameter.setValidationScript(fixed.c_str());
        }
        if (fixScript(oldNames, newNames, parameter.getEnablingScript(), fixed)) {
            parameter.setEnablingScript(fixed.c_str());
        }
        if (fixScript(oldNames, newNames, parameter.getLegalValuesScript(), fixed)) {
            parameter.setLegalValuesScript(fixed.c_str());
        }
    });
}
