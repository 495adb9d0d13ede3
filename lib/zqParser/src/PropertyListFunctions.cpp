// The property-list editing built-ins of KestrelScript and their registration with the function
// factory.
#include "PropertyListFunctions.h"

#include "BuiltInNodes.h"
#include "ShownText.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Value.h"
#include "kestrel/iContext.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"

using kestrel::Array;
using kestrel::ExpressionContext;
using kestrel::iPropertyCollection;
using kestrel::Value;
using kestrel::WideString;

namespace {

using builtin_text::shown;

// The global properties: those of the first child of the context's global data.
iPropertyCollection* globalListOf(ExpressionContext& context) {
    kestrel::iContext* run = context.getContext();
    if (run == nullptr) {
        return nullptr;
    }
    kestrel::iDataTree* tree = run->getGlobalData();
    if (tree == nullptr || tree->getNumberOfChildren() == 0) {
        return nullptr;
    }
    kestrel::iNode* first = tree->getChildAt(0);
    return first != nullptr ? first->getProperties() : nullptr;
}

// The names a value gives: every element's text of an array, empty ones too; the text of any
// other value unless it is empty.
void appendNamesOf(const Value& value, Array<WideString>& names) {
    if (const auto* array = static_cast<const kestrel::ArrayValue*>(value.findAs(kestrel::ArrayValue::Tag()))) {
        const std::uint32_t size = array->getSize();
        for (std::uint32_t i = 0; i < size; ++i) {
            WideString name;
            array->getIthString(i, name);
            names.add(name);
        }
        return;
    }
    WideString name;
    value.getString(name);
    if (!name.isEmpty()) {
        names.add(name);
    }
}

// The names of every argument, in order.
void collectNames(const zqBasicExpressionListImp& arguments, ExpressionContext& context, Array<WideString>& names) {
    names.resize(0);
    for (std::uint64_t i = 0; i < arguments.Size(); ++i) {
        appendNamesOf(arguments[i]->AsValue(context), names);
    }
}

// An unbound name among the arguments of keep, remove, rename or reorder: most likely a name
// written without quotes.
[[noreturn]] void throwUnquoted(int line, const zqExpressionUnboundException& unbound, const char16_t* function) {
    throw kestrel::Exception(u"line %d, Unbound exception, could not get value for property '%ls'. Check to make sure "
                             u"you are using something like %ls('A', 'B') instead of %ls(A, B).",
                             line, shown(unbound.name), function, function);
}

[[noreturn]] void throwUnboundGlobal(int line, const zqExpressionUnboundException& unbound) {
    throw kestrel::Exception(u"line %d, Unbound exception, could not get value for property '%ls'. ", line,
                             shown(unbound.name));
}

}  // namespace

// ---- zqPropertyNamePattern

void zqPropertyNamePattern::Prepare(const WideString& pattern) {
    if (m_compiled && pattern == m_last) {
        return;
    }
    m_compiled = false;
    m_regex.SetExpression(shown(pattern), zqRegex::IgnoreCase);
    m_last = pattern;
    m_compiled = true;
}

bool zqPropertyNamePattern::Matches(const char16_t* name) { return m_regex.Search(name != nullptr ? name : u"").Found(); }

// ---- zqPropertyListEditExprImp

zqPropertyListEditExprImp::zqPropertyListEditExprImp(int line, zqExpressionVariableFactory& variables,
                                                     const zqRefCount<zqBasicExpressionListImp>& arguments)
    : zqVoidExprImp(line), m_arguments(arguments), m_variables(variables.GetVariables()) {}

void zqPropertyListEditExprImp::Reset() { m_arguments->Reset(); }

void zqPropertyListEditExprImp::InvalidateVariables(Variables which) const {
    if (!m_variables) {
        return;
    }
    for (std::uint32_t i = 0; i < m_variables->getSize(); ++i) {
        const zqRefCount<zqExpressionVariableInterface>& variable = (*m_variables)[i];
        if (variable && (which == Variables::Every || (which == Variables::DataRecord) == variable->IsLocal())) {
            variable->Invalidate();
        }
    }
}

iPropertyCollection& zqPropertyListEditExprImp::DataRecordList(ExpressionContext& context,
                                                               const char16_t* missing) const {
    iPropertyCollection* list = context.getPropertyList();
    if (list == nullptr) {
        throw kestrel::Exception(missing);
    }
    return *list;
}

iPropertyCollection& zqPropertyListEditExprImp::GlobalList(ExpressionContext& context, const char16_t* missing) const {
    iPropertyCollection* list = globalListOf(context);
    if (list == nullptr) {
        throw kestrel::Exception(missing);
    }
    return *list;
}

// ---- keep, rkeep, rremove

void zqKeepExprImp::Evaluate(ExpressionContext& context) {
    iPropertyCollection& list = DataRecordList(context, u"keep: No data is available.");
    try {
        collectNames(Arguments(), context, m_names);
    } catch (const zqExpressionUnboundException& unbound) {
        throwUnquoted(GetLineNum(), unbound, u"KEEP");
    }
    EditThenInvalidate(Variables::DataRecord, [&] { list.keep(m_names, false); });
}

void zqPatternKeepExprImp::Evaluate(ExpressionContext& context) {
    iPropertyCollection& list = DataRecordList(context, m_missing);
    m_pattern.Prepare(Arguments()[0]->AsString(context));
    m_names.resize(0);
    const std::uint32_t size = list.getSize();
    for (std::uint32_t i = 0; i < size; ++i) {
        const char16_t* name = list.get(i)->getName();
        if (m_pattern.Matches(name) == m_keepMatches) {
            m_names.add(WideString(name));
        }
    }
    EditThenInvalidate(Variables::DataRecord, [&] { list.keep(m_names, false); });
}

// ---- remove, removeglobal, removeall

iPropertyCollection& zqRemoveExprImp::List(ExpressionContext& context) const {
    return DataRecordList(context, u"remove: No data is available.");
}

void zqRemoveExprImp::Unbound(const zqExpressionUnboundException& unbound) const {
    throwUnquoted(GetLineNum(), unbound, u"REMOVE");
}

iPropertyCollection& zqRemoveGlobalExprImp::List(ExpressionContext& context) const {
    return GlobalList(context, u"remove: Global data is not available.");
}

void zqRemoveGlobalExprImp::Unbound(const zqExpressionUnboundException& unbound) const {
    throwUnboundGlobal(GetLineNum(), unbound);
}

// The names of one argument are copied out before anything is removed, since the value may be
// that of a property being removed; the variables forget what was removed before the next argument
// is read, since a variable bound to a removed property would otherwise read it after it is gone.
void zqRemoveExprImp::Evaluate(ExpressionContext& context) {
    iPropertyCollection& list = List(context);
    EditThenInvalidate(Variables::Every, [&] {
        for (std::uint64_t i = 0; i < Arguments().Size(); ++i) {
            m_names.resize(0);
            try {
                const Value& value = Arguments()[i]->AsValue(context);
                if (value.findAs(kestrel::ArrayValue::Tag()) != nullptr || value.getSize() == 1) {
                    appendNamesOf(value, m_names);
                }
            } catch (const zqExpressionUnboundException& unbound) {
                Unbound(unbound);
            }
            for (std::uint32_t n = 0; n < m_names.getSize(); ++n) {
                if (!m_names[n].isEmpty()) {
                    list.remove(m_names[n].c_str());
                }
            }
            InvalidateVariables(Variables::Every);
        }
    });
}

void zqRemoveAllExprImp::Evaluate(ExpressionContext& context) {
    iPropertyCollection& list = DataRecordList(context, u"removeall: No data is available.");
    InvalidateVariables(Variables::DataRecord);
    list.removeAll();
}

// ---- rename, renameglobal

iPropertyCollection& zqRenameExprImp::List(ExpressionContext& context) const {
    return DataRecordList(context, u"rename: No data is available.");
}

void zqRenameExprImp::Unbound(const zqExpressionUnboundException& unbound) const {
    throwUnquoted(GetLineNum(), unbound, u"RENAME");
}

iPropertyCollection& zqRenameGlobalExprImp::List(ExpressionContext& context) const {
    return GlobalList(context, u"rename: No data is available.");
}

void zqRenameGlobalExprImp::Unbound(const zqExpressionUnboundException& unbound) const {
    throwUnboundGlobal(GetLineNum(), unbound);
}

void zqRenameExprImp::Evaluate(ExpressionContext& context) {
    WideString oldName;
    WideString newName;
    try {
        oldName = Arguments()[0]->AsString(context);
        newName = Arguments()[1]->AsString(context);
    } catch (const zqExpressionUnboundException& unbound) {
        Unbound(unbound);
    }
    if (oldName == newName) {
        return;
    }
    const bool caseOnly = oldName.equalsNoCase(newName);
    iPropertyCollection& list = List(context);
    EditThenInvalidate(Edited(), [&] {
        if (!list.isDefined(shown(oldName))) {
            return;
        }
        if (!caseOnly && list.isDefined(shown(newName))) {
            list.remove(shown(newName));
        }
        list.rename(shown(oldName), shown(newName));
    });
}

// ---- reorder

// Reordering changes no value, but it makes the properties that were missing and moves the others:
// the data-record variables forget what they found (or did not find) and where.
void zqReorderExprImp::Evaluate(ExpressionContext& context) {
    try {
        collectNames(Arguments(), context, m_names);
    } catch (const zqExpressionUnboundException& unbound) {
        throwUnquoted(GetLineNum(), unbound, u"REORDER");
    }
    iPropertyCollection& list = DataRecordList(context, u"reorder: No data available.");
    EditThenInvalidate(Variables::DataRecord, [&] { list.reorder(m_names, true); });
}

// ---- expand, contract

void zqTextListExprImp::Evaluate(ExpressionContext& context) {
    for (std::uint64_t i = 1; i < Arguments().Size(); ++i) {
        const zqRefCount<zqExpressionVariableInterface> variable = Arguments()[i]->GetVariable(context);
        if (!variable) {
            throw kestrel::Exception(m_expand ? u"line %d, The second and subsequent parameters to the 'expand' "
                                                u"function must be property references."
                                              : u"line %d, The second and subsequent parameters to the 'contract' "
                                                u"function must be property references.",
                                     GetLineNum());
        }
        const char16_t* delimiter = shown(Arguments()[0]->AsString(context));
        if (m_expand) {
            variable->ExpandText(context, delimiter);
        } else {
            variable->ContractText(context, delimiter);
        }
    }
}

// ---- rpropertynames, rglobalpropertynames

void zqPropertyNamesExprImp::Refuse(const char16_t* form) const {
    throw kestrel::Exception(u"Cannot evaluate the %ls() function as a %ls",
                             m_global ? u"rglobalpropertynames" : u"rpropertynames", form);
}

const WideString& zqPropertyNamesExprImp::AsString(ExpressionContext&) { Refuse(u"string"); }

bool zqPropertyNamesExprImp::AsBool(ExpressionContext&) { Refuse(u"boolean"); }

double zqPropertyNamesExprImp::AsDouble(ExpressionContext&) { Refuse(u"number"); }

void zqPropertyNamesExprImp::Evaluate(ExpressionContext&) { Refuse(u"void"); }

const Value& zqPropertyNamesExprImp::AsValue(ExpressionContext& context) {
    iPropertyCollection* list = m_global ? globalListOf(context) : context.getPropertyList();
    if (list == nullptr) {
        throw kestrel::Exception(m_global ? u"rglobalpropertynames: No data to get property names from."
                                          : u"rpropertynames: No data to get property names from.");
    }
    m_pattern.Prepare(m_arguments->Element(0)->AsString(context));
    m_names.getArray().resize(0);
    const std::uint32_t size = list->getSize();
    for (std::uint32_t i = 0; i < size; ++i) {
        const char16_t* name = list->get(i)->getName();
        if (m_pattern.Matches(name)) {
            m_names.add(name);
        }
    }
    return m_names;
}

// ---- Registration

namespace {

const zqFunctionRegistration g_keep(u"keep", 1, -1, zqMakeBuiltIn<zqKeepExprImp>);
const zqFunctionRegistration g_rkeep(u"rkeep", 1, 1, zqMakeBuiltIn<zqRKeepExprImp>);
const zqFunctionRegistration g_remove(u"remove", 1, -1, zqMakeBuiltIn<zqRemoveExprImp>);
const zqFunctionRegistration g_removeGlobal(u"removeglobal", 1, -1, zqMakeBuiltIn<zqRemoveGlobalExprImp>);
const zqFunctionRegistration g_rremove(u"rremove", 1, 1, zqMakeBuiltIn<zqRRemoveExprImp>);
const zqFunctionRegistration g_removeAll(u"removeall", 0, 0, zqMakeBuiltIn<zqRemoveAllExprImp>);
const zqFunctionRegistration g_rename(u"rename", 2, 2, zqMakeBuiltIn<zqRenameExprImp>);
const zqFunctionRegistration g_renameGlobal(u"renameglobal", 2, 2, zqMakeBuiltIn<zqRenameGlobalExprImp>);
const zqFunctionRegistration g_reorder(u"reorder", 1, -1, zqMakeBuiltIn<zqReorderExprImp>);
const zqFunctionRegistration g_expand(u"expand", 2, -1, zqMakeBuiltIn<zqExpandExprImp>);
const zqFunctionRegistration g_contract(u"contract", 2, -1, zqMakeBuiltIn<zqContractExprImp>);
const zqFunctionRegistration g_rpropertynames(u"rpropertynames", 1, 1, zqMakeBuiltIn<zqRPropertyNamesExprImp>);
const zqFunctionRegistration g_rglobalpropertynames(u"rglobalpropertynames", 1, 1,
                                                    zqMakeBuiltIn<zqRGlobalPropertyNamesExprImp>);

}  // namespace
