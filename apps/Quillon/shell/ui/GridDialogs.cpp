// CGridDialogs: each request shown in its dialog over the active window.
#include "shell/ui/GridDialogs.h"

#include <QtWidgets/QApplication>

#include "core/model/UIText.h"
#include "browser/ui/DefineParameterDlg.h"
#include "browser/ui/HtmlDlg.h"
#include "browser/ui/WsdlDlg.h"
#include "definitions/ui/LinkDialogs.h"
#include "definitions/ui/LinkParameterDlg.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "core/model/WyvNetDocServices.h"
#include "shell/model/ComponentLookups.h"
#include "shell/model/GridNodeTokenScope.h"
#include "dialogs/ui/MultiSelectDlg.h"
#include "dialogs/ui/MultiValueDlg.h"
#include "dialogs/ui/SaveComponentDLG.h"
#include "dialogs/ui/PropertyChooserDlg.h"
#include "lists/ui/TabbedColorDlg.h"
#include "dialogs/ui/LinkOptionsDlg.h"
#include "lists/ui/FormatEditors.h"
#include "lists/ui/HTMLAttributesDlg.h"
#include "lists/ui/RadarChartColorBandDlg.h"
#include "lists/ui/RadarChartParamsDlg.h"
#include "editors/ui/ExpressionDLG.h"
#include "editors/ui/FormatPositionDlg.h"
#include "editors/ui/TextDlg.h"
#include "grids/ui/LinkGridNode.h"
#include "grids/ui/ProtocolLinkDlg.h"
#include "dialogs/controls/ui/HotStatusBar.h"
#include "frame/ui/MainFrame.h"
#include "connection/model/ComponentDefStruct.h"
#include "grids/ui/SeriesEditorDlg.h"
#include "grids/ui/WsdlBuilderDlg.h"
#include "nodes/ui/LinkNode.h"
#include "shell/ui/WyvNetApp.h"
#include "sqldesigner/ui/SQLDataSourceDlg.h"
#include "sqldesigner/ui/SQLBuilderDlg.h"
#include "serverfiles/ui/SFDEntryPoints.h"
#include "grids/model/GridNode.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Asked anew for each dialog, so a dialog opened from within another one gets the window that is
// active at that moment. Qt returns null when no window of the application is active; the dialog
// then opens without a parent.
QWidget* gridDialogParent() { return QApplication::activeWindow(); }

// A request may come without a property; the dialog then gets an empty text for the name instead
// of a null dereference here.
kestrel::WideString propertyNameOf(const kestrel::iProperty* property) {
    return kestrel::WideString(property != nullptr ? property->getName() : u"");
}

// A group parameter with members, which may be promoted as a whole.
bool isGroupWithMembers(kestrel::iProperty* property) {
    // The tag query answers null for a property that is not a group parameter, so the static cast
    // is applied only to what the property itself declares to be one.
    auto* group = property != nullptr
                      ? static_cast<kestrel::iGroupParameter*>(property->getAs(kestrel::iGroupParameter::Tag()))
                      : nullptr;
    // A group without members counts as no group here, so ChooseParentParameter does not tell its
    // dialog that there is a whole group to promote.
    return group != nullptr && group->getMembersSize() != 0;
}

// A WideString can hold a null pointer, and building a std::u16string from null is undefined
// behaviour. Null and empty therefore both become an empty string.
std::u16string sfdText(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// The property chooser's Browse: the source chooser of the server file dialog, from the first source.
bool chooseSourcesForPreview(CQNServerConnection* connection, std::vector<std::u16string>& sources, QWidget* parent) {
    // The choice goes to a separate list because sources is also passed in as the current
    // selection. On a cancel the caller's list is still what it was.
    std::vector<std::u16string> chosen;
    const std::u16string start = sources.empty() ? std::u16string() : sources.front();
    if (!SFD::GetSources(connection, start, false, sources, chosen, parent)) {
        return false;
    }
    sources = chosen;
    return true;
}

// Null items become empty strings and are not dropped, so the result has the same size and order
// as the input. ChooseServerFiles relies on that when it compares the lists before and after its
// dialog.
std::vector<std::u16string> sfdTexts(const griddialogs::Texts& texts) {
    std::vector<std::u16string> out;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        out.emplace_back(texts[i].c_str() != nullptr ? texts[i].c_str() : u"");
    }
    return out;
}

// The node's kept properties as they are; they stay only while its sources do.
kestrel::WideString keptPropertiesOf(iGridNode* node) {
    kestrel::WideString text(u"");
    if (node == nullptr) {
        return text;
    }
    // The collection pointer is held in a local for as long as the raw property pointer found in
    // it is in use. A node without a collection, or a collection without the property, leaves the
    // text empty.
    const kestrel::Ptr<kestrel::iPropertyCollection> parameters = node->GetParameterCollection();
    if (kestrel::iProperty* keep = parameters.get() != nullptr ? parameters->find(VLT_KeepProperties) : nullptr) {
        keep->getValue().findString(text);
    }
    // The read may leave a null string; it is turned into an empty one so that callers get a text
    // in every case.
    return text.isNull() ? kestrel::WideString(u"") : text;
}

}  // namespace

// Maps the request's kind to one of the server file dialog's entry points and turns the choice
// into result. On a cancel the method returns before result is touched, so the caller's old paths
// and properties stay.
bool CGridDialogs::ChooseServerFiles(const griddialogs::FileChoiceRequest& request,
                                     griddialogs::FileChoiceResult& result) {
    const std::u16string start(request.startLocation.c_str() != nullptr ? request.startLocation.c_str() : u"");
    // Kept for two uses: it is the selection the dialog starts with, and it is compared with the
    // choice afterwards to decide whether the node's kept properties still apply.
    const std::vector<std::u16string> current = sfdTexts(request.selection);
    std::vector<std::u16string> chosen;
    std::u16string properties;
    bool withNode = false;
    // Starts false, so a kind that has no case below ends like a cancelled dialog.
    bool ok = false;
    switch (request.kind) {
    case rowhandlers::FileChoice::Directory:
        ok = SFD::GetDirectory(request.connection, start, request.clientSide, current, chosen, gridDialogParent());
        break;
    case rowhandlers::FileChoice::Destinations:
        ok = SFD::GetDestinations(request.connection, start, request.clientSide, current, chosen, gridDialogParent());
        break;
    case rowhandlers::FileChoice::Sources:
        ok = SFD::GetSources(request.connection, start, request.clientSide, current, chosen, gridDialogParent(),
                             sfdText(request.title), request.single, request.serverOnly);
        break;
    case rowhandlers::FileChoice::SourcesWithNode:
        // Only a CLinkGridNode can supply the node this variant of the dialog needs. Any other
        // node, or null, falls back to the plain source chooser with the same arguments as the
        // Sources case.
        if (auto* linked = dynamic_cast<CLinkGridNode*>(request.node)) {
            ok = SFD::GetSources(request.connection, start, request.clientSide, &linked->Node(), current, chosen,
                                 properties, gridDialogParent());
            // Marks that the dialog itself reported the properties. They are then handed back even
            // when empty, and the comparison of old and new paths is not consulted.
            withNode = true;
        } else {
            ok = SFD::GetSources(request.connection, start, request.clientSide, current, chosen, gridDialogParent(),
                                 sfdText(request.title), request.single, request.serverOnly);
        }
        break;
    }
    if (!ok) {
        return false;
    }
    // The old paths are cleared first because the loop only adds. For the properties below, order
    // counts too: with a.sdf chosen before, choosing a.sdf again keeps the node's text, while
    // choosing b.sdf, or the same two files in another order, gives an empty one.
    result.paths = griddialogs::Texts();
    for (const std::u16string& path : chosen) {
        result.paths.add(kestrel::WideString(path.c_str()));
    }
    // Properties kept for other files are not handed back with new ones.
    result.keepProperties = withNode ? kestrel::WideString(properties.c_str())
                            : chosen == current ? keptPropertiesOf(request.node)
                                                : kestrel::WideString(u"");
    return true;
}

bool CGridDialogs::ChooseProperties(const griddialogs::PropertyChooserRequest& request,
                                    griddialogs::PropertyChooserResult& result) {
    // The smart pointer has to stay in scope until the dialog is gone, since the dialog receives
    // only the raw pointer from it.
    const kestrel::Ptr<kestrel::iPropertyCollection> parameters =
        request.node != nullptr ? request.node->GetParameterCollection() : kestrel::Ptr<kestrel::iPropertyCollection>();
    kestrel::WideString guid;
    if (auto* linked = dynamic_cast<CLinkGridNode*>(request.node)) {
        guid = linked->Node().GetGUID();
    }
    // The row's value is the keep list as it stands, its items already list texts of their own.
    std::u16string keep;
    // Joins the items with commas and does not split or quote them: the items "a,b" and "c" become
    // "a,b,c". No comma is written while the text is still empty, so a leading empty item leaves
    // no trace.
    for (const std::u16string& item : sfdTexts(request.value)) {
        keep += (keep.empty() ? u"" : u",") + item;
    }
    // The chooser is set on the class and not on one dialog, so it must be in place before the
    // dialog can ask for it. It lets Browse reach the server file dialog through
    // chooseSourcesForPreview.
    CPropertyChooserDlg::SetSourceChooser(chooseSourcesForPreview);
    CPropertyChooserDlg dialog(request.connection, sfdText(request.source), request.property, keep,
                               parameters.get(), sfdText(guid), request.sourceChangeable, gridDialogParent());
    // The pattern of most methods here: DoModal blocks until the dialog closes, and only OK
    // reaches the lines that write the result. A false return means the caller's result is
    // unchanged and there is nothing to store.
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    result.source = kestrel::WideString(dialog.GetSource().c_str());
    result.allKept = dialog.GetAllKept();
    result.keptList = kestrel::WideString(dialog.GetKeepText().c_str());
    return true;
}

// The starting color and the chosen one both travel as text. On a cancel color keeps whatever the
// caller had in it, so the caller has to look at the return value before using it.
bool CGridDialogs::ChooseColor(const griddialogs::ColorRequest& request, kestrel::WideString& color) {
    CTabbedColorDlg dialog(request.connection, request.color, gridDialogParent());
    dialog.SetTitle(request.title);
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    color = dialog.GetColorString();
    return true;
}

bool CGridDialogs::MultiSelect(const griddialogs::MultiSelectRequest& request, griddialogs::Texts& selected) {
    const auto* parameter = request.property != nullptr ? static_cast<const kestrel::iParameter*>(
                                                              request.property->getAs(kestrel::iParameter::Tag()))
                                                        : nullptr;
    // The dialog is closed to other values only if the property is a parameter and that parameter
    // enforces its legal values. A missing property, or one that is not a parameter, leaves it
    // open.
    const bool closed = parameter != nullptr && parameter->getLegalValuesAreEnforced();
    CMultiSelectDlg dialog(propertyNameOf(request.property), request.legalValues, closed, request.selected, gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    selected = dialog.GetSelected();
    return true;
}

// Takes the same request type as MultiSelect, but uses only the property's name and the selected
// values. The request's legal values are not passed on, so setting them has no effect here.
bool CGridDialogs::MultiValue(const griddialogs::MultiSelectRequest& request, griddialogs::Texts& values) {
    CMultiValueDlg dialog(propertyNameOf(request.property), request.selected, gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    values = dialog.GetValues();
    return true;
}

// Text can leave by two ways: through request.apply while the dialog is open, and through text on
// OK. The return value speaks only for the second, so false does not mean that nothing was
// written.
bool CGridDialogs::EditText(const griddialogs::TextRequest& request, kestrel::WideString& text) {
    auto* gridNode = dynamic_cast<CLinkGridNode*>(request.node);
    CTextDlg dialog(request.text, request.caption, request.type, gridNode != nullptr ? &gridNode->Node() : nullptr,
                    gridDialogParent());
    bool appliedOnce = false;
    kestrel::WideString applied;
    // Without an apply function no notify target is set, appliedOnce stays false, and the result
    // depends on OK and WasSaved alone.
    if (request.apply) {
        // The lambda refers to locals of this method, including the dialog, so it may be called
        // only while the method runs. That holds as long as the dialog is modal.
        dialog.SetNotifyTarget(
            [&](const AppliedText&) {
                appliedOnce = true;
                // Remembers the last text handed over, for the comparison after the dialog closes.
                // It is set before request.apply is called, and each further Apply replaces it.
                applied = dialog.GetText();
                request.apply(applied);
            },
            nullptr);
    }
    // With "A" applied and OK pressed on "A", the result is false, as there is nothing left to
    // write. With "A" applied, then changed to "B" and OK pressed, text becomes "B" and the result
    // is true. Cancel after Apply gives false, and "A" stays handed over.
    const bool ok = dialog.DoModal() == CQuillonBaseDlg::IDOK;
    // What Apply handed over is written already.
    if (!ok || !dialog.WasSaved() ||
        (appliedOnce && appframe::toQString(dialog.GetText()) == appframe::toQString(applied))) {
        return false;
    }
    text = dialog.GetText();
    return true;
}

// Edits up to three expressions in one dialog: main, initial and final. As in EditText, Apply
// hands values over at once and the return value covers only what OK adds. Here the dialog's own
// modified state decides that, not a comparison of texts.
bool CGridDialogs::EditExpression(const griddialogs::ExpressionRequest& request, griddialogs::ExpressionResult& result) {
    auto* gridNode = dynamic_cast<CLinkGridNode*>(request.node);
    // Null for a grid node that is not a CLinkGridNode. The component information does not depend
    // on that type and is still passed for any node that is present.
    CLinkNode* node = gridNode != nullptr ? &gridNode->Node() : nullptr;
    CExpressionDLG::Modes modes;
    modes.expression = request.kestrelScript;
    modes.vbScript = request.vbScript;
    modes.python = request.python;
    modes.threePart = request.triple;
    kestrel::iComponentInfo* component = request.node != nullptr ? request.node->GetComponentInfo() : nullptr;
    CExpressionDLG dialog(modes, request.main, request.initial, request.final, request.label, request.tab, component,
                          node, gridDialogParent());
    bool appliedOnce = false;
    if (request.apply) {
        dialog.SetNotifyTarget(
            [&request, &appliedOnce, &dialog](const AppliedText& applied) {
                appliedOnce = true;
                // The record mixes two origins: values and the change mask come from the
                // notification, the three expressions are read from the dialog at that moment. It
                // is a local, so a receiver that needs it later has to copy it.
                griddialogs::ExpressionApply record;
                record.values = applied.values;
                record.changeMask = applied.changed;
                record.main = dialog.GetExpression();
                record.initial = dialog.GetInitialExpression();
                record.final = dialog.GetFinalExpression();
                request.apply(record);
            },
            nullptr);
    }
    // What Apply handed over is written already; OK adds only what changed after it.
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK || (appliedOnce && !dialog.IsModified())) {
        return false;
    }
    // The mask goes back together with all three expressions, changed or not, so the caller needs
    // it to tell which of them to write.
    result.changeMask = dialog.GetChangedFlags();
    result.main = dialog.GetExpression();
    result.initial = dialog.GetInitialExpression();
    result.final = dialog.GetFinalExpression();
    return true;
}

bool CGridDialogs::EditLinkProperty(const griddialogs::LinkPropertyRequest& request,
                                    griddialogs::LinkPropertyResult& result) {
    // Expression is tested first, so it wins when a request sets both expression and global. With
    // neither set the dialog works in Data mode.
    const CLinkPropertyDlg::Mode mode = request.expression ? CLinkPropertyDlg::Mode::Script
                                        : request.global   ? CLinkPropertyDlg::Mode::Global
                                                           : CLinkPropertyDlg::Mode::Data;
    CLinkPropertyDlg dialog(mode, request.linkText, request.offerReinitialize, request.reinitialize, gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    result.linkText = dialog.GetName();
    result.reinitialize = dialog.GetReinitialize();
    return true;
}

bool CGridDialogs::ChooseParentParameter(const griddialogs::ParentParameterRequest& request,
                                         griddialogs::ParentParameterResult& result) {
    CLinkParentParameterDlg dialog(request.preselected, request.candidates, isGroupWithMembers(request.property),
                                   gridDialogParent());
    // One dialog serves two tasks, told apart by request.promotion. Initializing from a parent
    // parameter and promoting to one exclude each other, so the flag is passed negated here.
    dialog.SetInitializeUsing(!request.promotion);
    // Both flags are needed: a request with allowWholeGroup but without promotion still gets
    // false. Whether the property is a group with members is told to the dialog separately, in its
    // constructor.
    dialog.SetGroupPromotionAllowed(request.promotion && request.allowWholeGroup);
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    result.name = dialog.GetName();
    result.wholeGroup = dialog.GetPromoteEntireGroup();
    return true;
}

bool CGridDialogs::EditCustomType(const griddialogs::CustomTypeRequest& request, griddialogs::CustomTypeResult& result) {
    // The page edits its own copy of a complex type's parameters; the copy comes back only on OK.
    kestrel::Ptr<kestrel::iPropertyCollection> scratch(request.complexParameters);
    CHtmlDlg dialog(request.connection, request.componentPath, request.type, request.caption, request.value, scratch,
                    request.node, gridDialogParent());
    dialog.SetHelpLinkOpener([](const kestrel::WideString& link) {
        // The application object is looked up when a link is clicked. If it is not a CWyvNetApp
        // the click does nothing.
        if (auto* app = dynamic_cast<CWyvNetApp*>(appframe::Application::instance())) {
            app->OpenComponentLink(link.c_str());
        }
    });
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    // The stored value and the text shown for it are separate results; a caller that updates a row
    // needs both.
    result.value = dialog.GetParamValue();
    result.displayText = dialog.GetDisplayParamValue();
    result.parameters = scratch;
    return true;
}

bool CGridDialogs::EditDataSource(const griddialogs::DataSourceRequest& request, griddialogs::DataSourceResult& result) {
    CSQLDataSourceDlg dialog(request.connection, request.connectionText, request.userName, request.password,
                             gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    result.connectionText = dialog.GetDataSource();
    result.userName = dialog.GetUserName();
    result.password = dialog.GetPassword();
    return true;
}

bool CGridDialogs::EditSeries(const griddialogs::SeriesRequest& request, griddialogs::SeriesResult& result) {
    CSeriesEditorDlg dialog(request.node, request.parameters, request.tabMode, request.caption, gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    result.baseName = dialog.GetGroupRoot();
    result.count = dialog.GetGroupCount();
    result.members = dialog.GetWorkingCollection();
    return true;
}

bool CGridDialogs::BuildSoapConnector(const griddialogs::SoapConnectorRequest& request,
                                      griddialogs::SoapConnectorResult& result) {
    // The dialog takes the whole request and later fills the whole result itself, so a field added
    // to either struct is handled in the dialog and not here.
    CWsdlBuilderDlg dialog(request, gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    dialog.GetResult(result);
    return true;
}

bool CGridDialogs::BuildWsdlConnector(const griddialogs::WsdlConnectorRequest& request,
                                      kestrel::Ptr<kestrel::iPropertyCollection>& result) {
    CWsdlDlg dialog(request, gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    result = dialog.GetComponentParameters();
    return true;
}

// Returns a function that loads a component by its path. It captures the connection as a raw
// pointer, so a connection passed in must outlive every dialog that holds the loader.
CComponentAndParameterNameDlg::ComponentLoader DatabaseComponentLoader(CQNServerConnection* connection) {
    return [connection](const kestrel::WideString& path, kestrel::Ptr<kestrel::iComponentInfo>& component) {
        // With no connection given, the primary one is asked for at each load and not when the
        // loader is made, so a change of primary server in between is followed.
        CQNServerConnection* server =
            connection != nullptr ? connection : iWyvNetDocServices::Get().GetPrimaryServerConnection();
        // The holder is a local of the lambda: it exists for one load and must stay in scope until
        // the lookup has returned, because the lookup works on the raw pointer from it.
        const RemoteXmldbHolder database(server);
        return CComponentLookups::GetComponentInfoFromDb(database.get(), path.c_str(), -1, false, false, false,
                                                         component);
    };
}

bool CGridDialogs::EditLinkParameter(const griddialogs::LinkParameterRequest& request,
                                     griddialogs::LinkParameterResult& result) {
    CLinkParameterDlg dialog(request.parameters, request.property, request.parent, request.allowRemoval,
                             DatabaseComponentLoader(), gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    // The link text and the refresh setting each come with a changed flag, so the caller can tell
    // an edited value from one that was only shown. The link type has no such flag.
    result.linkType = dialog.GetLinkType();
    result.linkText = dialog.GetLinkText();
    result.linkTextChanged = dialog.IsLinkTextChanged();
    result.refresh = dialog.GetRefresh();
    result.refreshChanged = dialog.IsRefreshChanged();
    return true;
}

// The result has the same type as the request, but only component and parameter are written. Other
// fields keep what the caller put in them.
bool CGridDialogs::EditLinkComponent(const griddialogs::LinkComponentRequest& request,
                                     griddialogs::LinkComponentRequest& result) {
    CComponentAndParameterNameDlg dialog(request.component, request.parameter, DatabaseComponentLoader(),
                                         gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    result.component = dialog.GetComponentPath();
    result.parameter = dialog.GetParameterName();
    return true;
}

// Gathers what the grid's menu needs to know about the node behind the grid. Without a node the
// environment is returned as it was constructed.
CParamPropertyGridBase::MenuEnvironment GridMenuEnvironment(CParamPropertyGridBase& grid) {
    CParamPropertyGridBase::MenuEnvironment environment;
    if (iGridNode* node = grid.GetLinkNode()) {
        environment.hasInputPort = node->HasInputPort();
        auto* linkNode = dynamic_cast<CLinkGridNode*>(node);
        // The running state can be asked only of a CLinkGridNode; a node of another type is
        // reported as not running.
        environment.running = linkNode != nullptr && CLinkNode::IsProtocolRunning(&linkNode->Node());
        // A user without an autofill component, or a read that fails, is offered no autofill.
        bool canAutofill = false;
        // If CanAutofill throws, the assignment is never reached and the flag keeps its false. The
        // guard keeps the exception from stopping the menu from being built.
        kestrel::guardedCatch(u"CParamPropertyGridBase", u"CanAutofill", [&] { canAutofill = grid.CanAutofill(); });
        environment.canAutofill = canAutofill;
    }
    return environment;
}

// Only tells whether OK closed the dialog. Unlike its neighbours it reads no value back, so the
// caller has to work with the objects it passed in the request.
bool CGridDialogs::EditParameterDefinition(const griddialogs::ParameterDefinitionRequest& request) {
    CDefineParameterDlg dialog(request.connection, false, request.developer, request.componentName, request.copies,
                               request.copy, request.component, gridDialogParent());
    return dialog.DoModal() == CQuillonBaseDlg::IDOK;
}

bool CGridDialogs::ChooseDatabasePath(const griddialogs::DatabasePathRequest& request, kestrel::WideString& path) {
    SaveDialogConfig config;
    config.title = request.title;
    config.initialName = request.initialPath;
    // The request's mode becomes the save dialog's flags without translation, so callers must use
    // the values that dialog understands. EditProtocolLinks does so with its 24.
    config.flags = static_cast<unsigned int>(request.mode);
    CSaveComponentDLG dialog(request.connection, config, gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    path = dialog.GetPathName();
    return true;
}

bool CGridDialogs::EditLinkOptions(const griddialogs::LinkOptionsRequest& request,
                                   griddialogs::LinkOptionsResult& result) {
    const kestrel::Ptr<kestrel::iPropertyCollection> component =
        request.node != nullptr ? request.node->GetParameterCollection() : kestrel::Ptr<kestrel::iPropertyCollection>();
    CLinkOptionsDlg dialog(request.text, request.parameterName, component.get(), gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    result.options = dialog.GetOptions();
    griddialogs::Texts format;
    // The companion fields are written only if the dialog has a mapped format value. Otherwise
    // they stay as they came in, so the caller should pass a fresh result and read an empty
    // companionName as no companion.
    if (dialog.GetMappedFormatValue(format)) {
        result.companionName = dialog.MappedFormatParameter();
        result.companionValues = format;
    }
    return true;
}

bool CGridDialogs::EditHtmlAttributes(const griddialogs::ListRequest& request, griddialogs::Texts& values) {
    // The component is optional: a request without a node gives the dialog a null component. The
    // radar chart editors below and the format editor do the same.
    kestrel::iComponentInfo* component = request.node != nullptr ? request.node->GetComponentInfo() : nullptr;
    CHTMLAttributesDlg dialog(request.connection, request.values, request.title, component, gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    dialog.GetAttributes(values);
    return true;
}

bool CGridDialogs::EditRadarChartAxes(const griddialogs::ListRequest& request, griddialogs::Texts& values) {
    kestrel::iComponentInfo* component = request.node != nullptr ? request.node->GetComponentInfo() : nullptr;
    CRadarChartParamsDlg dialog(request.connection, request.values, component, gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    dialog.GetValues(values);
    return true;
}

bool CGridDialogs::EditRadarChartColorBands(const griddialogs::ListRequest& request, griddialogs::Texts& values) {
    kestrel::iComponentInfo* component = request.node != nullptr ? request.node->GetComponentInfo() : nullptr;
    CRadarChartColorBandDlg dialog(request.connection, request.values, component, gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    dialog.GetValues(values);
    return true;
}

// Returns nothing: the edited values leave only through request.apply, which is called once, after
// OK. If the request has no apply function the dialog still opens, but its values are dropped.
void CGridDialogs::EditFormatAndPosition(const griddialogs::FormatPositionRequest& request) {
    kestrel::iComponentInfo* component = request.node != nullptr ? request.node->GetComponentInfo() : nullptr;
    CFormatPositionDlg dialog(request.firstPage, request.pageSet, request.connection, request.formatValues,
                              request.positionValues, request.formatName, request.positionName, request.title,
                              component, request.componentGuid, request.stylesheet, gridDialogParent());
    // Must come before DoModal so that the dialog knows the plot type while it is shown.
    if (request.xyScatterPlot) {
        dialog.MarkScatterPlot();
    }
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK || !request.apply) {
        return;
    }
    griddialogs::FormatPositionApply values;
    // The two pages are read separately, each by its page constant, into its own list. Exchanging
    // the constants would compile and store format values as positions.
    dialog.GetStrings(CFormatPositionDlg::kFormatPage, values.formatValues);
    dialog.GetStrings(CFormatPositionDlg::kPositionPage, values.positionValues);
    values.reportingDefaults = dialog.StyleChosen();
    values.linkOptionsName = dialog.GetLinkOptionsParameter();
    values.linkOptionsIndex = dialog.GetLinkOptionsValueIndex();
    request.apply(values);
}

// Hands the format editors two functions, one for the expression dialog and one for the source
// chooser. Neither captures anything, so they can be kept for any length of time. It has to run
// before a format editor needs one of them.
void InstallFormatEditorDialogs() {
    FormatEditorDialogs dialogs;
    dialogs.expression = [](QWidget* parent, const kestrel::WideString& title, const kestrel::WideString& text,
                            kestrel::iComponentInfo* component,
                            const std::function<void(const kestrel::WideString&)>& apply, kestrel::WideString& result) {
        CExpressionDLG::Modes modes;
        modes.expression = true;
        const kestrel::WideString none(u"");
        CExpressionDLG dialog(modes, text, none, none, title, -1, component, nullptr, parent);
        // The apply function is called without a test, so the caller must pass a callable one. In
        // contrast to EditExpression, OK returns true here even if nothing changed since the last
        // Apply.
        dialog.SetNotifyTarget([&apply, &dialog](const AppliedText&) { apply(dialog.GetExpression()); }, nullptr);
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return false;
        }
        result = dialog.GetExpression();
        return true;
    };
    dialogs.sources = [](QWidget* parent, CQNServerConnection* connection, const std::u16string& start,
                         const std::vector<std::u16string>& current, std::vector<std::u16string>& chosen) {
        // The current and chosen lists are passed straight through, so the caller must keep them
        // as two separate lists if it wants its old selection after a cancel.
        return SFD::GetSources(connection, start, false, current, chosen, parent);
    };
    SetFormatEditorDialogs(std::move(dialogs));
}

namespace {

// Table positions kept in the node's designer state as "x,y" under the table's name.
QMap<QString, QPoint> sqlTablePositionsOf(const griddialogs::SqlDesignerState& state) {
    QMap<QString, QPoint> positions;
    for (const auto& [name, value] : state) {
        // "120,45" gives the point (120, 45). Entries such as "120", "1,2,3" or "a,5" are skipped
        // without a message, and their table then has no stored position.
        const QStringList parts = QString::fromStdU16String(value).split(QLatin1Char(','));
        bool xOk = false;
        bool yOk = false;
        if (parts.size() == 2) {
            const int x = parts[0].toInt(&xOk);
            const int y = parts[1].toInt(&yOk);
            if (xOk && yOk) {
                positions.insert(QString::fromStdU16String(name), QPoint(x, y));
            }
        }
    }
    return positions;
}

griddialogs::SqlDesignerState sqlDesignerStateOf(const QMap<QString, QPoint>& positions) {
    // Starts from an empty state and writes only the tables in positions, in the "x,y" form that
    // sqlTablePositionsOf reads. Entries of an earlier state are not merged in.
    griddialogs::SqlDesignerState state;
    for (auto it = positions.begin(); it != positions.end(); ++it) {
        state[it.key().toStdU16String()] =
            (QString::number(it.value().x()) + QLatin1Char(',') + QString::number(it.value().y())).toStdU16String();
    }
    return state;
}

}  // namespace

void CGridDialogs::DesignSql(const griddialogs::SqlRequest& request, griddialogs::SqlResult& result) {
    // The result starts as a copy of the request's statement and state, so the early return below
    // hands back unchanged values. parameterTypes is not set on that path.
    result.sql = request.sql;
    result.state = request.state;
    auto* app = dynamic_cast<CWyvNetApp*>(appframe::Application::instance());
    // Everything below dereferences the connection and the application without further tests, so
    // this check has to stay ahead of it.
    if (request.connection == nullptr || app == nullptr) {
        return;
    }
    SQLBuilderInputs inputs;
    inputs.connection = request.connection;
    inputs.queryType = request.type;
    inputs.dataSource = request.dataSource;
    inputs.authentication = request.authentication;
    inputs.userName = request.userName;
    inputs.password = request.password;
    inputs.sql = request.sql;
    inputs.initialSql = request.initialSql;
    // With a parent protocol the globals take their root and user name from that protocol's node.
    // Without one the root is left unset and the user name comes from the connection.
    if (request.parentProtocolNode != nullptr) {
        inputs.protocolScope = std::make_unique<GridNodeTokenScope>(*request.parentProtocolNode);
        inputs.globals.root = request.parentProtocolNode->GetSharedPublicDir();
        inputs.globals.userName = request.parentProtocolNode->GetUserName();
    } else {
        inputs.globals.userName = request.connection->GetUserName();
    }
    inputs.globals.userDirectory = VLT_URI_MyUserFolderRoot;
    // The owner filter names the user of the application's first server connection.
    CQNServerList& servers = CQNServerList::GetInstance();
    inputs.logOnUser =
        servers.GetCount() > 0 ? servers.GetServerConnection(0)->GetUserName() : request.connection->GetUserName();
    // The parser is returned by reference and inputs keeps only its address, so the parser stays
    // the application's and must exist for as long as the dialog does.
    inputs.parser = &app->GetSQLParser(*request.connection, request.dataSource, request.authentication,
                                       request.userName, request.password);
    inputs.parameters = request.parameters;
    // The inputs own the protocol scope through a unique_ptr and so have to be moved, not copied.
    // They must not be read after this line.
    SQLBuilderDlg dialog(std::move(inputs), gridDialogParent());
    dialog.SetTablePositions(sqlTablePositionsOf(request.state));
    // The way the dialog was closed is not looked at; the statement, parameter types and table
    // positions it reports afterwards become the result in each case.
    dialog.DoModal();
    // The designer writes CR LF line ends; the parameter keeps the stored form, so an unchanged
    // statement compares equal and records no edit.
    result.sql = dialog.GetResultSQLText();
    UIText::StandardizeForSystem(result.sql);
    result.parameterTypes = dialog.GetSQLParameterTypes();
    result.state = sqlDesignerStateOf(dialog.GetTablePositions());
}

namespace {

// The explorer's answers and the loader a protocol link dialog asks of the program.
ProtocolLinkServices protocolLinkServices(CQNServerConnection* connection) {
    // Builds the callbacks shared by EditProtocolLinks and OpenCreateProtocolLink. The main frame
    // is looked up again in each call and not captured, so a callback that finds no frame reports
    // failure or does nothing.
    ProtocolLinkServices services;
    const CComponentAndParameterNameDlg::ComponentLoader loader = DatabaseComponentLoader(connection);
    services.load = [loader](const kestrel::WideString& path, kestrel::Ptr<kestrel::iComponentInfo>& protocol) {
        return loader(path, protocol);
    };
    services.pathOfGuid = [](const kestrel::WideString& guid, kestrel::WideString& path) {
        CMainFrame* frame = CMainFrame::Find();
        const ComponentDefStruct* item = frame != nullptr ? frame->ExplorerFindItemPathByGuid(guid.c_str(), false, false)
                                                          : nullptr;
        if (item == nullptr) {
            return false;
        }
        // The path is copied into the caller's string, so no pointer to the explorer's item is
        // kept after the call. When nothing is found the string is left alone.
        path = item->path;
        return true;
    };
    services.guidOfPath = [](const kestrel::WideString& path, kestrel::WideString& guid) {
        CMainFrame* frame = CMainFrame::Find();
        const ComponentDefStruct* item = frame != nullptr ? frame->ExplorerFindItemPath(path.c_str()) : nullptr;
        // An item that is found but has no guid counts as not found, so the dialog does not
        // receive an empty guid as a valid answer.
        if (item == nullptr || item->guid.isEmpty()) {
            return false;
        }
        guid = item->guid;
        return true;
    };
    services.showStatus = [](const QString& text) {
        CMainFrame* frame = CMainFrame::Find();
        if (xxHotStatusBar* bar = frame != nullptr ? frame->GetHotStatusBar() : nullptr) {
            bar->ShowMessage(text);
        }
    };
    return services;
}

}  // namespace

bool CGridDialogs::EditProtocolLinks(const griddialogs::ListRequest& request, griddialogs::Texts& values) {
    CQNServerConnection* connection = request.connection;
    ProtocolLinkServices services = protocolLinkServices(connection);
    // Browse is added only here, because it needs this object for ChooseDatabasePath. The lambda
    // holds this and the raw connection, and both must stay valid until the link dialog has
    // closed.
    services.browse = [this, connection](const kestrel::WideString& current, kestrel::WideString& chosen) {
        griddialogs::DatabasePathRequest choose;
        choose.connection = connection;
        choose.title = kestrel::WideString(u"Select Protocol");
        choose.initialPath = current;
        choose.mode = 24;  // a protocol, an existing item chosen
        return ChooseDatabasePath(choose, chosen);
    };
    CProtocolLinkDlg dialog(connection, request.values, request.title, request.linkMode, std::move(services),
                            gridDialogParent());
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    dialog.GetLinkArray(values);
    return true;
}

void OpenCreateProtocolLink(const ComponentDefStruct& item) {
    CQNServerList& servers = CQNServerList::GetInstance();
    // Must come before asking for connection 0, which does not exist in an empty list. Without a
    // server the command ends with no dialog and no message.
    if (servers.GetCount() == 0) {
        return;
    }
    // The smart pointer stays in scope until the dialog has closed, while the dialog and its
    // services work with the raw pointer taken from it.
    const kestrel::Ptr<CQNServerConnection> connection = servers.GetServerConnection(0);
    griddialogs::Texts link;
    // The five texts form one link and their order is fixed, as the dialog receives them as a
    // plain list. A null guid becomes an empty text, so the later ones keep their places.
    for (const char16_t* text : {u"500", item.guid.isNull() ? u"" : item.guid.c_str(), u"false", u"", u"Current"}) {
        link.add(kestrel::WideString(text));
    }
    // A copy, so appending does not change the explorer's item: an item named "Assay" gives the
    // title "Assay - Create Protocol Link".
    kestrel::WideString title = item.name;
    title += u" - Create Protocol Link";
    CProtocolLinkDlg dialog(connection.get(), link, title, 1, protocolLinkServices(connection.get()), gridDialogParent());
    // The return value is ignored and no link is read back: the dialog is opened for what it does
    // itself while it is shown.
    dialog.DoModal();
}
