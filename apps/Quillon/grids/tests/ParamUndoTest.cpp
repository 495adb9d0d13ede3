// One undo step per grid command and the revert of linked parameters, over a scripted document
// and real parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grids/tests/GridFakes.h"
#include "grids/model/ParamUndo.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrelCoreTestSupport/TestSupport.h"

namespace {

using gridtest::FakeDocument;
using gridtest::FakeNode;
using kestrel::WideString;
using kestrel::test::narrow;

// Reads through the iProperty interface and narrows the text, so that results compare directly
// with plain string literals.
std::string valueOf(const kestrel::iProperty& property) {
    WideString text;
    property.getValue().getString(text);
    return narrow(text.c_str());
}

TEST(ParamUndoCommand, OneStepUnderTheVerbAndTheQuotedNameEndsAlsoWhenTheCommandFails) {
    FakeDocument document;
    FakeNode node;
    node.document = &document;
    {
        // Without a third argument the verb falls back to "Edit Parameter"; the name follows it in
        // quotes.
        ParamUndoCommand undo(&node, u"Threshold");
        EXPECT_TRUE(undo.MayProceed());
        EXPECT_EQ(undo.Document(), &document);
        EXPECT_EQ(narrow(undo.Text().c_str()), "Edit Parameter \"Threshold\"");
    }
    // The exception leaves the inner scope, so the command's destructor runs during unwinding,
    // before the empty catch is entered. That destructor is the only thing left that can end the
    // step.
    try {
        ParamUndoCommand undo(&node, u"Threshold", u"Promote parameter");
        throw kestrel::Exception(u"the command failed");
    } catch (kestrel::Exception&) {
    }
    EXPECT_EQ(document.snapshots, (std::vector<std::string>{"Edit Parameter \"Threshold\"",
                                                              "Promote parameter \"Threshold\""}));
    // Equal lists mean that each opened step was ended once, in the same order and under the same
    // text, the failed one included.
    EXPECT_EQ(document.ends, document.snapshots);
}

TEST(ParamUndoCommand, ARunningProtocolRefusesAndAGridWithoutNodeChangesWithoutAStep) {
    FakeDocument document;
    document.running = true;
    FakeNode node;
    node.protocolDocument = &document;  // a subprotocol node: its own document
    {
        ParamUndoCommand undo(&node, u"Clear Parameter Value");
        EXPECT_FALSE(undo.MayProceed());
        EXPECT_EQ(undo.Document(), nullptr);
    }
    // The refusal is reported once, and as no step was opened, the destructor has none to end.
    EXPECT_EQ(document.messages, (std::vector<std::string>{"Unable to edit a running protocol"}));
    EXPECT_TRUE(document.ends.empty());

    // A null Document() alone does not mean refusal: here it is null too, yet MayProceed() is
    // true. Callers have to ask MayProceed().
    ParamUndoCommand unbound(nullptr, u"Paste Parameter");
    EXPECT_TRUE(unbound.MayProceed());
    EXPECT_EQ(unbound.Document(), nullptr);
}

TEST(ParamRevertHelper, RevertBringsBackTypeValueAndTheReinitializeSetting) {
    gridtest::ScriptedServices services;
    services.rfed = true;
    services.rfedExists = true;
    FakeNode node;
    CParameter& p = node.param(u"P");
    p.setType(u"StringType");
    p.setValue(u"plain");
    EXPECT_FALSE(ParamRevertHelper::CanRevertGetValue(&p, nullptr));

    // First link: to a data property.
    {
        // MakeRevertable runs before the type and value change, because it has to capture the
        // state that a later revert restores. What it keeps outlives the helper, which is gone at
        // the end of this block.
        ParamRevertHelper helper(&p, node.parameters.get(), &node, nullptr);
        EXPECT_EQ(helper.InitialInitUsingCommand(), initusing::PlainValue);
        helper.MakeRevertable();
    }
    p.setType(VLT_LinkDataPropertyType);
    p.setValue(u"Field");
    services.rfed = false;  // linking switched the setting off
    // A second link keeps the first revert information.
    {
        // The initial command follows the parameter's present type, so it is now DataProperty.
        // Were the stored state replaced here as well, the revert below would stop at the link to
        // "Field" instead of reaching "plain".
        ParamRevertHelper helper(&p, node.parameters.get(), &node, nullptr);
        EXPECT_EQ(helper.InitialInitUsingCommand(), initusing::DataProperty);
        helper.MakeRevertable();
    }
    p.setType(VLT_LinkGlobalPropertyType);
    p.setValue(u"Global");
    EXPECT_TRUE(ParamRevertHelper::CanRevertGetValue(&p, nullptr));

    // One revert undoes both links: Global goes straight back to StringType "plain", and the
    // setting returns from false to true.
    ParamRevertHelper::Revert(&p, node.parameters.get(), &node, nullptr);
    EXPECT_EQ(narrow(p.getType()), "StringType");
    EXPECT_EQ(valueOf(p), "plain");
    EXPECT_TRUE(services.rfed);
    // The revert uses up what was stored, so a second one has nothing to go back to.
    EXPECT_FALSE(ParamRevertHelper::CanRevertGetValue(&p, nullptr));
    EXPECT_EQ(kestrel::util::findMetadata(static_cast<kestrel::iProperty*>(&p), VLT_InitializeUsingOrigRFED), nullptr);
}

TEST(ParamRevertHelper, WithoutSettingOrLinkRevertLeavesThingsAsTheyAre) {
    gridtest::ScriptedServices services;
    FakeNode node;
    CParameter& p = node.param(u"P");
    p.setValue(u"plain");
    // Nothing was made revertable yet, so the value stays and the setting is not written at all.
    ParamRevertHelper::Revert(&p, node.parameters.get(), &node, nullptr);
    EXPECT_EQ(valueOf(p), "plain");
    EXPECT_EQ(services.rfedWrites, 0);

    // Linked without a setting before: reverting writes false, which creates none.
    ParamRevertHelper(&p, node.parameters.get(), &node, nullptr).MakeRevertable();
    p.setType(VLT_LinkGlobalPropertyType);
    ParamRevertHelper::Revert(&p, node.parameters.get(), &node, nullptr);
    EXPECT_FALSE(services.rfedExists);
    // The count covers the whole test: the first revert added nothing, this one a single write.
    EXPECT_EQ(services.rfedWrites, 1);

    // An expression evaluated on initialisation is its own kind.
    p.setType(u"ExpressionType");
    // The kind depends on this metadata flag together with the expression type.
    p.getInfo()->getMetaData()->define(VLT_EvalOnInit, kestrel::BooleanValue(true), 0);
    EXPECT_EQ(GetInitUsingType(&p), initusing::ExpressionOnInit);
}

}  // namespace
