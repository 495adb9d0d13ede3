// iGridDialogProvider: the dialogs that a parameter row's "..." button opens, one method per
// dialog kind, each with its inputs in and its result out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "grids/model/RowHandlerRules.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
class iGridNode;
namespace kestrel {
struct iComponentInfo;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

namespace griddialogs {

using Texts = kestrel::Array<kestrel::WideString>;

// The server file dialog: a file, a folder, destinations or sources (with the node, the sources
// form also returns the text of the properties to keep).
struct FileChoiceRequest {
    CQNServerConnection* connection = nullptr;
    rowhandlers::FileChoice kind = rowhandlers::FileChoice::Sources;
    bool clientSide = false;
    kestrel::WideString startLocation;
    Texts selection;
    iGridNode* node = nullptr;
    kestrel::WideString title;  // empty: the purpose's own
    bool single = false;        // one file only
    bool serverOnly = false;    // the server's own files only: nothing is uploaded
};
struct FileChoiceResult {
    Texts paths;
    kestrel::WideString keepProperties;
};

// The tabbed colour dialog.
struct ColorRequest {
    CQNServerConnection* connection = nullptr;
    kestrel::WideString color;
    kestrel::WideString title;
};

// The multiple-selection dialog (check boxes over the legal values) and the free list of values.
struct MultiSelectRequest {
    kestrel::iProperty* property = nullptr;
    Texts legalValues;
    Texts selected;
};

// The custom-type page of the server.
struct CustomTypeRequest {
    CQNServerConnection* connection = nullptr;
    kestrel::WideString componentPath;
    kestrel::WideString type;
    kestrel::WideString caption;
    kestrel::WideString value;  // null when the parameter has no value
    kestrel::iPropertyCollection* complexParameters = nullptr;
    iGridNode* node = nullptr;
};
struct CustomTypeResult {
    kestrel::WideString value;
    kestrel::WideString displayText;
    // For a complex type: the parameter with its sub-parameters as edited (none: unchanged).
    kestrel::Ptr<kestrel::iPropertyCollection> parameters;
};

// The series editor: on OK a base name, a member count and the working collection with the
// members "<base> 1" to "<base> <count>".
struct SeriesRequest {
    CQNServerConnection* connection = nullptr;
    iGridNode* node = nullptr;
    kestrel::iPropertyCollection* parameters = nullptr;
    int tabMode = 0;
    kestrel::WideString caption;
};
struct SeriesResult {
    kestrel::WideString baseName;
    int count = 0;
    kestrel::Ptr<kestrel::iPropertyCollection> members;
};

// The text editor: saved answers true (what Apply handed over is not answered again).
struct TextRequest {
    kestrel::WideString text;
    kestrel::WideString caption;
    kestrel::WideString type;
    iGridNode* node = nullptr;
    // The text of each Apply, while the dialog stays open.
    std::function<void(const kestrel::WideString&)> apply;
};

// What the script editor's Apply hands back while it stays open: the texts by parameter name (for
// a triple, by tab name: "Initial Expression", "Expression", "Final Expression" or the script
// forms), with the changed flags of the parts (0x1 main, 0x10 initial, 0x100 final).
struct ExpressionApply {
    std::map<std::u16string, kestrel::WideString> values;
    unsigned changeMask = 0;
    // The parts' texts as the dialog holds them after the apply.
    kestrel::WideString main;
    kestrel::WideString initial;
    kestrel::WideString final;
};

// The script editor over one text or a triple (tab 0 initial, 1 main, 2 final; -1 one text).
struct ExpressionRequest {
    bool kestrelScript = false;
    bool vbScript = false;
    bool python = false;
    bool triple = false;
    kestrel::WideString main;
    kestrel::WideString initial;
    kestrel::WideString final;
    kestrel::WideString label;
    int tab = -1;
    kestrel::WideString propertyName;
    iGridNode* node = nullptr;
    std::function<void(const ExpressionApply&)> apply;
};
struct ExpressionResult {
    unsigned changeMask = 0;  // zero: nothing saved
    kestrel::WideString main;
    kestrel::WideString initial;
    kestrel::WideString final;
};

// The format and position dialog: the pages it shows, the value lists and the apply callback
// through which it reports the chosen values (the dialog writes nothing itself).
struct FormatPositionApply {
    Texts formatValues;
    Texts positionValues;
    bool reportingDefaults = false;  // the dialog's combo box lies after its first entry
    // The parameter that now carries link options, and where the format texts still name them
    // (-1: nowhere).
    kestrel::WideString linkOptionsName;
    int linkOptionsIndex = -1;
};
struct FormatPositionRequest {
    CQNServerConnection* connection = nullptr;
    int firstPage = rowhandlers::kFormatPage;
    int pageSet = rowhandlers::kFormatPage;
    Texts formatValues;
    Texts positionValues;
    kestrel::WideString formatName;
    kestrel::WideString positionName;
    kestrel::WideString title;
    kestrel::WideString componentGuid;
    kestrel::WideString stylesheet;
    bool xyScatterPlot = false;
    iGridNode* node = nullptr;
    std::function<void(const FormatPositionApply&)> apply;
};

// The list editors: HTML attributes, radar chart axes and colour bands, protocol links.
struct ListRequest {
    CQNServerConnection* connection = nullptr;
    Texts values;
    kestrel::WideString title;
    int linkMode = 0;  // protocol links: 2 protocol link, 3 work protocol, 4 protocol function
    iGridNode* node = nullptr;
};

// The link options: the option text, and a companion parameter the dialog may set as well.
struct LinkOptionsRequest {
    kestrel::WideString text;
    kestrel::WideString title;
    iGridNode* node = nullptr;
    // The edited parameter's name (the row caption).
    kestrel::WideString parameterName;
};
struct LinkOptionsResult {
    kestrel::WideString options;
    kestrel::WideString companionName;  // empty: no companion
    Texts companionValues;
};

// The save dialog as a chooser of a stored protocol (mode word 24) or component (16).
struct DatabasePathRequest {
    CQNServerConnection* connection = nullptr;
    kestrel::WideString title;
    kestrel::WideString initialPath;
    int mode = 0;
};

// The parameter link dialog: the link type chosen (1 a parent parameter), its link text, and
// whether the user changed the text.
struct LinkParameterRequest {
    kestrel::iPropertyCollection* parameters = nullptr;
    kestrel::iProperty* property = nullptr;
    // The protocol around the node, whose parameters a link may name; none offers no names.
    kestrel::iComponentInfo* parent = nullptr;
    bool allowRemoval = false;
};
struct LinkParameterResult {
    std::int32_t linkType = 0;
    kestrel::WideString linkText;
    bool linkTextChanged = false;
    // Whether the linked value is read again for each data record, and whether the user changed it.
    bool refresh = false;
    bool refreshChanged = false;
};

// The component and parameter name dialog.
struct LinkComponentRequest {
    kestrel::WideString component;
    kestrel::WideString parameter;
};

// The data or global property link dialog, with the reinitialize-for-each-data option when offered.
struct LinkPropertyRequest {
    kestrel::iPropertyCollection* parameters = nullptr;
    kestrel::iProperty* property = nullptr;
    // The protocol around the node, whose parameters a link may name; none at the top level.
    kestrel::iComponentInfo* parent = nullptr;
    bool global = false;
    // The form after an Initialize Using expression: only the reinitialize-for-each-data choice.
    bool expression = false;
    bool offerReinitialize = false;
    kestrel::WideString linkText;
    bool reinitialize = false;
};

// The parent-parameter dialog: a parameter of the protocol around the node, chosen to initialise
// the parameter from, or named (chosen or typed) to promote it to, a group possibly as a whole.
struct ParentParameterRequest {
    kestrel::iPropertyCollection* parameters = nullptr;
    kestrel::iProperty* property = nullptr;
    kestrel::iComponentInfo* parent = nullptr;
    bool promotion = false;
    bool allowWholeGroup = false;
    Texts candidates;
    kestrel::WideString preselected;
};
struct ParentParameterResult {
    kestrel::WideString name;
    bool wholeGroup = false;
};

// The define-parameter dialog over a copy of the parameter, which it edits in place.
struct ParameterDefinitionRequest {
    // The copy of the grid's collection, where the dialog may rename the copied parameter.
    kestrel::iPropertyCollection* copies = nullptr;
    kestrel::iProperty* copy = nullptr;
    CQNServerConnection* connection = nullptr;
    bool developer = false;
    kestrel::WideString componentName;
    kestrel::iComponentInfo* component = nullptr;
};
struct LinkPropertyResult {
    kestrel::WideString linkText;
    bool reinitialize = false;
};

// The property chooser over a data source: the source (changeable in the dialog) and the kept
// properties.
struct PropertyChooserRequest {
    CQNServerConnection* connection = nullptr;
    kestrel::WideString source;
    kestrel::iProperty* property = nullptr;
    Texts value;
    iGridNode* node = nullptr;
    bool sourceChangeable = true;
};
struct PropertyChooserResult {
    kestrel::WideString source;
    bool allKept = false;
    kestrel::WideString keptList;  // comma-separated
};

// The SOAP connector builder over a WSDL document.
struct SoapConnectorFields {
    kestrel::WideString wsdl;
    kestrel::WideString endpoint;
    kestrel::WideString methodName;
    kestrel::WideString methodNamespace;
    kestrel::WideString returnNames;
    kestrel::WideString propertyReturnNames;
    kestrel::WideString action;
    kestrel::WideString port;
    kestrel::WideString inputMessage;
    kestrel::WideString outputMessage;
    bool isIIS = false;
};
struct SoapConnectorRequest {
    SoapConnectorFields fields;
    kestrel::iPropertyCollection* inputs = nullptr;  // the group "SOAP Parameter Names" with its members
    int page = 0;
    bool hasZippedWsdl = false;
    kestrel::Array<unsigned char> zippedWsdl;
    iGridNode* node = nullptr;
};
struct SoapConnectorResult {
    SoapConnectorFields fields;
    // The new input group with its members (none: the inputs stay as they were).
    kestrel::Ptr<kestrel::iPropertyCollection> inputs;
    kestrel::Array<unsigned char> zippedWsdl;  // empty: the reader holds no compressed document
};

// The WSDL-based connector over a working copy of the parameters.
struct WsdlConnectorRequest {
    CQNServerConnection* connection = nullptr;
    iGridNode* node = nullptr;
    kestrel::iPropertyCollection* parameters = nullptr;
};

// The data-source dialog.
struct DataSourceRequest {
    CQNServerConnection* connection = nullptr;
    kestrel::WideString connectionText;
    kestrel::WideString userName;  // null: no user-name parameter
    kestrel::WideString password;  // null: no password parameter; never traced or shown
};
struct DataSourceResult {
    kestrel::WideString connectionText;
    kestrel::WideString userName;
    kestrel::WideString password;
};

// The SQL designer: its inputs, and the name-keyed designer state kept in the node.
using SqlDesignerState = std::map<std::u16string, std::u16string>;
struct SqlRequest {
    CQNServerConnection* connection = nullptr;
    kestrel::WideString type;
    kestrel::WideString dataSource;
    kestrel::WideString authentication;
    kestrel::WideString userName;
    kestrel::WideString password;
    kestrel::WideString sql;
    kestrel::WideString initialSql;
    iGridNode* parentProtocolNode = nullptr;
    SqlDesignerState state;
    // The component's parameters, in which the designer keeps "SQLGraphicsMode".
    kestrel::iPropertyCollection* parameters = nullptr;
};
struct SqlResult {
    kestrel::WideString sql;
    kestrel::WideString parameterTypes;
    SqlDesignerState state;
};

// Each method runs its dialog modally and answers true for OK with the result filled. A dialog
// that no part of the program has registered answers false, so its buttons do nothing.
class iGridDialogProvider {
public:
    virtual ~iGridDialogProvider() = default;
    virtual bool ChooseServerFiles(const FileChoiceRequest& request, FileChoiceResult& result);
    virtual bool ChooseColor(const ColorRequest& request, kestrel::WideString& color);
    virtual bool MultiSelect(const MultiSelectRequest& request, Texts& selected);
    virtual bool MultiValue(const MultiSelectRequest& request, Texts& values);
    virtual bool EditCustomType(const CustomTypeRequest& request, CustomTypeResult& result);
    virtual bool EditSeries(const SeriesRequest& request, SeriesResult& result);
    virtual bool EditText(const TextRequest& request, kestrel::WideString& text);
    virtual bool EditExpression(const ExpressionRequest& request, ExpressionResult& result);
    // The result code of the format and position dialog is not used: it writes through apply.
    virtual void EditFormatAndPosition(const FormatPositionRequest& request);
    virtual bool EditHtmlAttributes(const ListRequest& request, Texts& values);
    virtual bool EditRadarChartAxes(const ListRequest& request, Texts& values);
    virtual bool EditRadarChartColorBands(const ListRequest& request, Texts& values);
    virtual bool EditProtocolLinks(const ListRequest& request, Texts& values);
    virtual bool EditLinkOptions(const LinkOptionsRequest& request, LinkOptionsResult& result);
    virtual bool ChooseDatabasePath(const DatabasePathRequest& request, kestrel::WideString& path);
    virtual bool EditLinkParameter(const LinkParameterRequest& request, LinkParameterResult& result);
    virtual bool EditLinkComponent(const LinkComponentRequest& request, LinkComponentRequest& result);
    virtual bool EditLinkProperty(const LinkPropertyRequest& request, LinkPropertyResult& result);
    virtual bool ChooseParentParameter(const ParentParameterRequest& request, ParentParameterResult& result);
    virtual bool EditParameterDefinition(const ParameterDefinitionRequest& request);
    virtual bool ChooseProperties(const PropertyChooserRequest& request, PropertyChooserResult& result);
    virtual bool BuildSoapConnector(const SoapConnectorRequest& request, SoapConnectorResult& result);
    // OK answers the collection the dialog produced (none, or the request's own working copy).
    virtual bool BuildWsdlConnector(const WsdlConnectorRequest& request,
                                    kestrel::Ptr<kestrel::iPropertyCollection>& result);
    virtual bool EditDataSource(const DataSourceRequest& request, DataSourceResult& result);
    // The SQL designer's result code is not used: its SQL text is always read back.
    virtual void DesignSql(const SqlRequest& request, SqlResult& result);
};

// The installed provider; without one, one that answers false to every dialog. UI thread only.
iGridDialogProvider& GetGridDialogProvider();
// Null puts the default back. The caller keeps the provider alive while installed.
void SetGridDialogProvider(iGridDialogProvider* provider);

}  // namespace griddialogs
