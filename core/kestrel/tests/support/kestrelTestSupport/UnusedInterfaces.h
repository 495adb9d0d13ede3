// Bases for test doubles whose every operation fails ("not used by the test"): a double derives
// from the bases of the interfaces it implements and overrides only what its test uses.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iComponentInfoProvider.h"
#include "kestrel/iContext.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iExpression.h"
#include "kestrel/iNode.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServer.h"
#include "kestrel/iSoap.h"
#include "kestrelCore/Exception.h"

namespace kestrel::test {

// What an operation that the test does not use does.
[[noreturn]] inline void unusedOperation() { throw Exception(u"not used by the test"); }

class UnusedProperty : public iProperty {
public:
    const char16_t* getName() const override { unusedOperation(); }
    const Value& getValue() const override { unusedOperation(); }
    Value& getEditableValue() override { unusedOperation(); }
    void setValue(double) override { unusedOperation(); }
    void setValue(const char16_t*) override { unusedOperation(); }
    void setValue(const Value&) override { unusedOperation(); }
    bool hasNullValue() const override { unusedOperation(); }
    void appendValue(const char16_t*) override { unusedOperation(); }
    void appendValue(const Value&) override { unusedOperation(); }
    void assignFrom(const iProperty*, int) override { unusedOperation(); }
    void attachValueFrom(iProperty*) override { unusedOperation(); }
    Value* DetachValue() override { unusedOperation(); }
    void AttachValue(Value*) override { unusedOperation(); }
    const Value& getRawValue() const override { unusedOperation(); }
    Value& getEditableRawValue() override { unusedOperation(); }
    iMetaData* getInfo() override { unusedOperation(); }
    const iMetaData* findInfo() const override { unusedOperation(); }
    void clearInfo() override { unusedOperation(); }
};

class UnusedCollection : public iPropertyCollection {
public:
    iProperty* get(std::uint32_t) const override { unusedOperation(); }
    iProperty* get(const char16_t*) const override { unusedOperation(); }
    iProperty* find(const char16_t*) const override { unusedOperation(); }
    iProperty* define(const char16_t*, double, std::uint32_t) override { unusedOperation(); }
    iProperty* define(const char16_t*, const char16_t*, std::uint32_t) override { unusedOperation(); }
    iProperty* define(const char16_t*, const Value&, std::uint32_t) override { unusedOperation(); }
    iProperty* define(const char16_t*, std::uint32_t) override { unusedOperation(); }
    void rename(const char16_t*, const char16_t*) override { unusedOperation(); }
    bool isDefined(const char16_t*) const override { unusedOperation(); }
    std::uint32_t getSize() const override { unusedOperation(); }
    int findIndex(const char16_t*) const override { unusedOperation(); }
    std::uint32_t getIndex(const char16_t*) const override { unusedOperation(); }
    void remove(std::uint32_t) override { unusedOperation(); }
    bool remove(const char16_t*) override { unusedOperation(); }
    void removeAll() override { unusedOperation(); }
    void reorderProperty(std::uint32_t, std::uint32_t) override { unusedOperation(); }
    void reorder(const Array<WideString>&, bool) override { unusedOperation(); }
    void keep(const Array<WideString>&, bool) override { unusedOperation(); }
    void assignFrom(const iPropertyCollection*, bool) override { unusedOperation(); }
    void attachFrom(const iPropertyCollection*, bool) override { unusedOperation(); }
    void appendFrom(const iPropertyCollection*) override { unusedOperation(); }
    const Object* findOwner() const override { unusedOperation(); }
    void _setOwner(const Object*) override { unusedOperation(); }
    void internalSerialize(iByteOutputStream&, Array<WideString>*) const override { unusedOperation(); }
};

class UnusedMetaData : public iMetaData {
public:
    void setMetaDataFlags(const MetaDataFlags&) override { unusedOperation(); }
    MetaDataFlags& getMetaDataFlags() override { unusedOperation(); }
    const MetaDataFlags& getMetaDataFlags() const override { unusedOperation(); }
    const iPropertyCollection* findMetaData() const override { unusedOperation(); }
    iPropertyCollection* getMetaData() override { unusedOperation(); }
    void assignMetaDataFrom(const iMetaData*) override { unusedOperation(); }
    void clearMetaData() override { unusedOperation(); }
};

class UnusedParameter : public iParameter {
public:
    void assignFrom(const iParameter*, int) override { unusedOperation(); }
    const char16_t* getHelp() const override { unusedOperation(); }
    void setHelp(const char16_t*) override { unusedOperation(); }
    const char16_t* getType() const override { unusedOperation(); }
    void setType(const char16_t*) override { unusedOperation(); }
    const char16_t* getGuid() const override { unusedOperation(); }
    void setGuid(const char16_t*) override { unusedOperation(); }
    bool isImplementation(const char16_t*) const override { unusedOperation(); }
    UserImplState getUserImpl() override { unusedOperation(); }
    void setUserImpl(UserImplState) override { unusedOperation(); }
    bool isBaseImpl(const char16_t*) const override { unusedOperation(); }
    int getFlags() const override { unusedOperation(); }
    void setFlags(int) override { unusedOperation(); }
    const Array<WideString>& getLegalValues() const override { unusedOperation(); }
    const Array<WideString>& getStaticLegalValues() const override { unusedOperation(); }
    void setLegalValues(const Array<WideString>&) override { unusedOperation(); }
    void clearLegalValues() override { unusedOperation(); }
    void setLegalValuesAreEnforced(bool) override { unusedOperation(); }
    bool getLegalValuesAreEnforced() const override { unusedOperation(); }
    bool isLegalParam(const Value&, WideString&) const override { unusedOperation(); }
    bool isValidParam(const char16_t*, bool, const Value&, Array<WideString>&) const override { unusedOperation(); }
    void getTextWithTokensReplaced(iContext*, const iPropertyCollection*, const iPropertyCollection*,
                                   Array<WideString>&) const override {
        unusedOperation();
    }
    void resetCalculableProperties() override { unusedOperation(); }
    bool isDataParam() const override { unusedOperation(); }
    bool isGroupParam() const override { unusedOperation(); }
    void getGroups(Array<WideString>&) const override { unusedOperation(); }
    bool getValid() const override { unusedOperation(); }
    const char16_t* getInvalidDetails() const override { unusedOperation(); }
    bool getEnabled() const override { unusedOperation(); }
    const char16_t* getDisabledDetails() const override { unusedOperation(); }
    void setValidationScript(const char16_t*) override { unusedOperation(); }
    const char16_t* getValidationScript() const override { unusedOperation(); }
    void setEnablingScript(const char16_t*) override { unusedOperation(); }
    const char16_t* getEnablingScript() const override { unusedOperation(); }
    void setLegalValuesScript(const char16_t*) override { unusedOperation(); }
    const char16_t* getLegalValuesScript() const override { unusedOperation(); }
    void setValidationState(const iPropertyCollection*) override { unusedOperation(); }
    const iPropertyCollection* getValidationState() const override { unusedOperation(); }
    void setEnablingState(const iPropertyCollection*) override { unusedOperation(); }
    const iPropertyCollection* getEnablingState() const override { unusedOperation(); }
    void setLegalValuesState(const iPropertyCollection*) override { unusedOperation(); }
    const iPropertyCollection* getLegalValuesState() const override { unusedOperation(); }
    void revalidate() const override { unusedOperation(); }
    void setReference(const char16_t*) override { unusedOperation(); }
    const char16_t* getReference() const override { unusedOperation(); }
    void setTagReference(ReferencesFlags, const char16_t*) override { unusedOperation(); }
    const char16_t* getTagReference(ReferencesFlags) const override { unusedOperation(); }
    void setValueWithReferencesResolved(const Value&) override { unusedOperation(); }
    const Value& getValueWithReferencesResolved() const override { unusedOperation(); }
    void setIsDefinedOnComponent(bool) override { unusedOperation(); }
    bool isDefinedOnComponent() const override { unusedOperation(); }
    bool isInternal() const override { unusedOperation(); }
    bool canRevert(bool) const override { unusedOperation(); }
    void revert() override { unusedOperation(); }
    void setRevertable() override { unusedOperation(); }
    void setRevertType(const char16_t*) override { unusedOperation(); }
    void clearRevertInfo() override { unusedOperation(); }
};

class UnusedComponentInfo : public iComponentInfo {
public:
    const char16_t* getName() const override { unusedOperation(); }
    const char16_t* getDisplayName() const override { unusedOperation(); }
    void setName(const char16_t*) override { unusedOperation(); }
    iPropertyCollection* getParameterValues() override { unusedOperation(); }
    const iPropertyCollection* getParameterValues() const override { unusedOperation(); }
    iParameterCollection* getParameterValuesAsParameterCollection() override { unusedOperation(); }
    const iParameterCollection* getParameterValuesAsParameterCollection() const override { unusedOperation(); }
    void getParameterNames(Array<WideString>&) const override { unusedOperation(); }
    void getDataParameterNames(Array<WideString>&) const override { unusedOperation(); }
    iParameter* setParameter(const char16_t*, const char16_t*, int, const char16_t*, const char16_t*) override {
        unusedOperation();
    }
    iParameter* findParameter(const char16_t*) override { unusedOperation(); }
    const iParameter* findParameter(const char16_t*) const override { unusedOperation(); }
    void deleteParameter(const char16_t*) override { unusedOperation(); }
    void renameParameter(const char16_t*, const char16_t*) override { unusedOperation(); }
    bool promoteParameter(const char16_t*, const char16_t*, iComponentInfo*, bool) override { unusedOperation(); }
    bool unpromoteParameter(const char16_t*, iComponentInfo*, bool) override { unusedOperation(); }
    bool hasOutputClassTag(const char16_t*) const override { unusedOperation(); }
    void setOutputClassTag(const char16_t*, const ClassTag&) override { unusedOperation(); }
    const ClassTag& getOutputClassTag(const char16_t*) const override { unusedOperation(); }
    void removeOutputClassTag(const char16_t*) override { unusedOperation(); }
    void setOutputProperty(const char16_t*, const char16_t*, const char16_t*) override { unusedOperation(); }
    bool findOutputProperty(const char16_t*, const char16_t*, WideString&) const override { unusedOperation(); }
    void removeOutputProperty(const char16_t*, const char16_t*) override { unusedOperation(); }
    bool checkRequiredParameters() override { unusedOperation(); }
    bool checkParameters(bool, bool, Array<WideString>&, iPropertyCollection*) override { unusedOperation(); }
    bool checkParameterValue(const char16_t*, bool, bool, const Value&, Array<WideString>&) override {
        unusedOperation();
    }
    void setLocalID(int) override { unusedOperation(); }
    int getLocalID(bool) const override { unusedOperation(); }
    void setRuntimeID(const char16_t*) override { unusedOperation(); }
    const char16_t* getRuntimeID() const override { unusedOperation(); }
    std::int64_t getLocationMetric() const override { unusedOperation(); }
    void reCalcLocationMetric() override { unusedOperation(); }
    void setClassName(const char*) override { unusedOperation(); }
    const char* getClassName() const override { unusedOperation(); }
    bool upgradeComponent(const iComponentInfo*, int) override { unusedOperation(); }
    void serializeImplementation(iByteOutputStream&) const override { unusedOperation(); }
    void clearConnections() override { unusedOperation(); }
    void addDownstreamComponent(iComponentInfo*, int) override { unusedOperation(); }
    void removeDownstreamComponent(iComponentInfo*, int) override { unusedOperation(); }
    std::uint32_t getAdjacentUpstreamComponentCount() const override { unusedOperation(); }
    std::uint32_t getAdjacentDownstreamComponentCount(int) const override { unusedOperation(); }
    void getUpstreamComponents(Ptr<iEditableComponentReferenceSet>&, std::uint32_t,
                               GetUpstreamComponentsMethod) const override {
        unusedOperation();
    }
    void getDownstreamComponents(Ptr<iEditableComponentReferenceSet>&, std::uint32_t, int,
                                 GetDownstreamComponentsMethod) const override {
        unusedOperation();
    }
    void getNetwork(Ptr<iEditableComponentReferenceSet>&, std::uint32_t) const override { unusedOperation(); }
    const char16_t* getReferencedComponentId() const override { unusedOperation(); }
    void setReferencedComponentId(const char16_t*) override { unusedOperation(); }
    void resetComponentInfoForPackages(const char16_t*) override { unusedOperation(); }
    void ConvertErrorHandlingParamsForUIDisplay() override { unusedOperation(); }
    iMetaData* getInfo() override { unusedOperation(); }
    const iMetaData* findInfo() const override { unusedOperation(); }
    void clearInfo() override { unusedOperation(); }
    void setComponentPoint(int, int, iProperty*) override { unusedOperation(); }
};

class UnusedProtocolInfo : public iProtocolInfo {
public:
    std::uint32_t addComponent(iComponentInfo*, bool) override { unusedOperation(); }
    const Array<Ptr<iComponentInfo>>& getComponents() const override { unusedOperation(); }
    const Ptr<iComponentReferenceSet>& getComponentSet() const override { unusedOperation(); }
    iComponentInfo* getComponentByLocalID(int) const override { unusedOperation(); }
    void connectComponents(int, int, std::uint32_t) override { unusedOperation(); }
    void disconnectComponents(int, int) override { unusedOperation(); }
    void clearComponents() override { unusedOperation(); }
    void getConnections(Array<int>&, Array<int>&, Array<unsigned int>&, int) const override { unusedOperation(); }
    std::uint32_t getComponentTotal(bool) const override { unusedOperation(); }
    void getStartNodes(Ptr<iComponentReferenceSet>&) const override { unusedOperation(); }
    void getSubsequentNodes(const iComponentInfo*, bool, Ptr<iComponentReferenceSet>&,
                            iComponentInfo::GetDownstreamComponentsMethod, GetSubsequentNodesMethod) const override {
        unusedOperation();
    }
    std::uint32_t getVersion() const override { unusedOperation(); }
    void setVersion(std::uint32_t) override { unusedOperation(); }
    void confirmComponentIDs(bool, const char16_t*) override { unusedOperation(); }
    bool AnalyzeProtocolNetwork(const Array<iComponentInfo*>&, const CProtocolStateInfo&, iComponentInfo**, bool&,
                                Ptr<iComponentReferenceSet>&) override {
        unusedOperation();
    }
    void shareComponentInfo(iComponentList*, iConnectionList*) override { unusedOperation(); }
    void unshareComponentInfo() override { unusedOperation(); }
    void replaceComponentInfo(iComponentList*, iConnectionList*) override { unusedOperation(); }
    iComponentList* getComponentList() const override { unusedOperation(); }
    iConnectionList* getConnectionList() const override { unusedOperation(); }
    void applyParameters(const iPropertyCollection*) override { unusedOperation(); }
};

class UnusedProvider : public iComponentInfoProvider {
public:
    void findComponentInfo(const char16_t*, Ptr<iComponentInfo>&, int) override { unusedOperation(); }
    void findComponentInfoAndPath(const char16_t*, Ptr<iComponentInfo>&, WideString&, int) override {
        unusedOperation();
    }
};

class UnusedServerConfigAndDB : public iServerConfigAndDB {
public:
    void createComponentByGUID(const char16_t*, Ptr<iComponentInfo>&, int) override { unusedOperation(); }
    void findComponentInfo(const char16_t*, Ptr<iComponentInfo>&, int) override { unusedOperation(); }
    void findComponentInfoAndPath(const char16_t*, Ptr<iComponentInfo>&, WideString&, int) override {
        unusedOperation();
    }
    void FindComponentsForCalculableProperty(const char16_t*, Array<WideString>&) override { unusedOperation(); }
    int getChangeCount() override { unusedOperation(); }
    void getComponentAttribute(const char16_t*, const char16_t*, WideString&) override { unusedOperation(); }
    bool getXMLObject(const char16_t*, Ptr<iPropertyCollection>&, int) override { unusedOperation(); }
    bool getXMLObject(const char16_t*, Ptr<CountedObject>&, int) override { unusedOperation(); }
    bool hasXMLObject(const char16_t*) override { unusedOperation(); }
    void getXMLObjectNames(Array<WideString>&) override { unusedOperation(); }
    bool removeXMLObject(const char16_t*) override { unusedOperation(); }
    void saveXMLObject(const char16_t*, const CountedObject*) override { unusedOperation(); }
    void saveXMLObject(const char16_t*, const iPropertyCollection*) override { unusedOperation(); }
};

class UnusedContext : public iContext {
public:
    iDataTree* getGlobalData() const override { unusedOperation(); }
    iDataRecord* getLocalData() const override { unusedOperation(); }
    CountedObject* findManagedObject(const char*, const char16_t*) override { unusedOperation(); }
    CountedObject* createManagedObject(const char*, const char16_t*) override { unusedOperation(); }
    void relinquishManagedObject(const CountedObject*) override { unusedOperation(); }
    std::uint32_t getRandom(std::uint32_t) override { unusedOperation(); }
    const iPropertyCollection* getComponentParameters() const override { unusedOperation(); }
    const iPropertyCollection* findComponentParameters() const override { unusedOperation(); }
    void sendMessageToClient(const char16_t*) override { unusedOperation(); }
    bool isDebugging() const override { unusedOperation(); }
    void debugMessage(const char16_t*, const char16_t*) override { unusedOperation(); }
    void debugMessageError(const char16_t*, const char16_t*) override { unusedOperation(); }
    void debugBreak(const char16_t*, const char16_t*) override { unusedOperation(); }
    JobHealthStatus getJobHealthStatus() override { unusedOperation(); }
    void getCookies(const char16_t*, iPropertyCollection*) const override { unusedOperation(); }
    const iComponentInfo* getComponentInfo() const override { unusedOperation(); }
    const iComponentInfo* findComponentInfo() const override { unusedOperation(); }
    const char16_t* getContextIdentifier() const override { unusedOperation(); }
    const char16_t* getInternalLocatorEndpoint() const override { unusedOperation(); }
    iComponentInfo* _getComponentInfo() override { unusedOperation(); }
    iPropertyCollection* _getComponentParameters() override { unusedOperation(); }
    iServerConfigAndDB* _getServerConfigAndDB() override { unusedOperation(); }
    iComponentRunner* _getComponentRunner() override { unusedOperation(); }
    std::uint32_t _getNumberOfComponentInfoLevels() const override { unusedOperation(); }
    iComponentInfo* _getParentComponentInfo(int) override { unusedOperation(); }
    Object* _getCredentials(bool) const override { unusedOperation(); }
    void findData(const char16_t*, Ptr<iPropertyCollection>&) override { unusedOperation(); }
    bool findResourceByName(const char16_t*, Ptr<iPropertyCollection>&) const override { unusedOperation(); }
    iConnection* _getConnection(const ClassTag&, const char16_t*) override { unusedOperation(); }
    iConnection* _findConnection(const ClassTag&, const char16_t*) override { unusedOperation(); }
    void _registerConnection(const ClassTag&, iConnection*) override { unusedOperation(); }
    void _releaseConnection(const ClassTag&, const char16_t*) override { unusedOperation(); }
    void _clearConnections() override { unusedOperation(); }
    iHttpCookieStore* _getCookieStore() const override { unusedOperation(); }
    bool locateAbsolutePath(const char16_t*, WideString&) override { unusedOperation(); }
    bool locateAbsolutePathList(const char16_t*, std::uint32_t, Array<WideString>&) override { unusedOperation(); }
    void constructAbsolutePath(const char16_t*, WideString&) override { unusedOperation(); }
    bool setupTrivaultRedirect(WideString&, const char16_t*, iHttpCookieStore*) const override { unusedOperation(); }
    void _addRef(CountedObject*) override { unusedOperation(); }
    void onPoll() override { unusedOperation(); }
    void onFinalize() override { unusedOperation(); }
    bool copyURL(const char16_t*, const char16_t*) override { unusedOperation(); }
    bool copyURLEx(const char16_t*, const char16_t*, const iPropertyCollection*, const iPropertyCollection*,
                   const iPropertyCollection*, iPropertyCollection*) const override {
        unusedOperation();
    }
    void _pushComponentInfo(iComponentInfo*, iDataRecord*) override { unusedOperation(); }
    void _popComponentInfo() override { unusedOperation(); }
};

class UnusedDataRecord : public iDataRecord {
public:
    int getNotNewFlag() const override { unusedOperation(); }
    void setNotNewFlag(bool) override { unusedOperation(); }
    std::uint32_t getOutputPort() const override { unusedOperation(); }
    Object* getData() override { unusedOperation(); }
    iNode* getRootNode() override { unusedOperation(); }
    std::uint32_t getDataCount() const override { unusedOperation(); }
    iNode* findRootNode() override { unusedOperation(); }
    void setRootNode(iNode*) override { unusedOperation(); }
    void* getDataAs(const ClassTag&) override { unusedOperation(); }
    void* findDataAs(const ClassTag&) override { unusedOperation(); }
};

class UnusedRunnerSoap : public iRunnerSoap {
public:
    bool Cadence(const char16_t*, const iPropertyCollection*, iPropertyCollection*, Array<WideString>&, std::uint32_t,
                 std::uint32_t, std::uint32_t) override {
        unusedOperation();
    }
    void Initialize(const char16_t*, const char16_t*) override { unusedOperation(); }
    void Initialize(const char16_t*, const char16_t*, const char16_t*) override { unusedOperation(); }
    void ResetEndpoint() override { unusedOperation(); }
    void ResetSessionID() override { unusedOperation(); }
    int SetJobStatus(const char16_t*, int) override { unusedOperation(); }
    void GetJobStatus(const char16_t*, int&) override { unusedOperation(); }
    void SetEndpoint(const char16_t*) override { unusedOperation(); }
};

class UnusedRandom : public iRandom {
public:
    void seed(std::int32_t) override { unusedOperation(); }
    void seed64(std::int32_t) override { unusedOperation(); }
    double nextDouble(double, double) override { unusedOperation(); }
    double nextDouble64(double, double) override { unusedOperation(); }
};

class UnusedNode : public iNode {
public:
    bool hasProperties() const override { unusedOperation(); }
    iPropertyCollection* getProperties() override { unusedOperation(); }
    const iPropertyCollection* getProperties() const override { unusedOperation(); }
    iMetaData* getInfo() override { unusedOperation(); }
    const iMetaData* findInfo() const override { unusedOperation(); }
    void clearInfo() override { unusedOperation(); }
    const char16_t* getName() const override { unusedOperation(); }
    const char16_t* getNamePrefix() const override { unusedOperation(); }
    void setName(const char16_t*) override { unusedOperation(); }
    const Value& getValue() const override { unusedOperation(); }
    void setValue(const Value&) override { unusedOperation(); }
    bool hasNullValue() const override { unusedOperation(); }
    const iNode* findParent() const override { unusedOperation(); }
    iNode* findParent() override { unusedOperation(); }
    const iNode* getRoot() const override { unusedOperation(); }
    iNode* getRoot() override { unusedOperation(); }
    void clear() override { unusedOperation(); }
    bool hasChildren() const override { unusedOperation(); }
    std::uint32_t getNumberOfChildren() const override { unusedOperation(); }
    std::uint32_t getChildIndex(const iNode*) const override { unusedOperation(); }
    const iNode* getChildAt(std::uint32_t) const override { unusedOperation(); }
    iNode* getChildAt(std::uint32_t) override { unusedOperation(); }
    void findChildrenByName(const char16_t*, NodeReferenceSet&) const override { unusedOperation(); }
    void insertChildBefore(iNode*, const iNode*) override { unusedOperation(); }
    void appendChild(iNode*) override { unusedOperation(); }
    bool removeChild(iNode*) override { unusedOperation(); }
    void removeChildAt(std::uint32_t) override { unusedOperation(); }
    void removeAllChildren() override { unusedOperation(); }
    void replaceChild(iNode*, iNode*) override { unusedOperation(); }
    iNode* cloneNode(bool) const override { unusedOperation(); }
    void assignFromNode(const iNode*, bool) override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, bool&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, int&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, PropertyReferenceSet&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, NodeReferenceSet&) const override { unusedOperation(); }
    bool query(const char16_t*, std::uint32_t, WideString&) const override { unusedOperation(); }
    void addNamespaceDeclaration(const char16_t*, const char16_t*) override { unusedOperation(); }
    void getIndexPath(IntegerArrayValue&, iNode*) const override { unusedOperation(); }
    void getIndexPathExpression(WideString&, iNode*) const override { unusedOperation(); }
    void setParent(const iNode*) override { unusedOperation(); }
};

}  // namespace kestrel::test
