// iGridDialogProvider: the dialogs that a parameter row's "..." button opens; until a dialog is
// registered it is not shown.
#include "GridDialogProvider.h"

namespace griddialogs {

bool iGridDialogProvider::ChooseServerFiles(const FileChoiceRequest&, FileChoiceResult&) { return false; }
bool iGridDialogProvider::ChooseColor(const ColorRequest&, kestrel::WideString&) { return false; }
bool iGridDialogProvider::MultiSelect(const MultiSelectRequest&, Texts&) { return false; }
bool iGridDialogProvider::MultiValue(const MultiSelectRequest&, Texts&) { return false; }
bool iGridDialogProvider::EditCustomType(const CustomTypeRequest&, CustomTypeResult&) { return false; }
bool iGridDialogProvider::EditSeries(const SeriesRequest&, SeriesResult&) { return false; }
bool iGridDialogProvider::EditText(const TextRequest&, kestrel::WideString&) { return false; }
bool iGridDialogProvider::EditExpression(const ExpressionRequest&, ExpressionResult&) { return false; }

namespace {
iGridDialogProvider g_noDialogs;
iGridDialogProvider* g_provider = nullptr;
}  // namespace

iGridDialogProvider& GetGridDialogProvider() { return g_provider != nullptr ? *g_provider : g_noDialogs; }

void SetGridDialogProvider(iGridDialogProvider* provider) { g_provider = provider; }

}  // namespace griddialogs
