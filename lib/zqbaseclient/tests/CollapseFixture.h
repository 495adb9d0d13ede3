// Fixtures of the collapse and expansion tests: the component database double that makes the
// subprotocol component, ports and parameters given in code, a subprotocol put inside a test
// protocol, and texts of a protocol's whole state to compare before and after an edit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProtocolUtilsFixture.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iParameter.h"
#include "kestrelTestSupport/UnusedInterfaces.h"

namespace collapse_test {

using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::Ptr;
using kestrel::test::narrow;
using protocol_test::asComponent;
using protocol_test::made;
using protocol_test::Net;

// The component database of a collapse: hands out a new, empty protocol component with the
// attribute list of its template, or none.
class SubprotocolDatabase final : public kestrel::test::UnusedServerConfigAndDB {
public:
    void createComponentByGUID(const char16_t* guid, Ptr<iComponentInfo>& component, int flags) override {
        askedGuid = narrow(guid);
        askedFlags = flags;
        if (!giveComponent) {
            component = nullptr;
            return;
        }
        Ptr<iComponentInfo> fresh =
            giveProtocol ? Ptr<iComponentInfo>(asComponent(made<iProtocolInfo>(kestrel::kProtocolInfoClassTag).get()))
                         : protocol_test::newComponent("Plain");
        fresh->setName(u"Subprotocol");
        if (!templateText.empty()) {
            fresh->getParameterValues()->define(VLT_ComponentAttributes, templateText.c_str(), 0);
        } else if (!templateAttributes.empty()) {
            kestrel::StringArrayValue list;
            for (const std::u16string& item : templateAttributes) {
                list.add(item.c_str());
            }
            fresh->getParameterValues()->define(VLT_ComponentAttributes, list, 0);
        }
        component = fresh;
    }

    std::vector<std::u16string> templateAttributes{u"ComponentIsProtocol", u"ComponentTakesInput",
                                                   u"ComponentReturnsPass"};
    // A template whose attributes are one text instead of a list.
    std::u16string templateText;
    bool giveComponent = true;
    bool giveProtocol = true;
    std::string askedGuid;
    int askedFlags = 0;
};

// Gives the component the ports named by the letters i (input), p (pass) and f (fail).
inline void setPorts(iComponentInfo* component, const std::string& letters) {
    kestrel::StringArrayValue list;
    if (letters.find('i') != std::string::npos) list.add(VLT_ComponentTakesInput);
    if (letters.find('p') != std::string::npos) list.add(VLT_ComponentReturnsPass);
    if (letters.find('f') != std::string::npos) list.add(VLT_ComponentReturnsFail);
    component->getParameterValues()->define(VLT_ComponentAttributes, list, 0);
}

// Declares a parameter with a type, help, flags and a text value.
inline void setParameter(iComponentInfo* component, const char16_t* name, const char16_t* type,
                         const char16_t* value, int flags = 2) {
    kestrel::iParameter* parameter = component->setParameter(name, type, flags, u"help", nullptr);
    parameter->setFlags(flags);
    component->getParameterValues()->get(name)->setValue(value);
}

// A value's text; the elements of an array joined by commas.
inline std::string text(const kestrel::Value& value) {
    kestrel::Array<kestrel::WideString> elements;
    value.getArray(elements);
    std::string joined;
    for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
        joined += (i == 0 ? "" : ",") + narrow(elements[i].c_str());
    }
    return joined;
}

// A protocol made from a Net (as "Sub") and added to the parent net as one of its members.
inline iComponentInfo* nest(const Net& parent, const Net& inner, const std::string& at = "") {
    iComponentInfo* sub = asComponent(inner.protocol());
    sub->setName(u"Sub");
    if (!at.empty()) {
        sub->getParameterValues()->define(VLT_ComponentPoint, protocol_test::wide(at).c_str(), 0);
    }
    parent.protocol()->addComponent(sub, true);
    return sub;
}

// Every parameter of the component in collection order, as "name:type=value".
inline std::string parameters(const iComponentInfo* component, bool withPlacement = true) {
    std::string out;
    const kestrel::iPropertyCollection* all = component->getParameterValues();
    for (std::uint32_t i = 0; i < all->getSize(); ++i) {
        const kestrel::iProperty* property = all->get(i);
        const std::string name = narrow(property->getName());
        if (!withPlacement && (name == "ComponentLocalID" || name == "ComponentPoint")) {
            continue;
        }
        const auto* parameter = static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
        out += (out.empty() ? "" : " ") + name + ":" + (parameter != nullptr ? narrow(parameter->getType()) : "") +
               "=" + text(property->getRawValue());
    }
    return out;
}

// The whole state of a protocol in its own order: each member with its parameters and the sizes
// of its neighbour lists, members that are protocols with their insides, then the pipes.
inline std::string state(const iProtocolInfo* protocol) {
    std::string out;
    const auto& members = protocol->getComponents();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        const iComponentInfo* member = members[i].get();
        out += "[" + parameters(member) + " | in " + std::to_string(member->getAdjacentUpstreamComponentCount()) +
               " pass " + std::to_string(member->getAdjacentDownstreamComponentCount(1)) + " fail " +
               std::to_string(member->getAdjacentDownstreamComponentCount(2)) + "]\n";
        if (const auto* inner = static_cast<const iProtocolInfo*>(member->findAs(iProtocolInfo::Tag()))) {
            out += "{\n" + state(inner) + "}\n";
        }
    }
    kestrel::Array<int> sources;
    kestrel::Array<int> destinations;
    kestrel::Array<unsigned int> types;
    protocol->getConnections(sources, destinations, types, 1);
    for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
        out += std::to_string(sources[i]) + (types[i] == 1 ? ">" : "!") + std::to_string(destinations[i]) + " ";
    }
    return out;
}

// The display name of the member with that local id, "?" when there is none.
inline std::string nameOf(const iProtocolInfo* protocol, int id) {
    const iComponentInfo* component = protocol->getComponentByLocalID(id);
    return component != nullptr ? narrow(component->getDisplayName()) : "?";
}

// The members' display names, sorted.
inline std::string members(const iProtocolInfo* protocol) {
    std::vector<std::string> names;
    const auto& all = protocol->getComponents();
    for (std::uint32_t i = 0; i < all.getSize(); ++i) {
        names.push_back(narrow(all[i]->getDisplayName()));
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : " ") + name;
    }
    return out;
}

// The pipes as "a>b" (pass) and "a!b" (fail) by display name, sorted.
inline std::string pipes(const iProtocolInfo* protocol) {
    kestrel::Array<int> sources;
    kestrel::Array<int> destinations;
    kestrel::Array<unsigned int> types;
    protocol->getConnections(sources, destinations, types, 1);
    std::vector<std::string> words;
    for (std::uint32_t i = 0; i < sources.getSize(); ++i) {
        words.push_back(nameOf(protocol, sources[i]) + (types[i] == 1 ? ">" : "!") +
                        nameOf(protocol, destinations[i]));
    }
    std::sort(words.begin(), words.end());
    std::string out;
    for (const std::string& word : words) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// The stored position of the component in the designer's space, as "x,y".
inline std::string point(iComponentInfo* component) {
    CProtocolUtils utils;
    int x = 0;
    int y = 0;
    utils.GetComponentPoint(component, x, y);
    return std::to_string(x) + "," + std::to_string(y);
}

}  // namespace collapse_test
