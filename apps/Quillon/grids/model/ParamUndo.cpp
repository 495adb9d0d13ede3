// ParamUndoCommand and ParamRevertHelper.
#include "grids/model/ParamUndo.h"

#include "grids/model/GridNode.h"
#include "grids/model/GridParameterServices.h"
#include "core/model/ShellUI.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Wraps a grid change into one undo step of the document, and records how a parameter was
// initialised so that a later link can be undone. ParamUndoCommand opens the checkpoint in its
// constructor and closes it in its destructor, so its scope must enclose the whole change.
// ParamRevertHelper has to be made before the parameter is linked, because its constructor reads
// the current type and reinitialize state. MakeRevertable leaves the record with the parameter
// itself, where the static CanRevertGetValue and Revert find it later without the helper.
constexpr const char16_t* kGridClass = u"CParamPropertyGridBase";
constexpr const char16_t* kRevertClass = u"CParamPropertyGridBase::RevertHelper";

kestrel::iParameter* revertParameterOf(const kestrel::iProperty* property) {
    return property == nullptr ? nullptr
                               : static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
}

// A null type matches nothing, which is how a null parameter ends as PlainValue in
// GetInitUsingType.
bool initUsingTypeIs(const char16_t* type, const char16_t* wanted) {
    return type != nullptr && kestrel::compareNoCase(type, wanted) == 0;
}

// Runs the body under the same class and method name either way; only the reporting differs,
// through the shell's UI when there is one. The callers here ignore the result and rely on values
// set inside the body.
template <class Body>
bool reportedByRevert(iShellUI* ui, const char16_t* method, Body&& body) {
    if (ui != nullptr) {
        return shellui::catchForUI(*ui, kRevertClass, method, body);
    }
    return kestrel::guardedCatch(kRevertClass, method, body);
}

}  // namespace

std::int32_t GetInitUsingType(const kestrel::iParameter* parameter) {
    const char16_t* type = parameter != nullptr ? parameter->getType() : nullptr;
    if (initUsingTypeIs(type, VLT_LinkGlobalPropertyType)) {
        return initusing::GlobalProperty;
    }
    if (initUsingTypeIs(type, VLT_LinkDataPropertyType)) {
        return initusing::DataProperty;
    }
    if (initUsingTypeIs(type, VLT_LinkTextURLType)) {
        return initusing::ProvidedContent;
    }
    if (initUsingTypeIs(type, VLT_LinkSingleParentParameterType)) {
        return initusing::SingleParentParameter;
    }
    if (initUsingTypeIs(type, VLT_ExpressionType)) {
        // The parameter cannot be null here, since a null one has no type to match. The metadata
        // hangs on the property interface, hence the cast across.
        const auto* property = dynamic_cast<const kestrel::iProperty*>(parameter);
        const kestrel::iProperty* evalOnInit = kestrel::util::findMetadata(property, VLT_EvalOnInit);
        // An expression without this metadata, or with it false, falls out of the branch and
        // counts as a plain value, so MakeRevertable treats it like one.
        if (evalOnInit != nullptr && evalOnInit->getValue().getBoolean()) {
            return initusing::ExpressionOnInit;
        }
    }
    return initusing::PlainValue;
}

// ---- ParamUndoCommand

ParamUndoCommand::ParamUndoCommand(iGridNode* node, const char16_t* name) { Construct(node, name, kDefaultVerb); }

ParamUndoCommand::ParamUndoCommand(iGridNode* node, const char16_t* name, const char16_t* verb) {
    Construct(node, name, verb);
}

void ParamUndoCommand::Construct(iGridNode* node, const char16_t* name, const char16_t* verb) {
    kestrel::guarded(kGridClass, u"UndoCommand::Construct", [&] {
        // Stored before anything can fail, because MayProceed tells "no node" from "document
        // refused" by this member. With a null node the text stays empty and the command may
        // proceed.
        m_node = node;
        if (node == nullptr) {
            return;
        }
        // With the default verb and the name Path this gives: Edit Parameter "Path". It is kept as
        // a member because the destructor closes the checkpoint with the same text.
        m_text.format(u"%ls \"%ls\"", verb != nullptr ? verb : kDefaultVerb, name != nullptr ? name : u"");
        iGridDocument* document = node->GetDocument();
        // A node without a document of its own uses the one of its protocol.
        if (document == nullptr) {
            document = node->GetProtocolDocument();
        }
        // m_document is set only after the document accepted, so the destructor does not close a
        // checkpoint that was never opened, and MayProceed turns false on a refusal.
        if (document != nullptr && document->PreCheckPoint(m_text.c_str(), false)) {
            m_document = document;
        }
    });
}

ParamUndoCommand::~ParamUndoCommand() {
    if (m_document == nullptr) {
        return;
    }
    // An exception leaving a destructor ends the program, and this one may already run while
    // another failure unwinds; hence both handlers swallow what PostCheckPoint throws.
    try {
        m_document->PostCheckPoint(m_text.c_str());
    } catch (kestrel::Exception& error) {
        error.suppressInDestructor(u"CParamPropertyGridBase::UndoCommand");
    } catch (...) {
        kestrel::Exception::suppressSevereInDestructor(u"CParamPropertyGridBase::UndoCommand");
    }
}

// ---- ParamRevertHelper

ParamRevertHelper::ParamRevertHelper(kestrel::iProperty* property, const kestrel::iPropertyCollection* collection,
                                     iGridNode*, iShellUI* ui)
    : m_ui(ui) {
    // After a failure the members not yet reached keep their defaults: a plain value and no
    // reinitialization. A null collection leaves the latter at false too.
    reportedByRevert(m_ui, u"constructor", [&] {
        m_property = property;
        m_initialCommand = GetInitUsingType(revertParameterOf(property));
        if (collection != nullptr) {
            m_rfedValue = GridParameterServices().GetReinitializeForEachData(collection, m_rfedRunToCompletion,
                                                                             m_rfedForEachCategory, m_rfedExists);
        }
    });
}

void ParamRevertHelper::MakeRevertable() {
    reportedByRevert(m_ui, u"MakeRevertable", [&] {
        kestrel::iParameter* parameter = revertParameterOf(m_property.get());
        // A parameter that was already linked keeps its older record. Going from plain value to
        // global property and then to data property, the second helper sees 33773 instead of 33775
        // and returns, so Revert still leads back to the plain value.
        if (m_initialCommand != initusing::PlainValue || parameter == nullptr) {
            return;
        }
        if (!parameter->canRevert(false)) {
            parameter->setRevertable();
        }
        // Also for a parameter that could already revert: the setting before this link counts.
        kestrel::iPropertyCollection* metadata = m_property->getInfo()->getMetaData();
        if (m_rfedValue) {
            // Only true is ever stored; false is expressed by absence, which Revert reads as
            // false. The removal below therefore clears a marker left from an earlier link.
            metadata->define(VLT_InitializeUsingOrigRFED, kestrel::BooleanValue(true), 0);
        } else {
            metadata->remove(VLT_InitializeUsingOrigRFED);
        }
    });
}

bool ParamRevertHelper::CanRevertGetValue(const kestrel::iProperty* property, iShellUI* ui) {
    // Lives outside the body so that a failure inside it leaves false as the answer.
    bool can = false;
    reportedByRevert(ui, u"CanRevertGetValue", [&] {
        can = property != nullptr && kestrel::util::findMetadata(property, VLT_InitializeUsingRevertInfo) != nullptr;
    });
    return can;
}

void ParamRevertHelper::Revert(kestrel::iProperty* property, kestrel::iPropertyCollection* collection, iGridNode* node,
                               iShellUI* ui) {
    reportedByRevert(ui, u"Revert", [&] {
        kestrel::iParameter* parameter = revertParameterOf(property);
        if (parameter == nullptr || !parameter->canRevert(false) ||
            kestrel::util::findMetadata(property, VLT_InitializeUsingRevertInfo) == nullptr) {
            return;
        }
        const kestrel::iProperty* original = kestrel::util::findMetadata(property, VLT_InitializeUsingOrigRFED);
        // Copied into a bool before revert() puts the old definition back, since the metadata may
        // look different afterwards. For the same reason the marker is looked up again before it
        // is removed.
        const bool reinitialize = original != nullptr && original->getValue().getBoolean();
        parameter->revert();
        if (kestrel::util::findMetadata(property, VLT_InitializeUsingOrigRFED) != nullptr) {
            property->getInfo()->getMetaData()->remove(VLT_InitializeUsingOrigRFED);
        }
        // Comes last and also runs for false, so a setting switched on since the link is switched
        // off again.
        GridParameterServices().SetReinitializeForEachData(collection, reinitialize, node);
    });
}
