// The built-ins over a node's properties and metadata through node references: NodeProperty,
// NodeIthProperty, NodeIthPropertyName, NodeNumProperties, NodeRemoveProperty, NodeRemoveAll,
// NodeMetaDataProperty, NodeMetaDataProperties and NodeRemoveMetaData.
//
// Every one of them refuses the null reference with the reference check's own message: there is no
// node whose collections it could read or change.
#include <cstdint>

#include "BuiltInNodes.h"
#include "NodeSupport.h"
#include "ObjectReferences.h"
#include "PropertyAccessFunctions.h"
#include "kestrel/Array.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::iNode;
using kestrel::iPropertyCollection;
using kestrel::Value;
using kestrel::WideString;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

// The 0-based position of a script's 1-based index, cut toward zero.
std::int32_t positionOf(zqValueExprImp& index, ExpressionContext& context) {
    const std::int64_t position = static_cast<std::int64_t>(zqTruncateToInt32(index.AsDouble(context))) - 1;
    return position < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(position);
}

// ---- Assignable properties

// A node property named at run time, read and assigned through the node's own variable.
class zqNodePropertyExprImp final : public zqPropertyReferenceExprImp {
public:
    zqNodePropertyExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqPropertyReferenceExprImp(line, variables, zqExpressionVariableInterface::Other, u"NodeProperty"),
          m_node(zqTakeArgument(arguments, 1)),
          m_name(zqTakeOptionalArgument(arguments, 2)) {}

    void Reset() override {
        variable().Reset();
        zqResetArgument(m_node);
        zqResetArgument(m_name);
    }

    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        iNode* node = zqDecodeNodeReference(m_node->AsValue(context), false, &m_extra);
        if (m_name == nullptr) {
            if (m_extra.getSize() == 0) {
                throw kestrel::Exception(
                    u"Expected a noderef containing a node query property result, but found only a node");
            }
            zqBytesToText(m_extra, m_propertyName);
        } else {
            m_propertyName = m_name->AsString(context);
        }
        variable().SetOtherPropertyList(node->getProperties(), u"node property", nullptr, nullptr);
        variable().SetName(m_propertyName.isNull() ? u"" : m_propertyName.c_str());
        invalidateNamed(variable().GetName());
        return variableHolder();
    }

private:
    zqRefCount<zqValueExprImp> m_node;
    zqRefCount<zqValueExprImp> m_name;
    kestrel::Array<unsigned char> m_extra;
    WideString m_propertyName;
};

class zqNodeIthPropertyExprImp final : public zqPropertyReferenceExprImp {
public:
    zqNodeIthPropertyExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqPropertyReferenceExprImp(line, variables, zqExpressionVariableInterface::Other, u"NodeIthProperty"),
          m_arguments(arguments, 2, 2) {}

    void Reset() override {
        variable().Reset();
        m_arguments.Reset();
    }

    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        iNode* node = zqNodeArgument(m_arguments[1], context, false);
        iPropertyCollection* properties = node->getProperties();
        m_propertyName = zqPropertyAt(*properties, positionOf(m_arguments[2], context))->getName();
        variable().SetOtherPropertyList(properties, u"node property", nullptr, nullptr);
        variable().SetName(m_propertyName.c_str());
        invalidateNamed(variable().GetName());
        return variableHolder();
    }

private:
    zqNodeArguments m_arguments;
    WideString m_propertyName;
};

class zqNodeMetaDataPropertyExprImp final : public zqPropertyReferenceExprImp {
public:
    zqNodeMetaDataPropertyExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqPropertyReferenceExprImp(line, variables, zqExpressionVariableInterface::Other, u"NodeMetaDataProperty"),
          m_arguments(arguments, 2, 2) {}

    void Reset() override {
        variable().Reset();
        m_arguments.Reset();
    }

    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        iNode* node = zqNodeArgument(m_arguments[1], context, false);
        iPropertyCollection* metadata = node->getInfo()->getMetaData();
        // The variable keeps the owner's name as a text of ours, which lives as long as the node.
        m_ownerName = node->getName() != nullptr ? node->getName() : u"";
        m_propertyName = m_arguments[2].AsString(context);
        variable().SetOtherPropertyList(metadata, u"node metadata property", u"node", m_ownerName.c_str());
        variable().SetName(m_propertyName.isNull() ? u"" : m_propertyName.c_str());
        invalidateNamed(variable().GetName());
        return variableHolder();
    }

    bool IsDefined(ExpressionContext& context) override {
        const iNode* node = zqNodeArgument(m_arguments[1], context, false);
        const kestrel::iMetaData* info = node->findInfo();
        const iPropertyCollection* metadata = info != nullptr ? info->findMetaData() : nullptr;
        if (metadata == nullptr) {
            return false;
        }
        const WideString& name = m_arguments[2].AsString(context);
        return metadata->isDefined(name.isNull() ? u"" : name.c_str());
    }

private:
    zqNodeArguments m_arguments;
    WideString m_ownerName;
    WideString m_propertyName;
};

// ---- Names and counts

class zqNodeIthPropertyNameExprImp final : public zqStringExprImp {
public:
    zqNodeIthPropertyNameExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line), m_arguments(arguments, 2, 2) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    const WideString& AsString(ExpressionContext& context) override {
        iNode* node = zqNodeArgument(m_arguments[1], context, false);
        if (!node->hasProperties()) {
            throw kestrel::Exception(u"Node has no property collection");
        }
        GetString() = zqPropertyAt(*node->getProperties(), positionOf(m_arguments[2], context))->getName();
        return GetString();
    }

private:
    zqNodeArguments m_arguments;
};

class zqNodeNumPropertiesExprImp final : public zqNumericExprImp {
public:
    zqNodeNumPropertiesExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNumericExprImp(line), m_arguments(arguments, 1, 1) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    double AsDouble(ExpressionContext& context) override {
        iNode* node = zqNodeArgument(m_arguments[1], context, true);
        return node != nullptr && node->hasProperties() ? node->getProperties()->getSize() : 0.0;
    }

private:
    zqNodeArguments m_arguments;
};

class zqNodeMetaDataPropertiesExprImp final : public zqValueResultExprImp {
public:
    zqNodeMetaDataPropertiesExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqValueResultExprImp(line), m_arguments(arguments, 1, 1) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    // Its result would be lost.
    void Evaluate(ExpressionContext&) override {
        throw kestrel::Exception(u"line %d, must assign result of nodemetadataproperties", GetLineNum());
    }
    const Value& AsValue(ExpressionContext& context) override {
        kestrel::Array<WideString>& names = m_result.getArray();
        names.resize(0);
        const iNode* node = zqNodeArgument(m_arguments[1], context, false);
        const kestrel::iMetaData* info = node->findInfo();
        const iPropertyCollection* metadata = info != nullptr ? info->findMetaData() : nullptr;
        const std::uint32_t count = metadata != nullptr ? metadata->getSize() : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            names.add(WideString(metadata->get(i)->getName()));
        }
        return m_result;
    }

private:
    zqNodeArguments m_arguments;
    kestrel::StringArrayValue m_result;
};

// ---- Removals

// What the removals share: the arguments, the names they give, and telling every variable of the
// script to look its property up again once something may be gone.
class zqNodeRemovalExprImp : public zqStatementExprImp {
public:
    void Reset() override { m_arguments->Reset(); }
    void ResetCalculated() override { m_arguments->ResetCalculated(); }

protected:
    zqNodeRemovalExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line),
          m_arguments(zqTakeArgumentList(arguments)),
          m_variables(variables.GetVariables()) {}

    iNode* Node(ExpressionContext& context) {
        return zqUnboundAsError(GetLineNum(), [&] { return zqNodeArgument(*(*m_arguments)[0], context, false); });
    }

    // Removes from the collection the names that the arguments after the node give: each element of
    // an array, or the text of a single value; a value of any other size gives none.
    void RemoveNamed(ExpressionContext& context, iPropertyCollection& collection) {
        for (std::uint32_t i = 1; i < m_arguments->Size(); ++i) {
            const Value& names =
                zqUnboundAsError(GetLineNum(), [&]() -> const Value& { return (*m_arguments)[i]->AsValue(context); });
            if (const auto* array = static_cast<const kestrel::ArrayValue*>(names.findAs(kestrel::ArrayValue::Tag()))) {
                for (std::uint32_t item = 0; item < array->getSize(); ++item) {
                    array->getIthString(item, m_name);
                    collection.remove(m_name.isNull() ? u"" : m_name.c_str());
                }
            } else if (names.getSize() == 1) {
                names.getString(m_name);
                collection.remove(m_name.isNull() ? u"" : m_name.c_str());
            }
        }
    }

    void InvalidateVariables() const { zqInvalidateVariables(m_variables); }

private:
    zqRefCount<zqBasicExpressionListImp> m_arguments;
    zqRefCount<zqVariableArray> m_variables;
    WideString m_name;
};

class zqNodeRemovePropertyExprImp final : public zqNodeRemovalExprImp {
public:
    zqNodeRemovePropertyExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqNodeRemovalExprImp(line, variables, arguments) {}
    void Evaluate(ExpressionContext& context) override {
        RemoveNamed(context, *Node(context)->getProperties());
        InvalidateVariables();
    }
};

class zqNodeRemoveAllExprImp final : public zqNodeRemovalExprImp {
public:
    zqNodeRemoveAllExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqNodeRemovalExprImp(line, variables, arguments) {}
    void Evaluate(ExpressionContext& context) override {
        Node(context)->getProperties()->removeAll();
        InvalidateVariables();
    }
};

class zqNodeRemoveMetaDataExprImp final : public zqNodeRemovalExprImp {
public:
    zqNodeRemoveMetaDataExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqNodeRemovalExprImp(line, variables, arguments) {}
    void Evaluate(ExpressionContext& context) override {
        iNode* node = Node(context);
        const kestrel::iMetaData* info = node->findInfo();
        if (info == nullptr || info->findMetaData() == nullptr) {
            return;
        }
        RemoveNamed(context, *node->getInfo()->getMetaData());
        InvalidateVariables();
    }
};

// ---- Registration

const zqFunctionRegistration g_registrations[] = {
    {u"NodeIthProperty", 2, 2, zqMakeBuiltIn<zqNodeIthPropertyExprImp>},
    {u"NodeIthPropertyName", 2, 2, zqMakeBuiltIn<zqNodeIthPropertyNameExprImp>},
    {u"NodeMetaDataProperties", 1, 1, zqMakeBuiltIn<zqNodeMetaDataPropertiesExprImp>},
    {u"NodeMetaDataProperty", 2, 2, zqMakeBuiltIn<zqNodeMetaDataPropertyExprImp>},
    {u"NodeNumProperties", 1, 1, zqMakeBuiltIn<zqNodeNumPropertiesExprImp>},
    {u"NodeProperty", 1, 2, zqMakeBuiltIn<zqNodePropertyExprImp>},
    {u"NodeRemoveAll", 1, 1, zqMakeBuiltIn<zqNodeRemoveAllExprImp>},
    {u"NodeRemoveMetaData", 2, -1, zqMakeBuiltIn<zqNodeRemoveMetaDataExprImp>},
    {u"NodeRemoveProperty", 2, -1, zqMakeBuiltIn<zqNodeRemovePropertyExprImp>},
};

}  // namespace
