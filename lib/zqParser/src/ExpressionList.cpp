// Statement lists and parsed scripts: running the statements, and what reaches a script's top.
#include "zqParser/ExpressionList.h"

#include <new>
#include <utility>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/ExpressionContext.h"
#include "kestrelCore/Exception.h"
#include "zqParser/EvaluationSupport.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariable.h"
#include "zqParser/Parameter.h"
#include "zqbaseclient/Property.h"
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

void zqBasicExpressionListImp::Reset() { zqResetEach(m_statements); }

void zqBasicExpressionListImp::ResetCalculated() { zqResetCalculatedEach(m_statements); }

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

// The variables of one name (the variable factory's), which ask the record's storage, and those
// of other kinds, which are only invalidated. Variables are only ever added to the parse's array,
// so the same array of the same size holds the same variables.
struct zqExpressionListImp::RecordStart {
    zqRefCount<zqVariableArray> variables;
    std::uint32_t planned = 0;
    std::vector<zqExpressionVariableImp*> named;
    std::vector<zqExpressionVariableInterface*> others;
};

zqExpressionListImp::zqExpressionListImp(const zqExpressionListImp& other)
    : kestrel::CountedObject(other), zqBasicExpressionListImp(other) {}

zqExpressionListImp::~zqExpressionListImp() = default;

void zqExpressionListImp::prepare(ExpressionContext& context) {
    startRecord(context);
    if (!context.hasRandom()) {
        context.setRandom(GetRandom());
    }
}

// A script run over many records meets each record's properties cold, and a read finds its
// value only through the slot and the property, so that one statement after another would wait
// for memory. Records of one layout hold a name at one slot, so every variable that remembers
// where it found its property asks this record what stands there, before the first statement:
// the properties' and values' misses are then all under way together, and no statement searches
// for a property that stands where it stood. The questions go one by one in a loop that keeps no
// array of them, as such an array's lines would take the place of the script's own in the cache.
// The places are a hint only: a variable that finds nothing there searches as before.
void zqExpressionListImp::startRecord(ExpressionContext& context) {
    if (!m_variables) {
        return;
    }
    const CPropertyCollectionData* record = keptRecord(context);
    RecordStart* start = record != nullptr ? recordStart() : nullptr;
    if (start == nullptr) {
        zqVariableArray& variables = *m_variables;
        for (std::uint32_t i = 0; i < variables.getSize(); ++i) {
            variables[i]->Invalidate();
        }
        return;
    }
    const CPropertyCollectionData::NamedSlots slots = record->GetNamedSlots();
    for (zqExpressionVariableImp* named : start->named) {
        named->StartRecord(slots);
    }
    for (zqExpressionVariableInterface* other : start->others) {
        other->Invalidate();
    }
}

// Without the memory for it the run binds as it goes, as a run over a list that is not a plain
// collection does: the places are only a hint.
zqExpressionListImp::RecordStart* zqExpressionListImp::recordStart() {
    try {
        if (m_recordStart == nullptr) {
            m_recordStart = std::make_unique<RecordStart>();
        }
        RecordStart& start = *m_recordStart;
        const zqVariableArray& variables = *m_variables;
        if (start.variables.get() == &variables && start.planned == variables.getSize()) {
            return &start;
        }
        start.variables = nullptr;
        start.named.clear();
        start.others.clear();
        for (std::uint32_t i = 0; i < variables.getSize(); ++i) {
            zqExpressionVariableInterface* variable = variables[i].get();
            if (auto* named = dynamic_cast<zqExpressionVariableImp*>(variable)) {
                start.named.push_back(named);
            } else {
                start.others.push_back(variable);
            }
        }
        start.variables = m_variables;
        start.planned = variables.getSize();
        return &start;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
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
