// kestrel::CSubprotocolInfoTable, the member lists of subprotocols kept by component GUID.
#pragma once

#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

namespace kestrel {

// Lets several protocol objects that stand for one subprotocol share its component and connection
// lists, or copies of them. GUIDs are compared with A-Z folded. The table holds a reference to each
// list; the lists handed out stay valid while their entry lives.
//
// "Veltrane.data.SubprotocolInfoTable", made with new each time (no pool). A copy made by the class
// (clone) is a new empty table; Assign copies the content.
class CSubprotocolInfoTable : public virtual CountedObject {
    KESTREL_CLASS(CSubprotocolInfoTable, kNoPool)

    CSubprotocolInfoTable();

    // Shares both lists under the GUID and returns true; a GUID present already (in any letter case)
    // returns false and keeps its entry. "Invalid null component list.", "Invalid null connection
    // list." and "Invalid empty component GUID." for the missing arguments.
    bool AddComponentInfo(const char16_t* guid, iComponentList* components, iConnectionList* connections);
    // The entry's lists, without a reference added; false, with the out arguments untouched, when
    // the GUID is absent. "Invalid empty component GUID." for a null or empty GUID.
    bool GetComponentInfo(const char16_t* guid, iComponentList*& components, iConnectionList*& connections) const;
    // Removes every entry, releasing its lists.
    void Clear();
    // This table becomes a copy of other with lists of its own: the members are cloned and the pipes
    // copied.
    void Assign(const CSubprotocolInfoTable& other);

protected:
    ~CSubprotocolInfoTable() override;

private:
    struct Entry {
        Ptr<iComponentList> components;
        Ptr<iConnectionList> connections;
    };

    // A new empty table, whatever other holds: clone hands out empty tables.
    CSubprotocolInfoTable(const CSubprotocolInfoTable& other);
    // Does nothing; Assign copies.
    CSubprotocolInfoTable& operator=(const CSubprotocolInfoTable& other);

    HashMapNoCase<WideString, Entry> m_entries{31};
};

}  // namespace kestrel
