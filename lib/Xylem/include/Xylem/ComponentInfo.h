// kestrel::CComponentInfo, the in-memory definition of one component of a protocol.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Ptr.h"
#include "kestrel/Class.h"
#include "kestrel/DoubleLinkedList.h"
#include "kestrel/iComponentInfo.h"

namespace kestrel {

struct iProperty;

// A named node of a component class with its parameter collection, the class tags of its outputs,
// a local and a runtime identifier, an optional link to a shared definition and free metadata.
// The parameter collection is made by the tag kParameterCollectionClassTag, so the library
// that provides it must be loaded first.
//
// kComponentInfoClassTag, a pool without limit. Used by one thread at a time: const
// operations write into buffers of the object.
class CComponentInfo : public virtual iComponentInfo, public virtual PooledObject {
    KESTREL_CLASS(CComponentInfo, -1)

    // "Cannot dereference a NULL pointer" when no parameter collection can be made.
    CComponentInfo();
    // Copies what copy() copies; the runtime id and the neighbours are not copied.
    CComponentInfo(const CComponentInfo& other);
    CComponentInfo& operator=(const CComponentInfo& other);
    ~CComponentInfo() override;

    // The display name of any component: its "ComponentDisplayName", else its evaluated
    // "ComponentAutoDisplayName" (trimmed, at most 128 units); empty otherwise. Never throws: a
    // failure is logged and out keeps what it had reached.
    static void getComponentDisplayName(const iComponentInfo* component, WideString& out);

    // Classifications of parameter names and types; letters A-Z in any case, a null text never
    // matches.
    static bool isOptionalComponentParameter(const char16_t* name);
    static bool isInfrastructureParam(const char16_t* name);
    static bool isStructuredType(const char16_t* name, const char16_t* type);
    static bool isCustomComplexParamType(const char16_t* type);
    static bool isPromoteWithGUIDType(const char16_t* type);
    // The members of the group parameter named "<its name> ..." (A-Z in any case), in member order,
    // and, when suffixes is given, the rest of each name after that prefix. Both are emptied first.
    static void getCustomComplexParamDependents(const iParameter* parameter, Array<WideString>& dependents,
                                                Array<WideString>* suffixes = nullptr);
    // The shown (flag 2), non-internal parameters of the component whose whole raw value is the
    // global token of name, "$(name)" or "@name", letters A-Z in any case; out is emptied first.
    static void findGlobalTokenUsage(iComponentInfo* component, const char16_t* name, Array<Ptr<iParameter>>& out);

    // ---- iComponentInfo: identity, names and identifiers
    const char16_t* getName() const override;
    // getComponentDisplayName, or the name when that is empty; valid until the next call. It
    // evaluates the automatic display-name script and keeps the text in the component, so one
    // thread at a time calls it; another thread works on a copy.
    const char16_t* getDisplayName() const override;
    void setName(const char16_t* name) override;
    iPropertyCollection* getParameterValues() override;
    const iPropertyCollection* getParameterValues() const override;
    iParameterCollection* getParameterValuesAsParameterCollection() override;
    const iParameterCollection* getParameterValuesAsParameterCollection() const override;
    // Writes "ComponentLocalID" (declared as a "LongType" when missing) unless id is the cached,
    // non -1 value; empties the runtime id.
    void setLocalID(int id) override;
    // The cached id, read again from "ComponentLocalID" when -1 or asked to refresh.
    int getLocalID(bool refresh) const override;
    void setRuntimeID(const char16_t* id) override;
    const char16_t* getRuntimeID() const override;
    // x - y * 2^24 from the first two integers of "ComponentPoint"; -1 (not cached) without them.
    std::int64_t getLocationMetric() const override;
    void reCalcLocationMetric() override;
    // Defines "ComponentPoint" as "first second" with the metric the text gives.
    void setComponentPoint(int first, int second, iProperty* point) override;
    void setClassName(const char* name) override;
    // Null when empty; for "Veltrane.PlugIn.1" (letters in any case) the "Class Identifier"
    // parameter as narrow text.
    const char* getClassName() const override;
    const char16_t* getReferencedComponentId() const override;
    void setReferencedComponentId(const char16_t* id) override;
    iMetaData* getInfo() override;
    const iMetaData* findInfo() const override;
    void clearInfo() override;

    // ---- iComponentInfo: parameters (names compared as the collection compares them)
    // Names of the non-data parameters, in collection order.
    void getParameterNames(Array<WideString>& names) const override;
    void getDataParameterNames(Array<WideString>& names) const override;
    // Declares the parameter when missing, then sets flags, help, type and GUID; the value stays.
    iParameter* setParameter(const char16_t* name, const char16_t* type, int flags, const char16_t* help,
                             const char16_t* guid) override;
    iParameter* findParameter(const char16_t* name) override;
    const iParameter* findParameter(const char16_t* name) const override;
    void deleteParameter(const char16_t* name) override;
    // Renames the group members named "<old> ..." to "<new> ..." first (through this virtual), then
    // the parameter; identical names do nothing.
    void renameParameter(const char16_t* oldName, const char16_t* newName) override;
    // Output class tags are looked up by the output name up to its first "#", letters A-Z in any
    // case; setOutputClassTag stores the name whole. A missing tag: "Unable to find output '%ls'".
    bool hasOutputClassTag(const char16_t* output) const override;
    void setOutputClassTag(const char16_t* output, const ClassTag& tag) override;
    const ClassTag& getOutputClassTag(const char16_t* output) const override;
    void removeOutputClassTag(const char16_t* output) override;
    // Output properties are text parameters named "<output>|<property>".
    void setOutputProperty(const char16_t* output, const char16_t* property, const char16_t* text) override;
    bool findOutputProperty(const char16_t* output, const char16_t* property, WideString& text) const override;
    void removeOutputProperty(const char16_t* output, const char16_t* property) override;
    // Sets "Registrant" (declared as a "StringType" when missing) and removes "SubProtocolModified"
    // and "OriginalPackage".
    void resetComponentInfoForPackages(const char16_t* text) override;
    // Converts "OnGeneralError", "OnDataTypeError" and "CustomErrorText" to their display
    // parameters in the group "Error Handling", which then ends the collection; a second call
    // changes nothing.
    void ConvertErrorHandlingParamsForUIDisplay() override;

    // ---- The binary form: a record of version 73007 (73005 and 73006 are read as well) with the
    // name, the stored class name, the output class tags, the parameters and the metadata.
    void serialize(iByteOutputStream& out) const override;
    // The record with only the parameters that implement the component's own definition (the GUID
    // in "ComponentGUID"), "ComponentHelp" left out.
    void serializeImplementation(iByteOutputStream& out) const override;
    // Other versions: "Version mismatch (%ld , %ld)". An output class tag must name a class already
    // known to this process or installed with a registration ("Class %hs not registered."). The
    // record is read into a new component and taken over whole once complete, so a read that fails
    // part-way leaves this component as it was. The parameter collection is a new one afterwards.
    void deserialize(iByteInputStream& in) override;

    // ---- iComponentInfo: checks of the parameter values. Messages are appended, never removed.
    // True when a required parameter without scripts has an empty value.
    bool checkRequiredParameters() override;
    // True when every checked parameter passed. A failing parameter ends the walk; a failing member
    // of a group array only ends its group. Group arrays are first resolved against the series
    // collection, when one is given (a failure there is only logged).
    bool checkParameters(bool validate, bool checkRequired, Array<WideString>& messages,
                         iPropertyCollection* seriesCollection) override;
    // A name the component lacks appends "was not found" and gives false.
    bool checkParameterValue(const char16_t* name, bool validate, bool checkRequired, const Value& value,
                             Array<WideString>& messages) override;

    // ---- iComponentInfo: promotion into the enclosing protocol (the parent)
    // The parameter (with its group, when asGroup) is copied into the parent as promotedName and
    // becomes a link to it, without scripts, legal values or metadata. False when name is missing.
    bool promoteParameter(const char16_t* name, const char16_t* promotedName, iComponentInfo* parent,
                          bool asGroup) override;
    // The parent's parameter comes back under name; a link whose parent parameter is gone reverts.
    // With removeFromParent, the parent's parameters that nothing else uses any more are deleted,
    // unless a member still links to the parameter or one of its groups as a group. False when name
    // is missing or no parent link.
    bool unpromoteParameter(const char16_t* name, iComponentInfo* parent, bool removeFromParent) override;

    // ---- iComponentInfo: upgrade. Called on a component made from the current definition with the
    // component as it was; carries over what the user set there. Flags: 1 shortcut mode (whole
    // parameters, "Shortcut Version"), 2 class names must match (else false), 4 leave out the old
    // infrastructure parameters and repair series, 8 keep the new display name. False, with
    // nothing changed, for the sub-protocol component.
    bool upgradeComponent(const iComponentInfo* previous, int flags) override;

    // ---- iComponentInfo: the neighbours in the protocol's network and the walks over them
    // The three lists hold plain pointers in the order added, a neighbour as often as it was added;
    // the protocol that owns the components keeps them alive and in step with its pipes. A
    // neighbour must be a CComponentInfo (or derived): any other fails with the class registry's
    // not-implemented error.
    using NeighbourList = DoubleLinkedList<iComponentInfo*>;

    // Ports of a component's outputs, as a bit mask.
    static constexpr int kPassPort = 1;
    static constexpr int kFailPort = 2;
    static constexpr int kBothPorts = 3;
    // Flags of the walks: keep what the given set holds (else it is cleared first); have the set
    // skip a component it holds already.
    static constexpr std::uint32_t kKeepSetContent = 1;
    static constexpr std::uint32_t kSkipComponentsHeld = 2;
    // How far the walks reach. Upstream: the inputs; everything upstream; everything upstream and
    // everything downstream of each of those; the start components (without inputs) upstream, or
    // this component when it has no input.
    static constexpr GetUpstreamComponentsMethod kUpstreamAdjacent{0};
    static constexpr GetUpstreamComponentsMethod kUpstreamAll{1};
    static constexpr GetUpstreamComponentsMethod kUpstreamAllAndTheirDownstream{2};
    static constexpr GetUpstreamComponentsMethod kUpstreamStartComponents{3};
    // Downstream: the neighbours on the given ports; everything downstream of those; that and
    // everything upstream of each; as the second, each added with an ascending sort by location.
    static constexpr GetDownstreamComponentsMethod kDownstreamAdjacent{0};
    static constexpr GetDownstreamComponentsMethod kDownstreamAll{1};
    static constexpr GetDownstreamComponentsMethod kDownstreamAllAndTheirUpstream{2};
    static constexpr GetDownstreamComponentsMethod kDownstreamAllSorted{3};

    // Empties this component's three lists; the neighbours' lists stay as they are.
    void clearConnections() override;
    // Appends other to the pass and/or fail list by the port bits, and this component to other's
    // inputs whatever the port (also 0). Null does nothing.
    void addDownstreamComponent(iComponentInfo* other, int port) override;
    // Both ports: one pass, one fail and one input entry of other go. Otherwise one input entry of
    // other and the first entry of other in the pass list (port bit 1) or else the fail list.
    void removeDownstreamComponent(iComponentInfo* other, int port) override;
    std::uint32_t getAdjacentUpstreamComponentCount() const override;
    // Port 2: the fail list; 3: both; any other: the pass list.
    std::uint32_t getAdjacentDownstreamComponentCount(int port) const override;
    // The walks fill set, created when null (ordered for the adjacent and start-component methods,
    // hashed otherwise). This component is never part of its own upstream or downstream, except as
    // its own start component; a cycle back to it ends there.
    void getUpstreamComponents(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags,
                               GetUpstreamComponentsMethod method) const override;
    void getDownstreamComponents(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags, int port,
                                 GetDownstreamComponentsMethod method) const override;
    // Everything connected to this component in either direction, this component included.
    void getNetwork(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags) const override;
    const NeighbourList& GetConnectedInput() const { return m_connectedInput; }
    const NeighbourList& GetConnectedPass() const { return m_connectedPass; }
    const NeighbourList& GetConnectedFail() const { return m_connectedFail; }

    // ---- PooledObject
    void onActivate() override;
    void onDeactivate() override;

protected:
    // The steps of the error-handling display conversion, each replaceable by a derived class.
    // The stored parameter becomes the display one (declared when neither exists) and keeps its
    // stored form in its metadata.
    virtual void ConvertErrorHandlingParamForDisplay(iPropertyCollection* collection, const char16_t* stored,
                                                     const char16_t* display);
    virtual void ResetErrorHandlingDisplay(iPropertyCollection* collection);
    virtual void AddToErrorHandlingGroup(iPropertyCollection* collection, const char16_t* display);
    // Ends the collection with "Error Handling", "On Data Type Error", "On General Error",
    // "Custom Error Text".
    virtual void ReorderErrorHandlingGroup(iPropertyCollection* collection);
    virtual void ConvertErrorHandlingParamsForComponent();
    // Parameters with a script of their own pass (their library checks them); then the required
    // test (an enabled parameter only), the legal values (not for "Output") and the validity.
    bool checkParameterValue(iProperty* parameter, bool validate, bool checkRequired, const Value& value,
                             Array<WideString>& messages);
    // Writes the record; names: the parameters to write, or null for all of them.
    virtual void InternalSerialize(iByteOutputStream& out, Array<WideString>* names) const;
    // Reads the record into this component as it stands: a read that fails leaves it half read, so
    // it reads into a component nobody else sees yet.
    void readRecord(iByteInputStream& in);
    // Exchanges the record (name, class name, outputs, parameters, metadata) with that of read;
    // the cached local id and location are read again from the new parameters. Never fails.
    void takeRecord(CComponentInfo& read) noexcept;

private:
    // One output's class tag; the name is kept as it was set.
    struct OutputClassTag {
        WideString output;
        ClassTag tag;
    };

    // Whether the text is one global token "$(...)" with nothing but control characters and spaces
    // (1-32) around it; a null text is not.
    static bool StringValueIsAToken(const char16_t* text);
    // The position of the first "<EXPR>" (A-Z in any case), kind 0; -1 and kind -1 without one.
    int FindScriptTagStart(const WideString& text, int& kind) const;

    void copy(const CComponentInfo& other);
    // The steps of upgradeComponent. upgradeParameter answers whether it took the previous value.
    bool upgradeParameter(const iProperty* p, const iParameter* prev, iProperty* t, const iParameterCollection* prevColl,
                          const WideString& myGuid, bool shortcut, int flags);
    // The series entry of a missing series member, copied from the first entry; the member or null.
    iProperty* repairSeries(const char16_t* name);
    void mergeMetadata(const iProperty* p, iProperty* t);
    void takeWholeParameter(const iParameter* prev, iProperty* t, iParameter* v, const iParameterCollection* prevColl);
    static bool isTokenValue(const Value& value);
    // Types whose parameters are taken over whole when the type changes; A-Z in any case.
    static bool IsParamTypeImmutable(const char16_t* type);
    // Infrastructure parameters that flag 4 of upgradeComponent still carries over.
    static bool isUpgradeInfrastructureException(const char16_t* name);
    // Names compared with A-Z in any case; a null or empty name matches a null or empty entry.
    static bool Contains(const Array<WideString>& names, const char16_t* name);
    static bool Equals(const Array<WideString>& a, const Array<WideString>& b);
    // No element, or only elements without text; a value that cannot be read is logged and is not
    // empty.
    bool IsNullValue(const Value& value) const;
    // Appends the names, in collection order, of the implementation parameters of the component's
    // own definition, "ComponentHelp" left out.
    void GetImplParams(Array<WideString>& out) const;
    // Empties names, then adds the names of the data (or non-data) parameters in collection order.
    void appendParameterNames(Array<WideString>& names, bool data) const;
    // The entry of the output key (the name up to its first "#"), letters A-Z in any case.
    const OutputClassTag* findOutput(const char16_t* output) const;
    // A fresh collection made by tag replaces the held one.
    void makeParameters();
    void releaseParameters();
    // The other side of add/removeDownstreamComponent; null does nothing. Removal takes the first
    // entry.
    void addUpstreamComponent(const iComponentInfo* other);
    void removeUpstreamComponent(const iComponentInfo* other);
    // Empties the set, or makes it (ordered or hashed) when null, as the walks begin.
    static void prepareSet(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags, bool ordered);

    std::vector<OutputClassTag> m_outputClassTags;
    // What a layout reads of every member at each load (its parameters and local id) lies together,
    // so that a large protocol's pass over its members takes one cache line of each.
    Ptr<iParameterCollection> m_parameters;
    iPropertyCollection* m_parameterProperties = nullptr;
    mutable int m_localID = -1;
    mutable std::int64_t m_locationMetric = -1;
    Ptr<iMetaData> m_metaData;
    mutable WideString m_runtimeID;
    WideString m_name;
    mutable WideString m_displayName;
    NarrowString m_className;
    mutable NarrowString m_pluginClassName;
    WideString m_referencedComponentId;
    mutable WideString m_scratchText;
    mutable Array<int> m_pointCoordinates;
    NeighbourList m_connectedInput;
    NeighbourList m_connectedPass;
    NeighbourList m_connectedFail;
};

}  // namespace kestrel
