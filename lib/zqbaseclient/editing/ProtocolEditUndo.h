// ProtocolEditUndo: what an edit of protocols is about to change, recorded before it changes it,
// so that an edit that fails half way can put everything back.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

// Records whole networks (the members of a protocol and its pipes, in order) and the parameters of
// single components. The edit records what it will touch, then makes its changes under a guard
// that calls Restore when the edit fails:
//
//     ProtocolEditUndo undo;
//     undo.SaveNetwork(protocol);
//     kestrel::OnFailure putBack([&] { undo.Restore(); });
//     ... the changes ...
//
// The records hold counted references, so a member that the edit drops stays alive to be put back.
class ProtocolEditUndo {
public:
    void SaveNetwork(kestrel::iProtocolInfo* protocol);
    // A component recorded before is not recorded again: the first record is the state to go back to.
    void SaveParameters(kestrel::iComponentInfo* component);
    // Only the named properties of the component: their values, their places in the collection,
    // or that they were not there. For an edit that writes only those, this puts back the same
    // collection as SaveParameters at a fraction of the cost (a layout records thousands of
    // components). The first record of a component is the state to go back to. The names are kept
    // as given, not copied: they must outlive the record (the layout's are constants).
    // The component is known by its number in the edit's snapshot, or by kNoNumber (the protocol
    // itself, say); each number stands for one component throughout the record. Unlike the other
    // records this one holds the component by pointer, not counted: an edit of properties alone
    // drops no member, and a record of thousands would touch every one of them again to let go.
    // At most 64 names.
    static constexpr std::uint32_t kNoNumber = 0xFFFFFFFFu;
    void SaveProperties(std::uint32_t number, kestrel::iComponentInfo* component,
                        const std::vector<const char16_t*>& names);
    // SaveProperties of one name, a point that the caller has found: the property at that place
    // among the component's parameters, which the caller read as these two numbers. Spares a
    // layout the look-up by name in every member it writes. When the value is the plain text of
    // the two numbers, "first second", the record keeps the numbers rather than a copy of the
    // value, and puts that text back: a copy would be made and later freed for every member.
    void SaveFoundPoint(std::uint32_t number, kestrel::iComponentInfo* component,
                        const std::vector<const char16_t*>& names, int place, const kestrel::iProperty& property,
                        int first, int second);
    // Room for the records of up to this many more components' properties, each of up to this
    // many names, for an edit about to record them one after another: the lists are then made
    // once rather than copied whole each time they double, which for a large protocol's layout
    // means megabytes written and read again beyond the cache.
    void ReserveProperties(std::size_t components, std::size_t namesEach);
    // The parameters first, then the named properties, then the networks: their members, their pipes and the members' neighbour
    // lists, which are made again from the pipes. Throws only when putting back fails too.
    void Restore();
    // Forgets every record but keeps the room of the lists, for an edit that records again and again
    // (a layout records every member it moves: its lists are as long as the protocol, and made and
    // freed at each layout they set the C library's allocator sweeping its free chunks).
    void Clear();

private:
    struct Network {
        kestrel::Ptr<kestrel::iProtocolInfo> protocol;
        kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>> members;
        kestrel::Array<int> sources;
        kestrel::Array<int> destinations;
        kestrel::Array<unsigned int> types;
    };
    struct Parameters {
        kestrel::Ptr<kestrel::iComponentInfo> component;
        kestrel::Ptr<kestrel::iPropertyCollection> copy;
        int localID = -1;
        kestrel::WideString runtimeID;
    };

    // A property that was there: its name, its place in the collection and its value; without a
    // value, it was the plain text of the two numbers.
    struct Property {
        const char16_t* name = nullptr;
        int index = -1;
        kestrel::ObjPtr<kestrel::Value> value;
        int numbers[2] = {0, 0};
    };
    struct Properties {
        kestrel::iComponentInfo* component = nullptr;
        const std::vector<const char16_t*>* names = nullptr;
        // Bit k on: names[k] was not there.
        std::uint64_t missing = 0;
        // Those that were there, in m_savedProperties by their places.
        std::uint32_t begin = 0;
        std::uint32_t count = 0;
    };
    bool markProperties(std::uint32_t number, const kestrel::iComponentInfo* component);
    // Adds a property that was there to the record being made, after those of its place.
    void addSaved(const Properties& record, Property saved);
    void restoreProperties(const Properties& saved);

    std::vector<Network> m_networks;
    std::vector<Parameters> m_parameters;
    // The components in m_parameters: a layout records thousands of them.
    std::unordered_set<const kestrel::iComponentInfo*> m_recorded;
    // A layout records every component it moves: one entry each, their properties in one array,
    // and a mark by number rather than a set of nodes.
    std::vector<Properties> m_properties;
    std::vector<Property> m_savedProperties;
    std::vector<bool> m_propertiesRecorded;
    // Those recorded without a number: a few at most.
    std::vector<const kestrel::iComponentInfo*> m_unnumberedRecorded;
};
