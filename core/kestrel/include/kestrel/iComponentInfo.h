// The protocol model's interfaces: the definition of one component (iComponentInfo), the protocol
// (iProtocolInfo), the shared lists of components and connections, and sets of component
// references.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
// Component local ids are ints; connection types are unsigned 32-bit.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Interface.h"
#include "kestrel/Ptr.h"

namespace kestrel {

class Value;
struct CProtocolStateInfo;
struct iProperty;
struct iPropertyCollection;
struct iMetaData;
struct iParameter;
struct iParameterCollection;
struct iComponentReferenceSet;
struct iEditableComponentReferenceSet;
struct iComponentList;
struct iConnectionList;

// The class tags of the protocol model's classes in the XML library, for callers that make a
// component, a protocol or their shared lists without linking it.
inline constexpr char kComponentInfoClassTag[] = "Veltrane.data.ComponentInfo";
inline constexpr char kProtocolInfoClassTag[] = "Veltrane.data.ProtocolInfo";
inline constexpr char kComponentListClassTag[] = "Veltrane.data.ComponentInfoList";
inline constexpr char kConnectionListClassTag[] = "Veltrane.data.ConnectionList";

struct iComponentInfo : public virtual CountedObject {
    VLT_INTERFACE(iComponentInfo)

    // How far the traversals reach; the values are the protocol model's.
    enum GetUpstreamComponentsMethod : std::int32_t {};
    enum GetDownstreamComponentsMethod : std::int32_t {};

    virtual const char16_t* getName() const = 0;
    virtual const char16_t* getDisplayName() const = 0;
    virtual void setName(const char16_t* name) = 0;
    virtual iPropertyCollection* getParameterValues() = 0;
    virtual const iPropertyCollection* getParameterValues() const = 0;
    virtual iParameterCollection* getParameterValuesAsParameterCollection() = 0;
    virtual const iParameterCollection* getParameterValuesAsParameterCollection() const = 0;
    virtual void getParameterNames(Array<WideString>& names) const = 0;
    virtual void getDataParameterNames(Array<WideString>& names) const = 0;
    virtual iParameter* setParameter(const char16_t* name, const char16_t* type, int flags, const char16_t* help,
                                     const char16_t* guid) = 0;
    virtual iParameter* findParameter(const char16_t* name) = 0;
    virtual const iParameter* findParameter(const char16_t* name) const = 0;
    virtual void deleteParameter(const char16_t* name) = 0;
    virtual void renameParameter(const char16_t* oldName, const char16_t* newName) = 0;
    virtual bool promoteParameter(const char16_t* name, const char16_t* promotedName, iComponentInfo* parent,
                                  bool asGroup) = 0;
    virtual bool unpromoteParameter(const char16_t* name, iComponentInfo* parent, bool removeFromParent) = 0;
    virtual bool hasOutputClassTag(const char16_t* output) const = 0;
    virtual void setOutputClassTag(const char16_t* output, const ClassTag& tag) = 0;
    virtual const ClassTag& getOutputClassTag(const char16_t* output) const = 0;
    virtual void removeOutputClassTag(const char16_t* output) = 0;
    virtual void setOutputProperty(const char16_t* output, const char16_t* property, const char16_t* text) = 0;
    virtual bool findOutputProperty(const char16_t* output, const char16_t* property, WideString& text) const = 0;
    virtual void removeOutputProperty(const char16_t* output, const char16_t* property) = 0;
    virtual bool checkRequiredParameters() = 0;
    virtual bool checkParameters(bool validate, bool checkRequired, Array<WideString>& messages,
                                 iPropertyCollection* seriesCollection) = 0;
    virtual bool checkParameterValue(const char16_t* name, bool validate, bool checkRequired, const Value& value,
                                     Array<WideString>& messages) = 0;
    virtual void setLocalID(int id) = 0;
    virtual int getLocalID(bool refresh) const = 0;
    virtual void setRuntimeID(const char16_t* id) = 0;
    virtual const char16_t* getRuntimeID() const = 0;
    virtual std::int64_t getLocationMetric() const = 0;
    virtual void reCalcLocationMetric() = 0;
    virtual void setClassName(const char* name) = 0;
    virtual const char* getClassName() const = 0;
    virtual bool upgradeComponent(const iComponentInfo* previous, int flags) = 0;
    virtual void serializeImplementation(iByteOutputStream& out) const = 0;
    virtual void clearConnections() = 0;
    virtual void addDownstreamComponent(iComponentInfo* other, int port) = 0;
    virtual void removeDownstreamComponent(iComponentInfo* other, int port) = 0;
    virtual std::uint32_t getAdjacentUpstreamComponentCount() const = 0;
    virtual std::uint32_t getAdjacentDownstreamComponentCount(int port) const = 0;
    virtual void getUpstreamComponents(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags,
                                       GetUpstreamComponentsMethod method) const = 0;
    virtual void getDownstreamComponents(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags, int port,
                                         GetDownstreamComponentsMethod method) const = 0;
    virtual void getNetwork(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags) const = 0;
    virtual const char16_t* getReferencedComponentId() const = 0;
    virtual void setReferencedComponentId(const char16_t* id) = 0;
    virtual void resetComponentInfoForPackages(const char16_t* text) = 0;
    virtual void ConvertErrorHandlingParamsForUIDisplay() = 0;
    virtual iMetaData* getInfo() = 0;
    virtual const iMetaData* findInfo() const = 0;
    virtual void clearInfo() = 0;
    // Writes "ComponentPoint" as the two numbers, "first second", and caches the location metric
    // that reading that text back gives, so that a caller placing many components does not have
    // each one parse the text it has just been given. point: the component's own "ComponentPoint"
    // when the caller holds it, written as a define by name would write it, without the look-up;
    // null: looked up by name, and defined when there is none.
    virtual void setComponentPoint(int first, int second, iProperty* point) = 0;
};

// A protocol: a network of components. Its implementer is also an iComponentInfo, so a protocol is
// itself a component.
struct iProtocolInfo : public virtual CountedObject {
    VLT_INTERFACE(iProtocolInfo)

    // Which components follow a given one; the values are the protocol model's.
    enum GetSubsequentNodesMethod : std::int32_t {};

    virtual std::uint32_t addComponent(iComponentInfo* component, bool newLocalID) = 0;
    virtual const Array<Ptr<iComponentInfo>>& getComponents() const = 0;
    virtual const Ptr<iComponentReferenceSet>& getComponentSet() const = 0;
    virtual iComponentInfo* getComponentByLocalID(int id) const = 0;
    virtual void connectComponents(int fromID, int toID, std::uint32_t type) = 0;
    virtual void disconnectComponents(int fromID, int toID) = 0;
    virtual void clearComponents() = 0;
    virtual void getConnections(Array<int>& sources, Array<int>& destinations, Array<unsigned int>& types,
                                int flags) const = 0;
    virtual std::uint32_t getComponentTotal(bool recursive) const = 0;
    virtual void getStartNodes(Ptr<iComponentReferenceSet>& set) const = 0;
    virtual void getSubsequentNodes(const iComponentInfo* component, bool includeSelf, Ptr<iComponentReferenceSet>& set,
                                    iComponentInfo::GetDownstreamComponentsMethod method,
                                    GetSubsequentNodesMethod mode) const = 0;
    virtual std::uint32_t getVersion() const = 0;
    virtual void setVersion(std::uint32_t version) = 0;
    virtual void confirmComponentIDs(bool flag, const char16_t* text) = 0;
    virtual bool AnalyzeProtocolNetwork(const Array<iComponentInfo*>& components, const CProtocolStateInfo& state,
                                        iComponentInfo** startComponent, bool& found,
                                        Ptr<iComponentReferenceSet>& set) = 0;
    virtual void shareComponentInfo(iComponentList* components, iConnectionList* connections) = 0;
    virtual void unshareComponentInfo() = 0;
    virtual void replaceComponentInfo(iComponentList* components, iConnectionList* connections) = 0;
    virtual iComponentList* getComponentList() const = 0;
    virtual iConnectionList* getConnectionList() const = 0;
    virtual void applyParameters(const iPropertyCollection* parameters) = 0;
};

// The component definitions shared between protocol objects.
struct iComponentList : public virtual CountedObject {
    VLT_INTERFACE(iComponentList)

    virtual std::uint32_t addComponent(iComponentInfo* component, bool newLocalID) = 0;
    virtual void assign(const iComponentList* source) = 0;
    virtual bool deleteComponent(int localID) = 0;
    virtual bool deleteComponents(const Array<int>& localIDs) = 0;
    virtual void clearComponents() = 0;
    virtual std::uint32_t getComponentCount() const = 0;
    virtual iComponentInfo* getComponentByIndex(std::uint32_t index) = 0;
    virtual const iComponentInfo* getComponentByIndex(std::uint32_t index) const = 0;
    virtual iComponentInfo* getComponentByLocalID(int localID) const = 0;
    // Negative when absent.
    virtual int findComponentIndexByLocalID(int localID) const = 0;
    virtual bool replaceComponentInfoByIndex(std::uint32_t index, iComponentInfo* component) = 0;
    virtual bool replaceComponentInfoByLocalID(int localID, iComponentInfo* component) = 0;
    virtual const Array<Ptr<iComponentInfo>>& getComponents() const = 0;
    virtual bool confirmLocalIDs() = 0;
    virtual void sortComponents(std::uint32_t flags) = 0;
    // The same members in another order: the one at k is the one that stood at from[k]. False, with
    // nothing changed, unless from names every index once.
    virtual bool reorderComponents(const Array<std::uint32_t>& from) = 0;
};

// The pipes between components.
struct iConnectionList : public virtual CountedObject {
    VLT_INTERFACE(iConnectionList)

    virtual void addConnection(int source, int destination, std::uint32_t& type) = 0;
    virtual void assign(const iConnectionList* source) = 0;
    virtual void clear() = 0;
    virtual bool findAndRemoveConnection(int source, int destination, int& type) = 0;
    virtual std::uint32_t getConnectionCount() const = 0;
    virtual void getConnections(Array<int>& sources, Array<int>& destinations) const = 0;
    virtual void getConnections(Array<int>& sources, Array<int>& destinations, Array<unsigned int>& types) const = 0;
    virtual void removeConnection(std::uint32_t index) = 0;
    virtual void setConnections(const Array<int>& sources, const Array<int>& destinations,
                                const Array<unsigned int>& types) = 0;
    virtual void getConnection(std::uint32_t index, int& source, int& destination, std::uint32_t& type) const = 0;
    virtual int getDestination(std::uint32_t index) const = 0;
    virtual int getSource(std::uint32_t index) const = 0;
    virtual std::uint32_t getType(std::uint32_t index) const = 0;
};

// A read-only set of component references with one iteration cursor.
struct iComponentReferenceSet : public virtual CountedObject {
    VLT_INTERFACE(iComponentReferenceSet)

    virtual std::uint32_t getSize() const = 0;
    virtual iComponentInfo* getAt(std::uint32_t index) const = 0;
    virtual bool contains(const iComponentInfo* component) const = 0;
    // Null when the set is empty.
    virtual iComponentInfo* iterFirst() const = 0;
    // Null after the last element.
    virtual iComponentInfo* iterNext() const = 0;
};

// Not derived from iComponentReferenceSet: its implementers implement both.
struct iEditableComponentReferenceSet : public virtual CountedObject {
    VLT_INTERFACE(iEditableComponentReferenceSet)

    // The number added.
    virtual std::uint32_t add(const Array<Ptr<iComponentInfo>>& components, int flags) = 0;
    virtual std::uint32_t add(const Array<iComponentInfo*>& components, int flags) = 0;
    // Whether it was added.
    virtual bool add(iComponentInfo* component, int flags) = 0;
    virtual void remove(iComponentInfo* component) = 0;
    virtual void clear() = 0;
};

}  // namespace kestrel
