// The commands of the parameter grids' row menus: copy and paste of a name, a value or a whole
// parameter, clearing a value, unpromoting, and the Initialize Using forms.
#include "grids/ui/ParamPropertyGrid.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "definitions/model/ParentLinkChoices.h"

#include "grids/model/GridDialogProvider.h"
#include "grids/model/GridNode.h"
#include "grids/model/GridParameterServices.h"
#include "grids/model/ParameterClipboard.h"
#include "grids/ui/ParameterGlyphs.h"
#include "grids/model/ParameterPromotion.h"
#include "grids/model/ParameterUtil.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/CText.h"
#include "kestrel/NullValue.h"
#include "kestrel/Throw.h"
#include "kestrel/StringValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "Xylem/ComponentInfo.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqParser/ExpressionParser.h"
#include "zqParser/ImplementationOptions.h"
#include "zqParser/Parameter.h"
#include "grids/model/ScriptEditorRules.h"
#include "grids/ui/LinkGridNode.h"
#include "grids/ui/RowHandlerHelpers.h"
#include "nodes/model/ProtocolDesigner.h"
#include "nodes/ui/LinkNode.h"
#include "nodes/ui/ProtocolNode.h"
#include "core/ui/ProtocolDocument.h"
#include "view/ui/WyvNetView.h"
#include "connection/model/ServerConnection.h"

namespace {

constexpr char16_t kCannotClearValue[] = u"Cannot clear parameter value for this parameter.";

// A null type counts as an empty string, so a parameter without a type matches none of the type
// names asked about here, and the comparison ignores case.
bool isCommandType(const char16_t* type, const char16_t* other) {
    return kestrel::compareNoCase(type != nullptr ? type : u"", other) == 0;
}

// Null goes in and null comes out, so a handler can pass the result of SelectedProperty straight
// in and test one pointer for both cases: nothing selected, or a property that is not a parameter.
kestrel::iParameter* commandParameter(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                               : nullptr;
}

// Empties the parameter clipboard and copies the parameter (a group with its members) into it;
// every copied password parameter loses its value, so that no password travels through it.
void copyIntoParameterClipboard(kestrel::iPropertyCollection& collection, const char16_t* name) {
    kestrel::iParameterCollection* clipboard = ParameterUtil::GetCopyPasteParameterCollection();
    auto* from = static_cast<kestrel::iParameterCollection*>(collection.findAs(kestrel::iParameterCollection::Tag()));
    // Leaving here, before anything is removed, keeps whatever was copied earlier when the source
    // collection offers no parameter interface.
    if (clipboard == nullptr || from == nullptr) {
        return;
    }
    auto* copied = static_cast<kestrel::iPropertyCollection*>(clipboard->findAs(kestrel::iPropertyCollection::Tag()));
    // Emptied first because the paste commands read the copied parameter back from this shared
    // clipboard; leftovers of an earlier copy would otherwise lie beside the new one.
    copied->removeAll();
    clipboard->copyParameter(from, name);
    // The whole clipboard is walked, not just the named parameter, because a copied group brings
    // its members along and a password may be one of them.
    for (std::uint32_t i = 0; i < copied->getSize(); ++i) {
        const kestrel::iParameter* parameter = commandParameter(copied->get(i));
        if (parameter != nullptr && isCommandType(parameter->getType(), u"PasswordType")) {
            copied->get(i)->setValue(kestrel::NullValue());
        }
    }
}

// The result can be used as text without a null check: a value that is no string, or a string
// holding no text, comes back as an empty string. The link dialogs start from it.
kestrel::WideString commandValueText(const kestrel::iProperty* property) {
    kestrel::WideString text;
    if (!property->getValue().findString(text) || text.c_str() == nullptr) {
        text = u"";
    }
    return text;
}

}  // namespace

// The row's caption is the key into the collection, so a row whose caption differs from the
// property's name is not found. A non-null result also proves that GetPropertyCollection was not
// null, which the copy commands rely on when they dereference it. The pointer belongs to the
// collection and has to be looked up again once the grid is given another one.
kestrel::iProperty* CParamPropertyGridBase::SelectedProperty() {
    grids::PropertyGridItem* row = selectedItem();
    kestrel::iPropertyCollection* collection = GetPropertyCollection();
    if (row == nullptr || collection == nullptr) {
        return nullptr;
    }
    return collection->find(appframe::toWideString(row->caption()).c_str());
}

// Runs the grid's own handler for a menu id and then tells listeners. Handlers return nothing, so
// a command that was refused or cancelled looks the same from here as one that was carried out.
void CParamPropertyGridBase::OnMenuCommand(int command) {
    switch (command) {
    case ParamMenuIds::CollapseAll: CollapseAll(); break;
    case ParamMenuIds::ExpandAll: ExpandAll(); break;
    case ParamMenuIds::CopyParameterName: CopyParameterName(); break;
    case ParamMenuIds::CopyParameterValue: CopyParameterValue(); break;
    case ParamMenuIds::CopyParameter: OnCopyParameter(); break;
    case ParamMenuIds::PasteParameterValue: PasteParameterValue(); break;
    case ParamMenuIds::PasteParameter: PasteParameter(); break;
    case ParamMenuIds::ClearParameterValue: ClearParameterValue(); break;
    case ParamMenuIds::Unpromote: OnUnpromote(); break;
    case ParamMenuIds::InitializeUsingParameterValue: OnInitializeUsingParameterValue(); break;
    case ParamMenuIds::InitializeUsingDataProperty: OnInitializeUsingPropertyLink(false); break;
    case ParamMenuIds::InitializeUsingGlobalProperty: OnInitializeUsingPropertyLink(true); break;
    case ParamMenuIds::InitializeUsingProvidedContent: OnInitializeUsingProvidedContent(); break;
    case ParamMenuIds::InitializeUsingExpression: OnInitializeUsingExpression(); break;
    case ParamMenuIds::InitializeUsingParentParameter: OnInitializeUsingParentParameter(); break;
    case ParamMenuIds::Promote: OnPromote(); break;
    // Both menu ids open the same definition dialog.
    case ParamMenuIds::EditParameter:
    case ParamMenuIds::EditParameterDefinition: OnEditParameter(); break;
    case ParamMenuIds::AutofillParameters: OnAutofillParameters(); break;
    case ParamMenuIds::InterfaceBuilderParam: OpenInterfaceBuilder(1); break;
    case ParamMenuIds::InterfaceBuilderImpl: OpenInterfaceBuilder(3); break;
    case ParamMenuIds::InterfaceBuilderRuntime: OpenInterfaceBuilder(6); break;
    default: break;
    }
    // Emitted after the handler has returned, so a listener sees the parameters as the command
    // left them. Ids that the switch does not know are passed on too, which lets an owner handle
    // commands of its own.
    Q_EMIT menuCommand(command);
}

void CParamPropertyGridBase::OpenInterfaceBuilder(int mode) {
    Handle(u"OpenInterfaceBuilder", [&] {
        // The interface builder belongs to a diagram's view, so the way leads from the grid's node
        // to the diagram node, its document and that document's view. Only a CLinkGridNode gives
        // access to the diagram node; the iGridNode interface alone does not.
        auto* node = dynamic_cast<CLinkGridNode*>(GetLinkNode());
        iProtocolDocument* doc = node != nullptr ? node->Node().GetProtocolDoc() : nullptr;
        // The protocol a pane shows with nothing selected is its document's root, in no diagram.
        if (auto* root = node != nullptr ? dynamic_cast<CProtocolNode*>(&node->Node()) : nullptr; doc == nullptr && root != nullptr) {
            doc = root->GetOwnerDoc();
        }
        CWyvNetView* view = CWyvNetView::Of(doc);
        if (view == nullptr) {
            return;
        }
        grids::PropertyGridItem* row = selectedItem();
        // A category row's caption is no parameter name, so it is replaced by an empty caption, as
        // is a missing selection.
        const kestrel::WideString caption =
            row != nullptr && !row->isCategory() ? appframe::toWideString(row->caption()) : kestrel::WideString(u"");
        view->SetHookedNode(&node->Node());
        view->InterfaceBuilder(mode, caption);
    });
}

// Takes the caption from the row itself and does not look up a property, so it also works on a row
// that stands for none. The parameter clipboard stays as it was.
void CParamPropertyGridBase::CopyParameterName() {
    Handle(u"CopyParameterName", [&] {
        if (grids::PropertyGridItem* row = selectedItem()) {
            QGuiApplication::clipboard()->setText(row->caption());
        }
    });
}

void CParamPropertyGridBase::CopyParameterValue() {
    Handle(u"CopyParameterValue", [&] {
        kestrel::iProperty* property = SelectedProperty();
        kestrel::WideString text;
        // A password's value goes nowhere, whatever menu offered the command.
        if (property == nullptr || !parammenu::CopyableValueText(property, text)) {
            return;
        }
        // The value goes to two places: as text to the system clipboard for other programs, and as
        // a parameter to the grids' own clipboard, from which PasteParameterValue and
        // PasteParameter read.
        QGuiApplication::clipboard()->setText(appframe::toQString(text));
        copyIntoParameterClipboard(*GetPropertyCollection(), property->getName());
    });
}

// Fills just the parameter clipboard and leaves the system clipboard alone. There is no
// CopyableValueText test as in CopyParameterValue, so a password parameter can be copied this way,
// but it arrives without its value.
void CParamPropertyGridBase::OnCopyParameter() {
    Handle(u"OnCopyParameter", [&] {
        if (kestrel::iProperty* property = SelectedProperty()) {
            copyIntoParameterClipboard(*GetPropertyCollection(), property->getName());
        }
    });
}

void CParamPropertyGridBase::PasteParameterValue() {
    Handle(u"PasteParameterValue", [&] {
        kestrel::iProperty* property = SelectedProperty();
        if (property == nullptr || ParameterUtil::GetCopyPasteParameter() == nullptr) {
            return;
        }
        // The document's own step text, not an "Edit Parameter" one.
        iGridNode* node = GetLinkNode();
        // Stays null when there is no node or the edits cannot be undone; the paste then still
        // happens, just without a checkpoint on either side.
        iGridDocument* document = nullptr;
        if (node != nullptr && CanUndoEdits()) {
            // A node inside a diagram uses the document that holds it; a protocol's root node lies
            // in no diagram and falls back to the document it is the root of.
            document = node->GetDocument() != nullptr ? node->GetDocument() : node->GetProtocolDocument();
        }
        constexpr char16_t kStep[] = u"Paste Parameter Value";
        // A refusal ends the command before anything is written. EndStep does not exist yet at
        // this point, so no closing checkpoint is made for a step that never began.
        if (document != nullptr && !document->PreCheckPoint(kStep, false)) {
            return;
        }
        // Closes the step from a destructor, so that it is also closed when the paste or the
        // refresh throws. It runs at the end of the lambda, after RefreshAfterParameterChange,
        // which puts the changes made by the refresh into the same step. The text has to match the
        // one given to PreCheckPoint.
        struct EndStep {
            iGridDocument* document;
            ~EndStep() {
                if (document != nullptr) {
                    document->PostCheckPoint(u"Paste Parameter Value");
                }
            }
        } end{document};
        ParameterUtil::DoPasteParameters(property, GetPropertyCollection(), true);
        RefreshAfterParameterChange(property);
    });
}

// The target is chosen by the name of the copied parameter, not by the selected row: with Login on
// the clipboard and Server selected, Login is what gets pasted.
void CParamPropertyGridBase::PasteParameter() {
    Handle(u"PasteParameter", [&] {
        kestrel::iParameter* copied = ParameterUtil::GetCopyPasteParameter();
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (copied == nullptr || collection == nullptr) {
            return;
        }
        const kestrel::WideString name(
            static_cast<kestrel::iProperty*>(copied->getAs(kestrel::iProperty::Tag()))->getName());
        // Null when the collection has no parameter of that name yet. For that reason the refresh
        // below asks the collection for the name again and does not use this pointer.
        kestrel::iProperty* existing = collection->find(name.c_str());
        UndoCommand step(CanUndoEdits() ? GetLinkNode() : nullptr, u"Paste Parameter");
        if (!step.MayProceed()) {
            return;
        }
        // The last argument tells the two paste commands apart: true pastes into the selected
        // property for its value, false pastes the whole parameter.
        ParameterUtil::DoPasteParameters(existing, collection, false);
        RefreshAfterParameterChange(collection->get(name.c_str()));
    });
}

// Decides from the parameter's type and legal values, not from its present value. The null case
// matters to other callers, since ClearParameterValue has already returned when nothing is
// selected.
bool CParamPropertyGridBase::CanClearValue(const kestrel::iProperty* property) {
    if (property == nullptr) {
        return true;
    }
    // A failure while deciding is logged and lets the value be cleared.
    bool can = true;
    kestrel::guardedCatch(u"CParamPropertyGridBase", u"CanClearValue", [&] {
        const auto* parameter =
            static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
        // A property that is not a parameter has no type or legal values that could forbid
        // clearing, so the answer stays true.
        if (parameter == nullptr) {
            return;
        }
        const char16_t* type = parameter->getType() != nullptr ? parameter->getType() : u"";
        // One failed condition is enough to refuse. A plain string parameter with no legal values
        // can be cleared; the same parameter with three legal values cannot, because getSize()
        // gives 3 and an empty value would be none of them.
        can = !CParameterUtils::isLinkType(type) && !kestrel::CComponentInfo::isCustomComplexParamType(type) &&
              !isCommandType(type, u"WsdlType") && !isCommandType(type, u"SOAPEndPointType") &&
              parameter->getLegalValues().getSize() == 0;
    });
    return can;
}

void CParamPropertyGridBase::ClearParameterValue() {
    Handle(u"ClearParameterValue", [&] {
        kestrel::iProperty* property = SelectedProperty();
        if (property == nullptr) {
            return;
        }
        // Asked before the undo step is opened, so a refused command leaves no step behind.
        if (!CanClearValue(property)) {
            ShowGridMessage(kCannotClearValue, false);
            return;
        }
        UndoCommand step(CanUndoEdits() ? GetLinkNode() : nullptr, u"Clear Parameter Value");
        if (!step.MayProceed()) {
            return;
        }
        // Set back, so that the collection hears of the change.
        kestrel::Value& value = property->getEditableValue();
        value.clear();
        property->setValue(value);
        RefreshAfterParameterChange(property);
    });
}

void CParamPropertyGridBase::OnUnpromote() {
    Handle(u"OnUnpromote", [&] {
        kestrel::iProperty* property = SelectedProperty();
        iGridNode* node = GetLinkNode();
        if (property == nullptr || node == nullptr) {
            return;
        }
        // Kept as a string of its own, because it labels the undo step while the property is being
        // changed.
        const kestrel::WideString name(property->getName());
        UndoCommand step(CanUndoEdits() ? node : nullptr, name.c_str(), u"Unpromote parameter");
        if (!step.MayProceed()) {
            return;
        }
        // The enclosing protocol stays null when there is no parent component or the parent is not
        // a protocol; the unpromotion is then done with the node's own component alone.
        kestrel::iComponentInfo* parent = GetParentComponentInfo();
        auto* enclosing =
            parent != nullptr ? static_cast<kestrel::iProtocolInfo*>(parent->findAs(kestrel::iProtocolInfo::Tag())) : nullptr;
        ParameterUtil::UnpromoteLink(property, node->GetComponentInfo(), enclosing);
        // Tracks the property changed last, so that one refresh at the end serves the whole group.
        // For a group G with the members A and B, both found in the collection, it moves from G to
        // A to B, and B is refreshed.
        kestrel::iProperty* last = property;
        const kestrel::iParameter* parameter = commandParameter(property);
        // The type is read after UnpromoteLink has run on the parameter itself, so the test sees
        // the type the parameter has then, not the one it had while promoted.
        if (parameter != nullptr && isCommandType(parameter->getType(), u"GroupType")) {
            std::vector<grids::PropertyGridItem*> rows;
            ParameterUtil::GetChildren(selectedItem(), rows);
            for (grids::PropertyGridItem* row : rows) {
                // Members are taken from the child rows of the grid and found by their captions. A
                // row with no matching property is passed over.
                if (kestrel::iProperty* member = GetPropertyCollection()->find(appframe::toWideString(row->caption()).c_str())) {
                    ParameterUtil::UnpromoteLink(member, node->GetComponentInfo(), enclosing);
                    last = member;
                }
            }
        }
        RefreshAfterParameterChange(last);
        // Unpromoting also concerns the subprotocol node one level up, whose icon is refreshed
        // last, once every link has been undone. A node of a top-level document has no such level.
        if (iGridNode* level = node->GetEnclosingLevel()) {
            level->RefreshIcon();
        }
    });
}

// The way back from the other Initialize Using commands: it uses what RevertHelper::MakeRevertable
// stored on the parameter before one of them changed it.
void CParamPropertyGridBase::OnInitializeUsingParameterValue() {
    Handle(u"OnInitializeUsingParameterValue", [&] {
        kestrel::iProperty* property = SelectedProperty();
        const kestrel::iParameter* parameter = commandParameter(property);
        // A parameter that already holds a plain value has nothing to go back to, so no undo step
        // is opened for it. The null test also covers a missing selection.
        if (parameter == nullptr || GetInitUsingType(parameter) == initusing::PlainValue) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? GetLinkNode() : nullptr, u"Initialize Using Parameter Value");
        if (!step.MayProceed()) {
            return;
        }
        RevertHelper::Revert(property, GetPropertyCollection(), GetLinkNode(), ShellUI());
        RefreshAfterParameterChange(property);
    });
}

// Turns the parameter into a link to a data property or a global property: its type becomes the
// link type, its value the name of the linked property, and its metadata says that it is evaluated
// at initialization. Nothing is changed until the dialog has been confirmed and the undo step may
// proceed.
void CParamPropertyGridBase::OnInitializeUsingPropertyLink(bool global) {
    Handle(global ? u"OnInitializeUsingGlobalProperty" : u"OnInitializeUsingDataProperty", [&] {
        kestrel::iProperty* property = SelectedProperty();
        kestrel::iParameter* parameter = commandParameter(property);
        if (parameter == nullptr) {
            return;
        }
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        iGridNode* node = GetLinkNode();
        // Set up while the parameter still has its old form. MakeRevertable is called later, after
        // the dialog and the undo step but before the first setType, since afterwards the old type
        // and value would be gone.
        RevertHelper revert(property, collection, node, ShellUI());
        bool reinitialize = false;
        bool settingExists = false;
        // Also fills the two flags. If a data link finds no stored setting, the dialog's choice
        // starts as offerReinitialize; a stored setting takes precedence, so a stored false stays
        // false even when the choice is offered.
        griddialogs::LinkPropertyRequest request = LinkRequestFor(property, collection, global, reinitialize, settingExists);
        request.linkText = commandValueText(property);
        // A data link with no text yet is offered the parameter's own name, as a property of the
        // same name is a likely source. A global link is left empty.
        if (!global && request.linkText.isEmpty()) {
            request.linkText = property->getName();
        }
        // A global link re-reads for each record only when the component says so already.
        request.reinitialize = global ? settingExists && reinitialize : (settingExists ? reinitialize : request.offerReinitialize);
        griddialogs::LinkPropertyResult result;
        if (!griddialogs::GetGridDialogProvider().EditLinkProperty(request, result)) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? node : nullptr,
                         global ? u"Initialize Using Global Property" : u"Initialize Using Data Property");
        if (!step.MayProceed()) {
            return;
        }
        revert.MakeRevertable();
        kestrel::WideString name = result.linkText;
        // One leading at sign is dropped from a global name: "@Region" is stored as "Region",
        // while a lone "@" becomes empty and is turned down by the next test. A data property name
        // keeps the sign.
        if (global && name.c_str() != nullptr && name.c_str()[0] == u'@') {
            name = kestrel::WideString(name.c_str() + 1);
        }
        if (name.isEmpty()) {
            ShowGridMessage(global ? u"Empty global property name not allowed" : u"Empty data property name not allowed",
                            false);
            return;
        }
        // Read before setType overwrites it. It goes into the metadata as the type the evaluated
        // value is to have; once the link type is set, the parameter itself no longer tells.
        const kestrel::WideString before(parameter->getType() != nullptr ? parameter->getType() : u"");
        parameter->setType(global ? VLT_LinkGlobalPropertyType : VLT_LinkDataPropertyType);
        // The value is about to become a property name, which need not be among the parameter's
        // legal values, so enforcement is switched off before the value is set.
        parameter->setLegalValuesAreEnforced(false);
        property->setValue(kestrel::StringValue(name.c_str()));
        kestrel::iPropertyCollection* metadata = property->getInfo()->getMetaData();
        metadata->define(VLT_EvalOnInit, kestrel::BooleanValue(true), 128);
        metadata->define(VLT_EvalOnInitType, kestrel::StringValue(before.c_str()), 128);
        // Written only if the dialog offered the choice. Otherwise the result holds no decision of
        // the user, and the component's stored setting is left alone.
        if (request.offerReinitialize) {
            GridParameterServices().SetReinitializeForEachData(collection, result.reinitialize, node);
        }
        RefreshAfterParameterChange(property);
    });
}

void CParamPropertyGridBase::OnInitializeUsingProvidedContent() {
    Handle(u"OnInitializeUsingProvidedContent", [&] {
        kestrel::iProperty* property = SelectedProperty();
        kestrel::iParameter* parameter = commandParameter(property);
        if (parameter == nullptr) {
            return;
        }
        RevertHelper revert(property, GetPropertyCollection(), GetLinkNode(), ShellUI());
        griddialogs::TextRequest request;
        // Starts from the raw value, not from getValue as the link commands do. A value that is
        // not a string opens the editor empty.
        if (!property->getRawValue().findString(request.text) || request.text.c_str() == nullptr) {
            request.text = u"";
        }
        request.caption = u"Provide the to-be-read text content (instead of a URL or filename)";
        request.type = VLT_TextType;
        request.node = GetLinkNode();
        kestrel::WideString text;
        if (!griddialogs::GetGridDialogProvider().EditText(request, text)) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? GetLinkNode() : nullptr, u"Initialize Using Provided Content");
        if (!step.MayProceed()) {
            return;
        }
        // The old form is saved before the type changes; after the next line it could no longer be
        // read from the parameter.
        revert.MakeRevertable();
        parameter->setType(VLT_LinkTextURLType);
        const kestrel::WideString name(property->getName());
        // SetPropertyValues takes a list, so the single text is wrapped in one.
        kestrel::Array<kestrel::WideString> values;
        values.add(text);
        // The row's flags and shown value follow from the new type when the rows are made again.
        kestrel::iProperty* written = SetPropertyValues(name.c_str(), values, false);
        // SetPropertyValues may return no property; the one selected at the start is then
        // refreshed instead.
        RefreshAfterParameterChange(written != nullptr ? written : property);
    });
}

// The choice is withheld in a single case: the metadata entry exists, is a boolean and is true. A
// missing entry, one of another kind, or a false one all lead to the choice being offered.
bool CParamPropertyGridBase::ShouldLinkDlgShowReinitializeForEachData(const kestrel::iProperty* property) {
    const kestrel::Value* entry = ParameterUtil::FindMetaData(property, VLT_UsedInOnProcess);
    bool used = false;
    return entry == nullptr || !entry->findBoolean(used) || !used;
}

// Shared by the parent parameter link and the promotion, so that both dialogs offer the same
// names. The empty text means that no current link is passed in.
kestrel::Array<kestrel::WideString> CParamPropertyGridBase::ParentLinkChoices(kestrel::iComponentInfo* parent) {
    CParentLinkChoices choices;
    choices.SetState(kestrel::WideString(u""), parent);
    return choices.GetCandidates();
}

// Two dialogs follow each other, first the expression and then how it is evaluated. Cancelling
// either one leaves the parameter untouched, because all writes come after the second.
void CParamPropertyGridBase::OnInitializeUsingExpression() {
    Handle(u"OnInitializeUsingExpression", [&] {
        kestrel::iProperty* property = SelectedProperty();
        kestrel::iParameter* parameter = commandParameter(property);
        if (parameter == nullptr || !GetAllowEdit()) {
            return;
        }
        kestrel::WideString text;
        // A value that is not a string has no text to start from, so the text shown in the row is
        // used. The row exists here, since SelectedProperty found its property through it.
        if (!property->getValue().findString(text) || text.c_str() == nullptr) {
            text = appframe::toWideString(selectedItem()->value());
        }
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        iGridNode* node = GetLinkNode();
        RevertHelper revert(property, collection, node, ShellUI());
        griddialogs::ExpressionRequest request;
        request.kestrelScript = true;
        request.main = scripteditors::InitialExpressionText(text.c_str(), parameter->getType());
        request.label = u"Initialize Using KestrelScript Expression";
        request.propertyName = property->getName();
        request.node = node;
        griddialogs::ExpressionResult expression;
        if (!griddialogs::GetGridDialogProvider().EditExpression(request, expression)) {
            return;
        }
        // Refused before anything changes: such an expression has no record to read.
        if (zqExpressionParser::ExpressionUsesDataProperties(expression.main) && node != nullptr &&
            !node->HasInputPort()) {
            ShowGridMessage(u"The KestrelScript expression you provided refers to data properties, "
                            u"but the component has no input port. Please turn on the input port if you wish to "
                            u"Initialize Using KestrelScript with such an expression.",
                            false);
            return;
        }
        // Filled by GetReinitializeForEachData along with its return value. The dialog's starting
        // choice needs just settingExists and the returned flag.
        bool usesRunToCompletion = false;
        bool forEachCategory = false;
        bool settingExists = false;
        const bool reinitialize = GridParameterServices().GetReinitializeForEachData(collection, usesRunToCompletion,
                                                                                     forEachCategory, settingExists);
        griddialogs::LinkPropertyRequest link;
        link.parameters = collection;
        link.property = property;
        link.parent = GetParentComponentInfo();
        link.expression = true;
        link.offerReinitialize = ShouldLinkDlgShowReinitializeForEachData(property);
        link.linkText = commandValueText(property);
        // Follows the stored setting when there is one, otherwise the offer: with nothing stored
        // and the choice offered it starts as true, with false stored it starts as false.
        link.reinitialize = settingExists ? reinitialize : link.offerReinitialize;
        griddialogs::LinkPropertyResult choice;
        if (!griddialogs::GetGridDialogProvider().EditLinkProperty(link, choice)) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? node : nullptr, u"Initialize Using KestrelScript");
        if (!step.MayProceed()) {
            return;
        }
        revert.MakeRevertable();
        parameter->setType(VLT_ExpressionType);
        // Switched off before the value is set, because the text of an expression would not be one
        // of the legal values.
        parameter->setLegalValuesAreEnforced(false);
        property->setValue(kestrel::StringValue(expression.main.c_str()));
        kestrel::iPropertyCollection* metadata = property->getInfo()->getMetaData();
        metadata->define(VLT_EvalOnInit, kestrel::BooleanValue(true), 128);
        // The type recorded here is the string type whatever the parameter had before, unlike the
        // property links, which record the former type.
        metadata->define(VLT_EvalOnInitType, kestrel::StringValue(VLT_StringType), 128);
        if (link.offerReinitialize) {
            GridParameterServices().SetReinitializeForEachData(collection, choice.reinitialize, node);
        }
        RefreshAfterParameterChange(property);
    });
}

void CParamPropertyGridBase::OnInitializeUsingParentParameter() {
    Handle(u"OnInitializeUsingParentParameter", [&] {
        kestrel::iProperty* property = SelectedProperty();
        kestrel::iParameter* parameter = commandParameter(property);
        kestrel::iComponentInfo* parent = GetParentComponentInfo();
        if (parameter == nullptr || parent == nullptr) {
            return;
        }
        griddialogs::ParentParameterRequest request;
        request.candidates = ParentLinkChoices(parent);
        // Without a parameter to link to there is nothing to choose, so the command ends without a
        // dialog or a message.
        if (request.candidates.getSize() == 0) {
            return;
        }
        // The first candidate is the fallback. With the candidates Login and Server and a
        // parameter called server, the loop moves the preselection to Server, because case is
        // ignored; with a parameter called Port it stays on Login.
        request.preselected = request.candidates[0];
        for (std::uint32_t i = 0; i < request.candidates.getSize(); ++i) {
            if (kestrel::compareNoCase(request.candidates[i].c_str(), property->getName()) == 0) {
                request.preselected = request.candidates[i];
            }
        }
        request.parameters = GetPropertyCollection();
        request.property = property;
        request.parent = parent;
        RevertHelper revert(property, GetPropertyCollection(), GetLinkNode(), ShellUI());
        griddialogs::ParentParameterResult result;
        if (!griddialogs::GetGridDialogProvider().ChooseParentParameter(request, result)) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? GetLinkNode() : nullptr, u"Initialize Using Parent Parameter");
        if (!step.MayProceed()) {
            return;
        }
        revert.MakeRevertable();
        parameter->setType(VLT_LinkSingleParentParameterType);
        // Records the kind of initialization in the metadata as well as in the type set just
        // above; the two have to name the same kind.
        property->getInfo()->getMetaData()->define(VLT_InitializeUsing,
                                                   kestrel::StringValue(u"LinkSingleParentParameterType"), 128);
        const kestrel::WideString name(property->getName());
        kestrel::Array<kestrel::WideString> values;
        values.add(result.name);
        // The value of such a link is the name of the chosen parent parameter. It is written by
        // name through the grid after the type has changed, so that it is stored as a link.
        kestrel::iProperty* written = SetPropertyValues(name.c_str(), values, false);
        RefreshAfterParameterChange(written != nullptr ? written : property);
    });
}

// Links the parameter to one of the enclosing protocol, which the promotion changes as well. It
// needs a node and a parent component. The way back is kept through setRevertType, not through a
// RevertHelper as in the Initialize Using commands.
void CParamPropertyGridBase::OnPromote() {
    Handle(u"OnPromote", [&] {
        kestrel::iProperty* property = SelectedProperty();
        kestrel::iParameter* parameter = commandParameter(property);
        kestrel::iComponentInfo* parent = GetParentComponentInfo();
        iGridNode* node = GetLinkNode();
        if (parameter == nullptr || parent == nullptr || node == nullptr) {
            return;
        }
        const kestrel::WideString name(property->getName());
        UndoCommand step(CanUndoEdits() ? node : nullptr, name.c_str(), u"Promote parameter");
        if (!step.MayProceed()) {
            return;
        }
        griddialogs::ParentParameterRequest request;
        request.parameters = GetPropertyCollection();
        request.property = property;
        request.parent = parent;
        request.promotion = true;
        request.candidates = ParentLinkChoices(parent);
        // The parameter's own name is suggested even if it is not among the candidates, unlike the
        // parent parameter link, which falls back to an existing one.
        request.preselected = name;
        // A group can be promoted as a whole only while none of its descendants is promoted on its
        // own; otherwise a member would be linked twice.
        request.allowWholeGroup = !ParameterUtil::ContainsPromotedDescendent(parameter, GetPropertyCollection(),
                                                                             parent->getParameterValues());
        griddialogs::ParentParameterResult result;
        if (!griddialogs::GetGridDialogProvider().ChooseParentParameter(request, result)) {
            return;
        }
        // Read before PromoteAsLink turns the parameter into a link. It is stored as the revert
        // type only after the promotion has succeeded, so a failed one leaves the old revert type
        // in place.
        const kestrel::WideString type(parameter->getType() != nullptr ? parameter->getType() : u"");
        auto* enclosing = static_cast<kestrel::iProtocolInfo*>(parent->findAs(kestrel::iProtocolInfo::Tag()));
        if (!ParameterUtil::PromoteAsLink(parameter, result.name.c_str(), result.wholeGroup, node->GetComponentInfo(),
                                          enclosing)) {
            return;
        }
        parameter->setRevertType(type.c_str());
        RefreshAfterParameterChange(property);
        // The subprotocol node one level up stands for the protocol that was just changed, so its
        // icon is refreshed as well.
        if (iGridNode* level = node->GetEnclosingLevel()) {
            level->RefreshIcon();
        }
    });
}

// Unlike the promote and Initialize Using commands, this one does not run inside Handle, so an
// exception leaves it for the caller. The order matters: all refusals come first, then the undo
// step, then a shortcut becoming a copy, then the rename, and last the edited contents.
void CParamPropertyGridBase::OnEditParameter() {
    kestrel::iProperty* property = SelectedProperty();
    iGridNode* node = GetLinkNode();
    kestrel::iPropertyCollection* collection = GetPropertyCollection();
    if (property == nullptr || node == nullptr || collection == nullptr) {
        return;
    }
    // The dialog edits a copy; the parameter takes it only after OK.
    kestrel::Ptr<kestrel::iPropertyCollection> copies(
        static_cast<kestrel::iPropertyCollection*>(collection->clone()->getAs(kestrel::iPropertyCollection::Tag())));
    // The copy lives inside the cloned collection, so the clone has to stay alive until assignFrom
    // has read from it at the end.
    kestrel::iProperty* copy = copies->get(property->getName());
    griddialogs::ParameterDefinitionRequest request;
    request.copies = copies.get();
    request.copy = copy;
    request.connection = GetServerConnection().get();
    request.developer = IsDeveloperRole();
    request.componentName = node->GetName();
    request.component = node->GetComponentInfo();
    if (!griddialogs::GetGridDialogProvider().EditParameterDefinition(request)) {
        return;
    }
    // Case is ignored, so changing login to Login does not count as a rename; the new spelling
    // arrives with assignFrom alone.
    const bool renamed = kestrel::compareNoCase(copy->getName(), property->getName()) != 0;
    if (renamed && CParameterUtils::isParentLinkType(commandParameter(property))) {
        ShowGridMessage(u"Error: can't rename promoted parameter. Unpromote first, then rename, then repromote.", false);
        return;
    }
    UndoCommand step(CanUndoEdits() ? node : nullptr, u"Edit Parameter");
    if (!step.MayProceed()) {
        return;
    }
    // The subprotocol's own definition changes: a shortcut becomes its own copy first, and a copy
    // that still equals its database version is kept as a copy.
    if (node->IsProtocolNode() &&
        (IsImplParam(property) || (renamed && node->IsPromotedParameterParent(property->getName())))) {
        // Saved before the collection can be exchanged, because the property pointer belongs to
        // the old collection and may not be used to ask for the name afterwards.
        const kestrel::WideString name(property->getName());
        // When the node was a shortcut, its parameters now come from its own copy. The grid is
        // given that collection, and both local pointers are fetched anew; otherwise the edit
        // would go to the parameters the node no longer uses.
        if (node->WasSubprotocolShortcut()) {
            SetPropertyCollection(node->GetParameterCollection().get());
            collection = GetPropertyCollection();
            property = collection != nullptr ? collection->find(name.c_str()) : nullptr;
            if (property == nullptr) {
                kestrel::throwNullDereference();
            }
        }
    }
    if (renamed) {
        // Copied because the property's own name changes during the rename.
        const kestrel::WideString oldName(property->getName());
        // The rename goes through the component, which knows the parameter by its old name, and
        // comes before assignFrom. The property is then fetched again under its new name.
        node->GetComponentInfo()->renameParameter(oldName.c_str(), copy->getName());
        property = collection->get(copy->getName());
        auto* copied = dynamic_cast<CParameter*>(commandParameter(copy));
        const auto* members =
            static_cast<const kestrel::iGroupParameter*>(property->findAs(kestrel::iGroupParameter::Tag()));
        // The copy takes over the live group's members as they stand after the rename. It was
        // cloned before, so assigning it back with its own members could restore the earlier
        // state. This applies to groups only.
        if (copied != nullptr && members != nullptr) {
            copied->assignMembers(members);
        }
    }
    property->assignFrom(copy, 0xffff);
    RefreshAfterParameterChange(property);
}

// ---- The expression dialog's applied texts

void CParamPropertyGridBase::OnScriptChangeApplied(grids::PropertyGridItem* item, const ScriptChangeTarget& target,
                                                   const griddialogs::ExpressionApply& applied) {
    kestrel::guarded(u"CParamPropertyGridBase", u"OnScriptChangeApplied", [&] {
        iGridNode* node = GetLinkNode();
        // An empty mask means that none of the texts was changed, so nothing is written and no
        // design change is reported.
        if (node == nullptr || applied.changeMask == 0) {
            return;
        }
        // The dialog refuses already; a run that started since must not take a write either.
        auto* linkNode = dynamic_cast<CLinkGridNode*>(node);
        if (linkNode != nullptr && CLinkNode::IsProtocolRunning(&linkNode->Node())) {
            ShowGridMessage(u"Unable to edit a running protocol", false);
            return;
        }
        // Opened after the refusals and kept until all texts are written, so that up to three
        // writes count as one change.
        CProtocolDesignerGuard guard(node->GetDesignNode(), rowhandlerhelpers::kParameterChange);
        // A script with no companion roles is written straight to its own parameter. The mask then
        // only had to be nonzero; its single bits are not looked at.
        if (target.alone) {
            WriteScriptText(item, target.name, applied.main, !target.script, true);
            return;
        }
        // The texts, the flags and target.roles are matched by index: main, initial, final.
        // Changing the order of one means changing all three.
        const kestrel::WideString texts[3] = {applied.main, applied.initial, applied.final};
        // Each flag is a hexadecimal digit of its own. A mask of 0x101 writes the main text with
        // first set, skips the initial text, and writes the final text with first cleared.
        constexpr unsigned kFlags[3] = {0x1, 0x10, 0x100};
        bool first = true;
        for (int i = 0; i < 3; ++i) {
            if ((applied.changeMask & kFlags[i]) == 0) {
                continue;
            }
            // Only the role that is the edited parameter itself belongs to the row the dialog was
            // opened from. The other roles are written by name with no row, because that row shows
            // a different parameter.
            const bool own = kestrel::compareNoCase(target.roles[i].c_str(), target.name.c_str()) == 0;
            WriteScriptText(own ? item : nullptr, target.roles[i], texts[i], own && !target.script, first);
            // Cleared after an actual write, not after a skipped role: with a mask of 0x10 the
            // initial text is the first one written.
            first = false;
        }
    });
}
