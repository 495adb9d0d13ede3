// What the debug parameter grid and the component information grid do to their collections.
#include "grids/model/DebugInfoGridRules.h"

#include "grids/model/ParameterUtil.h"
#include "kestrel/Array.h"
#include "kestrel/CText.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqParser/ImplementationOptions.h"

namespace {

bool sameNameNoCase(const char16_t* a, const char16_t* b) { return kestrel::compareNoCase(a, b) == 0; }

kestrel::iPropertyCollection& propertiesOf(kestrel::iParameterCollection& parameters) {
    return *static_cast<kestrel::iPropertyCollection*>(parameters.getAs(kestrel::iPropertyCollection::Tag()));
}

kestrel::iParameter& parameterOf(kestrel::iProperty& property) {
    return *static_cast<kestrel::iParameter*>(property.getAs(kestrel::iParameter::Tag()));
}

kestrel::iProperty& propertyOf(kestrel::iParameter& parameter) {
    return *static_cast<kestrel::iProperty*>(parameter.getAs(kestrel::iProperty::Tag()));
}

// Declares a text parameter with its help when the collection lacks it; null when it had one.
kestrel::iParameter* declareText(kestrel::iParameterCollection& parameters, const char16_t* name, const char16_t* help) {
    if (propertiesOf(parameters).find(name) != nullptr) {
        return nullptr;
    }
    kestrel::iParameter* parameter = parameters.declare(name);
    parameter->setType(u"StringType");
    parameter->setHelp(help);
    return parameter;
}

}  // namespace

namespace debuggrid {

namespace {

struct PortExpression {
    const char16_t* name;
    const char16_t* port;
};

const PortExpression kPortExpressions[] = {
    {u"Pass Port Initial Expression", u"pass"}, {u"Pass Port Expression", u"pass"},
    {u"Pass Port Final Expression", u"pass"},   {u"Fail Port Initial Expression", u"fail"},
    {u"Fail Port Expression", u"fail"},         {u"Fail Port Final Expression", u"fail"},
};

}  // namespace

kestrel::WideString PortExpressionHelp(const char16_t* port) {
    // Five pieces: the two tabs between them belong to the text.
    static constexpr char16_t kFormat[] =
        u"An expression that is executed on data that comes out of the %ls port.  This expression is only invoked "
        u"while debugging the protocol, and it is useful for writing debug messages, for example:<BLOCKQUOTE>"
        u"\t"
        u"<P><FONT face=\"Courier\">debugMessage(\"Hello\");</FONT></P></BLOCKQUOTE><P>Or if the Name property is "
        u"defined:</P><BLOCKQUOTE>"
        u"\t"
        u"<P><FONT face=\"Courier\">debugMessage(\"Name=\" . Name);</FONT></P></BLOCKQUOTE>";
    kestrel::WideString help;
    help.format(kFormat, port);
    return help;
}

int EnsurePortExpressionParameters(kestrel::iParameterCollection& parameters) {
    return kestrel::guarded(u"CDebugPropertyGrid", u"EnsureDebugParameterExists", [&] {
        int declared = 0;
        for (const PortExpression& expression : kPortExpressions) {
            if (propertiesOf(parameters).find(expression.name) != nullptr) {
                continue;
            }
            kestrel::iParameter* parameter = parameters.declare(expression.name);
            parameter->setFlags(ParameterUtil::kVisible);
            parameter->setHelp(PortExpressionHelp(expression.port).c_str());
            parameter->setType(u"ExpressionType");
            ++declared;
        }
        return declared;
    });
}

bool IsShownPortExpression(const char16_t* name) {
    return sameNameNoCase(name, u"Pass Port Expression") || sameNameNoCase(name, u"Fail Port Expression");
}

}  // namespace debuggrid

namespace infogrid {

void HideOptionParameters(kestrel::iParameterCollection& parameters) {
    kestrel::iPropertyCollection& collection = propertiesOf(parameters);
    for (std::uint32_t i = collection.getSize(); i-- > 0;) {
        kestrel::iProperty* property = collection.get(i);
        const kestrel::WideString name(property->getName());
        if (CImplementationOptions::HasParameterOption(name.c_str(), CImplementationOptions::kInformation) == 0) {
            collection.remove(i);
            continue;
        }
        ParameterUtil::SetHidden(&parameterOf(*property), false);
        const kestrel::WideString shown = ParameterUtil::GetUIParameterName(name.c_str());
        if (collection.find(shown.c_str()) == nullptr) {
            collection.rename(name.c_str(), shown.c_str());
        }
    }
}

void EnsureParameters(kestrel::iParameterCollection& parameters, const InfoFacts& facts) {
    kestrel::guarded(u"CInfoPropertyGrid", u"EnsureParameters", [&] {
        kestrel::iPropertyCollection& collection = propertiesOf(parameters);
        if (kestrel::iParameter* runs =
                declareText(parameters, u"Runs on Client", u"Indicates if this component runs on the client.")) {
            propertyOf(*runs).setValue(facts.runsOnClient ? u"TRUE" : u"FALSE");
        }
        declareText(parameters, kLatestVersion, u"Registration date of the latest version.");
        const char16_t* date = facts.latestVersionDate.c_str();
        collection.get(kLatestVersion)->setValue(date != nullptr && *date != 0 ? date : kNotFound);
        if (kestrel::iParameter* program =
                declareText(parameters, u"Program Identifier", u"The underlying program class used to support this component.")) {
            propertyOf(*program).setValue(facts.programIdentifier.c_str() != nullptr ? facts.programIdentifier.c_str() : u"");
        }
        if (kestrel::iParameter* local =
                declareText(parameters, u"Component Local ID", u"Unique identifier for this component in the local protocol.")) {
            propertyOf(*local).setValue(static_cast<double>(facts.localId));
        }
        if (kestrel::iParameter* full = declareText(parameters, u"Component Full ID",
                                                    u"Unique identifier for this component in the full protocol hierarchy.")) {
            propertyOf(*full).setValue(facts.runtimeId.c_str() != nullptr ? facts.runtimeId.c_str() : u"");
        }
        kestrel::Array<kestrel::WideString> order;
        for (const char16_t* name : {u"Author", u"Component Path", u"Date", kLatestVersion, u"Runs on Client",
                                     u"Component Type GUID", u"Component Local ID", u"Component Full ID",
                                     u"Program Identifier"}) {
            order.add(kestrel::WideString(name));
        }
        collection.reorder(order, false);
    });
}

unsigned RowFlags(const char16_t* caption, const char16_t* value, bool protocolNode) {
    if (!protocolNode && sameNameNoCase(caption, kLatestVersion) && !sameNameNoCase(value, kNotFound)) {
        return 2;
    }
    return 0;
}

}  // namespace infogrid
