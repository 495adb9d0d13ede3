// GridThemeRules: colours, fonts and captions of the property-grid theme's rows.
#include "dialogs/model/GridThemeRules.h"

#include <string_view>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqbaseclient/ParameterUtils.h"

namespace {

// A parameter's flag word: 8 hides it from the interface.
constexpr int kHiddenFlag = 8;

// Tests the one bit, so other flags do not matter: 10 (8 + 2) is hidden, 2 is not. A row without a
// parameter is not hidden.
bool isHidden(const kestrel::iParameter* parameter) {
    return parameter != nullptr && (parameter->getFlags() & kHiddenFlag) != 0;
}

// Null and empty texts count as equal, and case is ignored.
bool sameText(const char16_t* a, const char16_t* b) {
    return kestrel::compareNoCase(a != nullptr ? a : u"", b != nullptr ? b : u"") == 0;
}

// An expression parameter whose metadata says it is evaluated at initialisation.
bool isEvalOnInitExpression(kestrel::iParameter* parameter) {
    if (!sameText(parameter->getType(), VLT_ExpressionType)) {
        return false;
    }
    const auto* property = static_cast<const kestrel::iProperty*>(parameter->findAs(kestrel::iProperty::Tag()));
    const kestrel::iProperty* flag = property != nullptr ? kestrel::util::findMetadata(property, VLT_EvalOnInit) : nullptr;
    bool on = false;
    // The order matters: findBoolean fills in the flag that the last operand reads. Missing
    // metadata, a value that is no boolean and a plain false all give false.
    return flag != nullptr && flag->getValue().findBoolean(on) && on;
}

}  // namespace

// A null parameter counts as not valid, so callers that mean "invalid" test for null first;
// otherwise rows without a parameter would be marked as errors.
bool iGridThemeOwner::IsThemeParameterValid(const kestrel::iParameter* parameter) const {
    return parameter != nullptr && parameter->getValid();
}

bool iGridThemeOwner::IsThemeParameterEnabled(const kestrel::iParameter* parameter) const {
    return parameter != nullptr && parameter->getEnabled();
}

// The first rule that matches wins: the row's own colour, then read-only, then the rules of the
// grid's kind. A read-only row is therefore never shown in the error colour. For ReadOnly the
// colour field is only a filler; the source tells the caller what to use.
GridThemeTextColor GridThemeRules::TextColor(const iGridThemeOwner& owner, const GridThemeRow& row, int part) {
    const QNVisualStyle& style = QNVisualStyle::Get();
    if (row.hasOwnTextColor) {
        return {GridThemeTextColor::Source::Given, row.ownTextColor};
    }
    if (row.readOnly) {
        return {GridThemeTextColor::Source::ReadOnly, 0};
    }
    const iGridThemeOwner::GridKind kind = owner.GetThemeGridKind();
    if (kind == iGridThemeOwner::GridKind::Parameters) {
        kestrel::iParameter* parameter = owner.FindThemeParameter(row.caption);
        if (parameter != nullptr && owner.HasLinkNode()) {
            // Script 0 goes with validity and script 1 with being enabled. Validity comes first,
            // so a parameter that is both invalid and disabled gets the error colour. Where a
            // script is not allowed, the matching state is ignored.
            if (owner.AllowDynamicParameterScript(parameter, 0) && !owner.IsThemeParameterValid(parameter)) {
                return {GridThemeTextColor::Source::Given, style.errorColor};
            }
            if (owner.AllowDynamicParameterScript(parameter, 1) && !owner.IsThemeParameterEnabled(parameter)) {
                return {GridThemeTextColor::Source::Given, style.gridLineColor};
            }
        }
        // Stands outside the parameter test, so it also applies to rows without a parameter or a
        // link node.
        if (part == 1 && row.isListItem && row.valueNotInList) {
            return {GridThemeTextColor::Source::Given, style.errorColor};
        }
    } else if (kind == iGridThemeOwner::GridKind::InterfaceBuilder) {
        if (isHidden(owner.FindThemeParameter(row.caption))) {
            return {GridThemeTextColor::Source::Given, style.gridLineColor};
        }
    }
    // Reached by grids of other kinds and by rows that no rule matched; the default result names
    // no special colour.
    return {};
}

// The colour is written only when the result is true; on false the caller's value is left
// untouched.
bool GridThemeRules::BackColor(const iGridThemeOwner& owner, const GridThemeRow&, int part, QNColor& color) {
    const iGridThemeOwner::GridKind kind = owner.GetThemeGridKind();
    const bool readOnlyValues = kind == iGridThemeOwner::GridKind::InterfaceBuilder ||
                                (kind == iGridThemeOwner::GridKind::ProtocolLink && !owner.IsThemeEditable());
    if (part != 1 || !readOnlyValues) {
        return false;
    }
    color = QNVisualStyle::Get().readOnlyBackColor;
    return true;
}

bool GridThemeRules::IsItalic(const iGridThemeOwner& owner, const GridThemeRow& row, int part) {
    kestrel::iParameter* parameter = owner.FindThemeParameter(row.caption);
    if (parameter == nullptr) {
        return false;
    }
    // A hidden parameter is italic in each part of the row, while links and expressions evaluated
    // at initialisation are italic in part 1 only.
    if (isHidden(parameter)) {
        return true;
    }
    return part == 1 && (CParameterUtils::isLinkType(parameter) || isEvalOnInitExpression(parameter));
}

// The same test that gives the error colour in TextColor, but without its earlier exits: a
// read-only row can be invalid here and still keep its read-only text colour. Change both
// together.
bool GridThemeRules::IsInvalidRow(const iGridThemeOwner& owner, const GridThemeRow& row) {
    if (owner.GetThemeGridKind() != iGridThemeOwner::GridKind::Parameters || !owner.HasLinkNode()) {
        return false;
    }
    kestrel::iParameter* parameter = owner.FindThemeParameter(row.caption);
    return parameter != nullptr && owner.AllowDynamicParameterScript(parameter, 0) &&
           !owner.IsThemeParameterValid(parameter);
}

bool GridThemeRules::IsGroupRow(const iGridThemeOwner& owner, const GridThemeRow& row) {
    kestrel::iParameter* parameter = owner.FindThemeParameter(row.caption);
    return parameter != nullptr && sameText(parameter->getType(), VLT_GroupType);
}

kestrel::WideString GridThemeRules::CaptionPrefix(const GridThemeRow& row) {
    if (row.parentIsCategory || row.parentCaption.isEmpty()) {
        return kestrel::WideString(u"");
    }
    kestrel::WideString prefix = row.parentCaption;
    prefix.trimLeft();
    prefix.trimRight();
    // The closing space makes the prefix end at a word: parent "Pump" matches "Pump Speed" but not
    // "Pumping Rate".
    prefix += u" ";
    return prefix;
}

kestrel::WideString GridThemeRules::ShownCaption(const GridThemeRow& row) {
    const kestrel::WideString prefix = CaptionPrefix(row);
    // The empty texts are sorted out before the views are built from their buffers. The comparison
    // is exact, case included, and a caption that does not match is shown whole.
    if (prefix.isEmpty() || row.caption.isEmpty() ||
        !std::u16string_view(row.caption.c_str(), row.caption.getLength())
             .starts_with(std::u16string_view(prefix.c_str(), prefix.getLength()))) {
        return row.caption;
    }
    // Parent " Pump " gives the prefix "Pump " of 5 units, so "Pump Speed" is shown as "Speed".
    // The length must come from the trimmed prefix, not from the parent's caption.
    kestrel::WideString shown(row.caption.c_str() + prefix.getLength());
    shown.trimLeft();
    shown.trimRight();
    return shown;
}
