// The link dialogs' rules apart from their widgets: the names offered from a component, the link
// types and texts of the link parameter dialog, what its answer writes, and the text a grid row
// shows for a link.
#include <string>

#include <gtest/gtest.h>

#include "definitions/model/LinkDisplayText.h"
#include "definitions/model/LinkParameterState.h"
#include "definitions/model/ParentLinkChoices.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringValue.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "Xylem/ComponentInfo.h"
#include "zqParser/ParameterCollection.h"

namespace {

// Keeps the low byte of each UTF-16 unit, so the result is only right for plain ASCII, which is
// what these tests compare. A null pointer gives an empty string.
std::string narrowUnits(const char16_t* text) {
    std::string out;
    for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
        out += static_cast<char>(*p);
    }
    return out;
}
// Goes through c_str(), so the text ends at its first zero unit.
std::string narrowUnits(const kestrel::WideString& text) { return narrowUnits(text.c_str()); }

// Joins the texts with commas in array order, so one string comparison checks content, order and
// count: Zeta, Count and Alpha become "Zeta,Count,Alpha". An empty array gives an empty string.
std::string joinedLines(const kestrel::Array<kestrel::WideString>& texts) {
    std::string out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out += (i == 0 ? "" : ",") + narrowUnits(texts[i]);
    }
    return out;
}

// Returns a component without parameters, which the tests fill through addLinkParameter. Each call
// makes a new one, so nothing a test writes reaches another test.
kestrel::Ptr<kestrel::CComponentInfo> newComponent() {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::Ptr<kestrel::CComponentInfo> component(kestrel::CComponentInfo::newInstance());
    component->setName(u"Parent");
    return component;
}

// Creates the parameter and then writes its value through the value collection, an order the
// unchecked get(name) depends on. Without a value argument it writes an empty string. The
// parameter is returned so that a caller can go on with it, for example to mark it as an
// implementation parameter or to add group members.
kestrel::iParameter* addLinkParameter(kestrel::iComponentInfo& component, const char16_t* name, const char16_t* type,
                                  int flags, const char16_t* value = u"") {
    kestrel::iParameter* parameter = component.setParameter(name, type, flags, u"help", nullptr);
    component.getParameterValues()->get(name)->setValue(value);
    return parameter;
}

// Gives the value side of a parameter, which is what the link rules take, whereas findParameter
// gives the definition side with the type. The pointer is borrowed from the component.
kestrel::iProperty* propertyOf(kestrel::iComponentInfo& component, const char16_t* name) {
    return component.getParameterValues()->get(name);
}

std::string linkMetaText(const kestrel::iProperty* property, const char16_t* name) {
    const kestrel::iProperty* entry = kestrel::util::findMetadata(property, name);
    if (entry == nullptr) {
        return "<none>";
    }
    bool on = false;
    return entry->getValue().findBoolean(on) ? (on ? "true" : "false") : "?";
}

}  // namespace

// Only visible parameters of the component's own are offered: not hidden ones, not its
// implementation parameters, not the names the system reserves for its own settings.
TEST(ParentLinkChoices, OffersTheVisibleParametersThatAreNeitherImplementationNorReserved) {
    kestrel::Ptr<kestrel::CComponentInfo> parent = newComponent();
    addLinkParameter(*parent, u"Zeta", VLT_StringType, 2);
    addLinkParameter(*parent, u"Hidden", VLT_StringType, 0);
    // Flags 3 contains the bit of value 2, and Count is expected among the candidates: visibility
    // is one bit of the flags and not the whole number.
    addLinkParameter(*parent, u"Count", VLT_LongType, 3);
    // Visible like the others, but marked as an implementation parameter, which alone is enough to
    // leave it out.
    addLinkParameter(*parent, u"Own", VLT_StringType, 2)->setUserImpl(kestrel::UserImplState(1));
    // The two constants are reserved names. Both parameters are visible, so it can only be the
    // name that excludes them.
    addLinkParameter(*parent, VLT_OnGeneralError, VLT_StringType, 2);
    addLinkParameter(*parent, VLT_PASS_PORT_EXPRESSION, VLT_StringType, 2);
    addLinkParameter(*parent, u"Alpha", VLT_StringType, 2);

    CParentLinkChoices choices;
    // The chosen text differs from the parameter Count in letter case. GetChosen gives it back as
    // passed in and does not take over the component's spelling.
    choices.SetState(kestrel::WideString(u"count"), parent.get());
    EXPECT_EQ(joinedLines(choices.GetCandidates()), "Zeta,Count,Alpha") << "in the component's order";
    EXPECT_NE(joinedLines(choices.GetNames()).find("Hidden"), std::string::npos) << "the names list every parameter";
    EXPECT_EQ(narrowUnits(choices.GetChosen()), "count");
}

// The lists are built when a component is first set. Setting the same component again changes only
// the chosen text, so a parameter added in between stays out of the candidates; setting no
// component clears the lists and the component.
TEST(ParentLinkChoices, TheSameComponentKeepsItsListsAndNoneEmptiesThem) {
    kestrel::Ptr<kestrel::CComponentInfo> parent = newComponent();
    addLinkParameter(*parent, u"Mode", VLT_StringType, 2);
    CParentLinkChoices choices;
    choices.SetState(kestrel::WideString(u"Mode"), parent.get());
    // Added after the lists were built, to show that the second SetState with this component does
    // not read it again.
    addLinkParameter(*parent, u"Later", VLT_StringType, 2);
    choices.SetState(kestrel::WideString(u"Later"), parent.get());
    EXPECT_EQ(joinedLines(choices.GetCandidates()), "Mode") << "the same component is not listed again";
    EXPECT_EQ(narrowUnits(choices.GetChosen()), "Later");
    // A null component is a valid argument and empties both lists.
    choices.SetState(kestrel::WideString(u"x"), nullptr);
    EXPECT_EQ(choices.GetCandidates().getSize(), 0u);
    EXPECT_EQ(choices.GetNames().getSize(), 0u);
    EXPECT_EQ(choices.GetComponent(), nullptr);
}

// A parameter not linked may only become a parent link, named after itself; a linked one keeps its
// own kind and may lose its link where removal is allowed.
TEST(LinkParameterState, OffersANewParentLinkOrKeepingOrRemovingTheLinkThereIs) {
    kestrel::Ptr<kestrel::CComponentInfo> component = newComponent();
    addLinkParameter(*component, u"Mode", VLT_StringType, 2, u"x");
    addLinkParameter(*component, u"Where", VLT_LinkGlobalPropertyType, 2, u"Region");
    addLinkParameter(*component, u"Script", u"LinkExpressionType", 2, u"1");
    // Each row gives a parameter, whether removal is allowed, the entries expected as "text=type"
    // joined by "|", and the target shown at first. Where with removal gives "Global
    // Property=2|Remove Link=0"; the first entry, type 2, is selected and the target is its value,
    // Region. Mode has no link, so type 1 is offered and the target is its name and not its value
    // "x".
    const struct {
        const char16_t* name;
        bool removal;
        const char* entries;
        const char* linkText;
    } cases[] = {
        {u"Mode", true, "Parent Parameter=1", "Mode"},
        {u"Where", false, "Global Property=2", "Region"},
        {u"Where", true, "Global Property=2|Remove Link=0", "Region"},
        {u"Script", true, "Remove Link=0", "1"},  // an expression has no entry of its own
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(narrowUnits(row.name) + (row.removal ? " with removal" : ""));
        CLinkParameterState state(propertyOf(*component, row.name));
        // The entries depend only on the initial link type and on the removal flag. Every row
        // offers at least one, which the call to front() below needs.
        const auto offered = CLinkParameterState::LinkTypeEntries(state.GetInitialLinkType(), row.removal);
        std::string entries;
        for (const auto& entry : offered) {
            entries += (entries.empty() ? "" : "|") + narrowUnits(entry.text) + "=" + std::to_string(entry.linkType);
        }
        EXPECT_EQ(entries, row.entries);
        // The dialog opens on the first type it offers.
        state.SelectLinkType(offered.front().linkType);
        EXPECT_EQ(narrowUnits(state.GetLinkText()), row.linkText);
        // Selecting the type the dialog opens on fills in the target but is not an edit.
        EXPECT_FALSE(state.IsLinkTextChanged());
    }
}

TEST(LinkParameterState, RemovingAGlobalLinkLeavesAStringHoldingTheFormerTarget) {
    kestrel::Ptr<kestrel::CComponentInfo> component = newComponent();
    addLinkParameter(*component, u"Where", VLT_LinkGlobalPropertyType, 2, u"Region");
    kestrel::iProperty* where = propertyOf(*component, u"Where");
    CLinkParameterState state(where);
    // Type 0 stands for removing the link. Nothing is written to the property until
    // UpdateProperty.
    state.SelectLinkType(0);
    // The help text also looks at how the property is linked now, so it is asked for before
    // UpdateProperty turns the parameter into a plain StringType.
    EXPECT_EQ(narrowUnits(CLinkParameterState::GetLinkTypeHelpText(state.GetLinkType(), where)),
              "Remove the current link and return the parameter to StringType. Any value for the parameter will be "
              "cleared.");
    // Writes the type and leaves the former target as the value, so Where ends as a StringType
    // holding "Region".
    state.UpdateProperty(where);
    EXPECT_EQ(narrowUnits(component->findParameter(u"Where")->getType()), "StringType");
    kestrel::WideString value;
    where->getValue().findString(value);
    EXPECT_EQ(narrowUnits(value), "Region");
}

// Selecting a type loads the target afresh from the link there is. Going from type 2 to 0 and back
// to 2 therefore shows "Region" again and clears the changed state, although "Edited" had been
// set.
TEST(LinkParameterState, ChoosingATypeAgainGivesUpTheEditedTarget) {
    kestrel::Ptr<kestrel::CComponentInfo> component = newComponent();
    addLinkParameter(*component, u"Where", VLT_LinkGlobalPropertyType, 2, u"Region");
    CLinkParameterState state(propertyOf(*component, u"Where"));
    state.SetLinkText(kestrel::WideString(u"Edited"));
    EXPECT_TRUE(state.IsLinkTextChanged());
    state.SelectLinkType(0);
    state.SelectLinkType(2);
    EXPECT_EQ(narrowUnits(state.GetLinkText()), "Region");
    EXPECT_FALSE(state.IsLinkTextChanged());
}

// The refresh flag starts from the metadata; the answer writes it back or removes the entry.
TEST(LinkParameterState, TheRefreshFlagStartsFromTheMetadataAndIsWrittenBack) {
    kestrel::Ptr<kestrel::CComponentInfo> component = newComponent();
    addLinkParameter(*component, u"Source", VLT_LinkDataPropertyType, 2, u"Name");
    kestrel::iProperty* source = propertyOf(*component, u"Source");
    // Defined before the state is made, because the state takes its starting flag from this entry
    // and measures later changes against it.
    source->getInfo()->getMetaData()->define(u"RefreshForEachData", kestrel::BooleanValue(true), 0);
    CLinkParameterState state(source);
    EXPECT_TRUE(state.GetRefresh());
    EXPECT_FALSE(state.IsRefreshChanged());
    state.SetRefresh(false);
    EXPECT_TRUE(state.IsRefreshChanged());
    state.UpdatePropertyRefresh(source);
    EXPECT_EQ(linkMetaText(source, u"RefreshForEachData"), "<none>");
    // This constructor takes a finished answer (link type, target, refresh flag) and no property.
    // Applying it to the property writes the flag along with the link type, where
    // UpdatePropertyRefresh above was used for the flag alone.
    const CLinkParameterState answer(3, kestrel::WideString(u"Name"), true);
    answer.UpdateProperty(source);
    EXPECT_EQ(linkMetaText(source, u"RefreshForEachData"), "true");
    EXPECT_EQ(narrowUnits(component->findParameter(u"Source")->getType()), "LinkDataPropertyType");
}

// Each type's help text, by how the parameter is linked now.
TEST(LinkParameterState, TheHelpTextFollowsTheChosenTypeAndTheLinkThereIs) {
    kestrel::Ptr<kestrel::CComponentInfo> component = newComponent();
    addLinkParameter(*component, u"Plain", VLT_StringType, 2);
    addLinkParameter(*component, u"Promoted", VLT_LinkParentParameterType, 2, u"Outer");
    addLinkParameter(*component, u"Alias", VLT_LinkAliasParameterType, 2, u"Other");
    addLinkParameter(*component, u"Url", VLT_LinkTextURLType, 2, u"text");
    addLinkParameter(*component, u"Script", u"LinkExpressionType", 2, u"1");
    // The help text speaks of a "parameter group" for a group, so one is needed here. Members are
    // added through the group interface, which getAs supplies.
    kestrel::iParameter* group = addLinkParameter(*component, u"Set", VLT_GroupType, 2);
    static_cast<kestrel::iGroupParameter*>(group->getAs(kestrel::iGroupParameter::Tag()))->addMember(u"Plain");
    // Each row names a chosen type, a parameter and the text expected. For type 0 the text depends
    // on the link there is: Promoted, Alias and Url each have their own, and Script gets the
    // general one. For type 1 it matters whether a parent link exists already (Promoted) or would
    // be new (Set). Type 7 has no text of its own and gets the fallback.
    const struct {
        std::int32_t linkType;
        const char16_t* name;
        const char* text;
    } cases[] = {
        {0, u"Promoted", "Remove the current link and restore the parent parameter that it linked to. If the parent "
                         "parameter is not used elsewhere, it will be removed."},
        {0, u"Alias", "Remove the current alias and restore the interface back to the original name."},
        {0, u"Url", "Remove the current text URL and restore the interface back to the original name."},
        {0, u"Script", "Remove the current link."},
        {1, u"Promoted", "The name of a parameter or parameter group on the parent protocol. This link will be "
                         "replaced by that parameter or group before initialization."},
        {8, u"Plain", "The name for this parameter as it will appear on the parent protocol."},
        {1, u"Set", "The name for this parameter group as it will appear on the parent protocol."},
        {2, u"Plain", "The name of the global whose value will provide the parameter value at initialization time."},
        {3, u"Plain", "The name of the data property whose value will provide the parameter value when the first data "
                      "record arrives and the component is initialized."},
        {4, u"Plain", "The name for the new parameter this alias will link to."},
        {5, u"Plain", "The component and a parameter name for the link, in the form: "
                      "tab/folder/.../component:parameter."},
        {6, u"Plain", "The name for the new parameter this text URL will link to."},
        {7, u"Plain", "Cant get here!"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.linkType) + " " + narrowUnits(row.name));
        EXPECT_EQ(narrowUnits(CLinkParameterState::GetLinkTypeHelpText(row.linkType, propertyOf(*component, row.name))),
                  row.text);
    }
}

TEST(LinkDisplayText, EachLinkTypeShowsItsTargetAndKind) {
    kestrel::Ptr<kestrel::CComponentInfo> component = newComponent();
    addLinkParameter(*component, u"Plain", VLT_StringType, 2);
    addLinkParameter(*component, u"Initialised", VLT_LinkSingleParentParameterType, 2);
    // The metadata entry is what separates the two rows of type 8 below: with it "Outer" is shown
    // as "(Parent parameter)", without it as "(Promoted)".
    propertyOf(*component, u"Initialised")
        ->getInfo()
        ->getMetaData()
        ->define(VLT_InitializeUsing, kestrel::StringValue(u"LinkSingleParentParameterType"), 128);
    // Each row gives a link type, a parameter, a target and the text shown. For type 5 what stands
    // before the last slash is shortened: "Tab/Folder/Comp(Param)" becomes ".../Comp(Param)",
    // while "Comp(Param)" has no slash and gets no dots. Type 6 shows its text without a kind.
    const struct {
        int linkType;
        const char16_t* name;
        const char16_t* linkText;
        const char* shown;
    } cases[] = {
        {1, u"Plain", u"Outer", "Outer (Promoted)"},
        {2, u"Plain", u"Region", "Region (Global property)"},
        {3, u"Plain", u"Name", "Name (Data property)"},
        {4, u"Plain", u"Other", "Other (Aliased)"},
        {5, u"Plain", u"Tab/Folder/Comp(Param)", ".../Comp(Param) (Link to component parameter)"},
        {5, u"Plain", u"Comp(Param)", "Comp(Param) (Link to component parameter)"},
        {6, u"Plain", u"the text", "the text"},
        {8, u"Initialised", u"Outer", "Outer (Parent parameter)"},
        {8, u"Plain", u"Outer", "Outer (Promoted)"},
        {0, u"Plain", u"Outer", "unchanged"},
        {7, u"Plain", u"1 + 1", "unchanged"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.linkType) + " " + narrowUnits(row.linkText));
        // Filled beforehand so that a type which writes nothing can be told from one that writes
        // an empty text. Types 0 and 7 leave it as it is.
        kestrel::WideString out(u"unchanged");
        LinkDisplayText::GetLinkDisplayText(propertyOf(*component, row.name), row.linkType, row.linkText, out);
        EXPECT_EQ(narrowUnits(out), row.shown);
    }
}
