// kestrel::ExpressionContext: the environment one script evaluation runs in: the run context, the
// record or node it works on, its property lists, the component's parameters, the random source,
// the runner client, the return code and the records routed to output ports.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/iContext.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iExpression.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrel/iSoap.h"

namespace kestrel {

// Every object it is given is counted, except the random source, which stays its supplier's. Used
// by one evaluation on one thread.
class ExpressionContext {
public:
    // Every argument may be null. With a context, the parameters are the context's component
    // parameters; without a property list, the record's (or the node's) properties are taken.
    ExpressionContext(iContext* context, iDataRecord* record, iPropertyCollection* propertyList, iRandom* random,
                      iRunnerSoap* runner);
    ExpressionContext(iContext* context, iNode* node, iPropertyCollection* propertyList, iRandom* random,
                      iRunnerSoap* runner);
    ExpressionContext() = default;
    ExpressionContext(const ExpressionContext&) = delete;
    ExpressionContext& operator=(const ExpressionContext&) = delete;
    virtual ~ExpressionContext();

    iContext* getContext() const { return m_context.get(); }
    iDataRecord* getDataRecord() const { return m_dataRecord.get(); }
    iNode* getNode() const { return m_node.get(); }
    iRunnerSoap* getRunnerSoap() const { return m_runner.get(); }
    iPropertyCollection* getPropertyList() const { return m_propertyList.get(); }
    iPropertyCollection* getParameters() const { return m_parameters.get(); }
    int getReturnCode() const { return m_returnCode; }
    // Null when never set.
    const char16_t* getCurrentParameter() const { return m_currentParameter.c_str(); }
    bool hasRandom() const { return m_random != nullptr; }
    bool hasOutputData() const { return m_outputNodes.getSize() > 0; }

    void setDataRecord(iDataRecord* record) { m_dataRecord = record; }
    void setNode(iNode* node) { m_node = node; }
    void setPropertyList(iPropertyCollection* list) { m_propertyList = list; }
    void setExpressionPropertyList(iPropertyCollection* list) { m_expressionPropertyList = list; }
    void setRunnerSoap(iRunnerSoap* runner) { m_runner = runner; }
    void setCurrentParameter(const char16_t* name) { m_currentParameter = name; }
    // A script sets its return code through a constant context.
    void setReturnCode(int code) const { m_returnCode = code; }
    // Only the first source is kept; later calls are ignored.
    void setRandom(iRandom* random);

    // The scratch collection; created by class tag when create is set and none is held.
    iPropertyCollection* getExpressionPropertyList(bool create);
    // The property list becomes the record's property collection, else the node's properties; with
    // neither nothing changes.
    void syncPropertyListFromDataAndNode() const;
    // A deep copy of the record's node goes to the output nodes with its port; nothing happens
    // without a record or a node in it.
    void addOutputData(int port);
    // Hands the output nodes and ports over; the context is left without output data.
    void getOutputData(Array<Ptr<iNode>>& nodes, Array<int>& ports);

    // Numbers between 0.0 and 1.0 from the random source's first or second generator, and their
    // seeding. Without a source: "Unable to get random number object while evaluating expression.
    // Please contact %ls."
    double getRandomDouble() const;
    double getRandomDouble64() const;
    void seedRandom(std::int32_t seed);
    void seedRandom64(std::int32_t seed);

private:
    iRandom& random() const;
    void takeParametersAndProperties(iContext* context, iPropertyCollection* propertyList);

    // Declared in the order the destructor releases them last to first.
    mutable Ptr<iPropertyCollection> m_propertyList;
    Ptr<iPropertyCollection> m_expressionPropertyList;
    Ptr<iPropertyCollection> m_parameters;
    Ptr<iContext> m_context;
    Ptr<iDataRecord> m_dataRecord;
    Array<Ptr<iNode>> m_outputNodes;
    Array<int> m_outputPorts;
    Ptr<iNode> m_node;
    Ptr<iRunnerSoap> m_runner;
    iRandom* m_random = nullptr;
    mutable int m_returnCode = 0;
    WideString m_currentParameter;
};

}  // namespace kestrel
