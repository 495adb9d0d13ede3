// The rules that turn a parameter into a grid row.
#include "grids/model/ParameterRowRules.h"

#include "grids/model/GridItemFlags.h"
#include "grids/model/GridNode.h"
#include "grids/model/ParamMenuIds.h"
#include "grids/model/GridParameterServices.h"
#include "grids/model/ParameterUtil.h"
#include "grids/model/ParameterUtilInternal.h"
#include "nodes/model/ParameterUtilServices.h"
#include "kestrel/CText.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/ParameterUtils.h"

namespace paramrows {

namespace {

using ParameterUtil::detail::sameText;

// Decides how a parameter appears as a grid row, in two steps that share only a RowFacts.
// CollectRowFacts does all the reading from the parameter, its property, the node and the server;
// ChooseParameterRow then works from those facts alone. It tries chooseByType first and turns to
// chooseByValues only when no type rule fits, so a type rule wins over legal values and value
// counts. The tab functions and StylesheetSelection stand apart from this path.
constexpr char16_t kGridQueueName[] = u"Parallel Processing Options Server Run On Grid Queue Name";
constexpr char16_t kParallelServers[] = u"Parallel Processing Options Server";

bool isOneOf(const char16_t* type, std::initializer_list<const char16_t*> types) {
    for (const char16_t* candidate : types) {
        if (sameText(type, candidate)) {
            return true;
        }
    }
    return false;
}

// Fields not passed here keep their RowChoice defaults, so a rule sets afterwards only what
// differs, such as passwordMask or adjust.
RowChoice choice(RowClass rowClass, unsigned flags) {
    RowChoice out;
    out.rowClass = rowClass;
    out.flags = flags;
    return out;
}

// Rules 1 to 8: the rows chosen by the type alone.
bool chooseByType(const RowFacts& facts, RowChoice& out) {
    // The first rule that fits ends the search, so the order of the tests is part of the rules.
    // out is written only where true is returned.
    const char16_t* type = facts.type;
    if (sameText(type, u"PasswordType")) {
        out = choice(RowClass::Item, gridflags::Edit);
        out.passwordMask = true;
        return true;
    }
    if (isOneOf(type, {u"ExpressionType", u"TextExpressionType", u"ScriptType", u"TextType", u"LinkTextURLType",
                       u"SQLQueryType", u"SQLSelectQueryType"})) {
        unsigned flags = gridflags::Expand;
        // ScriptType gets Expand alone, even for a one-line value. A one-line TextType gets Expand
        // and Edit; an ExpressionType holding "a\nb" gets Expand and Expression but not Edit, so
        // its text is not edited in place.
        if (!sameText(type, u"ScriptType")) {
            if (facts.singleLineValue) {
                flags |= gridflags::Edit;
            }
            if (isOneOf(type, {u"ExpressionType", u"TextExpressionType"})) {
                flags |= gridflags::Expression;
            }
        }
        out = choice(RowClass::F4Item, flags);
        return true;
    }
    if (isOneOf(type, {u"URLType", u"DestinationURLType", u"ClientURLType", u"ClientDestinationURLType",
                       u"DirectoryType", u"ClientDirectoryType", u"DSNType", u"PropertyPreviewType", u"ProtocolType",
                       u"ComponentType"})) {
        out = choice(RowClass::Item, gridflags::Edit | gridflags::Expand);
        return true;
    }
    // The customType and seriesType facts count only for types the lists above did not take. They
    // also win over the group, date, stylesheet and link rules below, so a custom type that is
    // also a link type gets no Link flag.
    if (isOneOf(type, {u"FormatType", u"PositionType", u"HTMLAttributesType", u"RadarChartAxisType",
                       u"RadarChartColorBandType", u"ProtocolLinkType", u"WorkProtocolType", u"ProtocolFunctionType",
                       u"LinkOptionsType", u"ColorType", u"SOAPEndPointType", u"WsdlType", u"PerlScriptType",
                       u"PythonScriptType", u"JavaScriptType", u"DynamicDotNetType", u"DynamicCSharpType",
                       u"DynamicVBDotNetType", u"XMLDocumentType"}) ||
        facts.customType || facts.seriesType) {
        const bool colour = sameText(type, u"ColorType");
        out = choice(RowClass::Item, colour ? gridflags::Expand | gridflags::ColorSwatch : gridflags::Expand);
        return true;
    }
    if (sameText(type, u"GroupType")) {
        // The row offers no editing at all, and adjust is cleared so that the zero flags are not
        // put through the later adjustment.
        out = choice(RowClass::Item, 0);
        out.adjust = false;
        return true;
    }
    if (sameText(type, u"DateType")) {
        out = choice(RowClass::DateItem, gridflags::DropDown);
        return true;
    }
    if (sameText(type, u"StylesheetType")) {
        out = choice(RowClass::ItemWithData, gridflags::DropDown);
        out.stylesheet = true;
        return true;
    }
    if (facts.linkType) {
        out = choice(RowClass::Item, gridflags::Expand | gridflags::Link);
        return true;
    }
    return false;
}

// Rule 9: by values and legal values.
RowChoice chooseByValues(const RowFacts& facts) {
    const char16_t* name = facts.name;
    const bool queue = IsQueueNameParameter(name);
    // Queue names and the parallel server list can also be typed, and they are not marked
    // bar-separated. Other multi-valued parameters with legal values open only through Expand.
    if (facts.multiValued && facts.hasLegalValues) {
        const bool typed = queue || sameText(name, kParallelServers);
        RowChoice out = choice(RowClass::Item, typed ? gridflags::Edit | gridflags::Expand : gridflags::Expand);
        out.barSeparated = !typed;
        return out;
    }
    // Only single-valued parameters get this far with legal values. A queue name keeps Edit beside
    // the list, so a name missing from the list can still be entered.
    if (facts.hasLegalValues) {
        return choice(RowClass::Item, queue ? gridflags::Edit | gridflags::DropDown : gridflags::DropDown);
    }
    if (!facts.multiValued) {
        const bool f4 = isOneOf(facts.type, {u"StringType", u"PropertyNameType"});
        return choice(f4 ? RowClass::F4Item : RowClass::Item, gridflags::Edit);
    }
    // Multi-valued without legal values: with 0 or 1 texts the row can be edited in place, while
    // with 3 texts it only expands, since one edit line would have to stand for several values.
    RowChoice out = choice(RowClass::Item, facts.valueCount < 2 ? gridflags::Edit | gridflags::Expand : gridflags::Expand);
    out.barSeparated = true;
    return out;
}

}  // namespace

unsigned TabModeFilterFlags(int tabMode) {
    switch (tabMode) {
    case 1:
        return ParameterUtil::kShowUIImplementation;
    case 2:
        // kShowOrdinary is absent on purpose for the result: FilterParameter then drops ordinary
        // parameters from this tab and lets through advanced ones, hidden or invisible ones
        // included.
        return ParameterUtil::kShowHidden | ParameterUtil::kShowAdvanced | ParameterUtil::kShowInvisible;
    default:
        return ParameterUtil::kShowOrdinary;
    }
}

// The tab numbers are those of TabModeFilterFlags. A new tab needs a case in both switches, or it
// behaves as the ordinary tab.
int InterfaceBuilderCommandOfTab(int tabMode) {
    switch (tabMode) {
    case 1:
        return ParamMenuIds::InterfaceBuilderImpl;
    case 2:
        return ParamMenuIds::InterfaceBuilderRuntime;
    default:
        return ParamMenuIds::InterfaceBuilderParam;
    }
}

RowChoice ChooseParameterRow(const RowFacts& facts) {
    RowChoice out;
    if (!chooseByType(facts, out)) {
        out = chooseByValues(facts);
    }
    // Only the flags are cleared. The row class, password mask and bar-separated form stay, so a
    // disabled password row is still masked.
    if (facts.disabledByScript) {
        out.flags = 0;
    }
    return out;
}

bool IsQueueNameParameter(const char16_t* name) {
    return name != nullptr && (sameText(name, u"Queue Name") || sameText(name, kGridQueueName));
}

RowFacts CollectRowFacts(kestrel::iParameter& parameter, iGridNode* node) {
    return kestrel::guarded(u"CParamPropertyGridBase", u"CreateParameterItem", [&] {
        RowFacts facts;
        auto* property = static_cast<kestrel::iProperty*>(parameter.getAs(kestrel::iProperty::Tag()));
        facts.name = property->getName();
        facts.type = parameter.getType() != nullptr ? parameter.getType() : u"";
        facts.multiValued = (parameter.getFlags() & ParameterUtil::kMultiValued) != 0;
        facts.valueCount = ParameterUtil::detail::rawTextCount(*property);
        const kestrel::Value& value = property->getValue();
        // A text value's own text where it lies; another value's text made for the test.
        kestrel::WideString made;
        // text points either into the property's value or at made, which is declared outside the
        // branch so that it is still alive when the text is read below.
        const kestrel::WideString* text = ParameterUtil::detail::heldText(value);
        if (text == nullptr) {
            value.findString(made);
            text = &made;
        }
        // The call starts from flags 0, so an Edit bit in the result can only come from the value
        // test itself.
        facts.singleLineValue = (AddEditFlagForSingleLineValues(text->c_str(), 0) & gridflags::Edit) != 0;
        facts.linkType = CParameterUtils::isLinkType(parameter.getType());
        // The connection count is checked before the primary server is asked. Without a connection
        // there are no custom types, and customType stays false.
        const kestrel::iPropertyCollection* custom =
            ParameterUtil::PrimaryConnectionFacts().GetServerConnectionCount() != 0
                ? ParameterUtil::PrimaryConnectionFacts().GetPrimaryCustomParameterTypes()
                : nullptr;
        facts.customType = custom != nullptr && parameter.getType() != nullptr && custom->find(parameter.getType()) != nullptr;
        facts.seriesType = kestrel::util::isGroupArrayType(&parameter);
        // Where the node allows the script, the full legal values are read. Otherwise a static
        // list or a non-empty script text is enough to count as having legal values, and without a
        // node only the static list counts.
        if (node != nullptr && node->AllowDynamicParameterScript(&parameter, 2)) {
            facts.hasLegalValues = parameter.getLegalValues().getSize() != 0;
        } else if (node != nullptr) {
            const char16_t* script = parameter.getLegalValuesScript();
            facts.hasLegalValues = parameter.getStaticLegalValues().getSize() != 0 || (script != nullptr && *script != 0);
        } else {
            facts.hasLegalValues = parameter.getStaticLegalValues().getSize() != 0;
        }
        // The tests run from left to right, so the enabled state is asked for only when there is a
        // node and it allows the enabling script.
        facts.disabledByScript = node != nullptr && node->AllowDynamicParameterScript(&parameter, iGridNode::EnablingScript) &&
                                 !GridParameterServices().IsParameterEnabled(&parameter);
        return facts;
    });
}

std::int32_t StylesheetSelection(const Texts& names, const Texts& values, const char16_t* text) {
    const char16_t* wanted = text != nullptr ? text : u"";
    // Each index is tested by value and then by name before the next one. With values "g1", "g2"
    // and names "g2", "Blue", the text "g2" gives 0, because the name at index 0 is met before the
    // value at index 1.
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        const char16_t* value = values[i].c_str() != nullptr ? values[i].c_str() : u"";
        if (kestrel::compareNoCase(value, wanted) == 0) {
            return static_cast<std::int32_t>(i);
        }
        // names may be shorter than values; entries beyond its end are matched by value only.
        if (i < names.getSize()) {
            const char16_t* name = names[i].c_str() != nullptr ? names[i].c_str() : u"";
            if (kestrel::compareNoCase(name, wanted) == 0) {
                return static_cast<std::int32_t>(i);
            }
        }
    }
    return -1;
}

}  // namespace paramrows
