// kestrel::CComponentInfo: the checks of required, legal and valid parameter values.
#include "Xylem/ComponentInfo.h"
#include "XylemCommon.h"
#include "Xylem/SeriesParameterHelper.h"

#include "kestrel/HashCode.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"

namespace kestrel {

namespace {

// Tests a component's parameter values and collects readable messages about the ones that fail.
// checkParameters walks the properties and hands values to checkParameterValue, which tries the
// required rule, then the legal set, then the parameter's own validity test, and stops at the
// first failure. checkRequiredParameters is a separate pass that adds no messages. Both paths use
// IsNullValue to decide what counts as no value. It shares m_scratchText with the legal test, so
// text left there must be used before IsNullValue runs again.
constexpr const char16_t* kClass = u"CComponentInfo";
using kestrel::xylem_common::kRequired;
using kestrel::xylem_common::parameterOf;
using kestrel::xylem_common::hasText;

// A script counts for the required test when the parameter holds one, even an empty one.
bool holdsScript(const iParameter* parameter) {
    return parameter->getValidationScript() != nullptr || parameter->getEnablingScript() != nullptr ||
           parameter->getLegalValuesScript() != nullptr;
}

// Stricter than holdsScript: a script with empty text does not count. A required parameter whose
// only script is empty is therefore passed over by checkRequiredParameters but still tested by
// checkParameterValue.
bool hasNonEmptyScript(const iParameter* parameter) {
    return hasText(parameter->getValidationScript()) || hasText(parameter->getEnablingScript()) ||
           hasText(parameter->getLegalValuesScript());
}

// "<component>:  <what>: "<name>"<rest>", the form of every check message.
WideString checkMessage(const char16_t* component, const char16_t* what, const char16_t* name,
                        const char16_t* rest) {
    // A null component name becomes empty text, but the other three arguments are appended
    // untested and must not be null. For example, "Dock", "Parameter", "Cutoff" and " was not
    // found" give: Dock:  Parameter: "Cutoff" was not found.
    WideString message(component != nullptr ? component : u"");
    message += u":  ";
    message += what;
    message += u": \"";
    message += name;
    message += u"\"";
    message += rest;
    return message;
}

}  // namespace

// A value is null when it has no items or when all its items are empty text. Two empty strings are
// null; an empty string followed by "a" is not, and the loop stops at the "a".
bool CComponentInfo::IsNullValue(const Value& value) const {
    bool empty = false;
    const bool read = guardedCatch(kClass, u"IsNullValue", [&] {
        const std::uint32_t size = value.getSize();
        if (size == 0) {
            empty = true;
        } else if (size == 1) {
            // The scratch text is a member that outlives the call, so it is cleared first to keep
            // an earlier value from being taken for this one.
            m_scratchText.setLength(0);
            value.findString(m_scratchText);
            empty = m_scratchText.getLength() == 0;
        } else {
            Array<WideString> items;
            value.getArray(items);
            empty = true;
            for (std::uint32_t i = 0; i < items.getSize() && empty; ++i) {
                empty = items[i].getLength() == 0;
            }
        }
    });
    // A value that could not be read is reported as not null, so a failed read does not show up as
    // a missing required value.
    return read && empty;
}

// True means that something is missing: the search ends at the first required parameter that has
// no script and a null raw value. The enabled state is not looked at here, unlike in
// checkParameterValue.
bool CComponentInfo::checkRequiredParameters() {
    return guarded(kClass, u"checkRequiredParameters", [&] {
        for (std::uint32_t i = 0; i < m_parameterProperties->getSize(); ++i) {
            const iProperty* property = m_parameterProperties->get(i);
            const iParameter* parameter = parameterOf(property);
            if (parameter != nullptr && (parameter->getFlags() & kRequired) != 0 && !holdsScript(parameter) &&
                IsNullValue(property->getRawValue())) {
                return true;
            }
        }
        return false;
    });
}

bool CComponentInfo::checkParameterValue(iProperty* property, bool validate, bool checkRequired, const Value& value,
                                         Array<WideString>& messages) {
    return guarded(kClass, u"checkParameterValue", [&] {
        const iParameter* parameter = parameterOf(property);
        // Properties without a parameter, and parameters with a real script, pass untested,
        // whatever their value.
        if (parameter == nullptr || hasNonEmptyScript(parameter)) {
            return true;
        }
        const char16_t* name = property->getName();
        if (checkRequired && (parameter->getFlags() & kRequired) != 0 && IsNullValue(value)) {
            // A disabled parameter may lack its required value. It passes at once, without the
            // legal and validity tests below.
            if (!parameter->getEnabled()) {
                return true;
            }
            messages.add(checkMessage(m_name.c_str(), u"Required Parameter", name, u" has no value"));
            return false;
        }
        // The parameter named Output, in any letter case, is exempt from the legal set but still
        // reaches the validity test below.
        if (!textEqualsNoCase(name, u"Output")) {
            m_scratchText.setLength(0);
            if (!parameter->isLegalParam(value, m_scratchText)) {
                // The rejected text is copied out of m_scratchText before anything else can
                // overwrite it.
                WideString rest(u" value \"");
                rest += m_scratchText;
                rest += u"\" is not in the valid set";
                messages.add(checkMessage(m_name.c_str(), u"Parameter", name, rest.c_str()));
                return false;
            }
        }
        // The parameter's own test runs only where no legal values are listed and there is a value
        // to test. An optional parameter left empty thus passes once the legal test has accepted
        // it.
        if (parameter->getLegalValues().getSize() == 0 && !IsNullValue(value)) {
            return parameter->isValidParam(m_name.c_str(), validate, value, messages);
        }
        return true;
    });
}

bool CComponentInfo::checkParameterValue(const char16_t* name, bool validate, bool checkRequired, const Value& value,
                                         Array<WideString>& messages) {
    return guarded(kClass, u"checkParameterValue", [&] {
        iProperty* property = m_parameterProperties->find(name);
        if (property == nullptr) {
            messages.add(checkMessage(m_name.c_str(), u"Parameter", name, u" was not found"));
            return false;
        }
        return checkParameterValue(property, validate, checkRequired, value, messages);
    });
}

// The two kinds of failure end differently. A failing plain parameter returns false at once, so
// later properties add no messages; a failure inside a group only sets the result to false, and
// the walk goes on to the next property.
bool CComponentInfo::checkParameters(bool validate, bool checkRequired, Array<WideString>& messages,
                                     iPropertyCollection* seriesCollection) {
    return guarded(kClass, u"checkParameters", [&] {
        bool result = true;
        Array<WideString> handled;
        for (std::uint32_t i = 0; i < m_parameterProperties->getSize(); ++i) {
            iProperty* property = m_parameterProperties->get(i);
            const iParameter* parameter = parameterOf(property);
            // Names in handled were already covered by an earlier group, so they are not tested
            // again on their own when the walk reaches them.
            if (parameter == nullptr || parameter->isDataParam() ||
                handled.findNoCase(property->getName()) != Array<WideString>::npos) {
                continue;
            }
            if (seriesCollection != nullptr && util::isGroupArrayType(parameter)) {
                Array<WideString> resolution;
                // Inconsistent groups only cause a warning. The result still depends on the member
                // values tested below.
                if (!CSeriesParameterHelper::resolvePromotedSeriesParameters(
                        m_parameters.get(), const_cast<iParameter*>(parameter), seriesCollection, handled,
                        resolution)) {
                    Exception::warn(u"Inconsistent parameter groups are found in component %ls:\n %ls",
                                    m_name.c_str(), util::multipleStringsToSingleString(resolution, u";\n").c_str());
                }
                for (std::uint32_t j = 0; j < handled.getSize(); ++j) {
                    iProperty* member = m_parameterProperties->find(handled[j].c_str());
                    // A handled name with no property in this component is passed over, not
                    // counted as a failure.
                    if (member != nullptr &&
                        !checkParameterValue(member, validate, checkRequired, member->getRawValue(), messages)) {
                        result = false;
                        break;
                    }
                }
                continue;
            }
            if (!checkParameterValue(property, validate, checkRequired, property->getRawValue(), messages)) {
                return false;
            }
        }
        return result;
    });
}

}  // namespace kestrel
