// The context menu of the parameter grids: the facts of the click gathered, the trimmed menu shown.
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "grids/model/GridNode.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/model/ParameterClipboard.h"
#include "grids/model/ParameterPromotion.h"
#include "grids/model/ParameterRunOptions.h"
#include "grids/model/ParameterUtil.h"
#include "grids/ui/PropertyGridEditors.h"
#include "Farwire2/XmldbSoap.h"
#include "connection/model/RemoteSoapHolder.h"
#include "connection/model/ServerList.h"
#include "appframe/Text.h"
#include "kestrel/CText.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ImplementationOptions.h"
#include "zqbaseclient/ParameterUtils.h"

namespace {

std::function<CParamPropertyGridBase::MenuEnvironment(CParamPropertyGridBase&)>& environmentQuery() {
    static std::function<CParamPropertyGridBase::MenuEnvironment(CParamPropertyGridBase&)> query;
    return query;
}

bool sameType(const char16_t* type, const char16_t* other) { return kestrel::compareNoCase(type, other) == 0; }

bool hasMetaData(const kestrel::iProperty* property, const char16_t* name) {
    return ParameterUtil::FindMetaData(property, name) != nullptr;
}

// Step 4 of a row menu: the parameter takes its value from another source already.
bool initialisedFromSource(const kestrel::iProperty* property, const char16_t* type) {
    return hasMetaData(property, u"VLT_EvalOnInit") || sameType(type, u"LinkDataPropertyType") ||
           sameType(type, u"LinkGlobalPropertyType") || sameType(type, u"LinkTextURLType") ||
           (sameType(type, u"LinkSingleParentParameterType") && hasMetaData(property, u"VLT_InitializeUsing"));
}

void addEntries(QMenu& menu, const parammenu::Menu& entries, CParamPropertyGridBase& grid) {
    for (const parammenu::MenuEntry& entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
        } else if (entry.IsPopup()) {
            addEntries(*menu.addMenu(appframe::toQString(entry.text)), entry.children, grid);
        } else {
            QAction* action = menu.addAction(appframe::toQString(entry.text));
            action->setCheckable(entry.checked);
            action->setChecked(entry.checked);
            const int command = entry.command;
            QObject::connect(action, &QAction::triggered, &grid, [&grid, command] { grid.OnMenuCommand(command); });
        }
    }
}

}  // namespace

void CParamPropertyGridBase::SetMenuEnvironmentQuery(std::function<MenuEnvironment(CParamPropertyGridBase&)> query) {
    environmentQuery() = std::move(query);
}

bool CParamPropertyGridBase::BuildContextMenu(grids::PropertyGridItem* item, bool shift, parammenu::Menu& menu) {
    iGridNode* node = GetLinkNode();
    if (node == nullptr) {
        return false;
    }
    const MenuEnvironment environment = environmentQuery() ? environmentQuery()(*this) : MenuEnvironment();
    if (!environment.viewActive) {
        return false;
    }
    parammenu::MenuFacts facts;
    facts.hasRow = item != nullptr;
    facts.interfaceBuilderCommand = GetInterfaceBuilderCommand();
    facts.readOnly = facts.interfaceBuilderCommand == 0 || environment.comparison;
    facts.shift = shift;
    facts.editMenuText = environment.editMenuText;
    facts.running = environment.running;
    facts.canAutofill = environment.canAutofill;
    kestrel::iComponentInfo* parent = GetParentComponentInfo();
    facts.hasParentComponent = parent != nullptr;
    facts.hasInputPort = environment.hasInputPort;
    facts.nodeIsInternalShortcut = environment.nodeIsInternalShortcut;
    kestrel::iPropertyCollection* collection = GetPropertyCollection();
    if (item == nullptr) {
        facts.canPasteParameter = ParameterUtil::CanPasteParameters(nullptr, collection, false);
        if (kestrel::iParameter* copied = ParameterUtil::GetCopyPasteParameter()) {
            facts.clipboardParameterName = static_cast<kestrel::iProperty*>(copied->getAs(kestrel::iProperty::Tag()))->getName();
        }
    } else if (!facts.readOnly) {
        if (collection == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::iProperty* property = collection->get(appframe::wideText(item->caption()));
        auto* parameter = static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
        const char16_t* type = parameter->getType() != nullptr ? parameter->getType() : u"";
        facts.type = type;
        // The types that may be initialised from another source, read once per grid from the
        // primary server (no server: none, and the next menu asks again).
        if (m_legalTypes.get() == nullptr && CQNServerList::GetInstance().GetCount() != 0) {
            kestrel::Ptr<CQNServerConnection> primary = CQNServerList::GetInstance().GetServerConnection(0);
            RemoteXmldbHolder database(primary.get());
            database->LoadData(u"InitializeUsingLegalTypes", m_legalTypes);
        }
        facts.legalTypesLoaded = m_legalTypes.get() != nullptr;
        facts.typeMayBeInitialised = facts.legalTypesLoaded && m_legalTypes->isDefined(type);
        facts.initialisedFromSource = initialisedFromSource(property, type);
        facts.errorHandling = CImplementationOptions::HasParameterOption(property->getName(), 2) != 0;
        facts.initializeUsingOptOut = ParameterUtil::GetInitializeUsingOptOut(collection);
        facts.initUsingCommand = GetInitUsingType(parameter);
        facts.linkType = CParameterUtils::isLinkType(type);
        facts.evalOnInitExpression = ParameterUtil::IsEvalOnInit(parameter);
        facts.linkPromoted = ParameterUtil::IsParameterLinkPromoted(parameter);
        facts.globalTokenPromoted =
            parent != nullptr && ParameterUtil::IsParameterGlobalTokenPromoted(parameter, parent->getParameterValues());
        kestrel::WideString origType;
        facts.origTypeIsURL = ParameterUtil::FindMetaDataString(property, u"VLT_InitializeUsingOrigType", origType) &&
                              kestrel::compare(origType.c_str(), u"URLType");
        facts.definitionPaste = ParameterUtil::CanPasteParameters(property, collection, false);
        facts.valuePaste = ParameterUtil::CanPasteParameters(property, collection, true);
        facts.canClearValue = CanClearValue(property);
    }
    grids::PropertyGridItem* first = categoryCount() > 0 ? category(0) : nullptr;
    for (int i = 0; first != nullptr && i < first->childCount() && !facts.hasGroupRows; ++i) {
        facts.hasGroupRows = first->child(i)->hasChildren();
    }
    menu = parammenu::DecideMenu(facts);
    return true;
}

int CParamPropertyGridBase::OnRightClick(grids::PropertyGridItem* item) {
    view()->setFocus();
    setSelectedItem(item);
    if (GetLinkNode() == nullptr) {
        return 0;
    }
    // The value cell keeps its own in-place behaviour.
    if (item != nullptr && valueRect(item).contains(view()->viewport()->mapFromGlobal(QCursor::pos()))) {
        return 0;
    }
    parammenu::Menu entries;
    const bool shift = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    if (!BuildContextMenu(item, shift, entries)) {
        return 0;
    }
    // Tracked without blocking the handler; the menu goes when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("ParamContext"));
    addEntries(*menu, entries, *this);
    menu->popup(QCursor::pos());
    return 0;
}
