// The calculated-property built-ins: calculate runs the server's calculating components for the
// named properties a record lacks; cancalculate and cancalculatenames ask the component database
// which components can calculate a property.
#include <cstdint>
#include <memory>
#include <vector>

#include "BuiltInNodes.h"
#include "kestrel/Array.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/HashMap.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponent.h"
#include "kestrel/iContext.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServer.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::Ptr;
using kestrel::WideString;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;
using Variable = zqRefCount<zqExpressionVariableInterface>;

// Bit of a parameter's flags that marks a parameter holding several values.
constexpr int kMultipleValues = 4;

kestrel::iServerConfigAndDB* databaseOf(kestrel::iContext* context) {
    return context != nullptr ? context->_getServerConfigAndDB() : nullptr;
}

// A runner of the registered runner class, loading the named component.
Ptr<kestrel::iRunComponent> makeRunner(kestrel::iContext* context, const WideString& component) {
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(kestrel::kRunComponentClassTag));
    Ptr<kestrel::iRunComponent> runner(
        static_cast<kestrel::iRunComponent*>(made->getAs(kestrel::iRunComponent::Tag())));
    made.release();
    runner->initialize(context, component.isNull() ? u"" : component.c_str());
    return runner;
}

kestrel::iPropertyCollection& parametersOf(kestrel::iRunComponent& runner) {
    kestrel::iPropertyCollection* parameters = runner.getParameters();
    if (parameters == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    return *parameters;
}

// Processes the record, again while the runner asks for it.
void processRecord(kestrel::iRunComponent& runner, kestrel::iDataRecord* record) {
    do {
        runner.process(record);
    } while (runner.getState() == 2);
}

// One runner and the properties it calculates at once; each property gets a runner of its own the
// first time it alone must be calculated.
class CalculationGroup {
public:
    CalculationGroup() = default;
    CalculationGroup(const CalculationGroup&) = delete;
    CalculationGroup& operator=(const CalculationGroup&) = delete;
    ~CalculationGroup() {
        kestrel::guardedDestructor(u"CalculationGroup", [this] {
            runner = nullptr;
            propertyRunners.clear();
            properties.clear();
        });
    }

    Ptr<kestrel::iRunComponent> runner;
    std::vector<Variable> properties;
    std::vector<Ptr<kestrel::iRunComponent>> propertyRunners;
    kestrel::Array<WideString> outputNames;
    bool multipleOutputs = false;
    bool configured = false;
    bool runThisEvaluation = false;

    void add(const Variable& variable) {
        properties.push_back(variable);
        propertyRunners.emplace_back();
    }
};

// calculate('A', 'B', names...): each name is grouped with the component that calculates it, once
// per parse (until ResetCalculated); a component with several outputs calculates every property of
// its group in one run.
class zqCalculatePropertyFunction final : public zqVoidExprImp {
public:
    zqCalculatePropertyFunction(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqVoidExprImp(line),
          m_context(variables.GetContext()),
          m_arguments(arguments),
          m_variables(variables.GetVariables()) {}

    ~zqCalculatePropertyFunction() override {
        kestrel::guardedDestructor(u"zqCalculatePropertyFunction", [this] { forgetGroups(); });
    }

    void DoesSomethingCheck() const override {}
    void Reset() override { m_arguments->Reset(); }
    void ResetCalculated() override {
        forgetGroups();
        m_prepared = false;
    }

    void Evaluate(ExpressionContext& context) override {
        if (!m_prepared) {
            prepare(context);
        }
        if (m_computedCount == 0) {
            const kestrel::Array<WideString> none;
            for (const auto& group : m_groups) {
                runGroup(*group, context, none);
            }
            return;
        }
        collectRequests(context);
        for (std::uint32_t i = 0; i < m_requestedGroups.getSize(); ++i) {
            CalculationGroup& group = *m_groups[static_cast<std::size_t>(m_requestedGroups[i])];
            if (!group.runThisEvaluation) {
                runGroup(group, context, m_requestedNames);
                group.runThisEvaluation = true;
            }
        }
    }

private:
    struct Argument {
        bool literal = false;
        WideString text;
        int group = -1;
    };

    void forgetGroups() {
        m_groupMap.clear();
        m_groups.clear();
        m_groupVariables.clear();
        m_variableFinder.reset();
    }

    // Literal texts find their groups once; the others are counted and looked up per evaluation.
    void prepare(ExpressionContext& context) {
        forgetGroups();
        m_variableFinder = std::make_unique<zqExpressionVariableFactory>(m_variables);
        m_argumentTable.clear();
        m_computedCount = 0;
        for (std::uint64_t i = 0; i < m_arguments->Size(); ++i) {
            zqValueExprImp& node = *(*m_arguments)[i];
            Argument argument;
            if (node.IsString() && node.IsLiteral()) {
                argument.literal = true;
                argument.text = node.AsString(context);
                argument.group = findGroup(argument.text);
            } else {
                ++m_computedCount;
            }
            m_argumentTable.push_back(argument);
        }
        m_prepared = true;
    }

    void collectRequests(ExpressionContext& context) {
        for (const auto& group : m_groups) {
            group->runThisEvaluation = false;
        }
        m_requestedNames.resize(0);
        m_requestedGroups.resize(0);
        for (std::size_t i = 0; i < m_argumentTable.size(); ++i) {
            const Argument& argument = m_argumentTable[i];
            if (argument.literal) {
                m_requestedNames.add(argument.text);
                m_requestedGroups.add(argument.group);
                continue;
            }
            const kestrel::Value& value = (*m_arguments)[i]->AsValue(context);
            const auto* array = static_cast<const kestrel::ArrayValue*>(value.findAs(kestrel::ArrayValue::Tag()));
            if (array == nullptr) {
                value.getString(m_argumentText);
                request(m_argumentText);
                continue;
            }
            for (std::uint32_t element = 0; element < array->getSize(); ++element) {
                array->getIthString(element, m_argumentText);
                request(m_argumentText);
            }
        }
    }

    void request(const WideString& text) {
        const int group = findGroup(text);
        m_requestedNames.add(m_normalisedName);
        m_requestedGroups.add(group);
    }

    // The group of a property text; a text seen before answers at once, so its normalised name stays
    // the text as written.
    int findGroup(const WideString& text) {
        m_normalisedName = text;
        const auto known = m_groupMap.find(text);
        if (known != m_groupMap.end()) {
            return known->getValue();
        }
        normalise();
        const Variable variable = m_variableFinder->GetLocalVariable(m_normalisedName.c_str());
        m_groupVariables.push_back(variable);
        int index = -1;
        for (std::size_t i = 0; i < m_groups.size() && index < 0; ++i) {
            if (accepts(*m_groups[i], variable)) {
                index = static_cast<int>(i);
            }
        }
        if (index < 0) {
            m_groups.push_back(newGroup(variable));
            index = static_cast<int>(m_groups.size() - 1);
        }
        m_groupMap.put(text, index);
        return index;
    }

    // A name below the user's folder, "Protocols/" or "Components/" stands for the property named by
    // its last step.
    void normalise() {
        const std::uint32_t slash = m_normalisedName.find(VLT_SlashChar);
        if (slash == WideString::npos || slash == 0) {
            return;
        }
        WideString userPrefix;
        if (userName(userPrefix)) {
            userPrefix += u"/";
        }
        if ((!userPrefix.isEmpty() && startsWithNoCase(m_normalisedName, userPrefix.c_str())) ||
            startsWithNoCase(m_normalisedName, u"Protocols/") || startsWithNoCase(m_normalisedName, u"Components/")) {
            const std::uint32_t rest = m_normalisedName.findLast(u"/") + 1;
            WideString shortened;
            m_normalisedName.mid(rest, m_normalisedName.getLength() - rest, shortened);
            m_normalisedName = shortened;
        }
    }

    // The global "::UserName"; false when there is none, or it is empty.
    bool userName(WideString& name) const {
        kestrel::iDataTree* globalData = m_context.get() != nullptr ? m_context->getGlobalData() : nullptr;
        if (globalData == nullptr || globalData->getNumberOfChildren() == 0) {
            return false;
        }
        const kestrel::iPropertyCollection* globals = globalData->getChildAt(0)->getProperties();
        const kestrel::iProperty* user = globals != nullptr ? globals->find(VLT_UserName_TopLevel) : nullptr;
        if (user == nullptr) {
            return false;
        }
        user->getValue().getString(name);
        return !name.isEmpty();
    }

    static bool startsWithNoCase(const WideString& text, const char16_t* prefix) {
        WideString start;
        const std::uint32_t length = WideString(prefix).getLength();
        if (text.getLength() < length) {
            return false;
        }
        text.mid(0, length, start);
        return start.equalsNoCase(prefix);
    }

    // A group with several outputs takes a property it names until its runner is configured.
    static bool accepts(CalculationGroup& group, const Variable& variable) {
        if (!group.multipleOutputs || group.configured) {
            return false;
        }
        WideString name = variable->GetName();
        const std::uint32_t hash = name.find(u"#");
        if (hash != WideString::npos) {
            WideString cut;
            name.mid(0, hash, cut);
            name = cut;
        }
        for (std::uint32_t i = 0; i < group.outputNames.getSize(); ++i) {
            if (group.outputNames[i].equalsNoCase(name)) {
                group.add(variable);
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<CalculationGroup> newGroup(const Variable& variable) {
        kestrel::iServerConfigAndDB* database = databaseOf(m_context.get());
        if (database == nullptr) {
            throw kestrel::Exception(u"Unable to access the Component DataBase");
        }
        kestrel::Array<WideString> components;
        database->FindComponentsForCalculableProperty(m_normalisedName.c_str(), components);
        if (components.getSize() == 0) {
            throw kestrel::Exception(u"Line %d: Did not find any component that could calculate property \"%ls\"",
                                     GetLineNum(), m_normalisedName.c_str());
        }
        auto group = std::make_unique<CalculationGroup>();
        group->runner = makeRunner(m_context.get(), components[0]);
        const kestrel::iParameter* output = outputParameter(*group->runner);
        if (output == nullptr) {
            throw kestrel::Exception(u"Failed to find parameter '%ls' on calculatable property", VLT_Output);
        }
        group->outputNames = output->getLegalValues();
        group->multipleOutputs = (output->getFlags() & kMultipleValues) != 0;
        group->add(variable);
        return group;
    }

    // The runner's component's "Output" parameter: the property names it can calculate.
    static const kestrel::iParameter* outputParameter(kestrel::iRunComponent& runner) {
        const kestrel::iPropertyCollection* parameters = runner.getComponentParameters();
        const kestrel::iProperty* output = parameters != nullptr ? parameters->find(VLT_Output) : nullptr;
        return output != nullptr ? static_cast<const kestrel::iParameter*>(output->findAs(kestrel::iParameter::Tag()))
                                 : nullptr;
    }

    void runGroup(CalculationGroup& group, ExpressionContext& context, const kestrel::Array<WideString>& requests) {
        kestrel::iPropertyCollection* list = context.getPropertyList();
        kestrel::iDataRecord* record = context.getDataRecord();
        // A component processes the record itself: without one there is nothing to calculate into.
        if (list == nullptr || record == nullptr) {
            throw kestrel::Exception(u"calculate: no data is available.");
        }
        std::vector<bool> wanted;
        bool wholeGroup = true;
        for (const Variable& variable : group.properties) {
            const WideString& name = variable->GetName();
            wanted.push_back(!list->isDefined(name.c_str()) && isRequested(name, requests));
            wholeGroup = wholeGroup && wanted.back();
        }
        if (wholeGroup) {
            if (!group.configured) {
                kestrel::StringArrayValue names;
                for (const Variable& variable : group.properties) {
                    names.getArray().add(variable->GetName());
                }
                parametersOf(*group.runner).define(VLT_Output, names, 0);
                group.configured = true;
            }
            processRecord(*group.runner, record);
            for (const Variable& variable : group.properties) {
                variable->SetExplicitlyCalculated();
            }
            return;
        }
        for (std::size_t i = 0; i < group.properties.size(); ++i) {
            if (!wanted[i]) {
                continue;
            }
            if (group.propertyRunners[i].get() == nullptr) {
                group.propertyRunners[i] = propertyRunner(group.properties[i]->GetName());
            }
            processRecord(*group.propertyRunners[i], record);
            group.properties[i]->SetExplicitlyCalculated();
        }
    }

    static bool isRequested(const WideString& name, const kestrel::Array<WideString>& requests) {
        if (requests.getSize() == 0) {
            return true;
        }
        for (std::uint32_t i = 0; i < requests.getSize(); ++i) {
            if (requests[i].equalsNoCase(name)) {
                return true;
            }
        }
        return false;
    }

    // A runner of the last component that calculates the property, set to calculate it alone.
    Ptr<kestrel::iRunComponent> propertyRunner(const WideString& name) {
        kestrel::iServerConfigAndDB* database = databaseOf(m_context.get());
        if (database == nullptr) {
            throw kestrel::Exception(u"Unable to access Component DataBase");
        }
        kestrel::Array<WideString> components;
        database->FindComponentsForCalculableProperty(name.c_str(), components);
        if (components.getSize() == 0) {
            throw kestrel::Exception(u"line %d, The calculate function was unable to find a calculator for the "
                                     u"property '%ls'",
                                     GetLineNum(), name.c_str());
        }
        Ptr<kestrel::iRunComponent> runner = makeRunner(m_context.get(), components[components.getSize() - 1]);
        parametersOf(*runner).define(VLT_Output, name.c_str(), 0);
        return runner;
    }

    Ptr<kestrel::iContext> m_context;
    Arguments m_arguments;
    zqRefCount<zqVariableArray> m_variables;
    // Finds or makes the data-record variables of calculated properties in the parse's array.
    std::unique_ptr<zqExpressionVariableFactory> m_variableFinder;
    bool m_prepared = false;
    std::vector<Argument> m_argumentTable;
    int m_computedCount = 0;
    kestrel::HashMapNoCase<WideString, int> m_groupMap{31};
    std::vector<std::unique_ptr<CalculationGroup>> m_groups;
    std::vector<Variable> m_groupVariables;
    kestrel::Array<WideString> m_requestedNames;
    kestrel::Array<int> m_requestedGroups;
    WideString m_argumentText;
    WideString m_normalisedName;
};

// The components that can calculate the property, in the database's order; none without a database.
void queryCalculators(kestrel::iContext* context, const WideString& name, kestrel::Array<WideString>& components) {
    if (context == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    components.resize(0);
    if (kestrel::iServerConfigAndDB* database = databaseOf(context)) {
        database->FindComponentsForCalculableProperty(name.isNull() ? u"" : name.c_str(), components);
    }
}

class zqCanCalculateExprImp final : public zqBooleanExprImp {
public:
    zqCanCalculateExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqBooleanExprImp(line), m_arguments(arguments), m_context(variables.GetContext()) {}

    void Reset() override { m_arguments->Reset(); }
    bool AsBool(ExpressionContext& context) override {
        queryCalculators(m_context.get(), (*m_arguments)[0]->AsString(context), m_components);
        return m_components.getSize() > 0;
    }

private:
    Arguments m_arguments;
    Ptr<kestrel::iContext> m_context;
    kestrel::Array<WideString> m_components;
};

// The names of the components that can calculate the property, as an array; asked once when the
// script is parsed if the name is a literal text.
class zqCanCalculateNamesExprImp final : public zqValueExprImp {
public:
    zqCanCalculateNamesExprImp(int line, zqExpressionVariableFactory& variables, const Arguments& arguments)
        : zqValueExprImp(line), m_arguments(arguments), m_context(variables.GetContext()) {
        zqValueExprImp& name = *(*m_arguments)[0];
        if (name.IsString() && name.IsLiteral()) {
            ExpressionContext empty;
            queryCalculators(m_context.get(), name.AsString(empty), m_result.getArray());
            m_computedAtParse = true;
        }
    }

    bool IsValue() const override { return true; }
    void Reset() override { m_arguments->Reset(); }
    void Evaluate(ExpressionContext&) override {
        throw kestrel::Exception(u"Cannot evaluate the cancalculatenames() function as a void");
    }
    bool AsBool(ExpressionContext&) override {
        throw kestrel::Exception(u"Cannot evaluate the cancalculatenames() function as a boolean");
    }
    double AsDouble(ExpressionContext&) override {
        throw kestrel::Exception(u"Cannot evaluate the cancalculatenames() function as a number");
    }
    const WideString& AsString(ExpressionContext&) override {
        throw kestrel::Exception(u"Cannot evaluate the cancalculatenames() function as a string");
    }
    const kestrel::Value& AsValue(ExpressionContext& context) override {
        if (!m_computedAtParse) {
            queryCalculators(m_context.get(), (*m_arguments)[0]->AsString(context), m_result.getArray());
        }
        return m_result;
    }

private:
    Arguments m_arguments;
    Ptr<kestrel::iContext> m_context;
    kestrel::StringArrayValue m_result;
    bool m_computedAtParse = false;
};

// ---- Registration


const zqFunctionRegistration g_calculate(u"calculate", 1, -1, zqMakeBuiltIn<zqCalculatePropertyFunction>);
const zqFunctionRegistration g_cancalculate(u"cancalculate", 1, 1, zqMakeBuiltIn<zqCanCalculateExprImp>);
const zqFunctionRegistration g_cancalculatenames(u"cancalculatenames", 1, 1, zqMakeBuiltIn<zqCanCalculateNamesExprImp>);

}  // namespace
