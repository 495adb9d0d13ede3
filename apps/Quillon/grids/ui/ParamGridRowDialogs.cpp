// CParamPropertyGridBase's row dialogs for reporting, links and stored paths: format and position,
// HTML attributes, radar charts, protocol links, link options, protocol and component choice and
// the three link dialogs.
#include <QtGui/QGuiApplication>

#include "grids/model/GridDialogProvider.h"
#include "grids/model/GridNode.h"
#include "grids/model/GridParameterServices.h"
#include "definitions/model/LinkDisplayText.h"
#include "definitions/model/LinkParameterState.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/model/ParameterRunOptions.h"
#include "grids/ui/PropertyGridEditors.h"
#include "nodes/model/ProtocolDesigner.h"
#include "grids/ui/RowHandlerHelpers.h"
#include "grids/model/RowHandlerRules.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ServerList.h"
#include "appframe/Text.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ComponentPath.h"
#include "zqbaseclient/ParameterUtils.h"

namespace rowdialogsfile {

using griddialogs::GetGridDialogProvider;

// Compared without regard to case with the node's JavaClass text in FormatPositionDialog; a match
// sets xyScatterPlot, provided the format page is shown.
constexpr char16_t kXYScatterPlotClass[] = u"com.veltrane.report.component.XYScatterPlotComponent";
// Handed on unchanged as request.mode by ProtocolDialog; kSelectComponentMode does the same for
// ComponentDialog. Otherwise the two dialogs differ only in their title and the method name given
// to Handle.
constexpr int kSelectProtocolMode = 24;
constexpr int kSelectComponentMode = 16;

// The metadata text, or the fallback when the parameter has no such entry.
kestrel::WideString metadataText(kestrel::iProperty* property, const char16_t* name,
                                 const kestrel::WideString& fallback) {
    // A null property is a normal input here: FormatPositionDialog passes null for the page that
    // is not shown and relies on getting its fallback back.
    if (property == nullptr || property->getInfo() == nullptr) {
        return fallback;
    }
    const kestrel::iPropertyCollection* metadata = property->getInfo()->findMetaData();
    const kestrel::iProperty* entry = metadata != nullptr ? metadata->find(name) : nullptr;
    // The fallback stands in for a missing entry, not for an empty one: an entry that exists wins
    // whatever its text is.
    return entry != nullptr ? rowhandlerhelpers::firstText(entry) : fallback;
}

}  // namespace rowdialogsfile

using rowdialogsfile::GetGridDialogProvider;
using rowdialogsfile::kXYScatterPlotClass;
using rowdialogsfile::kSelectProtocolMode;
using rowdialogsfile::kSelectComponentMode;
using rowdialogsfile::metadataText;

// Asks for the state of the keys at this moment. QGuiApplication::keyboardModifiers() would give
// the state as of the last event delivered, which can lag behind what the user is holding.
bool CParamPropertyGridBase::IsShiftHeld() const {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

// Puts the display form of a stored value into the row of that name. The row is looked up by name,
// so callers need not hold a row pointer across a write. A null property, as from a write that
// returned none, or a name without a row leaves the grid as it is, which lets callers pass the
// result of SetPropertyValues straight in.
void CParamPropertyGridBase::ShowDisplayValue(const kestrel::WideString& name, kestrel::iProperty* written,
                                              int barSeparated) {
    grids::PropertyGridItem* row = findItem(appframe::toQString(name.c_str()));
    if (written == nullptr || row == nullptr) {
        return;
    }
    // The smart pointer is kept in a local so that the raw pointer handed to GetDisplayValue stays
    // valid for the whole call.
    const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
    row->setValue(appframe::toQString(
        GridParameterServices().GetDisplayValue(connection.get(), written, barSeparated).c_str()));
}

// Opens one dialog for a format parameter and its position partner. PairFormatAndPosition works
// out both names and the pages from the caption, from which of the two was clicked, and from which
// properties exist. Nothing is written here: the dialog calls request.apply, and
// OnFormatPositionDlgApply does the writing from the record built below.
void CParamPropertyGridBase::FormatPositionDialog(grids::PropertyGridItem* item, bool fromFormat) {
    Handle(u"FormatPositionDialog", [&] {
        iGridNode* node = GetLinkNode();
        if (node == nullptr) {
            return;
        }
        // Copied as text because the apply callback needs to know which row was edited and should
        // not depend on the row object for it.
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        const auto has = [&](const char16_t* name) { return Core().FindProperty(name) != nullptr; };
        const rowhandlers::FormatPositionPair pair = rowhandlers::PairFormatAndPosition(caption.c_str(), fromFormat, has);
        griddialogs::FormatPositionRequest request;
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
        request.connection = connection.get();
        request.firstPage = pair.firstPage;
        request.pageSet = pair.pageSet;
        request.formatName = pair.formatName;
        request.positionName = pair.positionName;
        // Each stays null unless its page is in the page set; the GUID lookup further down depends
        // on that.
        kestrel::iProperty* format = nullptr;
        kestrel::iProperty* position = nullptr;
        if ((pair.pageSet & rowhandlers::kFormatPage) != 0) {
            format = Core().FindProperty(pair.formatName.c_str());
            request.formatValues = rowhandlerhelpers::allTexts(format);
        }
        if ((pair.pageSet & rowhandlers::kPositionPage) != 0) {
            position = Core().FindProperty(pair.positionName.c_str());
            request.positionValues = rowhandlerhelpers::allTexts(position);
        }
        request.title = DialogTitle(pair.titleItem);
        ParameterUtil::GetCurrentStylesheet(node, request.stylesheet);
        // The GUID is narrowed in three steps, each using the last result as its fallback: the
        // ComponentGUID property, then the format's metadata, then the position's. With G1 in the
        // property, G2 on the format and no entry on the position, the request carries G2; an
        // entry G3 on the position would win over both.
        kestrel::WideString guid = rowhandlerhelpers::firstText(Core().FindProperty(u"ComponentGUID"));
        guid = metadataText(format, VLT_UsesComponentGUID, guid);
        request.componentGuid = metadataText(position, VLT_UsesComponentGUID, guid);
        // Both conditions must hold: on a scatter plot component with just the position page, the
        // flag stays false.
        request.xyScatterPlot = (pair.pageSet & rowhandlers::kFormatPage) != 0 &&
                                kestrel::compareNoCase(node->GetStringPropertyForUI(u"JavaClass").c_str(),
                                                       kXYScatterPlotClass) == 0;
        request.node = node;
        // The record carries by value what the apply step needs to tell the edited row from its
        // partner and to name the undo step.
        rowhandlers::FormatPositionApplyRecord record;
        record.editedCaption = caption;
        record.titleItem = pair.titleItem;
        record.title = request.title;
        record.formatName = pair.formatName;
        record.positionName = pair.positionName;
        // The record is captured by value, so the callback does not depend on locals of this
        // method for it; it does need the grid itself to be alive.
        request.apply = [this, record](const griddialogs::FormatPositionApply& values) {
            OnFormatPositionDlgApply(record, values);
        };
        GetGridDialogProvider().EditFormatAndPosition(request);
    });
}

// Writes what the dialog applied, partner and edited row together, inside one undo step. Each call
// makes its own step, so applying twice gives two.
void CParamPropertyGridBase::OnFormatPositionDlgApply(const rowhandlers::FormatPositionApplyRecord& record,
                                                      const griddialogs::FormatPositionApply& values) {
    kestrel::guarded(u"CParamPropertyGridBase", u"OnFormatPositionDlgApply", [&] {
        iGridNode* node = GetLinkNode();
        // A null node is passed when edits can't be undone; MayProceed then still decides whether
        // anything is written.
        UndoCommand step(CanUndoEdits() ? node : nullptr, record.titleItem.c_str());
        if (!step.MayProceed()) {
            return;
        }
        // An empty name matches nothing. Without that test, a pair with no position name would
        // count as the edited row whenever the caption was empty too.
        const auto same = [](const kestrel::WideString& a, const kestrel::WideString& b) {
            return !a.isEmpty() && kestrel::compareNoCase(a.c_str(), b.c_str()) == 0;
        };
        // The partner is written only if it has a row in the grid at this moment; a partner
        // property that exists but is not shown keeps its value.
        const bool hasFormatRow =
            !record.formatName.isEmpty() && findItem(appframe::toQString(record.formatName.c_str())) != nullptr;
        const bool hasPositionRow =
            !record.positionName.isEmpty() && findItem(appframe::toQString(record.positionName.c_str())) != nullptr;
        // The partner is written first and directly, the edited row last and through the grid.
        if (same(record.formatName, record.editedCaption)) {
            if (hasPositionRow) {
                UpdatePosition(false, values, record);
            }
            // With the format row edited, the order is position first with throughGrid false, then
            // format with throughGrid true. Swapping them would let the node hear of the edited
            // row while the partner still held its old value.
            UpdateFormat(true, values, record);
        } else if (same(record.positionName, record.editedCaption)) {
            if (hasFormatRow) {
                UpdateFormat(false, values, record);
            }
            UpdatePosition(true, values, record);
        }
        // Runs after the writes, and also when neither name matched the edited caption; a null
        // node, which the undo step above tolerates, skips it.
        if (values.reportingDefaults && node != nullptr) {
            node->EnsureReportingParameters();
        }
    });
}

// Stores a list of texts under the name and shows the result. The last argument of
// SetPropertyValues is false because the caller on the apply path already holds an undo step.
void CParamPropertyGridBase::UpdateListRow(const kestrel::WideString& name, const Texts& values) {
    ShowDisplayValue(name, SetPropertyValues(name.c_str(), values, false), 0);
}

void CParamPropertyGridBase::UpdateFormat(bool throughGrid, const griddialogs::FormatPositionApply& values,
                                          const rowhandlers::FormatPositionApplyRecord& record) {
    kestrel::guarded(u"CParamPropertyGridBase", u"UpdateFormat", [&] {
        // A working copy, since the dialog's values are const and RetireLinkOptions is given the
        // list to work on before it is stored. UpdatePosition has no such step and stores its
        // values directly.
        Texts texts = values.formatValues;
        RetireLinkOptions(record, values, texts);
        StoreFormatPositionTexts(throughGrid, record.formatName, texts);
    });
}

void CParamPropertyGridBase::UpdatePosition(bool throughGrid, const griddialogs::FormatPositionApply& values,
                                            const rowhandlers::FormatPositionApplyRecord& record) {
    kestrel::guarded(u"CParamPropertyGridBase", u"UpdatePosition", [&] {
        StoreFormatPositionTexts(throughGrid, record.positionName, values.positionValues);
    });
}

// The one place where both halves of the pair are stored. With throughGrid the value takes the
// normal write path; without it the property is set in place and just the row's text is refreshed.
void CParamPropertyGridBase::StoreFormatPositionTexts(bool throughGrid, const kestrel::WideString& name,
                                                      const Texts& texts) {
    if (throughGrid) {
        UpdateListRow(name, texts);
        return;
    }
    // The partner's value is set as it stands: the node hears of the change once, from the edited row.
    kestrel::iPropertyCollection* collection = GetPropertyCollection();
    kestrel::iProperty* property = collection != nullptr ? collection->find(name.c_str()) : nullptr;
    // A name that is not in the collection is skipped quietly, so no property is created for a
    // missing partner.
    if (property == nullptr) {
        return;
    }
    property->setValue(kestrel::StringArrayValue(texts));
    ShowDisplayValue(name, property, 0);
}

// Shared body of the four dialogs that edit a list of texts. The kind selects the provider call;
// reading the old values, the title, the write and the row refresh are the same for all. The
// method name is passed to Handle, so each caller gives its own.
void CParamPropertyGridBase::ListDialog(grids::PropertyGridItem* item, ListDialogKind kind, const char16_t* method,
                                        int linkMode) {
    Handle(method, [&] {
        iGridNode* node = GetLinkNode();
        // Protocol links can be edited without a link node, in which case request.node is null.
        // The other three kinds need one and return at once.
        if (node == nullptr && kind != ListDialogKind::ProtocolLinks) {
            return;
        }
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        kestrel::iProperty* property = FindProperty(item);
        if (property == nullptr) {
            return;
        }
        griddialogs::ListRequest request;
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
        request.connection = connection.get();
        request.values = rowhandlerhelpers::allTexts(property);
        request.title = DialogTitle(caption);
        request.linkMode = linkMode;
        request.node = node;
        // Receives the dialog's list separately from request.values, so cancelling leaves the old
        // values untouched.
        Texts values;
        griddialogs::iGridDialogProvider& dialogs = GetGridDialogProvider();
        bool confirmed = false;
        // There is no default branch: a new ListDialogKind without a case here would leave
        // confirmed false, and its dialog would simply not open.
        switch (kind) {
        case ListDialogKind::HtmlAttributes:
            confirmed = dialogs.EditHtmlAttributes(request, values);
            break;
        case ListDialogKind::RadarChartAxes:
            confirmed = dialogs.EditRadarChartAxes(request, values);
            break;
        case ListDialogKind::RadarChartColorBands:
            confirmed = dialogs.EditRadarChartColorBands(request, values);
            break;
        case ListDialogKind::ProtocolLinks:
            confirmed = dialogs.EditProtocolLinks(request, values);
            break;
        }
        if (confirmed) {
            // No undo step is open here, so the last argument of SetPropertyValues is true and the
            // write records its own. Compare LinkOptionsDialog, which opens a step itself and
            // passes false.
            ShowDisplayValue(caption, SetPropertyValues(caption.c_str(), values, true), 0);
        }
    });
}

void CParamPropertyGridBase::HTMLAttributesDialog(grids::PropertyGridItem* item) {
    ListDialog(item, ListDialogKind::HtmlAttributes, u"HTMLAttributesDialog", 0);
}

void CParamPropertyGridBase::RadarChartAxisDialog(grids::PropertyGridItem* item) {
    ListDialog(item, ListDialogKind::RadarChartAxes, u"RadarChartAxisDialog", 0);
}

void CParamPropertyGridBase::RadarChartColorBandDialog(grids::PropertyGridItem* item) {
    ListDialog(item, ListDialogKind::RadarChartColorBands, u"RadarChartColorBandDialog", 0);
}

// The link mode is worked out from the caption together with the mode the handler was chosen with,
// so the same mode may lead to different results for different parameters.
void CParamPropertyGridBase::ProtocolLinkDialog(grids::PropertyGridItem* item, int mode) {
    const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
    ListDialog(item, ListDialogKind::ProtocolLinks, u"ProtocolLinkDialog",
               rowhandlers::ProtocolLinkMode(caption.c_str(), mode));
}

// Edits one parameter's link options and, if the dialog names one, a companion parameter that has
// to change with it. Both writes share one undo step, so a single undo takes back the pair.
void CParamPropertyGridBase::LinkOptionsDialog(grids::PropertyGridItem* item) {
    Handle(u"LinkOptionsDialog", [&] {
        iGridNode* node = GetLinkNode();
        // Without a node the property is not looked up at all, so the one null test below covers
        // both a missing node and a missing property.
        kestrel::iProperty* property = node != nullptr ? FindProperty(item) : nullptr;
        if (property == nullptr) {
            return;
        }
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        griddialogs::LinkOptionsRequest request;
        request.text = rowhandlerhelpers::firstText(property);
        request.title = DialogTitle(caption);
        request.node = node;
        request.parameterName = caption;
        griddialogs::LinkOptionsResult result;
        if (!GetGridDialogProvider().EditLinkOptions(request, result)) {
            return;
        }
        // Opened after the dialog has been confirmed, so a cancelled dialog leaves no step behind.
        UndoCommand step(CanUndoEdits() ? node : nullptr, caption.c_str());
        if (!step.MayProceed()) {
            return;
        }
        // Lives until the end of the lambda and so spans both writes below. It needs the node,
        // which the test at the top has already ensured.
        CProtocolDesignerGuard guard(node->GetDesignNode(), rowhandlerhelpers::kParameterChange);
        ShowDisplayValue(caption, SetPropertyValues(caption.c_str(), rowhandlerhelpers::oneText(result.options), false), 0);
        // An empty companion name means that the dialog changed nothing but the parameter itself.
        if (!result.companionName.isEmpty()) {
            ShowDisplayValue(result.companionName,
                             SetPropertyValues(result.companionName.c_str(), result.companionValues, false), 0);
        }
    });
}

// Lets the user pick a path on a server and stores it as the parameter's single value. It serves
// ProtocolDialog and ComponentDialog and, unlike most of the dialogs here, needs no link node.
void CParamPropertyGridBase::DatabasePathDialog(grids::PropertyGridItem* item, const char16_t* method,
                                                const char16_t* title, int mode) {
    Handle(method, [&] {
        kestrel::iProperty* property = FindProperty(item);
        if (property == nullptr) {
            return;
        }
        CQNServerList& servers = CQNServerList::GetInstance();
        // The paths are browsed on the first server in the list, not on the connection
        // GetServerConnection would give. With an empty list there is no entry 0 to ask for, so
        // the method throws instead of opening a dialog without a connection.
        if (servers.GetCount() == 0) {
            throw kestrel::InvalidIndexException(0, -1);
        }
        const kestrel::Ptr<CQNServerConnection> connection = servers.GetServerConnection(0);
        griddialogs::DatabasePathRequest request;
        request.connection = connection.get();
        request.title = title;
        request.initialPath = rowhandlerhelpers::firstText(property);
        request.mode = mode;
        kestrel::WideString path;
        if (!GetGridDialogProvider().ChooseDatabasePath(request, path)) {
            return;
        }
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        // No undo step is open at this point, hence true for the recording argument.
        ShowDisplayValue(caption, SetPropertyValues(caption.c_str(), rowhandlerhelpers::oneText(path), true), 0);
    });
}

void CParamPropertyGridBase::ProtocolDialog(grids::PropertyGridItem* item) {
    DatabasePathDialog(item, u"ProtocolDialog", u"Select Protocol", kSelectProtocolMode);
}

void CParamPropertyGridBase::ComponentDialog(grids::PropertyGridItem* item) {
    DatabasePathDialog(item, u"ComponentDialog", u"Select Component", kSelectComponentMode);
}

// Edits the link of one parameter through CLinkParameterState, which carries type, text and
// refresh setting back to the property. The type comes from the caller and decides whether Shift
// is needed; the type the dialog returns decides how much is written.
void CParamPropertyGridBase::LinkParameterDialog(grids::PropertyGridItem* item, const char16_t* type) {
    Handle(u"LinkParameterDialog", [&] {
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        // The collection itself must exist here: required() is used because there is nothing to
        // edit without it, whereas most of the other dialogs return quietly when their property is
        // missing.
        kestrel::iProperty* property = rowhandlerhelpers::required(GetPropertyCollection()).get(caption.c_str());
        // A parent link is changed only on purpose: the button answers with Shift held.
        if (CParameterUtils::isParentLinkType(type) && !IsShiftHeld()) {
            return;
        }
        griddialogs::LinkParameterRequest request;
        request.parameters = &rowhandlerhelpers::required(GetPropertyCollection());
        request.property = property;
        request.parent = GetParentComponentInfo();
        griddialogs::LinkParameterResult result;
        if (!GetGridDialogProvider().EditLinkParameter(request, result)) {
            return;
        }
        const CLinkParameterState dialog(result.linkType, result.linkText, result.refresh);
        // For any other link type the whole state is written at once. For a parent link each part
        // is written only if the user touched it: with only the refresh setting changed,
        // UpdatePropertyRefresh runs alone and the link text is not written. With both changed,
        // both calls run.
        if (result.linkType != kestrel::ParamLinkParentParameter) {
            dialog.UpdateProperty(property);
        } else {
            // A parent link keeps what the user left alone in the dialog.
            if (result.linkTextChanged) {
                dialog.UpdateProperty(property);
            }
            if (result.refreshChanged) {
                dialog.UpdatePropertyRefresh(property);
            }
        }
        kestrel::WideString shown;
        // The row text is built from the type and text the dialog returned, after the property has
        // been updated, because the property is an input too.
        LinkDisplayText::GetLinkDisplayText(property, result.linkType, result.linkText.c_str(), shown);
        item->setValue(appframe::toQString(shown.c_str()));
    });
}

// Splits the stored text into a component and its arguments, lets the dialog edit the two parts,
// and joins them again. The unnamed type parameter is there for the caller's benefit and has no
// effect.
void CParamPropertyGridBase::LinkComponentDialog(grids::PropertyGridItem* item, const char16_t*) {
    Handle(u"LinkComponentDialog", [&] {
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        kestrel::iProperty* property = rowhandlerhelpers::required(GetPropertyCollection()).get(caption.c_str());
        // Kept for the comparison after the dialog, which decides whether anything is written.
        const kestrel::WideString old = rowhandlerhelpers::firstText(property);
        griddialogs::LinkComponentRequest request;
        CComponentPath::splitComponentFunctionAndArguments(old, request.component, request.parameter);
        griddialogs::LinkComponentRequest result;
        if (!GetGridDialogProvider().EditLinkComponent(request, result)) {
            return;
        }
        kestrel::WideString joined;
        CComponentPath::unsplitComponentFunctionAndArguments(result.component, result.parameter, joined);
        // The comparison ignores case, so a joined text that differs from the old one only in
        // capitals counts as unchanged. The null test is there because an unset string's c_str()
        // may be null, and an empty text is then compared and stored in its place.
        if (kestrel::compareNoCase(joined.c_str() != nullptr ? joined.c_str() : u"", old.c_str()) != 0) {
            property->setValue(joined.c_str() != nullptr ? joined.c_str() : u"");
            // The row follows at once, so that the grid never shows the old link.
            ShowDisplayValue(caption, property, 0);
        }
    });
}

// Builds the part of the link request that depends on the parameter and its collection. The caller
// still has to fill in the link text and the reinitialize choice, which is why the stored setting
// and whether it exists come back through the two references.
griddialogs::LinkPropertyRequest CParamPropertyGridBase::LinkRequestFor(kestrel::iProperty* property,
                                                                         kestrel::iPropertyCollection* collection,
                                                                         bool global, bool& reinitialize,
                                                                         bool& settingExists) {
    // These two only satisfy the service call; their results are not passed on to the caller.
    bool usesRunToCompletion = false;
    bool forEachCategory = false;
    settingExists = false;
    reinitialize = GridParameterServices().GetReinitializeForEachData(collection, usesRunToCompletion, forEachCategory,
                                                                      settingExists);
    griddialogs::LinkPropertyRequest request;
    request.parameters = collection;
    request.property = property;
    request.parent = GetParentComponentInfo();
    request.global = global;
    // Not offered for a parameter the component reads while it processes each record.
    request.offerReinitialize = ShouldLinkDlgShowReinitializeForEachData(property);
    return request;
}

// Links a parameter to a data or global property; the flag picks the request's kind and the name
// of the undo step. The reinitialize setting belongs to the collection, not to the parameter, and
// is written in the same step as the link.
void CParamPropertyGridBase::LinkPropertyDialog(grids::PropertyGridItem* item, bool global) {
    Handle(u"LinkPropertyDialog", [&] {
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        kestrel::iPropertyCollection* collection = &rowhandlerhelpers::required(GetPropertyCollection());
        kestrel::iProperty* property = collection->get(caption.c_str());
        iGridNode* node = GetLinkNode();
        RevertHelper revert(property, collection, node, ShellUI());
        bool reinitialize = false;
        bool settingExists = false;
        griddialogs::LinkPropertyRequest request = LinkRequestFor(property, collection, global, reinitialize, settingExists);
        request.linkText = rowhandlerhelpers::firstText(property);
        // A stored setting wins; without one the box starts ticked exactly when it is offered. So
        // a stored false stays false, while no setting with offerReinitialize true gives true.
        request.reinitialize = settingExists ? reinitialize : request.offerReinitialize;
        griddialogs::LinkPropertyResult result;
        if (!GetGridDialogProvider().EditLinkProperty(request, result)) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? node : nullptr,
                         global ? u"Edit Global Property Link" : u"Edit Data Property Link");
        if (!step.MayProceed()) {
            return;
        }
        kestrel::iProperty* written = SetPropertyValues(caption.c_str(), rowhandlerhelpers::oneText(result.linkText), false);
        // Written only if the dialog offered the choice; otherwise an answer the user never saw
        // would replace the stored setting.
        if (request.offerReinitialize) {
            GridParameterServices().SetReinitializeForEachData(collection, result.reinitialize, node);
        }
        if (written != nullptr) {
            // Must come last: it reloads the grid, after which the row passed in may no longer
            // exist. A null result from the write skips the refresh.
            RefreshAfterParameterChange(written);
        }
    });
}
