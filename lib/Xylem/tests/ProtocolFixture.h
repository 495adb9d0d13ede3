// Fixtures of the component and protocol tests: new components and protocols, a test protocol built
// from a compact text, and the names and texts of what a query gives back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Xylem/ComponentInfo.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "zqParser/ParameterCollection.h"
#include "zqcore/MemoryByteStream.h"

namespace xylem_test {

using kestrel::CComponentInfo;
using kestrel::CProtocolInfo;
using kestrel::iComponentInfo;
using kestrel::iComponentReferenceSet;
using kestrel::Ptr;

inline std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Bits of a parameter's flags word.
inline constexpr int kRequired = 0x01;
inline constexpr int kVisible = 0x02;
inline constexpr int kHidden = 0x08;

// A plain component named name (none for null).
inline Ptr<CComponentInfo> newComponent(const char16_t* name = nullptr) {
    // The parameter collections come from zqParser by tag: naming its class keeps it in the program.
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    Ptr<CComponentInfo> component(CComponentInfo::newInstance());
    component->setName(name);
    return component;
}

// A plain protocol named name (none for null).
inline Ptr<CProtocolInfo> newProtocol(const char16_t* name = nullptr) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    Ptr<CProtocolInfo> protocol(CProtocolInfo::newInstance());
    protocol->setName(name);
    return protocol;
}

// A plain component named name, standing at (x, 0): its location metric is x.
inline Ptr<CComponentInfo> newMember(const std::string& name, int x) {
    Ptr<CComponentInfo> component = newComponent(wide(name).c_str());
    component->getParameterValues()->define(u"ComponentPoint", wide(std::to_string(x) + ",0").c_str(), 0);
    return component;
}

// A protocol from words separated by spaces: "a>b" a pass pipe, "a!b" a fail pipe, "a*b" a pipe of
// both ports, "a" a member alone. Members are added in the order they are first named, with local
// ids from 0 and locations 0, 10, 20, ...; pipes are connected in the order written.
class Net {
public:
    explicit Net(const std::string& description) : m_protocol(CProtocolInfo::newInstance()) {
        std::istringstream words(description);
        std::string word;
        while (words >> word) {
            const std::size_t at = word.find_first_of(">!*");
            if (at == std::string::npos) {
                member(word);
                continue;
            }
            const int source = id(word.substr(0, at));
            const int destination = id(word.substr(at + 1));
            const std::uint32_t type = word[at] == '>' ? 1u : word[at] == '!' ? 2u : 3u;
            m_protocol->connectComponents(source, destination, type);
        }
    }

    CProtocolInfo& protocol() const { return *m_protocol; }
    Ptr<CProtocolInfo> held() const { return m_protocol; }

    // The member of that name, added when new.
    CComponentInfo* member(const std::string& name) {
        const auto found = m_members.find(name);
        if (found != m_members.end()) {
            return found->second;
        }
        const Ptr<CComponentInfo> component = newMember(name, 10 * static_cast<int>(m_members.size()));
        m_protocol->addComponent(component.get(), false);
        m_members[name] = component.get();
        return component.get();
    }
    CComponentInfo* operator[](const std::string& name) { return member(name); }
    int id(const std::string& name) { return member(name)->getLocalID(false); }

private:
    Ptr<CProtocolInfo> m_protocol;
    std::map<std::string, CComponentInfo*> m_members;
};

// The names of a set's components, sorted and joined by spaces ("" when the set is empty or null).
inline std::string sortedNames(const iComponentReferenceSet* set) {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; set != nullptr && i < set->getSize(); ++i) {
        names.push_back(kestrel::test::narrow(set->getAt(i)->getName()));
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : " ") + name;
    }
    return joined;
}

// The same in the set's own order.
inline std::string namesInOrder(const iComponentReferenceSet* set) {
    std::string joined;
    for (std::uint32_t i = 0; set != nullptr && i < set->getSize(); ++i) {
        joined += (joined.empty() ? "" : " ") + kestrel::test::narrow(set->getAt(i)->getName());
    }
    return joined;
}

// The names in a neighbour list, in list order.
inline std::string listNames(const CComponentInfo::NeighbourList& list) {
    std::string joined;
    for (auto* node = list.getHead(); node != nullptr; node = node->getNext()) {
        joined += (joined.empty() ? "" : " ") + kestrel::test::narrow(node->getElement()->getName());
    }
    return joined;
}

// The editable set seen as a readable set.
inline const iComponentReferenceSet* readable(const Ptr<kestrel::iEditableComponentReferenceSet>& set) {
    return set.get() == nullptr
               ? nullptr
               : static_cast<const iComponentReferenceSet*>(set->getAs(iComponentReferenceSet::Tag()));
}

// The warnings written since the log was last cleared that contain the text.
inline std::vector<std::string> warningsWith(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : kestrel::test::errorLogLines()) {
        if (line.find(text) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

using Bytes = std::vector<unsigned char>;

inline Bytes bytesOf(const zqMemoryByteOutputStream& out) {
    const kestrel::Array<unsigned char>& bytes = out.getBytes();
    return bytes.getSize() == 0 ? Bytes() : Bytes(&bytes[0], &bytes[0] + bytes.getSize());
}

// The raw value of the component's parameter as text ("" for none).
inline std::u16string valueOf(const iComponentInfo& component, const char16_t* name) {
    kestrel::WideString text;
    component.getParameterValues()->get(name)->getRawValue().getString(text);
    return text.c_str() == nullptr ? u"" : text.c_str();
}

inline std::u16string typeOf(iComponentInfo& component, const char16_t* name) {
    return component.findParameter(name)->getType();
}

// The texts of an array, in order.
inline std::vector<std::u16string> texts(const kestrel::Array<kestrel::WideString>& array) {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < array.getSize(); ++i) {
        out.emplace_back(array[i].c_str());
    }
    return out;
}

inline std::u16string firstMessage(const kestrel::Exception& e) { return e.getErrorMessage(0); }

}  // namespace xylem_test
