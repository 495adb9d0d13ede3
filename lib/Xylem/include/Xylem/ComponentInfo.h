// kestrel::CComponentInfo, the in-memory definition of one component of a protocol.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Ptr.h"
#include "kestrel/Class.h"
#include "kestrel/iComponentInfo.h"

namespace kestrel {

// A named node of a component class with its parameter collection, the class tags of its outputs,
// a local and a runtime identifier, an optional link to a shared definition and free metadata.
// The parameter collection is made by the tag "Veltrane.data.ParameterCollection", so the library
// that provides it must be loaded first.
//
// "Veltrane.data.ComponentInfo", a pool without limit. Used by one thread at a time: const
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
    // getComponentDisplayName, or the name when that is empty; valid until the next call.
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

    // ---- iComponentInfo: operations of the parameter model, the neighbour lists and the binary
    // form that this library does not provide yet; each throws NotImplementedException.
    bool promoteParameter(const char16_t* name, const char16_t* promotedName, iComponentInfo* parent,
                          bool asGroup) override;
    bool unpromoteParameter(const char16_t* name, iComponentInfo* parent, bool removeFromParent) override;
    bool checkRequiredParameters() override;
    bool checkParameters(bool validate, bool checkRequired, Array<WideString>& messages,
                         iPropertyCollection* seriesCollection) override;
    bool checkParameterValue(const char16_t* name, bool validate, bool checkRequired, const Value& value,
                             Array<WideString>& messages) override;
    bool upgradeComponent(const iComponentInfo* previous, int flags) override;
    void serializeImplementation(iByteOutputStream& out) const override;
    void clearConnections() override;
    void addDownstreamComponent(iComponentInfo* other, int port) override;
    void removeDownstreamComponent(iComponentInfo* other, int port) override;
    std::uint32_t getAdjacentUpstreamComponentCount() const override;
    std::uint32_t getAdjacentDownstreamComponentCount(int port) const override;
    void getUpstreamComponents(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags,
                               GetUpstreamComponentsMethod method) const override;
    void getDownstreamComponents(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags, int port,
                                 GetDownstreamComponentsMethod method) const override;
    void getNetwork(Ptr<iEditableComponentReferenceSet>& set, std::uint32_t flags) const override;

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
    // Empties names, then adds the names of the data (or non-data) parameters in collection order.
    void appendParameterNames(Array<WideString>& names, bool data) const;
    // The entry of the output key (the name up to its first "#"), letters A-Z in any case.
    const OutputClassTag* findOutput(const char16_t* output) const;
    // A fresh collection made by tag replaces the held one.
    void makeParameters();
    void releaseParameters();

    std::vector<OutputClassTag> m_outputClassTags;
    Ptr<iParameterCollection> m_parameters;
    iPropertyCollection* m_parameterProperties = nullptr;
    Ptr<iMetaData> m_metaData;
    mutable std::int64_t m_locationMetric = -1;
    mutable int m_localID = -1;
    mutable WideString m_runtimeID;
    WideString m_name;
    mutable WideString m_displayName;
    NarrowString m_className;
    mutable NarrowString m_pluginClassName;
    WideString m_referencedComponentId;
    mutable WideString m_scratchText;
    mutable Array<int> m_pointCoordinates;
};

}  // namespace kestrel
