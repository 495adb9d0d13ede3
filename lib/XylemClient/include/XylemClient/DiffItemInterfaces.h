// The interfaces of the difference items of a protocol comparison: a difference in one protocol
// network (iProtocolDiffItem), a difference of one parameter of a changed component
// (iComponentDiffItem), one differing aspect of a parameter (iParameterDiffItem), and the editable
// views of the first two.
//
// Operations are declared in the order of their operation table: the designer implements
// iProtocolDiffItem and iParameterDiffItem in classes of its own and calls them by position, so an
// operation is never moved or inserted between others.
//
// Left is the first (older) protocol of a comparison, right the second: what exists only on the
// left counts as deleted, what exists only on the right as new. Component ids are local ids in
// their protocol; -1 (all bits set) stands for the protocol itself.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"

namespace kestrel {

struct iProtocolInfo;
struct iComponentDiffItem;
struct iParameterDiffItem;

struct iProtocolDiffItem : public virtual CountedObject {
    VLT_INTERFACE(iProtocolDiffItem)

    enum ProtocolDiffItemType : std::int32_t {
        NotSet = 0,
        NewComponent = 1,                     // only on the right
        DeletedComponent = 2,                 // only on the left
        ModifiedComponent = 3,                // its parameters differ
        ModifiedSubprotocol = 4,              // the network inside it differs
        ModifiedComponentAndSubprotocol = 5,  // 3 and 4
        ModifiedProtocol = 6,                 // the compared network differs (id -1)
        ModifiedProtocolAndComponent = 7,     // 3 and 6: the protocol's own parameters and its network
        NewPipe = 8,
        DeletedPipe = 9,
        BranchOrderChange = 10,
        // A subprotocol taken by reference on one side only, the two insides differing (11) or not
        // (12, also when the insides were not compared).
        ModifiedComponentTypeNested = 11,
        ModifiedComponentType = 12,
        ReplacedComponent = 13,  // same local id, another component identity
    };

    using ComponentDiffs = Array<Ptr<iComponentDiffItem>>;
    using ProtocolDiffs = Array<Ptr<iProtocolDiffItem>>;

    // A setter that takes a list keeps its own copy of it, sharing the items. The combining setters
    // (SetModifiedComponent, SetModifiedSubprotocol, SetModifiedProtocol, SetModifiedComponentType)
    // raise the kind of an item that already holds a finding about the same component.
    virtual void SetNewComponent(std::uint32_t id) = 0;
    virtual void SetDeletedComponent(std::uint32_t id) = 0;
    virtual void SetModifiedComponent(std::uint32_t id, const ComponentDiffs& diffs) = 0;
    virtual void SetModifiedSubprotocol(std::uint32_t id, const ProtocolDiffs& diffs) = 0;
    // The count (of the differences found in the network) is not kept.
    virtual void SetModifiedProtocol(std::uint32_t id, std::uint32_t count) = 0;
    virtual void SetModifiedComponentType(std::uint32_t id, const ProtocolDiffs& diffs) = 0;
    virtual void SetReplacedComponent(std::uint32_t id) = 0;
    // port: 0 no port, 1 pass, 2 fail.
    virtual void SetNewPipe(std::uint32_t sourceId, std::uint32_t destinationId, std::uint32_t port) = 0;
    virtual void SetDeletedPipe(std::uint32_t sourceId, std::uint32_t destinationId, std::uint32_t port) = 0;
    virtual void SetBranchOrderChange(std::uint32_t id, std::uint32_t destinationId, const Array<int>& oldOrder,
                                      const Array<int>& newOrder) = 0;
    virtual ProtocolDiffItemType GetType() const = 0;
    virtual std::uint32_t GetComponentID() const = 0;
    virtual std::uint32_t GetDestinationComponentID() const = 0;
    virtual const ComponentDiffs& GetModifiedComponentDiffs() const = 0;
    virtual const ProtocolDiffs& GetModifiedSubprotocolDiffs() const = 0;
    virtual std::uint32_t GetPort() const = 0;
    // The item as text, each line led by ">> " once per level of depth; names are looked up in the
    // protocols, either of which may be null. Bit 0 of flags puts the left side first.
    virtual void DumpMessage(WideString& out, const iProtocolInfo* left, const iProtocolInfo* right,
                             std::uint32_t indent, int flags) const = 0;
};

struct iEditableProtocolDiffItem : public virtual CountedObject {
    VLT_INTERFACE(iEditableProtocolDiffItem)

    virtual iProtocolDiffItem::ComponentDiffs& GetModifiedComponentDiffs() = 0;
    virtual iProtocolDiffItem::ProtocolDiffs& GetModifiedSubprotocolDiffs() = 0;
};

struct iComponentDiffItem : public virtual CountedObject {
    VLT_INTERFACE(iComponentDiffItem)

    // The kinds GetType answers.
    enum ComponentDiffItemType : std::int32_t {
        NotSet = 0,
        NewParameter = 1,       // only on the right
        DeletedParameter = 2,   // only on the left
        ModifiedParameter = 3,  // its parameter diffs say how
    };

    using ParameterDiffs = Array<Ptr<iParameterDiffItem>>;

    virtual void SetNewParameter(const char16_t* name) = 0;
    virtual void SetDeletedParameter(const char16_t* name) = 0;
    virtual void SetModifiedParameter(const char16_t* name, const ParameterDiffs& diffs) = 0;
    virtual int GetType() const = 0;
    // Null when never set.
    virtual const char16_t* GetParameterName() const = 0;
    virtual const ParameterDiffs& GetParameterDiffs() const = 0;
    virtual void DumpMessage(WideString& out, std::uint32_t indent, std::uint32_t flags) const = 0;
};

struct iEditableComponentDiffItem : public virtual CountedObject {
    VLT_INTERFACE(iEditableComponentDiffItem)

    virtual iComponentDiffItem::ParameterDiffs& GetParameterDiffs() = 0;
};

// Every text belongs to one side; a text is absent (null) until a setter gives it, and emptying an
// absent text leaves it absent.
struct iParameterDiffItem : public virtual CountedObject {
    VLT_INTERFACE(iParameterDiffItem)

    // The side that holds the text follows each kind.
    enum ParameterDiffItemType : std::int32_t {
        NotSet = 0,
        NewValue = 1,                             // right: the value
        DeletedValue = 2,                         // left: the value
        ModifiedValue = 3,                        // both
        NewLegalValue = 4,                        // right
        DeletedLegalValue = 5,                    // left
        ModifiedType = 6,                         // both: the type names
        ModifiedAttributes = 7,                   // both: the attribute texts
        NewGroupMember = 8,                       // right
        DeletedGroupMember = 9,                   // left
        DeletedEnablingScript = 10,               // left
        ModifiedEnablingScript = 11,              // both
        NewEnablingScript = 12,                   // right
        DeletedValidationScript = 13,             // left
        ModifiedValidationScript = 14,            // both
        NewValidationScript = 15,                 // right
        DeletedLegalValuesScript = 16,            // left
        ModifiedLegalValuesScript = 17,           // both
        NewLegalValuesScript = 18,                // right
        ParameterPromoted = 19,                   // right: the right protocol's display name or "parent"
        ParameterUnpromoted = 20,                 // left: the left protocol's display name or "parent"
        ChangedIntoImplementationParameter = 21,  // no text
        ChangedFromImplementationParameter = 22,  // no text
    };

    virtual void SetNewValue(const char16_t* value) = 0;
    virtual void SetDeletedValue(const char16_t* value) = 0;
    virtual void SetModifiedValue(const char16_t* left, const char16_t* right) = 0;
    virtual void SetNewLegalValue(const char16_t* value) = 0;
    virtual void SetDeletedLegalValue(const char16_t* value) = 0;
    virtual void SetModifiedType(const char16_t* left, const char16_t* right) = 0;
    virtual void SetModifiedAttributes(const char16_t* left, const char16_t* right) = 0;
    virtual void SetNewGroupMember(const char16_t* value) = 0;
    virtual void SetDeletedGroupMember(const char16_t* value) = 0;
    // Kinds 4 and 8 put the value on the right, every other kind on the left.
    virtual void SetNewOrDeletedItem(ParameterDiffItemType kind, const char16_t* value) = 0;
    // Only the deleted (10, 13, 16: left) and new (12, 15, 18: right) script kinds, with a value;
    // anything else does nothing.
    virtual void SetNewOrDeletedScript(ParameterDiffItemType kind, const char16_t* value) = 0;
    // Only the modified script kinds (11, 14, 17) with both texts; anything else does nothing.
    virtual void SetModifiedScript(ParameterDiffItemType kind, const char16_t* left, const char16_t* right) = 0;
    virtual void SetParameterPromoted(const char16_t* protocolName) = 0;
    virtual void SetParameterUnpromoted(const char16_t* protocolName) = 0;
    virtual void SetChangedIntoImplementationParameter() = 0;
    virtual void SetChangedFromImplementationParameter() = 0;
    virtual void SetImplementationParameter(bool implementation) = 0;
    virtual bool GetImplementationParameter() const = 0;
    virtual ParameterDiffItemType GetType() const = 0;
    // Null when absent.
    virtual const char16_t* GetLeftValue() const = 0;
    virtual const char16_t* GetRightValue() const = 0;
    // The display texts of the item, one or two, into parts; their number. Two-sided kinds give the
    // left text first when bit 0 of flags is set, else the right text first.
    virtual std::uint32_t ComposeParameterDiffInfo(Array<WideString>& parts, std::uint32_t flags) const = 0;
};

}  // namespace kestrel
