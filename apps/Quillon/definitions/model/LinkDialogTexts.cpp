// The texts of the parent-parameter and property link dialogs.
#include "definitions/model/LinkDialogTexts.h"

#include "kestrel/CText.h"

namespace linkdialogs {

// Supplies the wording of the link dialogs and the list entry to preselect in them.
// ParentParameterTexts and PropertyLinkTexts each return a caption, an instruction and a help
// topic that belong together, chosen by the form of the dialog. The pointers refer to string
// literals, so they stay valid for the whole run and nobody frees them. ChosenCandidate is
// independent of both and works only on the names it is given.
Texts ParentParameterTexts(bool initializeUsing, bool group) {
    if (initializeUsing) {
        return {u"Initialize Using Parent Parameter",
                u"Select the name of a parameter on the parent.You can use the pulldown list to see a list of visible "
                u"parameters.The value of this parameter at run-time will be used to set the value of this parameter.",
                u"user\\ui\\dialogs\\initialize_using_parent_parameter.htm"};
    }
    // Reached only for promotion: initializeUsing is tested first, and group has no effect when it
    // is set.
    if (group) {
        return {u"Promote Parameter Group to Parent",
                u"Promote group to this name on the parent protocol. You can provide a new name, or link to an existing "
                u"parameter. You may promote either the entire group, or only the chosen parameter.",
                u"user\\custom\\promote_parm.htm"};
    }
    return {u"Promote Parameter to Parent",
            u"Promote parameter to this name on the parent protocol. You can provide a new name, or link to an existing "
            u"parameter. ",
            u"user\\custom\\promote_parm.htm"};
}

Texts PropertyLinkTexts(PropertyLink kind) {
    switch (kind) {
    case PropertyLink::Data:
        return {u"Initialize Parameter Using Data Property",
                u"Enter the name of a property that will exist on an incoming data record. At initialization time, the "
                u"value of this property will be used to set the value of the parameter.",
                u"user\\ui\\dialogs\\get_value_from_data_property.htm"};
    case PropertyLink::Script:
        return {u"Initialize Parameter Using KestrelScript",
                u"At initialization time, the KestrelScript expression will be evaluated, and the resulting value used "
                u"to set the value of the parameter.",
                u"user\\ui\\dialogs\\get_value_from_kestrelscript.htm"};
    case PropertyLink::Global:
        // Leaves the switch for the return below, which also answers a value outside the
        // enumeration, so each path returns texts.
        break;
    }
    return {u"Initialize Parameter Using Global Property",
            u"Enter the name of a property that will exist on the global properties. At initialization time, the value "
            u"of this property will be used to set the value of the parameter.",
            u"user\\ui\\dialogs\\get_value_from_global_property.htm"};
}

std::uint32_t ChosenCandidate(const kestrel::Array<kestrel::WideString>& candidates, const kestrel::WideString& chosen) {
    std::uint32_t found = 0;
    // Null counts as empty on both sides, so an unset name matches an empty candidate.
    const char16_t* name = chosen.c_str() != nullptr ? chosen.c_str() : u"";
    for (std::uint32_t i = 0; i < candidates.getSize(); ++i) {
        const char16_t* candidate = candidates[i].c_str() != nullptr ? candidates[i].c_str() : u"";
        if (kestrel::compareNoCase(candidate, name) == 0) {
            // The scan goes on after a match, so a later equal name replaces an earlier one: "a",
            // "B", "b" with "b" gives 2.
            found = i;
        }
    }
    // The result is 0 for a match at the front, for no match and for an empty list, so a caller
    // must check the size before indexing.
    return found;
}

}  // namespace linkdialogs
