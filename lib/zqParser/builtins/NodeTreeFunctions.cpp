// The built-ins that walk and change the shape of a data tree through node references:
// NodeAppendChild, NodeDelete, NodeDeleteAllChildren, NodeDeleteChild, NodeGetFirstChild,
// NodeHasChild, NodeIsNull, NodeIthChild, NodeNumChildren, NodeParent, NodePathLocation,
// NodeSerialize, NodeSetType, NodeType and NodesEqual.
#include <cstdint>

#include "BuiltInNodes.h"
#include "NodeSupport.h"
#include "ObjectReferences.h"
#include "kestrel/Array.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iContext.h"
#include "kestrel/iNode.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ByteArrayValue;
using kestrel::ExpressionContext;
using kestrel::iNode;
using kestrel::Ptr;
using kestrel::Value;
using kestrel::WideString;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

// ---- Value results: a node reference, a text

// A built-in whose value is a node reference that it rewrites at every evaluation.
class zqNodeResultExprImp : public zqValueResultExprImp {
public:
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    const Value& AsValue(ExpressionContext& context) override {
        zqEncodeObjectReference(Find(context), m_result);
        return m_result;
    }

protected:
    zqNodeResultExprImp(int line, const Arguments& arguments, std::uint32_t required, std::uint32_t most)
        : zqValueResultExprImp(line), m_arguments(arguments, required, most) {}
    virtual iNode* Find(ExpressionContext& context) = 0;

    zqNodeArguments m_arguments;

private:
    ByteArrayValue m_result;
};

class zqNodeAppendChildExprImp final : public zqNodeResultExprImp {
public:
    zqNodeAppendChildExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqNodeResultExprImp(line, arguments, 1, 3), m_context(variables.GetContext()) {}
    void DoesSomethingCheck() const override {}

private:
    iNode* Find(ExpressionContext& context) override {
        iNode* parent = zqNodeArgument(m_arguments[1], context, false);
        const Ptr<iNode> child = childToAppend(context);
        parent->appendChild(child.get());
        return child.get();
    }

    Ptr<iNode> childToAppend(ExpressionContext& context) {
        if (!m_arguments.Has(2)) {
            return zqMakeNodeOfClass(kestrel::kBaseNodeClassTag);
        }
        const Value& given = m_arguments[2].AsValue(context);
        const auto* bytes = static_cast<const ByteArrayValue*>(given.findAs(ByteArrayValue::Tag()));
        if (bytes == nullptr) {
            given.getString(m_type);
            return zqMakeNodeOfType(m_context.get(), m_type, false);
        }
        if (bytes->getArray().getSize() > kLongestReference) {
            return zqDeserializeNode(bytes->getArray());
        }
        iNode* node = zqDecodeNodeReference(*bytes, false);
        if (m_arguments.Has(3) && m_arguments[3].AsBool(context)) {
            return Ptr<iNode>(node->cloneNode(true));
        }
        return Ptr<iNode>(node);
    }

    Ptr<kestrel::iContext> m_context;
    WideString m_type;
};

class zqNodeGetFirstChildExprImp final : public zqNodeResultExprImp {
public:
    zqNodeGetFirstChildExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNodeResultExprImp(line, arguments, 1, 2) {}

private:
    iNode* Find(ExpressionContext& context) override {
        iNode* parent = zqNodeArgument(m_arguments[1], context, false);
        const std::uint32_t count = parent->getNumberOfChildren();
        if (!m_arguments.Has(2)) {
            if (count > 0) {
                return parent->getChildAt(0);
            }
        } else {
            const WideString& name = m_arguments[2].AsString(context);
            for (std::uint32_t i = 0; i < count; ++i) {
                iNode* child = parent->getChildAt(i);
                if (zqNodeNamesMatch(child->getName(), name.c_str())) {
                    return child;
                }
            }
        }
        throw kestrel::Exception(u"Failed to locate the specified child node. You can use the NodeHasChild() "
                                 u"function to filter for a specific child node.");
    }
};

class zqNodeIthChildExprImp final : public zqNodeResultExprImp {
public:
    zqNodeIthChildExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNodeResultExprImp(line, arguments, 2, 2) {}

private:
    iNode* Find(ExpressionContext& context) override {
        iNode* parent = zqNodeArgument(m_arguments[1], context, false);
        const std::int64_t index = static_cast<std::int64_t>(zqTruncateToInt32(m_arguments[2].AsDouble(context))) - 1;
        if (index < 0) {
            throw kestrel::InvalidIndexException(static_cast<int>(index),
                                                 static_cast<int>(parent->getNumberOfChildren()) - 1);
        }
        return parent->getChildAt(static_cast<std::uint32_t>(index));
    }
};

class zqNodeParentExprImp final : public zqNodeResultExprImp {
public:
    zqNodeParentExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNodeResultExprImp(line, arguments, 1, 1) {}

private:
    iNode* Find(ExpressionContext& context) override {
        return zqNodeArgument(m_arguments[1], context, false)->findParent();
    }
};

class zqNodePathLocationExprImp final : public zqValueResultExprImp {
public:
    zqNodePathLocationExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqValueResultExprImp(line), m_arguments(arguments, 1, 3) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }

    const Value& AsValue(ExpressionContext& context) override {
        iNode* node = zqNodeArgument(m_arguments[1], context, false);
        const bool withRoot = m_arguments.Has(2) && m_arguments[2].AsBool(context);
        const bool withNames = m_arguments.Has(3) && m_arguments[3].AsBool(context);
        WideString& path = m_result.getString();
        path = u"";
        if (!withRoot && !withNames) {
            node->getIndexPathExpression(path, nullptr);
            return m_result;
        }
        // Gathered from the node up, written from the root down.
        m_segments.resize(0);
        for (const iNode* current = node; current->findParent() != nullptr; current = current->findParent()) {
            m_segments.add(segment(*current, withNames));
        }
        if (withRoot) {
            WideString root(u"/");
            root += stepName(*node->getRoot(), withNames);
            m_segments.add(root);
        }
        for (std::uint32_t i = m_segments.getSize(); i > 0; --i) {
            path += m_segments[i - 1];
        }
        return m_result;
    }

private:
    static const char16_t* stepName(const iNode& node, bool withNames) {
        if (!withNames) {
            return u"*";
        }
        return node.getName() != nullptr ? node.getName() : u"";
    }

    // "/name" or "/*", with "[position]" among the siblings that count.
    static WideString segment(const iNode& node, bool withNames) {
        const iNode& parent = *node.findParent();
        std::uint32_t before = 0;
        std::uint32_t counted = 0;
        bool passed = false;
        for (std::uint32_t i = 0; i < parent.getNumberOfChildren(); ++i) {
            const iNode* sibling = parent.getChildAt(i);
            passed = passed || sibling == &node;
            if (!withNames || zqNodeNamesMatch(sibling->getName(), node.getName())) {
                ++counted;
                before += passed ? 0 : 1;
            }
        }
        WideString text(u"/");
        text += stepName(node, withNames);
        if (!withNames || counted > 1) {
            text += u'[';
            text += before + 1;
            text += u']';
        }
        return text;
    }

    kestrel::Array<WideString> m_segments;
    zqNodeArguments m_arguments;
    kestrel::StringValue m_result;
};

class zqNodeSerializeExprImp final : public zqValueResultExprImp {
public:
    zqNodeSerializeExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqValueResultExprImp(line), m_arguments(arguments, 1, 1) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    const Value& AsValue(ExpressionContext& context) override {
        zqSerializeNode(*zqNodeArgument(m_arguments[1], context, false), m_result.getArray());
        return m_result;
    }

private:
    zqNodeArguments m_arguments;
    ByteArrayValue m_result;
};

class zqNodeTypeExprImp final : public zqStringExprImp {
public:
    zqNodeTypeExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line), m_arguments(arguments, 1, 1) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    const WideString& AsString(ExpressionContext& context) override {
        const char16_t* name = zqNodeArgument(m_arguments[1], context, false)->getName();
        GetString() = name != nullptr ? name : u"";
        return GetString();
    }

private:
    zqNodeArguments m_arguments;
};

// ---- Truth values and counts

class zqNodeHasChildExprImp final : public zqBooleanExprImp {
public:
    zqNodeHasChildExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqBooleanExprImp(line), m_arguments(arguments, 1, 2) {}
    void DoesSomethingCheck() const override {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    bool AsBool(ExpressionContext& context) override {
        const iNode* parent = zqNodeArgument(m_arguments[1], context, false);
        const std::uint32_t count = parent->getNumberOfChildren();
        if (!m_arguments.Has(2)) {
            return count > 0;
        }
        const WideString& name = m_arguments[2].AsString(context);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (zqNodeNamesMatch(parent->getChildAt(i)->getName(), name.c_str())) {
                return true;
            }
        }
        return false;
    }

private:
    zqNodeArguments m_arguments;
};

class zqNodeIsNullExprImp final : public zqBooleanExprImp {
public:
    zqNodeIsNullExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqBooleanExprImp(line), m_arguments(arguments, 1, 1) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    bool AsBool(ExpressionContext& context) override {
        return zqNodeArgument(m_arguments[1], context, true) == nullptr;
    }

private:
    zqNodeArguments m_arguments;
};

class zqNodesEqualExprImp final : public zqBooleanExprImp {
public:
    zqNodesEqualExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqBooleanExprImp(line), m_arguments(arguments, 2, 2) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    bool AsBool(ExpressionContext& context) override {
        const iNode* first = zqNodeArgument(m_arguments[1], context, true);
        return first == zqNodeArgument(m_arguments[2], context, true);
    }

private:
    zqNodeArguments m_arguments;
};

class zqNodeNumChildrenExprImp final : public zqNumericExprImp {
public:
    zqNodeNumChildrenExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNumericExprImp(line), m_arguments(arguments, 1, 1) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    double AsDouble(ExpressionContext& context) override {
        const iNode* node = zqNodeArgument(m_arguments[1], context, true);
        return node != nullptr ? node->getNumberOfChildren() : 0.0;
    }

private:
    zqNodeArguments m_arguments;
};

// ---- Statements

class zqNodeTreeStatementExprImp : public zqStatementExprImp {
public:
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }

protected:
    zqNodeTreeStatementExprImp(int line, const Arguments& arguments, std::uint32_t count)
        : zqStatementExprImp(line), m_arguments(arguments, count, count) {}

    zqNodeArguments m_arguments;
};

class zqNodeDeleteAllChildrenExprImp final : public zqNodeTreeStatementExprImp {
public:
    zqNodeDeleteAllChildrenExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNodeTreeStatementExprImp(line, arguments, 1) {}
    void Evaluate(ExpressionContext& context) override {
        zqNodeArgument(m_arguments[1], context, false)->removeAllChildren();
    }
};

class zqNodeDeleteChildExprImp final : public zqNodeTreeStatementExprImp {
public:
    zqNodeDeleteChildExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNodeTreeStatementExprImp(line, arguments, 2) {}
    void Evaluate(ExpressionContext& context) override {
        iNode* parent = zqNodeArgument(m_arguments[1], context, false);
        parent->removeChild(zqNodeArgument(m_arguments[2], context, false));
    }
};

class zqNodeSetTypeExprImp final : public zqNodeTreeStatementExprImp {
public:
    zqNodeSetTypeExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNodeTreeStatementExprImp(line, arguments, 2) {}
    void Evaluate(ExpressionContext& context) override {
        iNode* node = zqNodeArgument(m_arguments[1], context, false);
        const WideString& type = m_arguments[2].AsString(context);
        node->setName(type.isNull() ? u"" : type.c_str());
    }
};

// Removes the node from its parent. The reference check refuses the null reference here, as the
// other tree changes do, rather than asking no node for its parent.
class zqNodeDeleteExprImp final : public zqNodeTreeStatementExprImp {
public:
    zqNodeDeleteExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqNodeTreeStatementExprImp(line, arguments, 1), m_variables(variables.GetVariables()) {}
    void Evaluate(ExpressionContext& context) override {
        iNode* node = zqUnboundAsError(GetLineNum(), [&] { return zqNodeArgument(m_arguments[1], context, false); });
        iNode* parent = node->findParent();
        if (parent == nullptr) {
            throw kestrel::Exception(u"line %d, cannot call NodeDelete on the root node.", GetLineNum());
        }
        parent->removeChild(node);
        // No variable may keep a property it found in the removed subtree.
        zqInvalidateVariables(m_variables);
    }

private:
    zqRefCount<zqVariableArray> m_variables;
};

// ---- Registration

const zqFunctionRegistration g_registrations[] = {
    {u"NodeAppendChild", 1, 3, zqMakeBuiltIn<zqNodeAppendChildExprImp>},
    {u"NodeDelete", 1, 1, zqMakeBuiltIn<zqNodeDeleteExprImp>},
    {u"NodeDeleteAllChildren", 1, 1, zqMakeBuiltIn<zqNodeDeleteAllChildrenExprImp>},
    {u"NodeDeleteChild", 2, 2, zqMakeBuiltIn<zqNodeDeleteChildExprImp>},
    {u"NodeGetFirstChild", 1, 2, zqMakeBuiltIn<zqNodeGetFirstChildExprImp>},
    {u"NodeHasChild", 1, 2, zqMakeBuiltIn<zqNodeHasChildExprImp>},
    {u"NodeIsNull", 1, 1, zqMakeBuiltIn<zqNodeIsNullExprImp>},
    {u"NodeIthChild", 2, 2, zqMakeBuiltIn<zqNodeIthChildExprImp>},
    {u"NodeNumChildren", 1, 1, zqMakeBuiltIn<zqNodeNumChildrenExprImp>},
    {u"NodeParent", 1, 1, zqMakeBuiltIn<zqNodeParentExprImp>},
    {u"NodePathLocation", 1, 3, zqMakeBuiltIn<zqNodePathLocationExprImp>},
    {u"NodeSerialize", 1, 1, zqMakeBuiltIn<zqNodeSerializeExprImp>},
    {u"NodeSetType", 2, 2, zqMakeBuiltIn<zqNodeSetTypeExprImp>},
    {u"NodeType", 1, 1, zqMakeBuiltIn<zqNodeTypeExprImp>},
    {u"NodesEqual", 2, 2, zqMakeBuiltIn<zqNodesEqualExprImp>},
};

}  // namespace
