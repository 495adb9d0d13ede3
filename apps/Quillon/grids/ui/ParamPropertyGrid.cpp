// CParamPropertyGridBase, CParamPropertyGrid and CSingleParamPropertyGrid.
#include "ParamPropertyGrid.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include "GridCompletion.h"
#include "GridItemFlags.h"
#include "GridParameterServices.h"
#include "PropertyGridEditors.h"
#include "PropertyGridItems.h"
#include "ServerConnection.h"
#include "appframe/Text.h"
#include "kestrel/CText.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace {

constexpr int kHiddenFlag = 8;

kestrel::iParameter* parameterOfProperty(kestrel::iProperty* property) {
    return property == nullptr ? nullptr
                               : static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
}

}  // namespace

// ---- CParamPropertyGridBase

CParamPropertyGridBase::CParamPropertyGridBase(QWidget* parent, iShellUI* ui)
    : CPropertyGridBase(parent, ui), m_edit(new CInplaceGridEdit(*this)) {
    connect(this, &grids::PropertyGrid::inplaceEditorCreated, this,
            [this](grids::PropertyGridItem* item, QWidget* editor) {
                auto* edit = qobject_cast<QLineEdit*>(editor);
                if (edit != nullptr && dynamic_cast<CPropertyGridF4Item*>(item) != nullptr) {
                    m_edit->Attach(edit, item);
                }
            });
}

CParamPropertyGridBase::~CParamPropertyGridBase() = default;

QStringList CParamPropertyGridBase::CandidateNames(int, grids::PropertyGridItem*) { return QStringList(); }

int CParamPropertyGridBase::OnGridNotify(int code, grids::PropertyGridItem* item) {
    if (code == CInplaceGridEdit::kDataNamesCode || code == CInplaceGridEdit::kGlobalNamesCode) {
        if (auto* row = dynamic_cast<CPropertyGridF4Item*>(item)) {
            OpenNameList(row, CandidateNames(code, item));
        }
        return 0;
    }
    return CPropertyGridBase::OnGridNotify(code, item);
}

void CParamPropertyGridBase::OpenNameList(CPropertyGridF4Item* row, const QStringList& names) {
    if (m_list != nullptr && m_list->isVisible()) {
        m_list->cancel();
    }
    row->clearConstraints();
    for (const QString& name : names) {
        row->addConstraint(name);
    }
    if (names.isEmpty()) {
        row->addConstraint(appframe::toQString(kNoPropertiesFound));
    }
    row->savedFlags = row->flags();
    SetRowFlagsKeepingEdit(row, row->flags() | AdjustGridItemFlags(gridflags::DropDown));
    QLineEdit* edit = m_edit->Item() == row ? m_edit->Edit() : nullptr;
    if (edit != nullptr && edit->hasSelectedText()) {
        row->selectionStart = edit->selectionStart();
        row->selectionEnd = edit->selectionStart() + static_cast<int>(edit->selectedText().size());
    } else {
        row->selectionStart = edit != nullptr ? edit->cursorPosition() : -1;
        row->selectionEnd = row->selectionStart;
    }
    Core().SetNotificationsEnabled(false);
    // The list is a popup of the edit, so that the edit stays open while the list has the focus.
    QWidget* host = edit != nullptr ? static_cast<QWidget*>(edit) : view()->viewport();
    if (m_list == nullptr || m_list->parentWidget() != host) {
        delete m_list.data();
        m_list = new CPropertyGridInplaceList(host, *this);
    }
    const QRect value = valueRect(row);
    m_list->Create(row, QRect(view()->viewport()->mapToGlobal(value.topLeft()), value.size()));
    view()->viewport()->update();
}

void CParamPropertyGridBase::SetRowFlagsKeepingEdit(grids::PropertyGridItem* row, unsigned flags) {
    QLineEdit* edit = m_edit->Item() == row ? m_edit->Edit() : nullptr;
    if (edit == nullptr) {
        row->setFlags(flags);
        return;
    }
    const QString text = edit->text();
    const int caret = edit->cursorPosition();
    const int start = edit->selectionStart();
    const int length = static_cast<int>(edit->selectedText().size());
    row->setFlags(flags);
    edit->setText(text);
    if (start >= 0 && length > 0) {
        edit->setSelection(start, length);
    } else {
        edit->setCursorPosition(caret);
    }
}

// ---- CParamPropertyGrid

CParamPropertyGrid::CParamPropertyGrid(int tabMode, QWidget* parent, iShellUI* ui)
    : CParamPropertyGridBase(parent, ui), m_tabMode(tabMode) {
    setPropertySort(grids::PropertySort::NoSort);
}

bool CParamPropertyGrid::ShowsAtTopLevel(const kestrel::iParameter* parameter) const {
    if (parameter == nullptr || (parameter->getFlags() & kHiddenFlag) != 0) {
        return false;
    }
    kestrel::Array<kestrel::WideString> groups;
    parameter->getGroups(groups);
    return groups.getSize() == 0;
}

void CParamPropertyGrid::LoadGrid() {
    CPropertyGridStateKeeper keeper(this);
    resetContent();
    kestrel::iPropertyCollection* collection = GetPropertyCollection();
    if (collection == nullptr) {
        return;
    }
    grids::PropertyGridItem* category = addCategory(QStringLiteral("Parameters"));
    for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
        kestrel::iParameter* parameter = parameterOfProperty(collection->get(i));
        if (ShowsAtTopLevel(parameter)) {
            AddParameterItem(parameter, category, false);
        }
    }
}

grids::PropertyGridItem* CParamPropertyGrid::AddParameterItem(kestrel::iParameter* parameter,
                                                              grids::PropertyGridItem* parent, bool flag) {
    auto* property = dynamic_cast<kestrel::iProperty*>(parameter);
    if (property == nullptr || parent == nullptr) {
        return nullptr;
    }
    const kestrel::WideString shown =
        GridParameterServices().GetDisplayValue(GetServerConnection().get(), property, 0);
    unsigned flags = GetParameterItemFlags(parameter);
    const bool legal = parameter->getStaticLegalValues().getSize() != 0;
    if (legal) {
        flags |= gridflags::DropDown;
    }
    if (!legal || !parameter->getLegalValuesAreEnforced()) {
        flags = AddEditFlagForSingleLineValues(shown.c_str(), flags);
    }
    flags = AdjustGridItemFlags(flags);
    std::unique_ptr<CPropertyGridItem> row;
    if ((flags & gridflags::Edit) != 0) {
        row = std::make_unique<CPropertyGridF4Item>(appframe::toQString(property->getName()), appframe::toQString(shown));
    } else {
        row = std::make_unique<CPropertyGridItem>(appframe::toQString(property->getName()), appframe::toQString(shown));
    }
    row->setFlags(flags);
    grids::PropertyGridItem* added = parent->addChildItem(std::move(row));

    kestrel::Array<kestrel::WideString> members;
    if (auto* group = dynamic_cast<kestrel::iGroupParameter*>(parameter)) {
        group->getMembers(members);
    }
    kestrel::iPropertyCollection* collection = GetPropertyCollection();
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        kestrel::iParameter* member = parameterOfProperty(collection->find(members[i].c_str()));
        if (member != nullptr && (member->getFlags() & kHiddenFlag) == 0) {
            AddParameterItem(member, added, flag);
        }
    }
    RestoreExpandState(added);
    return added;
}

// ---- CSingleParamPropertyGrid

CSingleParamPropertyGrid::CSingleParamPropertyGrid(int tabMode, const char16_t* parameterName, QWidget* parent,
                                                   iShellUI* ui)
    : CParamPropertyGrid(tabMode, parent, ui), m_parameterName(appframe::toQString(parameterName)) {}

bool CSingleParamPropertyGrid::ShowsAtTopLevel(const kestrel::iParameter* parameter) const {
    const auto* property = dynamic_cast<const kestrel::iProperty*>(parameter);
    return property != nullptr && (parameter->getFlags() & kHiddenFlag) == 0 &&
           kestrel::compareNoCase(property->getName(), appframe::wideText(m_parameterName)) == 0;
}

void CSingleParamPropertyGrid::GetItemNamePrefix(grids::PropertyGridItem* item, QString& text) const {
    grids::PropertyGridItem* parent = item != nullptr ? item->parentItem() : nullptr;
    if (parent != nullptr && !parent->isCategory()) {
        CParamPropertyGrid::GetItemNamePrefix(item, text);
    } else {
        text = m_parameterName;
    }
}
