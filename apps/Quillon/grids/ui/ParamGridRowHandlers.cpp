// CParamPropertyGridBase's row handlers: the "..." button of a row (notification 5) chooses the
// handler of its parameter's type, which runs that dialog through the dialog provider and writes
// the result inside one undo step.
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "grids/model/GridDialogProvider.h"
#include "grids/model/GridItemFlags.h"
#include "grids/model/GridNode.h"
#include "grids/model/GridParameterServices.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/model/ParameterNaming.h"
#include "grids/model/ParameterRowRules.h"
#include "grids/ui/PropertyGridEditors.h"
#include "grids/ui/PropertyGridView.h"
#include "nodes/model/ProtocolDesigner.h"
#include "connection/model/ServerConnection.h"
#include "grids/model/RowHandlerDispatch.h"
#include "Xylem/ComponentInfo.h"
#include "grids/ui/RowHandlerHelpers.h"
#include "grids/model/RowHandlerRules.h"
#include "grids/model/ScriptEditorRules.h"
#include "appframe/Text.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/TextLists.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqParser/ImplementationOptions.h"
#include "zqParser/ParameterCollection.h"

namespace {

using griddialogs::GetGridDialogProvider;

}  // namespace

// Entry point of the button. It gathers facts about the row's parameter, lets ChooseHandler turn
// them into a choice, and has RunRowHandler open the dialog. Handlers that report a result leave
// the refresh to this method; the others bring their own row up to date.
void CParamPropertyGridBase::OnInplaceButton(grids::PropertyGridItem* item) {
    if (item == nullptr) {
        return;
    }
    // Done before the facts are collected, so that the choice is made from the refreshed state of
    // the parameter.
    RefreshConstraints(item);
    // Taken before the handler runs, because it is the one thing about the row that can still be
    // relied on afterwards.
    const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
    kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(FindProperty(item));
    if (parameter == nullptr) {
        return;
    }
    const paramrows::RowFacts row = paramrows::CollectRowFacts(*parameter, GetLinkNode());
    rowhandlers::TypeFacts facts;
    // A copy: a handler may change the type it was chosen by.
    facts.type = row.type;
    facts.primaryCustomType = row.customType;
    facts.series = row.seriesType;
    facts.linkType = row.linkType;
    facts.multiValued = row.multiValued;
    const rowhandlers::Choice choice = rowhandlers::ChooseHandler(facts);
    const bool changed = RunRowHandler(item, choice, facts.type.c_str());
    // The row may be gone after a result handler: only the caption is used from here on.
    if (choice.hasResult && changed) {
        // Made before the reload starts and destroyed after it has ended, so it spans either
        // branch below.
        CPropertyGridStateKeeper keeper(this);
        // The property is fetched again by caption, since a result handler may have replaced the
        // parameter object. If it is gone, or there is no link node, the whole grid is loaded
        // instead of refreshing around one parameter.
        kestrel::iProperty* property = HasLinkNode() ? Core().FindProperty(caption.c_str()) : nullptr;
        if (property != nullptr) {
            RefreshAfterParameterChange(property);
        } else {
            LoadGrid();
        }
    }
    // Reached for each row that has a parameter, whether or not its dialog changed anything, so
    // the keyboard returns to the grid.
    view()->setFocus();
}

// Maps the choice to a dialog method. The result tells OnInplaceButton whether it must refresh:
// CustomType, SeriesEditor, SoapType and WsdlType pass on what their dialog reports, and the other
// cases return false because those dialogs update the grid themselves. A new handler that returns
// true also needs hasResult set in its choice, or the result is ignored.
bool CParamPropertyGridBase::RunRowHandler(grids::PropertyGridItem* item, const rowhandlers::Choice& choice,
                                           const char16_t* type) {
    using rowhandlers::Handler;
    switch (choice.handler) {
    case Handler::CustomType:
        return DoCustomTypeDlg(item, type);
    case Handler::SourceOrDestination:
        SourceOrDestinationDLG(item, choice.clientSide, choice.folder);
        return false;
    case Handler::ExpressionScript:
        DoExpressionScriptType(item);
        return false;
    case Handler::Text:
        // An empty caption text is turned into null, which DoTextDlg takes as a request to use the
        // row's own caption.
        DoTextDlg(item, choice.captionText.isEmpty() ? nullptr : choice.captionText.c_str());
        return false;
    case Handler::SeriesEditor:
        return SeriesEditorDialog(item);
    case Handler::Color:
        ColorDialog(item);
        return false;
    case Handler::MultiSelect:
        DoMultiSelectDlg(item);
        return false;
    case Handler::DataSource:
        DataSourceTypeDlg(item);
        return false;
    case Handler::PropertyChooser:
        DoPropertyChooserDlg(item);
        return false;
    case Handler::SoapType:
        return DoSOAPTypeDlg(item);
    case Handler::WsdlType:
        return DoWsdlTypeDlg(item);
    case Handler::Protocol:
        ProtocolDialog(item);
        return false;
    case Handler::Component:
        ComponentDialog(item);
        return false;
    case Handler::SqlQuery:
        SQLQueryTypeDlg(item, type);
        return false;
    case Handler::FormatPosition:
        FormatPositionDialog(item, choice.fromFormat);
        return false;
    case Handler::HtmlAttributes:
        HTMLAttributesDialog(item);
        return false;
    case Handler::RadarChartAxis:
        RadarChartAxisDialog(item);
        return false;
    case Handler::RadarChartColorBand:
        RadarChartColorBandDialog(item);
        return false;
    case Handler::ProtocolLink:
        ProtocolLinkDialog(item, choice.linkMode);
        return false;
    case Handler::LinkOptions:
        LinkOptionsDialog(item);
        return false;
    case Handler::LinkComponent:
        LinkComponentDialog(item, type);
        return false;
    case Handler::LinkProperty:
        LinkPropertyDialog(item, choice.globalProperty);
        return false;
    case Handler::LinkParameter:
        LinkParameterDialog(item, type);
        return false;
    case Handler::None:
        return false;
    }
    // Reached only for a value outside the cases above. With no default branch, a compiler that
    // warns about unhandled enumerators can point out a handler added to the enum but not here.
    return false;
}

// Common refresh after a change that can alter more than one row. The property is used before
// LoadGrid and not after it, and the shortcuts are updated last, once the grid shows the new
// state.
void CParamPropertyGridBase::RefreshAfterParameterChange(kestrel::iProperty* property) {
    NotifyParamChanged(property);
    iGridNode* node = GetLinkNode();
    // The link node is tested here and again after LoadGrid, so the second use does not rest on
    // the state from before the reload.
    if (node != nullptr && HasLinkNode()) {
        node->RefreshIcon();
        ShowParameterHelp(property, node);
    }
    LoadGrid();
    if (node != nullptr && HasLinkNode()) {
        node->UpdateLinkedInternalShortcuts();
    }
}

kestrel::WideString CParamPropertyGridBase::DialogTitle(const kestrel::WideString& item) const {
    iGridNode* node = GetLinkNode();
    // Held in a local so that the text behind name.c_str() outlives the call below. With no node a
    // null name is passed, which keeps "no node" apart from a node whose name is empty.
    const kestrel::WideString name = node != nullptr ? node->GetDisplayName() : kestrel::WideString();
    return rowhandlers::DialogTitle(node != nullptr ? name.c_str() : nullptr, item.c_str());
}

// Lets the user choose files or folders for a source or destination parameter and stores them as
// one text. For the source parameter it also brings the keep-properties parameter in line with the
// dialog.
void CParamPropertyGridBase::SourceOrDestinationDLG(grids::PropertyGridItem* item, bool clientSide, bool folder) {
    Handle(u"SourceOrDestinationDLG", [&] {
        const kestrel::WideString name = rowhandlerhelpers::wide(item->caption());
        kestrel::iProperty* property = FindProperty(item);
        kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(property);
        if (parameter == nullptr) {
            return;
        }
        griddialogs::FileChoiceRequest request;
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
        request.connection = connection.get();
        request.clientSide = clientSide;
        // The stored text is broken up into single locations; the first one is where the dialog
        // starts, and the full list is its selection. With no stored location, startLocation stays
        // at its default.
        request.selection = rowhandlers::StartLocations(rowhandlerhelpers::firstText(property).c_str());
        if (request.selection.getSize() != 0) {
            request.startLocation = request.selection[0];
        }
        request.kind = rowhandlers::ChooseFileDialog(name.c_str(), rowhandlerhelpers::typeOf(parameter), folder, GetLinkNode() != nullptr);
        // The node is passed on for this one kind of dialog; for the others it is left null even
        // if the grid has one.
        request.node = request.kind == rowhandlers::FileChoice::SourcesWithNode ? GetLinkNode() : nullptr;
        griddialogs::FileChoiceResult result;
        if (!GetGridDialogProvider().ChooseServerFiles(request, result)) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? GetLinkNode() : nullptr, name.c_str());
        if (!step.MayProceed()) {
            return;
        }
        // Several paths become one comma-separated text, and oneText wraps that as a single value.
        // The parameter thus holds one string, not a list with an entry per path.
        const kestrel::WideString joined = kestrel::util::multipleStringsToSingleString(result.paths, u",");
        item->setValue(appframe::toQString(joined.c_str()));
        // False because the undo step above already covers this write; passing true would ask for
        // a second record of the same change.
        SetPropertyValues(name.c_str(), rowhandlerhelpers::oneText(joined), false);
        grids::PropertyGridItem* keepRow = findItem(appframe::toQString(VLT_KeepProperties));
        // Needs both the source parameter as the edited one and a visible keep-properties row. The
        // row takes the new text in any case, while the property is set only if it exists.
        if (kestrel::compareNoCase(name.c_str(), VLT_Source) == 0 && keepRow != nullptr) {
            keepRow->setValue(appframe::toQString(result.keepProperties.c_str()));
            if (kestrel::iProperty* keep = Core().FindProperty(VLT_KeepProperties)) {
                keep->setValue(result.keepProperties.c_str() != nullptr ? result.keepProperties.c_str() : u"");
            }
        }
    });
}

// Stores the chosen colour as text. No undo step is opened here, so SetPropertyValues is told to
// record the change itself.
void CParamPropertyGridBase::ColorDialog(grids::PropertyGridItem* item) {
    Handle(u"ColorDialog", [&] {
        const kestrel::WideString name = rowhandlerhelpers::wide(item->caption());
        kestrel::iProperty* property = FindProperty(item);
        if (property == nullptr) {
            return;
        }
        griddialogs::ColorRequest request;
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
        request.connection = connection.get();
        request.color = rowhandlerhelpers::firstText(property);
        request.title = DialogTitle(name);
        kestrel::WideString color;
        if (!GetGridDialogProvider().ChooseColor(request, color)) {
            return;
        }
        SetPropertyValues(name.c_str(), rowhandlerhelpers::oneText(color), true);
        // The row shows the dialog's own colour text, not the stored value's display form.
        if (grids::PropertyGridItem* row = findItem(appframe::toQString(name.c_str()))) {
            row->setValue(appframe::toQString(color.c_str()));
        }
    });
}

// Edits a parameter with several values. With legal values the user ticks entries in a list;
// without them the values are typed in freely. The parallel processing server list is a case of
// its own, as its legal values are put together just before the dialog opens.
void CParamPropertyGridBase::DoMultiSelectDlg(grids::PropertyGridItem* item) {
    Handle(u"DoMultiSelectDlg", [&] {
        const kestrel::WideString name = rowhandlerhelpers::wide(item->caption());
        kestrel::iProperty* property = FindProperty(item);
        kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(property);
        if (parameter == nullptr) {
            return;
        }
        // Read before the dialog and the write, so the display form chosen at the end depends on
        // the row as it was when clicked.
        const bool editBox = (item->flags() & gridflags::Edit) != 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Qt keeps override cursors on a stack, so each set needs exactly one restore. The
        // destructor provides it on every way out, including the cancelled return and an
        // exception.
        struct CursorBack {
            ~CursorBack() { QApplication::restoreOverrideCursor(); }
        } cursorBack;
        const bool serverList = kestrel::compareNoCase(name.c_str(), VLT_ParallelProcessingServerList) == 0;
        if (serverList) {
            // Has to come before getLegalValues below, which otherwise would read the list from
            // before the rebuild.
            BuildParallelProcessingServerList(property);
        }
        griddialogs::MultiSelectRequest request;
        request.property = property;
        request.legalValues = parameter->getLegalValues();
        request.selected = rowhandlerhelpers::allTexts(property);
        kestrel::Array<kestrel::WideString> chosen;
        // The server list is excluded, so it opens as a selection even if its list of legal values
        // is empty. Any other parameter without legal values gets the free entry dialog.
        const bool freeList = !serverList && request.legalValues.getSize() == 0;
        const bool confirmed = freeList ? GetGridDialogProvider().MultiValue(request, chosen)
                                        : GetGridDialogProvider().MultiSelect(request, chosen);
        if (!confirmed) {
            return;
        }
        kestrel::iProperty* written = SetPropertyValues(name.c_str(), chosen, true);
        grids::PropertyGridItem* row = findItem(appframe::toQString(name.c_str()));
        if (written != nullptr && row != nullptr) {
            // The bar-separated form is used for free lists and for rows that can't be edited in
            // place. A row with the Edit flag and legal values gets 0; the same row without the
            // flag gets 1.
            const int barSeparated = freeList || !editBox ? 1 : 0;
            const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
            row->setValue(appframe::toQString(
                GridParameterServices().GetDisplayValue(connection.get(), written, barSeparated).c_str()));
        }
    });
}

// Replaces the parameter's legal values with the known servers plus the current ones, so a server
// already chosen still appears in the dialog. This changes the parameter itself, and the change
// remains if the dialog is cancelled.
void CParamPropertyGridBase::BuildParallelProcessingServerList(kestrel::iProperty* property) {
    kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(property);
    if (parameter == nullptr) {
        return;
    }
    // The servers the client knows for parallel processing, with the ones already chosen kept.
    kestrel::Array<kestrel::WideString> servers = ParallelProcessingServers();
    const kestrel::Array<kestrel::WideString> current = rowhandlerhelpers::allTexts(property);
    for (std::uint32_t i = 0; i < current.getSize(); ++i) {
        // The test ignores case and also sees entries added earlier in this loop, so duplicates in
        // the current values collapse. Starting from alpha, the current values ALPHA, beta and
        // Beta give alpha and beta.
        if (servers.findNoCase(current[i].c_str()) == kestrel::Array<kestrel::WideString>::npos) {
            servers.add(current[i]);
        }
    }
    // With enforcement off, a value outside the list is not ruled out by the list alone.
    parameter->setLegalValuesAreEnforced(false);
    parameter->setLegalValues(servers);
}

kestrel::Array<kestrel::WideString> CParamPropertyGridBase::ParallelProcessingServers() {
    return kestrel::Array<kestrel::WideString>();
}

// Edits a parameter of a custom type and returns true once the new value is stored and announced.
// Each early return, such as a cancelled dialog or a refused undo step, leaves changed at false,
// so the caller does not reload the grid.
bool CParamPropertyGridBase::DoCustomTypeDlg(grids::PropertyGridItem* item, const char16_t* type) {
    bool changed = false;
    Handle(u"DoCustomTypeDlg", [&] {
        iGridNode* node = GetLinkNode();
        const kestrel::WideString name = rowhandlerhelpers::wide(item->caption());
        kestrel::iProperty* property = FindProperty(item);
        if (node == nullptr || rowhandlerhelpers::parameterOf(property) == nullptr) {
            return;
        }
        griddialogs::CustomTypeRequest request;
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
        request.connection = connection.get();
        request.type = type;
        request.caption = name;
        kestrel::WideString value;
        // The value goes into the request only if the property yields a string; otherwise
        // request.value keeps its default.
        property->getValue().findString(value);
        if (!value.isNull()) {
            request.value = value;
        }
        request.node = node;
        // A complex type edits the parameter with its sub-parameters in a copy of their own.
        kestrel::Ptr<CParameterCollection> complex;
        kestrel::iParameterCollection* own = rowhandlerhelpers::parameterCollectionOf(GetPropertyCollection());
        if (kestrel::CComponentInfo::isCustomComplexParamType(type) && own != nullptr) {
            complex = kestrel::Ptr<CParameterCollection>(CParameterCollection::newInstance());
            // The dialog works on the copy, so cancelling needs no rollback of the grid's own
            // collection.
            ParameterUtil::CopyParameter(name.c_str(), own, complex.get());
            request.complexParameters = complex.get();
        }
        griddialogs::CustomTypeResult result;
        if (!GetGridDialogProvider().EditCustomType(request, result)) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? node : nullptr, name.c_str());
        if (!step.MayProceed()) {
            return;
        }
        // Held from here to the end of the lambda, so the replaced parameter, the value, the
        // metadata and the notification all fall within it.
        CProtocolDesignerGuard guard(node->GetDesignNode(), rowhandlerhelpers::kParameterChange);
        kestrel::iParameterCollection* target = rowhandlerhelpers::parameterCollectionOf(GetPropertyCollection());
        kestrel::iParameterCollection* edited = rowhandlerhelpers::parameterCollectionOf(result.parameters.get());
        // A result without parameters is normal for a type that is not complex; then only the
        // value and its display text are written.
        if (edited != nullptr && target != nullptr) {
            ParameterUtil::ReplaceParameter(name.c_str(), edited, target, false, false);
        }
        // Fetched again by name, because ReplaceParameter may have put another object in place of
        // the one found at the start. The earlier property pointer should not be used past this
        // point.
        kestrel::iProperty* again = rowhandlerhelpers::required(GetPropertyCollection()).get(name.c_str());
        again->setValue(result.value.c_str() != nullptr ? result.value.c_str() : u"");
        kestrel::iPropertyCollection* metadata = again->getInfo()->getMetaData();
        // The display text describes the value just set. When the dialog gives none, the old entry
        // is removed, since it would otherwise go on describing the previous value.
        if (!result.displayText.isEmpty()) {
            metadata->define(u"DisplayParamValue", result.displayText.c_str(), 0);
        } else {
            metadata->remove(u"DisplayParamValue");
        }
        NotifyParamValueChanged(again, IsImplParam(again));
        // Set last, after every write and the notification, so true means that the whole change
        // went through.
        changed = true;
    });
    return changed;
}

// Edits a series group: the dialog returns a base name, a count and a collection of members, and
// the group's present members are deleted and replaced by copies of those. It returns true only
// after the replacement and its notification.
bool CParamPropertyGridBase::SeriesEditorDialog(grids::PropertyGridItem* item) {
    bool changed = false;
    Handle(u"SeriesEditorDialog", [&] {
        iGridNode* node = GetLinkNode();
        if (node == nullptr) {
            return;
        }
        const kestrel::WideString name = rowhandlerhelpers::wide(item->caption());
        kestrel::iPropertyCollection* collection = &rowhandlerhelpers::required(GetPropertyCollection());
        kestrel::iProperty* property = collection->get(name.c_str());
        kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(property);
        griddialogs::SeriesRequest request;
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
        request.connection = connection.get();
        request.node = node;
        request.parameters = collection;
        request.tabMode = SeriesTabMode(parameter);
        request.caption = name;
        griddialogs::SeriesResult result;
        if (!GetGridDialogProvider().EditSeries(request, result)) {
            return;
        }
        // Made first, also when the parameter turns out to be no group.
        CProtocolDesignerGuard guard(node->GetDesignNode(), rowhandlerhelpers::kParameterChange);
        kestrel::iGroupParameter* group = rowhandlerhelpers::groupOf(property);
        kestrel::iParameterCollection* target = rowhandlerhelpers::parameterCollectionOf(collection);
        kestrel::iParameterCollection* members = rowhandlerhelpers::parameterCollectionOf(result.members.get());
        // Checked before the undo step is opened and before anything is deleted, so a result that
        // can't be applied leaves the old members in place.
        if (group == nullptr || target == nullptr || members == nullptr) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? node : nullptr, name.c_str());
        if (!step.MayProceed()) {
            return;
        }
        // The names are collected first and the loop runs over this separate array, so deleting
        // parameters does not disturb the iteration.
        kestrel::Array<kestrel::WideString> present;
        group->getMembers(present);
        for (std::uint32_t i = 0; i < present.getSize(); ++i) {
            ParameterUtil::DeleteParameter(present[i].c_str(), collection);
        }
        // DeleteParameter worked on the collection; this empties the group's own list of names, so
        // no entry is left pointing to a deleted member.
        group->clearMembers();
        // Members are numbered from 1. A count of 3 copies the members SeriesMemberName gives for
        // 1, 2 and 3; a count of 0 skips the loop and leaves the group empty.
        for (int j = 1; j <= result.count; ++j) {
            const kestrel::WideString member = rowhandlers::SeriesMemberName(result.baseName.c_str(), j);
            // The parameter is copied into the collection before its name joins the group, so the
            // group does not list a name that has no parameter yet.
            target->copyParameter(members, member.c_str());
            group->addMember(member.c_str());
        }
        if (node->MatchesPathText(nullptr)) {
            node->AutoRename();
        }
        NotifyParamChanged(property);
        changed = true;
    });
    return changed;
}

// Gives the dialog's tab mode: 2 for a runtime parameter, 1 for a UI one, 0 for the rest and for
// null. The runtime test comes first, so a parameter that is both gets 2.
int CParamPropertyGridBase::SeriesTabMode(kestrel::iParameter* parameter) const {
    if (parameter == nullptr) {
        return 0;
    }
    // The option is looked up by name, and the name comes from the property side of the object. If
    // the cast fails, the runtime test is skipped and only the UI test decides.
    auto* property = dynamic_cast<kestrel::iProperty*>(parameter);
    if (property != nullptr &&
        CImplementationOptions::HasParameterOption(property->getName(), CImplementationOptions::kRuntime) != 0) {
        return 2;
    }
    return CImplementationOptions::isUIImpl(*parameter) ? 1 : 0;
}

// Opens the text editor for a parameter. The same write function serves Apply and OK, so both
// store the text in the same way; text that was applied stays stored even if the dialog is then
// cancelled, since cancelling only skips the last write.
void CParamPropertyGridBase::DoTextDlg(grids::PropertyGridItem* item, const char16_t* captionText) {
    Handle(u"DoTextDlg", [&] {
        const kestrel::WideString name = rowhandlerhelpers::wide(item->caption());
        kestrel::iProperty* property = FindProperty(item);
        kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(property);
        if (parameter == nullptr) {
            return;
        }
        griddialogs::TextRequest request;
        request.text = rowhandlerhelpers::firstText(property);
        request.caption = captionText != nullptr ? kestrel::WideString(captionText) : name;
        request.type = rowhandlerhelpers::typeOf(parameter);
        request.node = GetLinkNode();
        // For these two types the row's flags are worked out anew from each text written; rows of
        // other types keep the flags they have.
        const bool flagsFollowText = kestrel::compareNoCase(rowhandlerhelpers::typeOf(parameter), VLT_TextType) == 0 ||
                                     kestrel::compareNoCase(rowhandlerhelpers::typeOf(parameter), VLT_LinkTextURLType) == 0;
        // Everything is captured by value because a copy of this function goes into request.apply.
        // The item is a plain pointer, though, so the row has to exist for as long as Apply can be
        // pressed.
        const auto write = [this, item, name, flagsFollowText](const kestrel::WideString& text) {
            if (flagsFollowText) {
                item->setFlags(AdjustGridItemFlags(AddEditFlagForSingleLineValues(text.c_str(), gridflags::Expand)));
            }
            // Passing true lets each call record its own undo entry, which is what makes every
            // Apply a separate step.
            ShowWritten(name, SetPropertyValues(name.c_str(), rowhandlerhelpers::oneText(text), true));
        };
        // Each Apply is one undo step, as OK is; the write path refuses while the protocol runs.
        request.apply = [this, write](const kestrel::WideString& text) {
            Handle(u"OnScriptChangeApplied", [&] { write(text); });
        };
        kestrel::WideString text;
        if (!GetGridDialogProvider().EditText(request, text)) {
            return;
        }
        write(text);
    });
}

// Shows a stored value in its row in the form without bar separation. It ignores a null property
// or a missing row, so a write that returned nothing leaves the row's old text standing.
void CParamPropertyGridBase::ShowWritten(const kestrel::WideString& name, kestrel::iProperty* written) {
    grids::PropertyGridItem* row = findItem(appframe::toQString(name.c_str()));
    if (written == nullptr || row == nullptr) {
        return;
    }
    const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
    row->setValue(appframe::toQString(GridParameterServices().GetDisplayValue(connection.get(), written, 0).c_str()));
}

// Opens the script editor for an expression or script parameter. A parameter may stand alone or
// belong to a triple of main, initial and final texts that are edited in one dialog; the tab that
// opens first follows from the parameter clicked. Both Apply and OK end in OnScriptChangeApplied.
void CParamPropertyGridBase::DoExpressionScriptType(grids::PropertyGridItem* item) {
    kestrel::guarded(u"CParamPropertyGridBase", u"DoExpressionScriptType", [&] {
        iGridNode* node = GetLinkNode();
        // Without a node no property is looked up, so the single test on parameter below covers a
        // missing node, property and parameter alike.
        kestrel::iProperty* property = node != nullptr ? FindProperty(item) : nullptr;
        kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(property);
        if (parameter == nullptr) {
            return;
        }
        const kestrel::WideString name(property->getName());
        const kestrel::WideString type(rowhandlerhelpers::typeOf(parameter));
        const bool script = kestrel::compareNoCase(type.c_str(), VLT_ScriptType) == 0;
        const scripteditors::Triple triple = scripteditors::ChooseTriple(type.c_str(), name.c_str());
        const auto has = [&](const char16_t* partner) { return Core().FindProperty(partner) != nullptr; };
        const scripteditors::TripleChoice choice = scripteditors::ChooseTripleTab(triple, name.c_str(), has);
        // The language is read from the "Script Language" property for script types only, with
        // null passed when that property is missing; anything else is KestrelScript. The temporary
        // text lives until the whole expression ends, so its c_str() is valid during the
        // ScriptLanguage call.
        const scripteditors::Language language =
            script ? scripteditors::ScriptLanguage(
                         Core().FindProperty(u"Script Language") != nullptr
                             ? rowhandlerhelpers::firstText(Core().FindProperty(u"Script Language")).c_str()
                             : nullptr)
                   : scripteditors::Language::KestrelScript;
        griddialogs::ExpressionRequest request;
        request.kestrelScript = !script;
        request.vbScript = language == scripteditors::Language::VBScript;
        request.python = language == scripteditors::Language::Python;
        request.triple = !choice.alone();
        request.tab = choice.tab;
        // For a lone parameter the main text is its own value. In a triple it is the value of the
        // main part, even if the user clicked the initial or final one.
        request.main = rowhandlerhelpers::firstText(choice.alone() ? property : Core().FindProperty(triple.main));
        if (!choice.alone()) {
            request.initial = rowhandlerhelpers::firstText(Core().FindProperty(triple.initial));
            request.final = rowhandlerhelpers::firstText(Core().FindProperty(triple.final));
        }
        // A lone parameter is labelled with its own name; for a triple, where one name would not
        // fit all the parts, the language is shown instead.
        request.label = choice.alone() ? name : kestrel::WideString(scripteditors::LanguageLabel(language));
        request.propertyName = name;
        request.node = node;
        ScriptChangeTarget target;
        target.name = name;
        target.alone = choice.alone();
        target.script = script;
        // The roles keep the order main, initial, final. They are filled in for a lone parameter
        // too; target.alone tells the two situations apart.
        target.roles[0] = kestrel::WideString(triple.main);
        target.roles[1] = kestrel::WideString(triple.initial);
        target.roles[2] = kestrel::WideString(triple.final);
        // The target is captured by reference and is a local of this lambda, so the callback may
        // be called only while EditExpression is running.
        request.apply = [this, item, &target](const griddialogs::ExpressionApply& applied) {
            OnScriptChangeApplied(item, target, applied);
        };
        griddialogs::ExpressionResult result;
        // An empty change mask counts like a cancel: pressing OK without a change writes nothing.
        if (!GetGridDialogProvider().EditExpression(request, result) || result.changeMask == 0) {
            return;
        }
        // OK writes every part of a triple, as the dialog hands them all back.
        griddialogs::ExpressionApply written;
        // 0x111 has three bits set, one for each part of the triple, so all the parts are written
        // whichever of them changed. A lone parameter keeps the mask the dialog returned.
        written.changeMask = choice.alone() ? result.changeMask : 0x111U;
        written.main = result.main;
        written.initial = result.initial;
        written.final = result.final;
        OnScriptChangeApplied(item, target, written);
    });
}

// Writes one script text and refreshes its row. The item may be null, in which case no flags are
// touched but the value is still stored and shown by name. The recordUndo argument goes straight
// to SetPropertyValues: a caller that already holds an undo step passes false.
void CParamPropertyGridBase::WriteScriptText(grids::PropertyGridItem* item, const kestrel::WideString& name,
                                             const kestrel::WideString& text, bool flagsFollowText, bool recordUndo) {
    if (item != nullptr && flagsFollowText) {
        item->setFlags(AdjustGridItemFlags(AddEditFlagForSingleLineValues(text.c_str(), gridflags::Expand)));
    }
    ShowWritten(name, SetPropertyValues(name.c_str(), rowhandlerhelpers::oneText(text), recordUndo));
}
