// Test protocols for the protocol snapshot, made by class tag from a compact text, and a snapshot
// whose cached facts the tests can read.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Xylem/ProtocolInfo.h"
#include "kestrel/Class.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/ProtocolUtils.h"

namespace protocol_test {

using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;
using kestrel::Ptr;

inline std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A new object of the model made by its tag, seen through the interface I.
template <class I>
Ptr<I> made(const char* tag) {
    // Naming the model's classes keeps their libraries in the test program, where the linker would
    // otherwise drop them as unused: the objects themselves come by tag, as in a program.
    EXPECT_NE(kestrel::CProtocolInfo::Tag().getName(), nullptr);
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::ObjPtr<kestrel::Object> object(kestrel::newInstance(tag));
    Ptr<I> held(static_cast<I*>(object->getAs(I::Tag())));
    object.release();
    return held;
}

inline Ptr<iComponentInfo> newComponent(const std::string& name) {
    Ptr<iComponentInfo> component = made<iComponentInfo>(kestrel::kComponentInfoClassTag);
    component->setName(wide(name).c_str());
    return component;
}

inline iComponentInfo* asComponent(iProtocolInfo* protocol) {
    return static_cast<iComponentInfo*>(protocol->getAs(iComponentInfo::Tag()));
}

// The stored text of a parameter, "(absent)" when there is none; the elements of an array joined
// by commas.
inline std::string stored(const iComponentInfo* component, const char16_t* name) {
    const kestrel::iProperty* property = component->getParameterValues()->find(name);
    if (property == nullptr) {
        return "(absent)";
    }
    kestrel::Array<kestrel::WideString> elements;
    property->getRawValue().getArray(elements);
    std::string joined;
    for (std::uint32_t i = 0; i < elements.getSize(); ++i) {
        joined += (i == 0 ? "" : ",") + kestrel::test::narrow(elements[i].c_str());
    }
    return joined;
}

// A protocol "P" from two texts. members: words "name@x,y" (a position in the designer's space,
// stored as "x -y") or "name" (no position), added with local ids 0, 1, 2, ... in the order written.
// pipes: words "a>b" (pass) and "a!b" (fail), connected in the order written.
class Net {
public:
    explicit Net(const std::string& members, const std::string& pipes = "")
        : m_protocol(made<iProtocolInfo>(kestrel::kProtocolInfoClassTag)) {
        asComponent(m_protocol.get())->setName(u"P");
        std::istringstream words(members);
        std::string word;
        while (words >> word) {
            const std::size_t at = word.find('@');
            Ptr<iComponentInfo> component = newComponent(word.substr(0, at));
            if (at != std::string::npos) {
                const std::size_t comma = word.find(',', at);
                const int x = std::stoi(word.substr(at + 1, comma - at - 1));
                const int y = std::stoi(word.substr(comma + 1));
                component->getParameterValues()->define(
                    u"ComponentPoint", wide(std::to_string(x) + " " + std::to_string(-y)).c_str(), 0);
            }
            m_protocol->addComponent(component.get(), true);
            m_members[word.substr(0, at)] = component.get();
        }
        std::istringstream links(pipes);
        while (links >> word) {
            const std::size_t at = word.find_first_of(">!");
            m_protocol->connectComponents(id(word.substr(0, at)), id(word.substr(at + 1)), word[at] == '>' ? 1u : 2u);
        }
    }

    iProtocolInfo* protocol() const { return m_protocol.get(); }
    iComponentInfo* operator[](const std::string& name) const { return m_members.at(name); }
    int id(const std::string& name) const { return m_members.at(name)->getLocalID(false); }

private:
    Ptr<iProtocolInfo> m_protocol;
    std::map<std::string, iComponentInfo*> m_members;
};

// A snapshot whose cached facts the tests read by name.
class Snapshot : public CProtocolUtils {
public:
    using CProtocolUtils::m_assemblies;
    using CProtocolUtils::m_chainComponents;
    using CProtocolUtils::m_chainConnections;
    using CProtocolUtils::m_chainRingConnections;
    using CProtocolUtils::m_componentNotes;
    using CProtocolUtils::m_componentsAtDistance;
    using CProtocolUtils::m_distanceFromStart;
    using CProtocolUtils::m_loadedPoints;
    using CProtocolUtils::m_localIDs;
    using CProtocolUtils::m_loopConnections;
    using CProtocolUtils::m_mustBeBelow;
    using CProtocolUtils::m_numConnections;
    using CProtocolUtils::m_offsets;
    using CProtocolUtils::m_protocolNotes;
    using CProtocolUtils::m_relativePosition;
    using CProtocolUtils::m_ringComponents;
    using CProtocolUtils::m_startNodes;
    using CProtocolUtils::m_stickyNotes;

    // The display names of a component set, in number order, separated by spaces.
    std::string names(const kestrel::BitsetValue& set) const {
        std::string joined;
        int position = -1;
        while (set.getNext(position)) {
            joined += (joined.empty() ? "" : " ") + name(static_cast<std::uint32_t>(position));
        }
        return joined;
    }
    // The same of a component list, ascending.
    std::string names(const std::vector<std::uint32_t>& members) const {
        std::string joined;
        for (const std::uint32_t member : members) {
            joined += (joined.empty() ? "" : " ") + name(member);
        }
        return joined;
    }
    // A connection set as "a>b" words.
    std::string pipes(const kestrel::BitsetValue& set) const {
        std::string joined;
        int position = -1;
        while (set.getNext(position)) {
            const auto k = static_cast<std::uint32_t>(position);
            joined += (joined.empty() ? "" : " ") + name(GetIndexFromLocalID(m_connectionSources[k])) + ">" +
                      name(GetIndexFromLocalID(m_connectionDestinations[k]));
        }
        return joined;
    }
    // "name=value" for every component in number order, of a per-component array.
    std::string perComponent(const kestrel::Array<int>& values) const {
        std::string joined;
        for (std::uint32_t i = 0; i < GetNumComponents(); ++i) {
            joined += (joined.empty() ? "" : " ") + name(i) + "=" + std::to_string(values[i]);
        }
        return joined;
    }
    std::string name(std::uint32_t number) const { return kestrel::test::narrow(GetDisplayName(number).c_str()); }
    // The display names in number order.
    std::string order() const {
        std::string joined;
        for (std::uint32_t i = 0; i < GetNumComponents(); ++i) {
            joined += (joined.empty() ? "" : " ") + name(i);
        }
        return joined;
    }
};

}  // namespace protocol_test
