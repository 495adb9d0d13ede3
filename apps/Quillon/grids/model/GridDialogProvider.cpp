// iGridDialogProvider: the dialogs that a parameter row's "..." button opens; until a dialog is
// registered it is not shown.
#include "grids/model/GridDialogProvider.h"

namespace griddialogs {

bool iGridDialogProvider::ChooseServerFiles(const FileChoiceRequest&, FileChoiceResult&) { return false; }
bool iGridDialogProvider::ChooseColor(const ColorRequest&, kestrel::WideString&) { return false; }
bool iGridDialogProvider::MultiSelect(const MultiSelectRequest&, Texts&) { return false; }
bool iGridDialogProvider::MultiValue(const MultiSelectRequest&, Texts&) { return false; }
bool iGridDialogProvider::EditCustomType(const CustomTypeRequest&, CustomTypeResult&) { return false; }
bool iGridDialogProvider::EditSeries(const SeriesRequest&, SeriesResult&) { return false; }
bool iGridDialogProvider::EditText(const TextRequest&, kestrel::WideString&) { return false; }
bool iGridDialogProvider::EditExpression(const ExpressionRequest&, ExpressionResult&) { return false; }
void iGridDialogProvider::EditFormatAndPosition(const FormatPositionRequest&) {}
bool iGridDialogProvider::EditHtmlAttributes(const ListRequest&, Texts&) { return false; }
bool iGridDialogProvider::EditRadarChartAxes(const ListRequest&, Texts&) { return false; }
bool iGridDialogProvider::EditRadarChartColorBands(const ListRequest&, Texts&) { return false; }
bool iGridDialogProvider::EditProtocolLinks(const ListRequest&, Texts&) { return false; }
bool iGridDialogProvider::EditLinkOptions(const LinkOptionsRequest&, LinkOptionsResult&) { return false; }
bool iGridDialogProvider::ChooseDatabasePath(const DatabasePathRequest&, kestrel::WideString&) { return false; }
bool iGridDialogProvider::EditLinkParameter(const LinkParameterRequest&, LinkParameterResult&) { return false; }
bool iGridDialogProvider::EditLinkComponent(const LinkComponentRequest&, LinkComponentRequest&) { return false; }
bool iGridDialogProvider::EditLinkProperty(const LinkPropertyRequest&, LinkPropertyResult&) { return false; }
bool iGridDialogProvider::ChooseParentParameter(const ParentParameterRequest&, ParentParameterResult&) { return false; }
bool iGridDialogProvider::EditParameterDefinition(const ParameterDefinitionRequest&) { return false; }
bool iGridDialogProvider::ChooseProperties(const PropertyChooserRequest&, PropertyChooserResult&) { return false; }
bool iGridDialogProvider::BuildSoapConnector(const SoapConnectorRequest&, SoapConnectorResult&) { return false; }
bool iGridDialogProvider::BuildWsdlConnector(const WsdlConnectorRequest&, kestrel::Ptr<kestrel::iPropertyCollection>&) {
    return false;
}
bool iGridDialogProvider::EditDataSource(const DataSourceRequest&, DataSourceResult&) { return false; }
// Unregistered, the designer hands the SQL back unchanged, so nothing is written.
void iGridDialogProvider::DesignSql(const SqlRequest& request, SqlResult& result) {
    result.sql = request.sql;
    result.state = request.state;
}

namespace {
iGridDialogProvider g_noDialogs;
iGridDialogProvider* g_provider = nullptr;
}  // namespace

iGridDialogProvider& GetGridDialogProvider() { return g_provider != nullptr ? *g_provider : g_noDialogs; }

void SetGridDialogProvider(iGridDialogProvider* provider) { g_provider = provider; }

}  // namespace griddialogs
