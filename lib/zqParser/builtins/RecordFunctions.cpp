// The built-ins over the job's data record and global data: DataRoot, GlobalRoot, DataSetRoot,
// DataOutputPort, DataSetOutputPort, DataSetPort, ReturnData, DataIsNew, DataSetIsNew,
// DataSerialize and DataSetFromSerialized.
#include <cstdint>

#include "BuiltInNodes.h"
#include "NodeSupport.h"
#include "ObjectReferences.h"
#include "RecordSupport.h"
#include "RunStates.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringValue.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iContext.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqcore/MemoryByteStream.h"

using kestrel::ByteArrayValue;
using kestrel::ExpressionContext;
using kestrel::iDataRecord;
using kestrel::iNode;
using kestrel::Ptr;
using kestrel::Value;
using kestrel::WideString;

void zqRecordDataReplaced(ExpressionContext& context, iDataRecord& record,
                          const zqRefCount<zqVariableArray>& variables) {
    context.setPropertyList(
        static_cast<kestrel::iPropertyCollection*>(record.getDataAs(kestrel::iPropertyCollection::Tag())));
    zqInvalidateVariables(variables);
}

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

// The record of the evaluation, or the failure "<built-in>: No data is available.".
iDataRecord& requiredRecord(const ExpressionContext& context, const char16_t* name) {
    iDataRecord* record = context.getDataRecord();
    if (record == nullptr) {
        throw kestrel::Exception(u"%ls: No data is available.", name);
    }
    return *record;
}

// The extension gate, run between a node's own members and its arguments: a refused call binds
// nothing.
const Arguments& gated(const char16_t* name, zqExpressionVariableFactory& variables, const Arguments& arguments) {
    zqFunctionFactory::CheckUnsupportedFunction(name, variables);
    return arguments;
}

// ---- DataRoot, GlobalRoot

class zqDataRootExprImp final : public zqValueResultExprImp {
public:
    zqDataRootExprImp(int line, zqExpressionVariableFactory&, const Arguments&) : zqValueResultExprImp(line) {}
    void Reset() override {}
    // A record without a root gives the null reference.
    const Value& AsValue(ExpressionContext& context) override {
        zqEncodeObjectReference(requiredRecord(context, u"DataRoot").findRootNode(), m_result);
        return m_result;
    }

private:
    ByteArrayValue m_result;
};

class zqGlobalRootExprImp final : public zqValueResultExprImp {
public:
    zqGlobalRootExprImp(int line, zqExpressionVariableFactory& variables, const Arguments&)
        : zqValueResultExprImp(line), m_context(variables.GetContext()) {}
    void Reset() override {}
    const Value& AsValue(ExpressionContext&) override {
        if (m_context.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        zqEncodeObjectReference(m_context->getGlobalData(), m_result);
        return m_result;
    }

private:
    Ptr<kestrel::iContext> m_context;
    ByteArrayValue m_result;
};

// ---- DataSetRoot

class zqDataSetRootExprImp final : public zqStatementExprImp {
public:
    zqDataSetRootExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line),
          m_context(variables.GetContext()),
          m_variables(variables.GetVariables()),
          m_root(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_root); }
    void ResetCalculated() override { zqResetCalculatedArgument(m_root); }

    void Evaluate(ExpressionContext& context) override {
        iDataRecord& record = requiredRecord(context, u"DataSetRoot");
        const Ptr<iNode> root = newRoot(context);
        record.setRootNode(root.get());
        zqRecordDataReplaced(context, record, m_variables);
    }

private:
    Ptr<iNode> newRoot(ExpressionContext& context) {
        const Value& given = m_root->AsValue(context);
        if (const auto* bytes = static_cast<const ByteArrayValue*>(given.findAs(ByteArrayValue::Tag()))) {
            if (bytes->getArray().getSize() > kLongestReference) {
                // Made only from a class already bound in the process.
                return zqDeserializeNode(bytes->getArray());
            }
            return Ptr<iNode>(zqDecodeNodeReference(*bytes, false));
        }
        if (given.findAs(kestrel::StringValue::Tag()) != nullptr) {
            given.getString(m_type);
            return zqMakeNodeOfType(m_context.get(), m_type, true);
        }
        if (given.getDouble() != 0) {
            throw kestrel::Exception(u"Did not find a legal node reference to set data root");
        }
        return Ptr<iNode>();
    }

    Ptr<kestrel::iContext> m_context;
    zqRefCount<zqVariableArray> m_variables;
    WideString m_type;
    zqRefCount<zqValueExprImp> m_root;
};

// ---- DataOutputPort, DataSetOutputPort

class zqDataOutputPortExprImp final : public zqNumericExprImp {
public:
    zqDataOutputPortExprImp(int line, zqExpressionVariableFactory& variables, const Arguments&)
        : zqNumericExprImp(line) {
        zqFunctionFactory::CheckUnsupportedFunction(u"DataOutputPort", variables);
    }
    void Reset() override {}
    double AsDouble(ExpressionContext& context) override {
        const iDataRecord* record = context.getDataRecord();
        return record != nullptr ? record->getOutputPort() : 0;
    }
};

class zqDataSetOutputPortExprImp final : public zqStatementExprImp {
public:
    zqDataSetOutputPortExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line),
          m_port(zqTakeArgument(gated(u"DataSetOutputPort", variables, arguments), 1)) {}
    void Reset() override { zqResetArgument(m_port); }
    void ResetCalculated() override { zqResetCalculatedArgument(m_port); }
    void Evaluate(ExpressionContext& context) override {
        const std::int32_t port = zqTruncateToInt32(m_port->AsDouble(context));
        if (iDataRecord* record = context.getDataRecord()) {
            record->setOutputPort(static_cast<std::uint32_t>(port));
        }
    }

private:
    zqRefCount<zqValueExprImp> m_port;
};

// ---- DataSetPort

// Routes the record to a port, or a copy of it with the flag. Port and flag are read at the first
// evaluation and afterwards only from arguments that are no literals.
class zqDataSetPortExprImp final : public zqStatementExprImp {
public:
    zqDataSetPortExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line), m_list(arguments), m_arguments(arguments, 1, 2) {
        // Tells the caller of the parse that the script routes its record.
        variables.Register(*this, u"datasetport", m_list);
    }
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }

    void Evaluate(ExpressionContext& context) override {
        if (!m_computed || !m_arguments[1].IsLiteral()) {
            m_port = port(context);
        }
        if (!m_computed || (m_arguments.Has(2) && !m_arguments[2].IsLiteral())) {
            m_copy = m_arguments.Has(2) && m_arguments[2].AsBool(context);
        }
        m_computed = true;
        if (m_copy) {
            context.addOutputData(m_port);
        } else {
            context.setReturnCode(m_port);
        }
    }

private:
    const zqRegistration* Registration() const override { return &m_registration; }

    std::int32_t port(ExpressionContext& context) {
        zqValueExprImp& given = m_arguments[1];
        if (given.IsDouble()) {
            return zqTruncateToInt32(given.AsDouble(context));
        }
        if (given.IsString()) {
            return zqPortNumberFromName(given.AsString(context), GetLineNum());
        }
        throw kestrel::Exception(u"line %ld, DataSetPort can only accept a number or a string", GetLineNum());
    }

    Arguments m_list;
    zqRegistration m_registration;
    zqNodeArguments m_arguments;
    bool m_computed = false;
    std::int32_t m_port = 0;
    bool m_copy = false;
};

// ---- ReturnData

class zqReturnDataExprImp final : public zqStatementExprImp {
public:
    zqReturnDataExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line), m_arguments(gated(u"ReturnData", variables, arguments), 0, 2) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    [[noreturn]] void Evaluate(ExpressionContext& context) override {
        const std::int32_t port =
            m_arguments.Has(1) ? zqTruncateToInt32(m_arguments[1].AsDouble(context)) : zqRunPort::PassPort;
        const std::int32_t state = m_arguments.Has(2) ? zqReturnStateFromName(m_arguments[2].AsString(context))
                                                      : zqRunState::ReadyForInputData;
        zqTerminate(state, port);
    }

private:
    zqNodeArguments m_arguments;
};

// ---- DataIsNew, DataSetIsNew

class zqDataIsNewExprImp final : public zqBooleanExprImp {
public:
    zqDataIsNewExprImp(int line, zqExpressionVariableFactory& variables, const Arguments&) : zqBooleanExprImp(line) {
        zqFunctionFactory::CheckUnsupportedFunction(u"DataIsNew", variables);
    }
    void Reset() override {}
    bool AsBool(ExpressionContext& context) override {
        const iDataRecord* record = context.getDataRecord();
        return record != nullptr && record->isNewData();
    }
};

class zqDataSetIsNewExprImp final : public zqStatementExprImp {
public:
    zqDataSetIsNewExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line), m_arguments(gated(u"DataSetIsNew", variables, arguments), 0, 1) {}
    void Reset() override { m_arguments.Reset(); }
    void ResetCalculated() override { m_arguments.ResetCalculated(); }
    void Evaluate(ExpressionContext& context) override {
        const bool isNew = !m_arguments.Has(1) || m_arguments[1].AsBool(context);
        if (iDataRecord* record = context.getDataRecord()) {
            record->setNotNewFlag(!isNew);
        }
    }

private:
    zqNodeArguments m_arguments;
};

// ---- DataSerialize, DataSetFromSerialized

// The record's own binary form, whose layout is the host's.
class zqDataSerializeExprImp final : public zqValueResultExprImp {
public:
    zqDataSerializeExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqValueResultExprImp(line), m_list(zqTakeArgumentList(arguments)) {
        zqFunctionFactory::CheckUnsupportedFunction(u"DataSerialize", variables);
    }
    void Reset() override {}
    const Value& AsValue(ExpressionContext& context) override {
        const iDataRecord& record = requiredRecord(context, u"DataSerialize");
        zqMemoryByteOutputStream out(m_result.getArray());
        record.serialize(out);
        return m_result;
    }

private:
    Arguments m_list;
    ByteArrayValue m_result;
};

class zqDataSetFromSerializedExprImp final : public zqStatementExprImp {
public:
    zqDataSetFromSerializedExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqStatementExprImp(line),
          m_list(zqTakeArgumentList(arguments)),
          m_bytesArgument(zqTakeArgument(gated(u"DataSetFromSerialized", variables, arguments), 1)),
          m_variables(variables.GetVariables()),
          m_keepArgument(zqTakeOptionalArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_bytesArgument);
        zqResetArgument(m_keepArgument);
    }
    void ResetCalculated() override {
        zqResetCalculatedArgument(m_bytesArgument);
        zqResetCalculatedArgument(m_keepArgument);
    }

    void Evaluate(ExpressionContext& context) override {
        iDataRecord& record = requiredRecord(context, u"DataSetFromSerialized");
        m_bytesArgument->AsValue(context).assignTo(m_bytes);
        // Read before the record changes, so that a failing argument leaves the record whole.
        const bool keep = m_keepArgument != nullptr && m_keepArgument->AsBool(context);
        const Ptr<iNode> old(record.findRootNode());
        record.setRootNode(nullptr);
        {
            // Bytes that do not read, or a failure while the old properties are carried over, must
            // not cost the record its data: the old root comes back.
            kestrel::OnFailure restore([&] {
                record.setRootNode(old.get());
                zqRecordDataReplaced(context, record, m_variables);
            });
            zqMemoryByteInputStream in(m_bytes.getArray());
            record.deserialize(in);
            iNode* fresh = record.findRootNode();
            if (keep && old.get() != nullptr && fresh != nullptr && old->hasProperties()) {
                carryProperties(*old->getProperties(), *fresh->getProperties());
            }
        }
        zqRecordDataReplaced(context, record, m_variables);
    }

private:
    // The old root's properties, in order, over those of the same name.
    static void carryProperties(const kestrel::iPropertyCollection& from, kestrel::iPropertyCollection& to) {
        for (std::uint32_t i = 0; i < from.getSize(); ++i) {
            const kestrel::iProperty* property = from.get(i);
            to.define(property->getName(), property->getValue(), 0u);
        }
    }

    Arguments m_list;
    ByteArrayValue m_bytes;
    zqRefCount<zqValueExprImp> m_bytesArgument;
    zqRefCount<zqVariableArray> m_variables;
    zqRefCount<zqValueExprImp> m_keepArgument;
};

// ---- Registration

const zqFunctionRegistration g_registrations[] = {
    {u"DataRoot", 0, 0, zqMakeBuiltIn<zqDataRootExprImp>},
    {u"GlobalRoot", 0, 0, zqMakeBuiltIn<zqGlobalRootExprImp>},
    {u"DataSetRoot", 1, 1, zqMakeBuiltIn<zqDataSetRootExprImp>},
    {u"DataOutputPort", 0, 0, zqMakeBuiltIn<zqDataOutputPortExprImp>},
    {u"DataSetOutputPort", 1, 1, zqMakeBuiltIn<zqDataSetOutputPortExprImp>},
    {u"DataSetPort", 1, 2, zqMakeBuiltIn<zqDataSetPortExprImp>},
    {u"ReturnData", 0, 2, zqMakeBuiltIn<zqReturnDataExprImp>},
    {u"DataIsNew", 0, 0, zqMakeBuiltIn<zqDataIsNewExprImp>},
    {u"DataSetIsNew", 0, 1, zqMakeBuiltIn<zqDataSetIsNewExprImp>},
    {u"DataSerialize", 0, 0, zqMakeBuiltIn<zqDataSerializeExprImp>},
    {u"DataSetFromSerialized", 1, 2, zqMakeBuiltIn<zqDataSetFromSerializedExprImp>},
};

}  // namespace
