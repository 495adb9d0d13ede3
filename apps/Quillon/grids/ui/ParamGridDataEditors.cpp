// CParamPropertyGridBase's editors of data sources, SQL queries and kept properties: what goes into
// the data-source dialog, the SQL designer and the property chooser, and what is written back.
#include <QtWidgets/QTreeView>

#include "grids/model/ConnectionLookup.h"
#include "grids/model/GridDialogProvider.h"
#include "grids/model/GridItemFlags.h"
#include "grids/model/GridNode.h"
#include "grids/model/GridParameterServices.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/PropertyGridEditors.h"
#include "grids/model/ParameterPromotion.h"
#include "grids/model/ParameterUtil.h"
#include "nodes/model/ProtocolDesigner.h"
#include "grids/ui/RowHandlerHelpers.h"
#include "grids/model/RowHandlerRules.h"
#include "grids/model/ScriptEditorRules.h"
#include "connection/model/ServerConnection.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/ParameterUtils.h"

namespace dataeditorsfile {

using griddialogs::GetGridDialogProvider;

constexpr char16_t kDataSourceName[] = u"Data Source";
constexpr char16_t kSourceMessage[] =
    u"Parameter \"Source\" has a value that cannot be determined at this time. Please type in your list of "
    u"properties to be kept.";

bool sameExactly(const kestrel::WideString& a, const kestrel::WideString& b) {
    const char16_t* x = a.c_str() != nullptr ? a.c_str() : u"";
    const char16_t* y = b.c_str() != nullptr ? b.c_str() : u"";
    return kestrel::compare(x, y);
}

// The first parameter of the collection with the type (A-Z folded), or null.
kestrel::iProperty* firstOfType(kestrel::iPropertyCollection* collection, const char16_t* type) {
    if (collection == nullptr) {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
        kestrel::iProperty* property = collection->get(i);
        kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(property);
        if (parameter != nullptr && kestrel::compareNoCase(rowhandlerhelpers::typeOf(parameter), type) == 0) {
            return property;
        }
    }
    return nullptr;
}

// The resolved text, or "-Unresolved-".
kestrel::WideString resolvedOr(iGridNode* node, const char16_t* type, const char16_t* name) {
    kestrel::WideString text;
    const bool resolved = ParameterUtil::ResolveParameterValue(node, type, name, text);
    return scripteditors::ResolvedOrUnresolved(resolved, text.c_str());
}

kestrel::WideString resolvedOrEmpty(iGridNode* node, const char16_t* type, const char16_t* name) {
    kestrel::WideString text;
    if (!ParameterUtil::ResolveParameterValue(node, type, name, text) || text.isNull()) {
        return kestrel::WideString(u"");
    }
    return text;
}

}  // namespace dataeditorsfile

using dataeditorsfile::GetGridDialogProvider;
using dataeditorsfile::kDataSourceName;
using dataeditorsfile::kSourceMessage;
using dataeditorsfile::sameExactly;
using dataeditorsfile::firstOfType;
using dataeditorsfile::resolvedOr;
using dataeditorsfile::resolvedOrEmpty;

void CParamPropertyGridBase::ShowGridMessage(const char16_t* text, bool information) {
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok,
                         information ? appframe::MessageIcon::Information : appframe::MessageIcon::None)
        .exec(this);
}

bool CParamPropertyGridBase::FindConnectionInfo(const char16_t* name, bool odbcForm, scripteditors::ConnectionInfo& info) {
    return connectionlookup::FindConnectionInfo(GetLinkNode(), name, odbcForm, info);
}

kestrel::iComponentInfo* CParamPropertyGridBase::GetParentComponentInfo() {
    kestrel::iComponentInfo* parent = nullptr;
    Handle(u"GetParentComponentInfo", [&] {
        iGridNode* node = GetLinkNode();
        iGridNode* enclosing = node != nullptr ? node->GetEnclosingLevel() : nullptr;
        kestrel::iComponentInfo* component = enclosing != nullptr ? enclosing->GetComponentInfo() : nullptr;
        // The grid of the protocol itself has no parent to link to.
        if (component != nullptr && component->getParameterValues() != GetPropertyCollection()) {
            parent = component;
        }
    });
    return parent;
}

void CParamPropertyGridBase::DataSourceTypeDlg(grids::PropertyGridItem* item) {
    Handle(u"DataSourceTypeDlg", [&] {
        const kestrel::WideString name = rowhandlerhelpers::wide(item->caption());
        iGridNode* node = GetLinkNode();
        griddialogs::DataSourceRequest request;
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
        request.connection = connection.get();
        request.connectionText = scripteditors::DataSourceDialogStart(name.c_str(), rowhandlerhelpers::wide(item->value()).c_str());
        kestrel::iProperty* user = nullptr;
        kestrel::iProperty* password = nullptr;
        if (node != nullptr) {
            const kestrel::Ptr<kestrel::iPropertyCollection> parameters = node->GetParameterCollection();
            user = firstOfType(parameters.get(), VLT_UserNameType);
            password = firstOfType(parameters.get(), VLT_PasswordType);
        }
        const kestrel::WideString oldUser = user != nullptr ? rowhandlerhelpers::firstText(user) : kestrel::WideString();
        const kestrel::WideString oldPassword = password != nullptr ? rowhandlerhelpers::firstText(password) : kestrel::WideString();
        request.userName = oldUser;
        request.password = oldPassword;
        griddialogs::DataSourceResult result;
        if (!GetGridDialogProvider().EditDataSource(request, result)) {
            return;
        }
        CProtocolDesignerGuard guard(node != nullptr ? node->GetDesignNode() : nullptr, rowhandlerhelpers::kParameterChange);
        UndoCommand step(CanUndoEdits() ? node : nullptr, name.c_str());
        if (!step.MayProceed()) {
            return;
        }
        const kestrel::WideString text = scripteditors::DataSourceDialogResult(name.c_str(), result.connectionText.c_str());
        ShowDisplayValue(name, SetPropertyValues(name.c_str(), rowhandlerhelpers::oneText(text), false), 0);
        if (user != nullptr && kestrel::compareNoCase(result.userName.c_str() != nullptr ? result.userName.c_str() : u"",
                                                      oldUser.c_str()) != 0) {
            const kestrel::WideString userName(user->getName());
            ShowDisplayValue(userName, SetPropertyValues(userName.c_str(), rowhandlerhelpers::oneText(result.userName), false), 0);
        }
        // A password differs in any character, letter case included; its row shows only the mask.
        if (password != nullptr && !sameExactly(result.password, oldPassword)) {
            const kestrel::WideString passwordName(password->getName());
            kestrel::iProperty* written =
                SetPropertyValues(passwordName.c_str(), rowhandlerhelpers::oneText(result.password), false);
            // The row holds the mask itself, never the password, whatever display form is installed.
            grids::PropertyGridItem* passwordRow = findItem(appframe::toQString(passwordName.c_str()));
            if (written != nullptr && passwordRow != nullptr) {
                kestrel::WideString masked;
                ParameterUtil::GetDisplayValue(masked, u"", written, false);
                passwordRow->setValue(appframe::toQString(masked.c_str()));
            }
        }
        view()->viewport()->update();
    });
}

void CParamPropertyGridBase::SQLQueryTypeDlg(grids::PropertyGridItem* item, const char16_t* type) {
    Handle(u"SQLQueryTypeDlg", [&] {
        iGridNode* node = GetLinkNode();
        kestrel::iProperty* query = node != nullptr ? FindProperty(item) : nullptr;
        if (query == nullptr) {
            return;
        }
        griddialogs::SqlRequest request;
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
        request.connection = connection.get();
        request.type = type;
        request.authentication = resolvedOrEmpty(node, nullptr, u"Authentication Method");
        request.sql = rowhandlerhelpers::firstText(query);
        request.initialSql = resolvedOrEmpty(node, nullptr, u"Initial SQL");
        scripteditors::ConnectionInfo found;
        const auto takeFound = [&] {
            request.userName = found.userName;
            request.password = found.password;
            request.authentication = found.authentication;
            request.initialSql = found.initialSql;
        };
        if (Core().FindProperty(kDataSourceName) != nullptr) {
            request.userName = resolvedOr(node, VLT_UserNameType, u"Data Source Username");
            request.password = resolvedOr(node, VLT_PasswordType, u"Data Source Password");
            const kestrel::WideString resolved = resolvedOrEmpty(node, VLT_DSNType, kDataSourceName);
            request.dataSource = scripteditors::SqlDataSource(
                resolved.c_str(), [&](const char16_t* connectionName, kestrel::WideString& dataSource) {
                    if (!FindConnectionInfo(connectionName, false, found)) {
                        return false;
                    }
                    takeFound();
                    dataSource = found.dataSource;
                    return true;
                });
        } else {
            request.userName = resolvedOr(node, VLT_UserNameType, u"ODBC Username");
            request.password = resolvedOr(node, VLT_PasswordType, u"ODBC Password");
            request.dataSource = resolvedOrEmpty(node, VLT_DSNType, u"ODBC DSN");
            const kestrel::WideString connectionName = resolvedOrEmpty(node, nullptr, u"ODBC Connection Name");
            const bool ownDsnEmpty = rowhandlerhelpers::firstText(Core().FindProperty(u"ODBC DSN")).isEmpty();
            if (!connectionName.isEmpty() && (request.dataSource.isEmpty() || ownDsnEmpty) &&
                FindConnectionInfo(connectionName.c_str(), true, found)) {
                takeFound();
                request.dataSource = found.dataSource;
            }
        }
        if (sameExactly(request.initialSql, request.sql)) {
            request.initialSql = u"";
        }
        request.parentProtocolNode = node->GetEnclosingLevel();
        node->GetSqlDesignerState(request.state);
        request.parameters = GetPropertyCollection();
        griddialogs::SqlResult result;
        GetGridDialogProvider().DesignSql(request, result);
        if (sameExactly(result.sql, request.sql)) {
            return;
        }
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        UndoCommand step(CanUndoEdits() ? node : nullptr, caption.c_str());
        if (!step.MayProceed()) {
            return;
        }
        const kestrel::WideString queryName(query->getName());
        kestrel::WideString oneLine;
        ParameterUtil::MakeSingleLineText(oneLine, result.sql.c_str());
        item->setValue(appframe::toQString(oneLine.c_str()));
        SetPropertyValues(queryName.c_str(), rowhandlerhelpers::oneText(result.sql), true);
        node->SetSqlDesignerState(result.state);
        kestrel::iProperty* types = Core().FindProperty(u"SQL Parameter Types");
        if (!result.parameterTypes.isEmpty() && types != nullptr) {
            types->setValue(result.parameterTypes.c_str());
            if (grids::PropertyGridItem* typesRow = findItem(appframe::toQString(u"SQL Parameter Types"))) {
                ParameterUtil::MakeSingleLineText(oneLine, result.parameterTypes.c_str());
                typesRow->setValue(appframe::toQString(oneLine.c_str()));
            }
        }
        // The write may have rebuilt the rows: the query's row is found again by its name.
        if (grids::PropertyGridItem* row = findItem(appframe::toQString(queryName.c_str()))) {
            row->setFlags(AdjustGridItemFlags(AddEditFlagForSingleLineValues(result.sql.c_str(), gridflags::Expand)));
        }
    });
}

bool CParamPropertyGridBase::DoPropertyChooserDlg(grids::PropertyGridItem* item) {
    bool ranToEnd = false;
    Handle(u"DoPropertyChooserDlg", [&] {
        iGridNode* node = GetLinkNode();
        if (node == nullptr) {
            return;
        }
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        kestrel::iProperty* property = FindProperty(item);
        kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(property);
        if (parameter == nullptr) {
            return;
        }
        kestrel::iProperty* source = Core().FindProperty(VLT_Source);
        // A group above the parameter that holds a location of its own is the parameter's source.
        kestrel::Array<kestrel::WideString> ancestors;
        CParameterUtils::getAncestors(collection, parameter, ancestors);
        for (std::uint32_t i = 0; i < ancestors.getSize(); ++i) {
            kestrel::iProperty* ancestor = collection->find(ancestors[i].c_str());
            if (kestrel::compareNoCase(rowhandlerhelpers::typeOf(rowhandlerhelpers::parameterOf(ancestor)), VLT_URLType) == 0) {
                source = ancestor;
                break;
            }
        }
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
        kestrel::WideString sourceText;
        kestrel::iProperty* holder = nullptr;
        if (source == nullptr ||
            !ParameterUtil::GetComponentSource(connection.get(), source, collection, nullptr, sourceText, holder)) {
            ShowGridMessage(kSourceMessage, true);
            return;
        }
        griddialogs::PropertyChooserRequest request;
        request.connection = connection.get();
        request.source = sourceText;
        request.property = property;
        request.value = rowhandlerhelpers::allTexts(property);
        request.node = node;
        griddialogs::PropertyChooserResult result;
        ranToEnd = true;
        if (!GetGridDialogProvider().ChooseProperties(request, result)) {
            return;
        }
        CProtocolDesignerGuard guard(node->GetDesignNode(), rowhandlerhelpers::kParameterChange);
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        UndoCommand step(CanUndoEdits() ? node : nullptr, caption.c_str());
        if (!step.MayProceed()) {
            ranToEnd = false;
            return;
        }
        if (!sameExactly(result.source, sourceText)) {
            if (grids::PropertyGridItem* sourceRow = findItem(appframe::toQString(VLT_Source))) {
                sourceRow->setValue(appframe::toQString(result.source.c_str()));
            }
            if (holder != nullptr) {
                SetPropertyValues(holder, rowhandlerhelpers::oneText(result.source), false);
            }
        }
        const kestrel::WideString value = rowhandlers::KeptPropertiesValue(result.allKept, result.keptList.c_str());
        if (grids::PropertyGridItem* row = findItem(appframe::toQString(caption.c_str()))) {
            row->setValue(appframe::toQString(value.c_str()));
        }
        SetPropertyValues(caption.c_str(), rowhandlerhelpers::oneText(value), false);
    });
    return ranToEnd;
}
