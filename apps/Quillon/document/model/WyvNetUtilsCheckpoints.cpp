// CWyvNetUtils: checkpoint properties of components, the pruning of checkpoint maps, component paths
// and names, and the text of an action refused on a load-balanced server.
#include "connection/model/ServerConnection.h"
#include "connection/model/WyvNetUtils.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"

namespace {

// A-Z folded comparison of the first units of text with prefix.
bool beginsWithNoCase(const kestrel::WideString& text, const kestrel::WideString& prefix) {
    // Equal lengths pass, so a text that is the prefix and nothing more also counts as beginning
    // with it.
    if (text.getLength() < prefix.getLength()) {
        return false;
    }
    kestrel::WideString head;
    text.mid(0, prefix.getLength(), head);
    return head.equalsNoCase(prefix);
}

// An entry whose component is null goes whatever the id is. Otherwise the runtime ID must equal
// the id or, with withInside, begin with prefix, which the caller builds from the id; both
// comparisons ignore case.
bool shouldRemove(const kestrel::iComponentInfo* component, const kestrel::WideString& id,
                  const kestrel::WideString& prefix, bool withInside) {
    if (component == nullptr) {
        return true;
    }
    const kestrel::WideString runtimeId(component->getRuntimeID());
    return runtimeId.equalsNoCase(id) || (withInside && beginsWithNoCase(runtimeId, prefix));
}

}  // namespace

// The result says whether the component carries the checkpoint property at all, not whether the
// property holds anything: an empty one gives true with blank outputs. The outputs are reset
// first, so no value from an earlier call survives a false result.
bool CWyvNetUtils::GetCheckpointType(const kestrel::iComponentInfo* component, kestrel::WideString& identifier,
                                     int& second, int& third, int& kinds) {
    return kestrel::guarded(u"CWyvNetUtils", u"GetCheckpointType", [&] {
        identifier = kestrel::WideString(u"");
        second = 0;
        third = 0;
        kinds = 0;
        if (component == nullptr) {
            return false;
        }
        const kestrel::iPropertyCollection* parameters = component->getParameterValues();
        const kestrel::iProperty* property =
            parameters != nullptr ? parameters->find(VLT_ComponentCheckpoint) : nullptr;
        if (property == nullptr) {
            return false;
        }
        // A property holding another kind of value makes the cast null, which counts as no
        // elements and so ends in true with the outputs blank.
        const auto* elements = dynamic_cast<const kestrel::StringArrayValue*>(&property->getValue());
        const std::uint32_t count = elements != nullptr ? elements->getSize() : 0;
        if (count == 0) {
            return true;
        }
        // The const is cast away only to call getBuffer; the texts are read and not changed.
        const kestrel::WideString* texts = const_cast<kestrel::StringArrayValue*>(elements)->getBuffer();
        identifier = texts[0];
        int* numbers[] = {&second, &third, &kinds};
        // Elements 1 to 3 fill second, third and kinds in that order. The texts "id", "2", "", "5"
        // give second 2, third 0 and kinds 5. A shorter array leaves the remaining numbers at 0,
        // and elements from the fifth on are ignored.
        for (std::uint32_t i = 1; i < count && i < 4; ++i) {
            *numbers[i - 1] = texts[i].isEmpty() ? 0 : kestrel::util::stringToInt(texts[i].c_str());
        }
        return true;
    });
}

namespace {

// Walks the members in order and goes into each inner protocol right after its own component,
// before the next member. An inner protocol is entered even when its component was not collected
// itself.
void collectCheckpointComponents(const kestrel::iProtocolInfo& protocol, CWyvNetUtils::CheckpointMap& map,
                                 bool recursive, unsigned int kinds) {
    const kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>>& members = protocol.getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        kestrel::iComponentInfo* component = members[i].get();
        kestrel::WideString identifier;
        int second = 0;
        int third = 0;
        int found = 0;
        // kinds is a bit mask and one shared bit is enough: found 5 matches a mask of 4 but not
        // one of 2. A component whose property gives no kinds has found 0 and matches no mask.
        if (CWyvNetUtils::GetCheckpointType(component, identifier, second, third, found) &&
            (static_cast<unsigned int>(found) & kinds) != 0) {
            auto entry = map.find(identifier);
            if (entry == map.end()) {
                map.put(identifier, component);
            } else {
                // The last component met with an identifier wins, so a component inside a
                // subprotocol replaces the enclosing one when both carry the same identifier.
                entry->getValue() = component;
            }
        }
        const auto* inner = component != nullptr
                                ? static_cast<const kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()))
                                : nullptr;
        if (recursive && inner != nullptr) {
            collectCheckpointComponents(*inner, map, recursive, kinds);
        }
    }
}

}  // namespace

void CWyvNetUtils::GetAllCheckpointComponents(kestrel::iProtocolInfo* protocol, CheckpointMap& map, bool recursive,
                                              unsigned int kinds) {
    kestrel::guarded(u"CWyvNetUtils", u"GetAllCheckpointComponents", [&] {
        if (protocol == nullptr) {
            return;
        }
        // The IDs are confirmed once, on the outermost protocol and before anything is collected;
        // the recursion runs in collectCheckpointComponents and does not repeat the call. The map
        // is not cleared, so entries already in it stay unless their identifier is met again.
        protocol->confirmComponentIDs(true, nullptr);
        collectCheckpointComponents(*protocol, map, recursive, kinds);
    });
}

void CWyvNetUtils::RemoveCheckpointComponents(CheckpointMap& map, const kestrel::Array<kestrel::WideString>& runtimeIds,
                                              bool withInside) {
    kestrel::guarded(u"CWyvNetUtils", u"RemoveCheckpointComponents", [&] {
        // With no ids nothing is removed, not even entries whose component is null; those go as
        // soon as there is at least one id.
        if (map.getCount() == 0 || runtimeIds.getSize() == 0) {
            return;
        }
        for (std::uint32_t i = 0; i < runtimeIds.getSize(); ++i) {
            const kestrel::WideString& id = runtimeIds[i];
            // The colon keeps the match to whole ID parts: for the id "4:1" the prefix "4:1:"
            // takes in "4:1:7" but not "4:12".
            kestrel::WideString prefix(id);
            prefix += u":";
            // The keys are gathered first and removed after the loop, because removing an entry
            // while the iterator stands on the map could leave the iterator invalid.
            kestrel::Array<kestrel::WideString> keys;
            for (auto it = map.begin(); it != map.end(); ++it) {
                if (shouldRemove(it->getValue(), id, prefix, withInside)) {
                    keys.add(it->getKey());
                }
            }
            for (std::uint32_t k = 0; k < keys.getSize(); ++k) {
                map.remove(keys[k], true);
            }
        }
    });
}

// A stored path comes first, then the display name, which is given as it stands without replacing
// a placeholder. With neither property, or without parameters, the path is empty.
void CWyvNetUtils::GetComponentFullPath(const kestrel::iPropertyCollection* parameters, CQNServerConnection* connection,
                                        kestrel::WideString& path) {
    kestrel::guarded(u"CWyvNetUtils", u"GetComponentFullPath", [&] {
        path = kestrel::WideString();
        if (parameters == nullptr) {
            return;
        }
        const kestrel::iProperty* stored = parameters->find(VLT_ComponentPath);
        if (stored == nullptr) {
            if (const kestrel::iProperty* name = parameters->find(VLT_ComponentDisplayName)) {
                name->getValue().getString(path);
            }
            return;
        }
        stored->getValue().getString(path);
        const kestrel::WideString placeholder(u"$(Username)");
        // Only a placeholder at the very start is replaced, in any case of letters. For the user
        // "guest", "$(Username)/Demo" loses its first 11 units and becomes "guest/Demo"; without a
        // connection it becomes "/Demo". A placeholder further on stays in the path.
        if (beginsWithNoCase(path, placeholder)) {
            kestrel::WideString rest;
            path.mid(placeholder.getLength(), path.getLength() - placeholder.getLength(), rest);
            path = connection != nullptr ? connection->GetUserName() : kestrel::WideString(u"");
            path += rest;
        }
    });
}

// Only slashes and backslashes make a name invalid. With repair the name is changed in place and
// the result stays true, so a caller that must know about a change has to compare the names.
bool CWyvNetUtils::IsComponentNameValid(kestrel::WideString& name, bool repair) {
    bool valid = true;
    kestrel::guardedCatch(u"CWyvNetUtils", u"IsComponentNameValid", [&] {
        const bool delimited =
            name.find(u"/") != kestrel::WideString::npos || name.find(u"\\") != kestrel::WideString::npos;
        if (!delimited) {
            return;
        }
        if (!repair) {
            valid = false;
            return;
        }
        // Each delimiter becomes a blank, and the trimming then removes those left at the ends:
        // "/a\b" becomes " a b" and then "a b". A name without delimiters has returned before this
        // point and keeps any blanks at its ends.
        name.replace(u"\\", u" ");
        name.replace(u"/", u" ");
        name.trimLeft();
        name.trimRight();
    });
    return valid;
}

// A null or empty action drops the quoted part, so the text begins "Action is blocked on"; a null
// host leaves its place empty.
kestrel::WideString CWyvNetUtils::BlockedActionOnLoadBalancerText(const char16_t* action, const char16_t* hostAndPort) {
    kestrel::WideString text(u"Action");
    if (action != nullptr && action[0] != 0) {
        text += u" \"";
        text += action;
        text += u"\"";
    }
    text += u" is blocked on load-balanced server - ";
    text += hostAndPort != nullptr ? hostAndPort : u"";
    text += u". The protocol database on this server is read-only.";
    return text;
}
