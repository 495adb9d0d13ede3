// NodeQuery and NodePropertyQuery: a query run from a node, answered as an array of references to
// the nodes, or to the node properties, that it selects.
#include <cstdint>

#include "BuiltInNodes.h"
#include "NodeQueryOptions.h"
#include "ObjectReferences.h"
#include "kestrel/Array.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/OnFailure.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqParser/FunctionFactory.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/XmlQuery.h"

using kestrel::ExpressionContext;
using kestrel::iNode;
using kestrel::Value;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

class zqNodeQueryExprImp : public zqValueResultExprImp {
public:
    zqNodeQueryExprImp(int line, const Arguments& arguments, zqNodeQueryOptions::Kind kind)
        : zqValueResultExprImp(line), m_options(arguments, kind) {}

    void Reset() override {
        m_options.Reset();
        m_result.clear();
    }
    void ResetCalculated() override { m_options.ResetCalculated(); }

    const Value& AsValue(ExpressionContext& context) override {
        m_result.clear();
        m_options.Prepare(context);
        iNode* start = m_options.FindStartNode(context);
        {
            // No node of the tree stays held between evaluations, a failed one included.
            kestrel::OnFailure dropHeld([this] {
                m_hits.resize(0);
                m_options.Release();
                m_result.clear();
            });
            if (m_options.PathEngine()) {
                runPathQuery(*start);
            } else {
                RunOwnQuery(*start);
            }
        }
        m_options.Release();
        return m_result;
    }

protected:
    // The start node's own (XPath) query, mode 3, its hits appended with Add.
    virtual void RunOwnQuery(const iNode& start) = 0;

    void Add(iNode* node, const kestrel::iProperty* property) {
        if (property != nullptr) {
            zqTextToBytes(kestrel::WideString(property->getName()), m_extra);
            zqEncodeObjectReference(node, m_reference, &m_extra);
        } else {
            zqEncodeObjectReference(node, m_reference);
        }
        m_result.appendValue(m_reference);
    }

    const zqNodeQueryOptions& Options() const { return m_options; }

private:
    void runPathQuery(iNode& start) {
        m_hits.resize(0);
        m_options.PathQuery().executeQuery(&start, 0, m_hits);
        for (std::uint32_t i = 0; i < m_hits.getSize(); ++i) {
            const QueryResult& hit = m_hits[i];
            Add(hit.getNode(), hit.getType() == QueryResult::ResultProperty ? hit.getProperty() : nullptr);
        }
        m_hits.resize(0);
    }

    zqNodeQueryOptions m_options;
    kestrel::ByteArrayValue m_reference;
    kestrel::Array<unsigned char> m_extra;
    kestrel::Array<QueryResult> m_hits;
    kestrel::ValueArrayValue m_result;
};

class zqNodeElementQueryExprImp final : public zqNodeQueryExprImp {
public:
    zqNodeElementQueryExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNodeQueryExprImp(line, arguments, zqNodeQueryOptions::ElementQuery) {}

private:
    void RunOwnQuery(const iNode& start) override {
        kestrel::NodeReferenceSet nodes;
        start.query(Options().RawQuery().isNull() ? u"" : Options().RawQuery().c_str(), 3, nodes);
        for (std::uint32_t i = 0; i < nodes.getSize(); ++i) {
            Add(nodes[i], nullptr);
        }
    }
};

class zqNodePropertyQueryExprImp final : public zqNodeQueryExprImp {
public:
    zqNodePropertyQueryExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNodeQueryExprImp(line, arguments, zqNodeQueryOptions::AttributeQuery) {}

private:
    void RunOwnQuery(const iNode& start) override {
        kestrel::PropertyReferenceSet properties;
        start.query(Options().RawQuery().isNull() ? u"" : Options().RawQuery().c_str(), 3, properties);
        for (std::uint32_t i = 0; i < properties.getSize(); ++i) {
            kestrel::iProperty* property = properties[i];
            Add(ownerOf(*property), property);
        }
    }

    // The node whose collection holds the property.
    static iNode* ownerOf(kestrel::iProperty& property) {
        const auto& stored = *static_cast<const CProperty*>(property.getAs(CProperty::Tag()));
        const kestrel::iPropertyCollection* collection = stored.getParent();
        const kestrel::Object* owner = collection != nullptr ? collection->findOwner() : nullptr;
        if (owner == nullptr) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        return static_cast<iNode*>(owner->getAs(iNode::Tag()));
    }
};

const zqFunctionRegistration g_registrations[] = {
    {u"NodePropertyQuery", 2, 3, zqMakeBuiltIn<zqNodePropertyQueryExprImp>},
    {u"NodeQuery", 2, 3, zqMakeBuiltIn<zqNodeElementQueryExprImp>},
};

}  // namespace
