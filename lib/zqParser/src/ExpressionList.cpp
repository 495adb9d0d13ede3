// Statement lists and parsed scripts: running the statements, and what reaches a script's top.
#include "zqParser/ExpressionList.h"

#include <utility>

#include "kestrel/Class.h"
#include "kestrel/ExpressionContext.h"
#include "kestrelCore/Exception.h"
#include "zqParser/EvaluationSupport.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/Parameter.h"
#include "zqbaseclient/PropertyCollection.h"
#include "zqbaseclient/PropertyCollectionData.h"
#include "ValueClasses.h"

using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

KESTREL_DEFINE_CLASS(zqBasicExpressionListImp, "Veltrane.data.zqBasicExpressionListImp", kestrel::iExpression)
KESTREL_DEFINE_CLASS(zqExpressionListImp, "Veltrane.data.zqExpressionListImp", zqBasicExpressionListImp)

// ---- zqBasicExpressionListImp

zqBasicExpressionListImp::zqBasicExpressionListImp(const zqBasicExpressionListImp& other)
    : kestrel::CountedObject(other), kestrel::iExpression(other) {
    throw kestrel::Exception(u"Can't clone a zqBasicExpressionListImp");
}

zqBasicExpressionListImp::~zqBasicExpressionListImp() = default;

// The statement's count moves into its slot: the slot is added empty and then takes the holder over.
void zqBasicExpressionListImp::Add(zqRefCount<zqValueExprImp> statement) {
    m_statements.add(zqRefCount<zqValueExprImp>()) = std::move(statement);
}

void zqBasicExpressionListImp::throwNoElement(std::uint64_t index) const {
    throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(m_statements.getSize()) - 1);
}

void zqBasicExpressionListImp::Reset() {
    for (std::uint32_t i = 0; i < m_statements.getSize(); ++i) {
        m_statements[i]->Reset();
    }
}

void zqBasicExpressionListImp::ResetCalculated() {
    for (std::uint32_t i = 0; i < m_statements.getSize(); ++i) {
        m_statements[i]->ResetCalculated();
    }
}

void zqBasicExpressionListImp::doesSomethingCheck(bool checkLastStatement) const {
    const std::uint32_t size = m_statements.getSize();
    for (std::uint32_t i = 0; i < size; ++i) {
        if (i + 1 < size || checkLastStatement) {
            m_statements[i]->DoesSomethingCheck();
        }
    }
}

template <class Last>
decltype(auto) zqBasicExpressionListImp::valueOfLast(ExpressionContext& context, const char16_t* emptyMessage,
                                                     Last&& last) {
    const std::uint32_t size = m_statements.getSize();
    if (size == 0) {
        throw kestrel::Exception(emptyMessage);
    }
    TempDataRecord scope(*this, context);
    for (std::uint32_t i = 0; i + 1 < size; ++i) {
        m_statements[i]->Evaluate(context);
    }
    return last(*m_statements[size - 1]);
}

bool zqBasicExpressionListImp::getBool(ExpressionContext& context) {
    return valueOfLast(context, u"Cannot evaluate a zero length expression list as a bool.",
                       [&](zqValueExprImp& node) { return node.AsBool(context); });
}

double zqBasicExpressionListImp::getDouble(ExpressionContext& context) {
    return valueOfLast(context, u"Cannot evaluate a zero length expression list as a number.",
                       [&](zqValueExprImp& node) { return node.AsDouble(context); });
}

const WideString& zqBasicExpressionListImp::getString(ExpressionContext& context) {
    return valueOfLast(context, u"Cannot evaluate a zero length expression list as a string.",
                       [&](zqValueExprImp& node) -> const WideString& { return node.AsString(context); });
}

const Value& zqBasicExpressionListImp::getValue(ExpressionContext& context) {
    return valueOfLast(context, u"Cannot evaluate a zero length expression list as a value.",
                       [&](zqValueExprImp& node) -> const Value& { return node.AsValue(context); });
}

zqRefCount<zqExpressionVariableInterface> zqBasicExpressionListImp::getVariable(ExpressionContext& context) {
    return valueOfLast(context, u"Cannot evaluate a zero length expression list as a property.",
                       [&](zqValueExprImp& node) { return node.GetVariable(context); });
}

void zqBasicExpressionListImp::evaluate(ExpressionContext& context, bool passFailures) {
    const std::uint32_t size = m_statements.getSize();
    if (size == 0) {
        return;
    }
    TempDataRecord scope(*this, context);
    for (std::uint32_t i = 0; i < size; ++i) {
        try {
            m_statements[i]->Evaluate(context);
        } catch (...) {
            if (passFailures) {
                throw;
            }
        }
    }
}

// ---- zqExpressionListImp

zqExpressionListImp::~zqExpressionListImp() = default;

void zqExpressionListImp::prepare(ExpressionContext& context) {
    startRecord(context);
    if (!context.hasRandom()) {
        context.setRandom(GetRandom());
    }
}

// A script run over many records meets each record's properties cold, and a read finds its
// value only through the slot and the property, so that one statement after another would wait
// for memory. Records of one layout hold a name at one slot, so the slots where the variables
// bound in the record before are asked of this record first, in one short loop that waits on
// nothing: the properties' and values' misses are then all under way together. The variables that
// remember where their property stood then bind to what stands there now, before the first
// statement, and no statement searches for a property that stands where it stood. The slots are a
// hint only: the storage passes over any that this record does not hold.
void zqExpressionListImp::startRecord(ExpressionContext& context) {
    if (!m_variables) {
        return;
    }
    const CPropertyCollectionData* record = keptRecord(context);
    if (record != nullptr && m_boundCount != 0) {
        record->PrefetchValues(&m_boundSlots[0], m_boundCount);
    }
    zqVariableArray& variables = *m_variables;
    const std::uint32_t size = variables.getSize();
    if (m_boundSlots.getSize() != size) {
        m_boundSlots.resize(size);
    }
    std::uint32_t* const slots = size != 0 ? &m_boundSlots[0] : nullptr;
    std::uint32_t bound = 0;
    std::uint32_t slot = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        if (variables[i].get()->InvalidateForRecord(record, slot)) {
            slots[bound++] = slot;
        }
    }
    m_boundCount = bound;
}

// The storage of the data record the run will read: the context's list, when it is a plain
// collection and the run does not put a record of the context's node in its place.
const CPropertyCollectionData* zqExpressionListImp::keptRecord(ExpressionContext& context) {
    const kestrel::iPropertyCollection* list = context.getPropertyList();
    const CPropertyCollection* collection = list != nullptr ? zqvalue::asPlainCollection(*list) : nullptr;
    if (collection == nullptr || !TempDataRecord::keepsPropertyList(context)) {
        return nullptr;
    }
    return collection->getData();
}

template <class Run, class Deliver>
decltype(auto) zqExpressionListImp::runScript(ExpressionContext& context, Run&& run, Deliver&& deliver) {
    // No text a script reads carries a password that a token names.
    CParameter::MaskPasswordsScope maskPasswords;
    prepare(context);
    try {
        return run();
    } catch (const zqReturnException& returned) {
        return deliver(returned);
    } catch (const zqBreakException& broken) {
        throw kestrel::Exception(u"line %d, Unexpected BREAK clause outside of a loop.", broken.GetLine());
    } catch (const zqExpressionUnboundException& unbound) {
        throw zqUndefinedPropertyException(unbound);
    }
}

bool zqExpressionListImp::getBool(ExpressionContext& context) {
    return runScript(
        context, [&] { return zqBasicExpressionListImp::getBool(context); },
        [&](const zqReturnException& returned) { return zqReturnAsBool(returned, context); });
}

double zqExpressionListImp::getDouble(ExpressionContext& context) {
    return runScript(
        context, [&] { return zqBasicExpressionListImp::getDouble(context); },
        [&](const zqReturnException& returned) { return zqReturnAsDouble(returned, context); });
}

const WideString& zqExpressionListImp::getString(ExpressionContext& context) {
    return runScript(
        context, [&]() -> const WideString& { return zqBasicExpressionListImp::getString(context); },
        [&](const zqReturnException& returned) -> const WideString& { return zqReturnAsString(returned, context); });
}

const Value& zqExpressionListImp::getValue(ExpressionContext& context) {
    return runScript(
        context, [&]() -> const Value& { return zqBasicExpressionListImp::getValue(context); },
        [&](const zqReturnException& returned) -> const Value& { return zqReturnAsValue(returned, context); });
}

void zqExpressionListImp::evaluate(ExpressionContext& context, bool passFailures) {
    runScript(
        context, [&] { zqBasicExpressionListImp::evaluate(context, passFailures); },
        [&](const zqReturnException& returned) {
            if (returned.GetExpression()) {
                returned.GetExpression()->Evaluate(context);
            }
        });
}

zqRefCount<zqExpressionVariableInterface> zqExpressionListImp::getVariable(ExpressionContext& context) {
    return runScript(
        context, [&] { return zqBasicExpressionListImp::getVariable(context); },
        [](const zqReturnException&) { return zqRefCount<zqExpressionVariableInterface>(); });
}

void zqExpressionListImp::Invalidate() {
    if (!m_variables) {
        return;
    }
    for (std::uint32_t i = 0; i < m_variables->getSize(); ++i) {
        (*m_variables)[i]->Invalidate();
    }
}

void zqExpressionListImp::RemoveCalculated(ExpressionContext& context, bool alsoExplicit) {
    if (!m_variables) {
        return;
    }
    for (std::uint32_t i = 0; i < m_variables->getSize(); ++i) {
        (*m_variables)[i]->RemoveIfCalculated(context, alsoExplicit);
    }
}

void zqExpressionListImp::ResetCalculated() {
    if (!m_variables) {
        return;
    }
    for (std::uint32_t i = 0; i < m_variables->getSize(); ++i) {
        (*m_variables)[i]->ResetCalculated();
    }
    zqBasicExpressionListImp::ResetCalculated();
    Reset();
}
