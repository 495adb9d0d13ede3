// iGridDialogProvider: the dialogs that a parameter row's "..." button opens, one method per
// dialog kind, each with its inputs in and its result out.
#pragma once

#include "RowHandlerRules.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class CQNServerConnection;
class iGridNode;
namespace kestrel {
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

// The text editor: saved answers true.
struct TextRequest {
    kestrel::WideString text;
    kestrel::WideString caption;
    kestrel::WideString type;
    iGridNode* node = nullptr;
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
};
struct ExpressionResult {
    unsigned changeMask = 0;  // zero: nothing saved
    kestrel::WideString main;
    kestrel::WideString initial;
    kestrel::WideString final;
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
};

// The installed provider; without one, one that answers false to every dialog. UI thread only.
iGridDialogProvider& GetGridDialogProvider();
// Null puts the default back. The caller keeps the provider alive while installed.
void SetGridDialogProvider(iGridDialogProvider* provider);

}  // namespace griddialogs
