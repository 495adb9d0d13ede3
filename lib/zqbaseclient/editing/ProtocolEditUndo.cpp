// ProtocolEditUndo: recording networks and parameters before an edit, and putting them back.
#include "ProtocolEditUndo.h"

#include <algorithm>
#include <string>
#include <utility>

#include "EditingCommon.h"

#include "kestrel/ObjPtr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

using kestrel::iComponentInfo;
using kestrel::iProtocolInfo;

namespace {

constexpr const char16_t* kClass = u"ProtocolEditUndo";
using editing_common::kWithTypes;

// Whether the value is a text that is exactly "first second", as a point is written.
bool isTextOfPair(const kestrel::Value& value, int first, int second) {
    const auto* text = static_cast<const kestrel::StringValue*>(value.findAs(kestrel::StringValue::Tag()));
    if (text == nullptr) {
        return false;
    }
    // Room for two numbers of 11 units, the space and the terminator.
    char16_t expected[24];
    // For 120 and -45 this builds "120 -45": the first number ends at index 3, the space
    // overwrites its terminator, and the length comes to 3 + 1 + 3 = 7. The limit of 12 is the 11
    // units of the longest int, "-2147483648", and a terminator.
    kestrel::util::Int64ToStr(first, expected, 12);
    const std::size_t space = std::char_traits<char16_t>::length(expected);
    expected[space] = u' ';
    kestrel::util::Int64ToStr(second, expected + space + 1, 12);
    const std::size_t length = space + 1 + std::char_traits<char16_t>::length(expected + space + 1);
    const kestrel::WideString& held = text->getString();
    // The match has to be exact because restoreProperties rebuilds the text from the two numbers.
    // A text with a second space or a leading zero would come back changed, so it fails here and
    // is kept as a value.
    return held.getLength() == length && std::equal(expected, expected + length, held.c_str());
}

}  // namespace

// Call it once for a protocol, before its first edit. Every call adds a record, and Restore
// replays them in order, so a second record of the same protocol would decide the result. Entry i
// of sources, destinations and types together describes one pipe.
void ProtocolEditUndo::SaveNetwork(iProtocolInfo* protocol) {
    kestrel::guarded(kClass, u"SaveNetwork", [&] {
        if (protocol == nullptr) {
            kestrel::throwNullDereference();
        }
        Network network;
        network.protocol = protocol;
        network.members = protocol->getComponents();
        protocol->getConnections(network.sources, network.destinations, network.types, kWithTypes);
        m_networks.push_back(network);
    });
}

// Records the whole parameter collection and both IDs. Later calls for the same component return
// at once, so what is kept is the state before the first edit.
void ProtocolEditUndo::SaveParameters(iComponentInfo* component) {
    kestrel::guarded(kClass, u"SaveParameters", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        if (m_recorded.count(component) != 0) {
            return;
        }
        Parameters record;
        record.component = component;
        // copy holds the clone in case getAs throws; release then leaves it to record.copy.
        kestrel::ObjPtr<kestrel::Object> copy(component->getParameterValues()->clone());
        if (copy.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        record.copy = static_cast<kestrel::iPropertyCollection*>(copy->getAs(kestrel::iPropertyCollection::Tag()));
        copy.release();
        record.localID = component->getLocalID(false);
        record.runtimeID = component->getRuntimeID();
        m_parameters.push_back(record);
        // Marked only after the record is stored, so a failed push_back does not leave the
        // component looking recorded.
        m_recorded.insert(component);
    });
}

// Gives true the first time a component is seen. A number is a direct index into the flags, while
// components without one are searched for one by one. A caller has to keep to the same number for
// a component, or it would be recorded twice.
bool ProtocolEditUndo::markProperties(std::uint32_t number, const iComponentInfo* component) {
    if (number == kNoNumber) {
        if (std::find(m_unnumberedRecorded.begin(), m_unnumberedRecorded.end(), component) !=
            m_unnumberedRecorded.end()) {
            return false;
        }
        m_unnumberedRecorded.push_back(component);
        return true;
    }
    // Number 7 on an empty list makes 8 flags, all false. The cast comes before the addition so
    // that the sum is not made in 32 bits.
    if (number >= m_propertiesRecorded.size()) {
        m_propertiesRecorded.resize(static_cast<std::size_t>(number) + 1, false);
    }
    if (m_propertiesRecorded[number]) {
        return false;
    }
    m_propertiesRecorded[number] = true;
    return true;
}

// The record keeps the address of names and not its contents, so the list must stay alive and
// unchanged until Restore has run or Clear is called.
void ProtocolEditUndo::SaveProperties(std::uint32_t number, iComponentInfo* component,
                                      const std::vector<const char16_t*>& names) {
    kestrel::guarded(kClass, u"SaveProperties", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        if (!markProperties(number, component)) {
            return;
        }
        // The names that are absent are kept as bits of one 64-bit number, one for each name.
        if (names.size() > 64) {
            throw kestrel::BadParameterException(u"names", u"more than 64");
        }
        Properties record;
        record.component = component;
        record.names = &names;
        record.begin = static_cast<std::uint32_t>(m_savedProperties.size());
        const kestrel::iPropertyCollection* values = component->getParameterValues();
        for (std::size_t k = 0; k < names.size(); ++k) {
            const int place = values->findIndex(names[k]);
            if (place < 0) {
                // Bit k stands for names[k]: if only the second of three names is absent, missing
                // is 2.
                record.missing |= std::uint64_t{1} << k;
                continue;
            }
            Property saved;
            saved.name = names[k];
            saved.index = place;
            saved.value = values->get(static_cast<std::uint32_t>(place))->getRawValue().cloneValue();
            addSaved(record, std::move(saved));
        }
        // Only the names that were found are counted. The record owns the unbroken run of
        // m_savedProperties from begin, as new entries go in at or after the begin of the newest
        // record.
        record.count = static_cast<std::uint32_t>(m_savedProperties.size()) - record.begin;
        m_properties.push_back(record);
    });
}

// The short way for a single property whose place the caller has already found, so nothing is
// looked up. A point in its usual text form is kept as two numbers, which spares a clone; any
// other form is cloned.
void ProtocolEditUndo::SaveFoundPoint(std::uint32_t number, iComponentInfo* component,
                                      const std::vector<const char16_t*>& names, int place,
                                      const kestrel::iProperty& property, int first, int second) {
    kestrel::guarded(kClass, u"SaveProperties", [&] {
        if (component == nullptr) {
            kestrel::throwNullDereference();
        }
        // Checked before the component is marked, so a refused call does not block a later correct
        // one.
        if (names.size() != 1 || place < 0) {
            throw kestrel::BadParameterException(u"names", u"not one found property");
        }
        if (!markProperties(number, component)) {
            return;
        }
        Properties record;
        record.component = component;
        record.names = &names;
        record.begin = static_cast<std::uint32_t>(m_savedProperties.size());
        Property saved;
        saved.name = names[0];
        saved.index = place;
        if (isTextOfPair(property.getRawValue(), first, second)) {
            saved.numbers[0] = first;
            saved.numbers[1] = second;
        } else {
            saved.value = property.getRawValue().cloneValue();
        }
        addSaved(record, std::move(saved));
        record.count = 1;
        m_properties.push_back(record);
    });
}

void ProtocolEditUndo::addSaved(const Properties& record, Property saved) {
    // Those that were there go back by their places from the first, so that each goes back where
    // it was. Each goes after those of its place already in, as a stable sort would put it, and
    // without the buffer such a sort asks for: a layout records every component it moves.
    const auto first = m_savedProperties.begin() + record.begin;
    // The search covers only the entries of the record being built. Places arriving as 9, 2, 5 end
    // up as 2, 5, 9.
    const auto after = std::upper_bound(first, m_savedProperties.end(), saved.index,
                                        [](int index, const Property& placed) { return index < placed.index; });
    // Inserting may move the whole vector, which is why records refer to their entries by begin
    // and count and not by address.
    m_savedProperties.insert(after, std::move(saved));
}

// The counts are added to what is already held: 50 saved properties and a call for 100 components
// with 2 names each make room for 250.
void ProtocolEditUndo::ReserveProperties(std::size_t components, std::size_t namesEach) {
    kestrel::guarded(kClass, u"ReserveProperties", [&] {
        m_properties.reserve(m_properties.size() + components);
        m_savedProperties.reserve(m_savedProperties.size() + components * namesEach);
    });
}

// The marks go together with the records; if they stayed, components saved before would be skipped
// by the next round of saving.
void ProtocolEditUndo::Clear() {
    m_networks.clear();
    m_parameters.clear();
    m_recorded.clear();
    m_properties.clear();
    m_savedProperties.clear();
    m_propertiesRecorded.clear();
    m_unnumberedRecorded.clear();
}

void ProtocolEditUndo::restoreProperties(const Properties& saved) {
    iComponentInfo* component = saved.component;
    kestrel::iPropertyCollection* values = component->getParameterValues();
    // Those that were not there are taken away first, then the others put back by their places.
    for (std::size_t k = 0; k < saved.names->size(); ++k) {
        // The shift binds tighter than the mask, so this reads bit k. With missing equal to 2,
        // only names[1] is removed.
        if ((saved.missing >> k & 1u) != 0) {
            values->remove((*saved.names)[k]);
        }
    }
    for (std::uint32_t k = saved.begin; k < saved.begin + saved.count; ++k) {
        const Property& property = m_savedProperties[k];
        // No stored value means that SaveFoundPoint kept the point as two numbers. The format has
        // to give the same text that isTextOfPair accepted.
        if (property.value.get() != nullptr) {
            values->define(property.name, *property.value, 0);
        } else {
            kestrel::WideString text;
            text.format(u"%d %d", property.numbers[0], property.numbers[1]);
            values->define(property.name, kestrel::StringValue(text.c_str()), 0);
        }
        // A property that the edit removed may come back at another place, so it is moved to its
        // recorded one. Going from the lowest place up matters: with places 2 and 5, putting 5
        // back first would let the later insertion at 2 push it to 6.
        const int now = values->findIndex(property.name);
        if (now >= 0 && now != property.index) {
            values->reorderProperty(static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(property.index));
        }
    }
    component->reCalcLocationMetric();
}

// Parameters and IDs go back first, then single properties, then the networks, because pipes are
// laid by local ID and need the old IDs in place. The records are kept afterwards; only Clear
// drops them.
void ProtocolEditUndo::Restore() {
    kestrel::guarded(kClass, u"Restore", [&] {
        for (const Parameters& saved : m_parameters) {
            iComponentInfo* component = saved.component.get();
            component->getParameterValues()->assignFrom(saved.copy.get(), true);
            if (component->getLocalID(true) != saved.localID) {
                component->setLocalID(saved.localID);
            }
            component->setRuntimeID(saved.runtimeID.c_str());
            component->reCalcLocationMetric();
        }
        for (const Properties& saved : m_properties) {
            restoreProperties(saved);
        }
        // A member may have moved from one network to another: every neighbour list is emptied
        // before any network is wired again.
        for (const Network& network : m_networks) {
            // The current list covers components that the edit added, and the saved list those it
            // took out. After a collapse the new subprotocol is found only in the first and the
            // moved members only in the second.
            const auto& current = network.protocol->getComponents();
            for (std::uint32_t i = 0; i < current.getSize(); ++i) {
                current[i]->clearConnections();
            }
            for (std::uint32_t i = 0; i < network.members.getSize(); ++i) {
                network.members[i]->clearConnections();
            }
        }
        for (const Network& network : m_networks) {
            kestrel::iComponentList* list = network.protocol->getComponentList();
            // The records hold references to the members, so emptying the list does not destroy
            // them. They are added again in their saved order.
            list->clearComponents();
            for (std::uint32_t i = 0; i < network.members.getSize(); ++i) {
                list->addComponent(network.members[i].get(), false);
            }
            // The edit's own pipes have to go before the recorded ones are laid, and the members
            // have to be back in the list for their IDs to be found.
            network.protocol->getConnectionList()->clear();
            for (std::uint32_t i = 0; i < network.sources.getSize(); ++i) {
                network.protocol->connectComponents(network.sources[i], network.destinations[i], network.types[i]);
            }
        }
    });
}
