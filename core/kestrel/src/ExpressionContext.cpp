// The evaluation environment of scripts.
#include "kestrel/ExpressionContext.h"

#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

namespace {

// Holds what a script can reach while it is evaluated: the parameters of its context, the
// properties of a data record or a node, a list of its own made on demand, and a source of random
// numbers. When no property list is given, one is taken from the record or else from the node.
// Nodes that the script puts out pile up as copies, each with a port number, until getOutputData
// hands them over.
const char16_t* const kClass = u"ExpressionContext";

}  // namespace

ExpressionContext::ExpressionContext(iContext* context, iDataRecord* record, iPropertyCollection* propertyList,
                                     iRandom* random, iRunnerSoap* runner)
    : m_propertyList(propertyList), m_context(context), m_dataRecord(record), m_runner(runner), m_random(random) {
    // Has to wait for the constructor's body, because the lookup reads the record and node members
    // set just before.
    takeParametersAndProperties(context, propertyList);
}

ExpressionContext::ExpressionContext(iContext* context, iNode* node, iPropertyCollection* propertyList, iRandom* random,
                                     iRunnerSoap* runner)
    : m_propertyList(propertyList), m_context(context), m_node(node), m_runner(runner), m_random(random) {
    takeParametersAndProperties(context, propertyList);
}

void ExpressionContext::takeParametersAndProperties(iContext* context, iPropertyCollection* propertyList) {
    if (context != nullptr) {
        // The context hands its parameters out read-only; the script reads them through the same
        // counted holder as its other collections.
        m_parameters = const_cast<iPropertyCollection*>(context->getComponentParameters());
    }
    // A list given by the caller stays in force, even where the record or node has properties of
    // its own.
    if (propertyList == nullptr) {
        syncPropertyListFromDataAndNode();
    }
}

ExpressionContext::~ExpressionContext() {
    // The references are dropped inside the guard, and the property list goes last, after the
    // record or node it may have come from.
    guardedDestructor(kClass, [this] {
        m_currentParameter = static_cast<const char16_t*>(nullptr);
        m_runner = nullptr;
        m_node = nullptr;
        m_outputPorts.resize(0);
        m_outputNodes.resize(0);
        m_dataRecord = nullptr;
        m_context = nullptr;
        m_parameters = nullptr;
        m_expressionPropertyList = nullptr;
        m_propertyList = nullptr;
    });
}

// The first source stays: a later call is ignored, so a sequence already seeded is not replaced
// half-way.
void ExpressionContext::setRandom(iRandom* random) {
    if (m_random == nullptr) {
        m_random = random;
    }
}

// Without create the result may be null. Once made, the same list is returned on each call.
iPropertyCollection* ExpressionContext::getExpressionPropertyList(bool create) {
    if (create && m_expressionPropertyList.get() == nullptr) {
        Object* created = newInstance(VLT_PropertyCollectionClassTag);
        m_expressionPropertyList = static_cast<iPropertyCollection*>(created->getAs(iPropertyCollection::Tag()));
    }
    return m_expressionPropertyList.get();
}

// The record wins over the node; with neither, the list is left as it was.
void ExpressionContext::syncPropertyListFromDataAndNode() const {
    if (m_dataRecord.get() != nullptr) {
        m_propertyList = static_cast<iPropertyCollection*>(m_dataRecord->getDataAs(iPropertyCollection::Tag()));
    } else if (m_node.get() != nullptr) {
        m_propertyList = m_node->getProperties();
    }
}

// Does nothing, and reports nothing, when there is no record or the record has no root node.
void ExpressionContext::addOutputData(int port) {
    if (m_dataRecord.get() == nullptr) {
        return;
    }
    iNode* node = m_dataRecord->findRootNode();
    if (node == nullptr) {
        return;
    }
    // A copy is stored, so later changes to the record do not reach output already added. The two
    // arrays grow together: port i belongs to node i.
    m_outputNodes.add(Ptr<iNode>(node->cloneNode(true)));
    m_outputPorts.add(port);
}

// Replaces what the caller's arrays held and then empties its own, so a second call gives two
// empty arrays.
void ExpressionContext::getOutputData(Array<Ptr<iNode>>& nodes, Array<int>& ports) {
    nodes = m_outputNodes;
    ports = m_outputPorts;
    m_outputNodes.resize(0);
    m_outputPorts.resize(0);
}

// All drawing and seeding comes through here, so a missing source shows up at first use and not at
// construction.
iRandom& ExpressionContext::random() const {
    if (m_random == nullptr) {
        throw Exception(u"Unable to get random number object while evaluating expression. Please contact %ls.",
                        VLT_OmnicorSupport);
    }
    return *m_random;
}

double ExpressionContext::getRandomDouble() const { return random().nextDouble(0.0, 1.0); }

double ExpressionContext::getRandomDouble64() const { return random().nextDouble64(0.0, 1.0); }

void ExpressionContext::seedRandom(std::int32_t seed) { random().seed(seed); }

void ExpressionContext::seedRandom64(std::int32_t seed) { random().seed64(seed); }

}  // namespace kestrel
