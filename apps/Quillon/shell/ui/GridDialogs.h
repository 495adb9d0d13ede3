// CGridDialogs: the program's dialogs that a parameter row's "..." button opens.
#pragma once

#include "definitions/ui/ComponentAndParameterNameDlg.h"
#include "grids/model/GridDialogProvider.h"
#include "grids/ui/ParamPropertyGrid.h"

// Installed at start-up as the grids' dialog provider. A dialog kind not answered here is not
// built yet; its row's button does nothing until the dialog is registered.
class CGridDialogs : public griddialogs::iGridDialogProvider {
public:
    bool ChooseColor(const griddialogs::ColorRequest& request, kestrel::WideString& color) override;
    bool MultiSelect(const griddialogs::MultiSelectRequest& request, griddialogs::Texts& selected) override;
    bool EditCustomType(const griddialogs::CustomTypeRequest& request, griddialogs::CustomTypeResult& result) override;
    bool MultiValue(const griddialogs::MultiSelectRequest& request, griddialogs::Texts& values) override;
    bool EditText(const griddialogs::TextRequest& request, kestrel::WideString& text) override;
    // Answers true after OK with a text not yet applied; what Apply hands over goes through the
    // request's apply callback while the dialog is open.
    bool EditExpression(const griddialogs::ExpressionRequest& request, griddialogs::ExpressionResult& result) override;
    bool EditLinkProperty(const griddialogs::LinkPropertyRequest& request, griddialogs::LinkPropertyResult& result) override;
    bool ChooseParentParameter(const griddialogs::ParentParameterRequest& request,
                               griddialogs::ParentParameterResult& result) override;
    bool EditDataSource(const griddialogs::DataSourceRequest& request, griddialogs::DataSourceResult& result) override;
    bool ChooseServerFiles(const griddialogs::FileChoiceRequest& request, griddialogs::FileChoiceResult& result) override;
    bool ChooseProperties(const griddialogs::PropertyChooserRequest& request,
                          griddialogs::PropertyChooserResult& result) override;
    // OK answers the series editor's working copy; a series that cannot be edited answers false.
    bool EditSeries(const griddialogs::SeriesRequest& request, griddialogs::SeriesResult& result) override;
    bool BuildSoapConnector(const griddialogs::SoapConnectorRequest& request,
                            griddialogs::SoapConnectorResult& result) override;
    // OK answers the collection to apply: the request's working copy or a chosen method's definition.
    bool BuildWsdlConnector(const griddialogs::WsdlConnectorRequest& request,
                            kestrel::Ptr<kestrel::iPropertyCollection>& result) override;
    bool EditLinkParameter(const griddialogs::LinkParameterRequest& request,
                           griddialogs::LinkParameterResult& result) override;
    bool EditLinkComponent(const griddialogs::LinkComponentRequest& request,
                           griddialogs::LinkComponentRequest& result) override;
    // The dialog edits the request's copy in place; true after OK.
    bool EditParameterDefinition(const griddialogs::ParameterDefinitionRequest& request) override;
    // The save and select dialog in the request's mode ("Select Protocol", "Select Component").
    bool ChooseDatabasePath(const griddialogs::DatabasePathRequest& request, kestrel::WideString& path) override;
    // The link options of a "LinkOptionsType" row; options still in the mapped format parameter
    // come back as the companion, without their row.
    bool EditLinkOptions(const griddialogs::LinkOptionsRequest& request, griddialogs::LinkOptionsResult& result) override;
    bool EditHtmlAttributes(const griddialogs::ListRequest& request, griddialogs::Texts& values) override;
    // The SQL designer; the text always comes back (the input when nothing was applied).
    void DesignSql(const griddialogs::SqlRequest& request, griddialogs::SqlResult& result) override;
    bool EditRadarChartAxes(const griddialogs::ListRequest& request, griddialogs::Texts& values) override;
    bool EditRadarChartColorBands(const griddialogs::ListRequest& request, griddialogs::Texts& values) override;
    void EditFormatAndPosition(const griddialogs::FormatPositionRequest& request) override;
    // The protocol link dialog in the request's link mode; protocols are found through the explorer.
    bool EditProtocolLinks(const griddialogs::ListRequest& request, griddialogs::Texts& values) override;
};

// The expression dialog and the server file dialog of the list cells' editors.
void InstallFormatEditorDialogs();

// The explorer's Create Protocol Link on a protocol item: the link dialog in its first mode on the
// first server connection; nothing is returned.
struct ComponentDefStruct;
void OpenCreateProtocolLink(const ComponentDefStruct& item);

// The link dialogs' reader of a component by its database path, on the connection's database
// service (the primary server's when the connection is null).
CComponentAndParameterNameDlg::ComponentLoader DatabaseComponentLoader(CQNServerConnection* connection = nullptr);

// What a parameter grid's row menu asks of the diagram around it: the node's input port and whether
// its protocol runs. Installed at start-up with the provider.
CParamPropertyGridBase::MenuEnvironment GridMenuEnvironment(CParamPropertyGridBase& grid);
