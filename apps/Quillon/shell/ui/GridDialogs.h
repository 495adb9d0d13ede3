// CGridDialogs: the program's dialogs that a parameter row's "..." button opens.
#pragma once

#include "grids/model/GridDialogProvider.h"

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
};
