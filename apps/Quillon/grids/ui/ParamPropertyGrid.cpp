// CParamPropertyGridBase, CParamPropertyGrid and CSingleParamPropertyGrid.
#include "grids/ui/ParamPropertyGrid.h"

#include <vector>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include "grids/model/FormatGridConversion.h"
#include "grids/model/GridCompletion.h"
#include "grids/model/GridItemFlags.h"
#include "grids/model/GridParameterServices.h"
#include "grids/ui/PropertyGridEditors.h"
#include "grids/ui/RowHandlerHelpers.h"
#include "grids/ui/PropertyGridItems.h"
#include "connection/model/ServerConnection.h"
#include "grids/model/GridFrame.h"
#include "appframe/Text.h"
#include "kestrel/OnFailure.h"
#include "kestrel/CText.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "grids/model/ParameterRowRules.h"
#include "grids/model/ParameterRunOptions.h"
#include "grids/model/ParameterUtil.h"
#include "grids/model/ParameterValueWriter.h"
#include "connection/model/ServerList.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqParser/Parameter.h"

namespace {

// The bit of getFlags that keeps a parameter out of the single-parameter grid, and with it
// everything that would hang below it.
constexpr int kHiddenFlag = 8;

// The parameter's own property. The grid's parameters are nearly all of the parser's class, whose
// property is reached without the search of a cross cast.
kestrel::iProperty* propertyOf(kestrel::iParameter* parameter) {
    // The static cast is valid only because the tag names exactly this class. A null parameter
    // skips this branch, and the dynamic_cast below turns null into null.
    if (parameter != nullptr && parameter->getClassTag() == CParameter::Tag()) {
        return static_cast<CParameter*>(parameter);
    }
    return dynamic_cast<kestrel::iProperty*>(parameter);
}

// The name of the first group that holds the parameter, as getGroups names it first; false when
// no group holds it. The parser's parameters name it without building every group's name (a load
// asks this of every row); names keeps the list of another class.
bool firstGroupName(const kestrel::iParameter& parameter, kestrel::Array<kestrel::WideString>& names,
                    const char16_t*& name) {
    // On the other path the name points into the names array, so a caller must finish with it
    // before it changes that array or asks again with it.
    if (parameter.getClassTag() == CParameter::Tag()) {
        const kestrel::iProperty* group = static_cast<const CParameter&>(parameter).findFirstGroup();
        // The name can be null even when the answer is true, if the group itself has none, so
        // callers have to test it separately.
        name = group != nullptr ? group->getName() : nullptr;
        return group != nullptr;
    }
    parameter.getGroups(names);
    name = names.getSize() != 0 ? names[0].c_str() : nullptr;
    return names.getSize() != 0;
}

}  // namespace

// ---- CParamPropertyGridBase

CParamPropertyGridBase::CParamPropertyGridBase(QWidget* parent, iShellUI* ui)
    : CPropertyGridBase(parent, ui), m_edit(new CInplaceGridEdit(*this)) {
    // Both casts must succeed before the edit is attached: an editor that is not a line edit, or
    // one opened on a row of another class, is left as the grid made it.
    connect(this, &grids::PropertyGrid::inplaceEditorCreated, this,
            [this](grids::PropertyGridItem* item, QWidget* editor) {
                auto* edit = qobject_cast<QLineEdit*>(editor);
                if (edit != nullptr && dynamic_cast<CPropertyGridF4Item*>(item) != nullptr) {
                    m_edit->Attach(edit, item);
                }
            });
}

CParamPropertyGridBase::~CParamPropertyGridBase() = default;

// An empty answer still opens the list: OpenNameList then offers its one "none found" entry.
QStringList CParamPropertyGridBase::CandidateNames(int, grids::PropertyGridItem*) { return QStringList(); }

int CParamPropertyGridBase::OnGridNotify(int code, grids::PropertyGridItem* item) {
    if (code == grids::RightClick) {
        int result = 0;
        Handle(u"OnGridNotify", [&] { result = OnRightClick(item); });
        return result;
    }
    if (code == CInplaceGridEdit::kDataNamesCode || code == CInplaceGridEdit::kGlobalNamesCode) {
        // A row of another class opens nothing, yet the code still counts as handled with 0 and
        // does not reach the base.
        if (auto* row = dynamic_cast<CPropertyGridF4Item*>(item)) {
            OpenNameList(row, CandidateNames(code, item));
        }
        return 0;
    }
    if (code == grids::InplaceButtonDown) {
        Handle(u"OnGridNotify", [&] { OnInplaceButton(item); });
        return 0;
    }
    // The base deals with the change first, and only its answer 0 leads on to the rows that depend
    // on the value. Its answer is returned either way.
    if (code == grids::ValueChanged && item != nullptr) {
        const int result = CPropertyGridBase::OnGridNotify(code, item);
        // The rows that follow a typed value: the SQL builder's mode and the error-routing badges.
        kestrel::iProperty* property = result == 0 ? FindProperty(item) : nullptr;
        if (property != nullptr) {
            UpdateSQLGraphicsMode(property);
            UpdateErrorHandlingDisplay(item, property);
        }
        return result;
    }
    return CPropertyGridBase::OnGridNotify(code, item);
}

CPropertyGridInplaceList* CParamPropertyGridBase::NameList() const { return m_list; }

void CParamPropertyGridBase::OpenNameList(CPropertyGridF4Item* row, const QStringList& names) {
    // A list that is still open is ended before the constraints, saved flags and selection of this
    // row are overwritten, as it may belong to this very row.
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
    // The flags are kept before the drop-down flag joins them; read one line later, the saved
    // value would already contain it and the earlier state would be lost.
    row->savedFlags = row->flags();
    SetRowFlagsKeepingEdit(row, row->flags() | AdjustGridItemFlags(gridflags::DropDown));
    // The in-place edit counts only when it is attached to this row. For another row's edit the
    // selection below becomes -1 and the viewport hosts the list.
    QLineEdit* edit = m_edit->Item() == row ? m_edit->Edit() : nullptr;
    if (edit != nullptr && edit->hasSelectedText()) {
        row->selectionStart = edit->selectionStart();
        // The end lies one past the last selected character: with "cde" selected in "abcdef" the
        // start is 2, the length 3 and the end 5. Without a selection both ends are the caret.
        row->selectionEnd = edit->selectionStart() + static_cast<int>(edit->selectedText().size());
    } else {
        row->selectionStart = edit != nullptr ? edit->cursorPosition() : -1;
        row->selectionEnd = row->selectionStart;
    }
    // Notifications are still off when this method returns, because the list stays open beyond it.
    Core().SetNotificationsEnabled(false);
    // The list is a popup of the edit, so that the edit stays open while the list has the focus.
    QWidget* host = edit != nullptr ? static_cast<QWidget*>(edit) : view()->viewport();
    // A list is reused only below the same host. When an editor is destroyed, Qt destroys its
    // child list too and the QPointer turns null, so the test never reads a dead list and the
    // delete is then a no-op.
    if (m_list == nullptr || m_list->parentWidget() != host) {
        delete m_list.data();
        m_list = new CPropertyGridInplaceList(host, *this);
    }
    const QRect value = valueRect(row);
    // The row's rectangle is in viewport coordinates, while the list is placed on the screen; only
    // the corner is mapped, the size stays the same.
    m_list->Create(row, QRect(view()->viewport()->mapToGlobal(value.topLeft()), value.size()));
    view()->viewport()->update();
}

// Text, caret and selection are all read before setFlags and put back after it, since setFlags may
// write the row's value into the open edit. A row without the open edit needs only the flags.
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
    // QLineEdit reports a selection start of -1 when nothing is selected. setText has dropped the
    // selection and moved the caret, so one of the two has to be restored here.
    if (start >= 0 && length > 0) {
        edit->setSelection(start, length);
    } else {
        edit->setCursorPosition(caret);
    }
}

// The rows of a value set, as the write path asks them of the grid.
class CParamPropertyGridBase::WriteView : public paramwrite::iParameterWriteView {
public:
    // Holds the grid by reference, so a view must not outlive it; SetPropertyValues makes one on
    // the stack for a single write.
    explicit WriteView(CParamPropertyGridBase& grid) : m_grid(grid) {}
    void ReloadKeepingState() override {
        // The keeper lives around the whole reload. LoadGrid is virtual, so the rows are rebuilt
        // in the way of the concrete grid.
        CPropertyGridStateKeeper keeper(&m_grid);
        m_grid.LoadGrid();
    }
    void ShowRowText(const char16_t* caption, const char16_t* text) override {
        // Rows are found by caption, which is the parameter's name. A name without a row, such as
        // that of a hidden parameter, is passed over.
        if (grids::PropertyGridItem* row = m_grid.findItem(appframe::toQString(caption))) {
            row->setValue(appframe::toQString(text));
        }
    }
    void UpdateItemFlags() override { m_grid.UpdateItemFlags(); }
    void ShowParameterHelp(kestrel::iProperty* property, iGridNode* node) override {
        m_grid.ShowParameterHelp(property, node);
    }

private:
    CParamPropertyGridBase& m_grid;
};

void CParamPropertyGridBase::ConvertFilterAndFormatParameter(kestrel::iProperty* property) {
    kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(property);
    if (parameter == nullptr) {
        return;
    }
    kestrel::Array<kestrel::WideString> texts;
    // The type changes along with the value, so the next load finds an expression and does not
    // convert it a second time. The old conditions are read raw before anything is written over
    // them.
    if (kestrel::compare(parameter->getType(), VLT_FilterType)) {
        // An older filter's conditions become one expression.
        parameter->clearLegalValues();
        property->getRawValue().getArray(texts);
        const kestrel::WideString script = CFormatGridDlg::FilterToKestrelScript(texts);
        parameter->setType(VLT_ExpressionType);
        // A conversion without a result may yield a null text; the parameter then gets an empty
        // expression.
        property->setValue(script.c_str() != nullptr ? script.c_str() : u"");
    } else if (kestrel::compare(parameter->getType(), VLT_FormatType)) {
        property->getRawValue().getArray(texts);
        kestrel::Array<kestrel::WideString> lines;
        // The type stays a format here, so each load asks again. When the conversion answers
        // false, the stored value is left untouched.
        if (CFormatGridDlg::FormatToKestrelScript(texts, lines)) {
            kestrel::StringArrayValue value;
            for (std::uint32_t i = 0; i < lines.getSize(); ++i) {
                value.add(lines[i].c_str());
            }
            property->setValue(value);
        }
    }
}

void CParamPropertyGridBase::ShowParameterHelp(kestrel::iProperty* property, iGridNode* node) {
    iGridFrame* frame = GetGridFrame();
    // Help needs all three: a frame, a property and a pane to show it in. A missing one makes the
    // call do nothing.
    if (frame != nullptr && property != nullptr && frame->HasParameterHelpPane()) {
        frame->ShowParameterHelp(property, node);
    }
}

// With a null row this makes one, and the caller must take ownership of the raw pointer returned.
// With a given row it refreshes flags, mask and legal values and returns the same row; its class
// stays, even if the rules would now choose another. A parameter without a property returns the
// row as it came, so null when a new one was wanted.
grids::PropertyGridItem* CParamPropertyGridBase::CreateParameterItem(kestrel::iParameter* parameter,
                                                                     grids::PropertyGridItem* row) {
    kestrel::iProperty* property = propertyOf(parameter);
    if (property == nullptr) {
        return row;
    }
    // The active server's queue names, read again on every refresh (none without a server).
    if (paramrows::IsQueueNameParameter(property->getName()) && CQNServerList::GetInstance().GetCount() != 0) {
        kestrel::Array<kestrel::WideString> queues;
        CQNServerList::GetInstance().GetQueueNamesForActiveServer(queues);
        // The names go into the parameter itself, ahead of CollectRowFacts, so that the choice of
        // row and the constraints filled below both work from the fresh list.
        parameter->setLegalValues(queues);
    }
    const paramrows::RowChoice choice = paramrows::ChooseParameterRow(paramrows::CollectRowFacts(*parameter, GetLinkNode()));
    CQNServerConnection* connection = GetServerConnection().get();
    const QString caption = appframe::toQString(property->getName());
    // Used only for a row made here: a refresh does not write the value text again.
    const QString shown = appframe::toQString(
        GridParameterServices().GetDisplayValue(connection, property, choice.barSeparated ? 1 : 0));
    std::unique_ptr<CPropertyGridItem> made;
    if (row == nullptr) {
        switch (choice.rowClass) {
        case paramrows::RowClass::F4Item:
            made = std::make_unique<CPropertyGridF4Item>(caption, shown);
            break;
        case paramrows::RowClass::DateItem:
            made = std::make_unique<CPropertyGridDateItem>(caption, shown);
            break;
        // This row takes the property's own text rather than the display form, because its entries
        // pair a shown name with a stored value.
        case paramrows::RowClass::ItemWithData: {
            kestrel::WideString value;
            property->getValue().findString(value);
            made = std::make_unique<CPropertyGridItemWithData>(caption, appframe::toQString(value));
            break;
        }
        default:
            // A group has no value of its own to show, so a plain row of type GroupType starts
            // with an empty text.
            made = std::make_unique<CPropertyGridItem>(caption, choice.rowClass == paramrows::RowClass::Item &&
                                                                        kestrel::compareNoCase(parameter->getType(), u"GroupType") == 0
                                                                    ? QString()
                                                                    : shown);
            break;
        }
        // The unique_ptr remains the owner until the end, so a new row is freed if one of the
        // steps in between throws.
        row = made.get();
    }
    if (choice.passwordMask) {
        row->setPasswordMask(QLatin1Char('*'));
    }
    if (choice.stylesheet) {
        // The stylesheets are listed only while the row is new. A refresh keeps the entries it has
        // and does not fall through to the legal values either.
        if (auto* withData = dynamic_cast<CPropertyGridItemWithData*>(row); withData != nullptr && made != nullptr) {
            kestrel::Array<kestrel::WideString> names;
            kestrel::Array<kestrel::WideString> values;
            ParameterUtil::GetStylesheets(connection != nullptr ? connection->GetUserName().c_str() : u"", names, values);
            // Each name is paired with one data entry so that an index means the same in both
            // lists: with three names and two values, the third name gets an empty data text.
            for (std::uint32_t i = 0; i < names.getSize(); ++i) {
                withData->addConstraint(appframe::toQString(names[i]));
                withData->addData(i < values.getSize() ? appframe::toQString(values[i]) : QString());
            }
            kestrel::WideString value;
            property->getValue().findString(value);
            const std::int32_t index = paramrows::StylesheetSelection(names, values, value.c_str());
            // A negative index means that no stylesheet matches, and the row then keeps the text
            // it was made with. The upper bound matters because there may be fewer values than
            // names.
            if (index >= 0 && static_cast<std::uint32_t>(index) < values.getSize()) {
                withData->setValue(appframe::toQString(values[static_cast<std::uint32_t>(index)]));
            }
        }
    } else if ((choice.flags & gridflags::DropDown) != 0 && dynamic_cast<CPropertyGridItemWithData*>(row) == nullptr &&
               dynamic_cast<CPropertyGridDateItem*>(row) == nullptr) {
        // Clearing first keeps a refresh from listing the legal values twice. Date rows and rows
        // with data never get here, as they have lists of their own.
        row->clearConstraints();
        const kestrel::Array<kestrel::WideString>& legal = parameter->getLegalValues();
        for (std::uint32_t i = 0; i < legal.getSize(); ++i) {
            row->addConstraint(appframe::toQString(legal[i]));
        }
    }
    const unsigned flags = choice.adjust ? AdjustGridItemFlags(choice.flags) : choice.flags;
    // Flags are set only when they differ, so that a refresh of all rows leaves an open edit alone
    // where nothing changed.
    if (row->flags() != flags) {
        SetRowFlagsKeepingEdit(row, flags);
    }
    // From here on the caller owns a new row; for a given row the pointer is empty and this does
    // nothing.
    made.release();
    return row;
}

// Climbs from group to group to the first one that may hold the row. If P lies in hidden H and H
// in shown G, the answer is G's row; if H lies in no group, the answer is null, and not parent,
// which is returned only when the parameter itself has no group.
grids::PropertyGridItem* CParamPropertyGridBase::FindAncestor(kestrel::iParameter* parameter,
                                                              grids::PropertyGridItem* parent, bool skipHidden) const {
    kestrel::iPropertyCollection* collection = GetPropertyCollection();
    kestrel::iParameter* current = parameter;
    // A group that is its own member through hidden groups would never end: the walk stops after
    // as many steps as the collection has parameters.
    kestrel::Array<kestrel::WideString> groups;
    for (std::uint32_t step = 0; collection != nullptr && step <= collection->getSize(); ++step) {
        const char16_t* name = nullptr;
        if (!firstGroupName(*current, groups, name)) {
            return current == parameter ? parent : nullptr;
        }
        // Row pointers are remembered only during a load, when the index exists, and only for
        // walks that skip hidden groups. A null name is excluded because it cannot be compared
        // with the stored string.
        const bool remembered = m_rowIndex != nullptr && skipHidden && name != nullptr;
        if (remembered && m_lastShownGroupRow != nullptr && m_lastShownGroup == name) {
            return m_lastShownGroupRow;
        }
        kestrel::iParameter* group = rowhandlerhelpers::parameterOf(collection->find(name));
        if (group == nullptr) {
            return nullptr;
        }
        // Without skipHidden the first group decides, hidden or not, and its missing row gives
        // null.
        if (!skipHidden || !ParameterUtil::IsHidden(group)) {
            grids::PropertyGridItem* row = rowOf(appframe::toQString(name));
            // A group that has no row yet is not remembered, so a later member looks again and
            // finds the row once it has been added.
            if (remembered && row != nullptr) {
                m_lastShownGroup = name;
                m_lastShownGroupRow = row;
            }
            return row;
        }
        current = group;
    }
    return nullptr;
}

// Publishes its own hash to the grid through a pointer, so it has to stay in scope for as long as
// rows are added. The extra place is for the category: 40 parameters reserve 41.
CParamPropertyGridBase::RowIndexScope::RowIndexScope(CParamPropertyGridBase& grid, grids::PropertyGridItem* category,
                                                     std::uint32_t rows)
    : m_grid(grid) {
    m_rows.reserve(static_cast<qsizetype>(rows) + 1);
    m_rows.insert(category->caption(), category);
    m_grid.m_rowIndex = &m_rows;
    m_grid.m_lastShownGroup.clear();
    m_grid.m_lastShownGroupRow = nullptr;
}

// Sets the pointer to null rather than to an earlier index, so scopes on one grid must not be
// nested. The remembered row is dropped too, since a later load may replace it.
CParamPropertyGridBase::RowIndexScope::~RowIndexScope() {
    m_grid.m_rowIndex = nullptr;
    m_grid.m_lastShownGroup.clear();
    m_grid.m_lastShownGroupRow = nullptr;
}

grids::PropertyGridItem* CParamPropertyGridBase::rowOf(const QString& caption) const {
    if (m_rowIndex == nullptr) {
        return findItem(caption);
    }
    // The rows of a load are added depth first in order, one per parameter name: the first row of
    // a caption is the one the grid would find.
    return m_rowIndex->value(caption, nullptr);
}

// With useParent false, null tells LoadGrid that the group's row is not there yet and that the
// parameter has to be tried again.
grids::PropertyGridItem* CParamPropertyGridBase::AddParameterItem(kestrel::iParameter* parameter,
                                                                  grids::PropertyGridItem* parent, bool useParent) {
    kestrel::iProperty* property = propertyOf(parameter);
    if (property == nullptr || parent == nullptr) {
        return nullptr;
    }
    grids::PropertyGridItem* target = FindAncestor(parameter, parent, true);
    if (target == nullptr) {
        if (!useParent) {
            return nullptr;
        }
        target = parent;
    }
    // Conversion comes before the row is made because it can change the parameter's type, from
    // which the row's class and flags are chosen.
    ConvertFilterAndFormatParameter(property);
    grids::PropertyGridItem* row = CreateParameterItem(parameter, nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    grids::PropertyGridItem* added = target->addChildItem(std::unique_ptr<grids::PropertyGridItem>(row));
    // The first row of a caption must stay in the index, and QHash::insert would replace it.
    if (m_rowIndex != nullptr && !m_rowIndex->contains(added->caption())) {
        m_rowIndex->insert(added->caption(), added);
    }
    // The target is expanded again only now, when it has a child to show.
    RestoreExpandState(target);
    return added;
}

void CParamPropertyGridBase::UpdateItemFlags() {
    kestrel::guarded(u"CParamPropertyGridBase", u"UpdateItemFlags", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (collection == nullptr) {
            kestrel::throwNullDereference();
        }
        std::vector<grids::PropertyGridItem*> pending;
        // Rows are pushed last to first, so that they are popped in display order: children 0, 1,
        // 2 go on as 2, 1, 0 and 0 comes off first.
        for (int c = categoryCount(); c-- > 0;) {
            grids::PropertyGridItem* category = this->category(c);
            for (int i = category->childCount(); i-- > 0;) {
                pending.push_back(category->child(i));
            }
        }
        while (!pending.empty()) {
            grids::PropertyGridItem* row = pending.back();
            pending.pop_back();
            kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(collection->find(appframe::wideText(row->caption())));
            // A caption that names no parameter ends this branch: the row stays as it is and its
            // children are not visited.
            if (parameter == nullptr) {
                continue;
            }
            CreateParameterItem(parameter, row);
            for (int i = row->childCount(); i-- > 0;) {
                pending.push_back(row->child(i));
            }
        }
    });
}

// Both options come from virtual methods, so a grid that is not tied to a node, such as the
// single-parameter one, writes without undo steps and without node refreshes.
kestrel::iProperty* CParamPropertyGridBase::SetPropertyValues(const char16_t* name, const Texts& values, bool recordUndo) {
    WriteView view(*this);
    paramwrite::WriteOptions options;
    options.canUndoEdits = CanUndoEdits();
    options.hasLinkNode = HasLinkNode();
    return paramwrite::SetPropertyValue(Core(), options, name, values, recordUndo, view);
}

bool CParamPropertyGridBase::IsImplParam(kestrel::iProperty* property) const {
    paramwrite::WriteOptions options;
    options.hasLinkNode = HasLinkNode();
    return paramwrite::IsImplParam(GetLinkNode(), options, property);
}

kestrel::iProperty* CParamPropertyGridBase::SetPropertyValues(kestrel::iProperty* property, const Texts& values,
                                                              bool recordUndo) {
    return property == nullptr ? nullptr : SetPropertyValues(property->getName(), values, recordUndo);
}

// ---- CParamPropertyGrid

CParamPropertyGrid::CParamPropertyGrid(int tabMode, QWidget* parent, iShellUI* ui)
    : CParamPropertyGridBase(parent, ui), m_tabMode(tabMode) {
    setPropertySort(grids::PropertySort::NoSort);
}

int CParamPropertyGrid::GetInterfaceBuilderCommand() const { return paramrows::InterfaceBuilderCommandOfTab(m_tabMode); }

// Decides which parameters LoadGrid shows. It is virtual, so a derived grid can choose other rows
// and keep the loading as it is.
kestrel::iParameter* CParamPropertyGrid::ShownParameter(kestrel::iProperty* property) const {
    return ParameterUtil::FilterParameter(property, paramrows::TabModeFilterFlags(m_tabMode));
}

// Loads in two passes because a member may come before its group in the collection. The first pass
// adds what already finds its place and puts the rest aside; the second adds those under their
// groups, or under the category when there is still no group row.
void CParamPropertyGrid::LoadGrid() {
    kestrel::guarded(u"CParamPropertyGrid", u"LoadGrid", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (collection == nullptr) {
            return;
        }
        CPropertyGridStateKeeper keeper(this);
        beginUpdate();
        // A row that fails half-way still ends the update, so that the view never keeps the
        // selection of rows that are gone.
        kestrel::OnFailure endOnFailure([&] { endUpdate(); });
        grids::PropertyGridItem* category = addCategory(appframe::toQString(VLT_StandardParameters));
        // Needs the category row and covers both passes, so the second one also finds groups
        // through the index.
        const RowIndexScope rowIndex(*this, category, collection->getSize());
        // Only the trace below uses this value; ShownParameter works out the flags for itself.
        const unsigned filter = paramrows::TabModeFilterFlags(m_tabMode);
        // Asked once before the loop, and only for tab mode 2, so that the other tabs pay nothing
        // for tracing.
        const bool debug = m_tabMode == 2 && kestrel::Exception::isDebugTargetActive(VLT_RuntimeTabDebugTarget);
        std::vector<kestrel::iParameter*> deferred;
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            kestrel::iProperty* property = collection->get(i);
            if (debug) {
                kestrel::Exception::debug(VLT_RuntimeTabDebugTarget, u"CParamPropertyGrid::LoadGrid: filterFlags = 0x%X for %ls",
                                          filter, property->getName());
            }
            kestrel::iParameter* parameter = ShownParameter(property);
            if (parameter == nullptr) {
                if (debug) {
                    kestrel::Exception::debug(VLT_RuntimeTabDebugTarget, u"CParamPropertyGrid::LoadGrid: NOT Adding param %ls",
                                              property->getName());
                }
                continue;
            }
            if (debug) {
                kestrel::Exception::debug(VLT_RuntimeTabDebugTarget, u"CParamPropertyGrid::LoadGrid: Adding param %ls",
                                          property->getName());
            }
            if (AddParameterItem(parameter, category, false) == nullptr) {
                deferred.push_back(parameter);
            }
        }
        // Backwards, so that outer groups come first. In the order A, G1, G2, with A in G1 and G1
        // in G2, the first pass adds only G2; then G1 goes under G2 and A under G1. Forwards, A
        // would find no row for G1 and land under the category.
        for (auto it = deferred.rbegin(); it != deferred.rend(); ++it) {
            AddParameterItem(*it, category, true);
        }
        endUpdate();
        setPropertySort(grids::PropertySort::NoSort);
        update();
    });
}

// ---- CSingleParamPropertyGrid

CSingleParamPropertyGrid::CSingleParamPropertyGrid(int tabMode, const char16_t* parameterName, QWidget* parent,
                                                   iShellUI* ui)
    : CParamPropertyGrid(tabMode, parent, ui), m_parameterName(appframe::toQString(parameterName)) {}

// The keeper is made before resetContent, while the old rows still exist. Without a collection the
// grid is left empty; with an unknown or hidden parameter it shows the category alone.
void CSingleParamPropertyGrid::LoadGrid() {
    CPropertyGridStateKeeper keeper(this);
    resetContent();
    kestrel::iPropertyCollection* collection = GetPropertyCollection();
    if (collection == nullptr) {
        return;
    }
    grids::PropertyGridItem* category = addCategory(appframe::toQString(VLT_StandardParameters));
    kestrel::iParameter* parameter = rowhandlerhelpers::parameterOf(collection->find(appframe::wideText(m_parameterName)));
    if (parameter != nullptr && (parameter->getFlags() & kHiddenFlag) == 0) {
        addWithMembers(parameter, category);
    }
}

// Walks down through the members that each group lists, so it needs neither FindAncestor nor the
// row index. Unlike AddParameterItem it does not convert older filters and formats.
void CSingleParamPropertyGrid::addWithMembers(kestrel::iParameter* parameter, grids::PropertyGridItem* parent) {
    grids::PropertyGridItem* row = CreateParameterItem(parameter, nullptr);
    grids::PropertyGridItem* added = parent->addChildItem(std::unique_ptr<grids::PropertyGridItem>(row));
    kestrel::Array<kestrel::WideString> members;
    // A parameter that is not a group leaves the list empty, and the recursion ends there.
    if (auto* group = dynamic_cast<kestrel::iGroupParameter*>(parameter)) {
        group->getMembers(members);
    }
    for (std::uint32_t i = 0; i < members.getSize(); ++i) {
        kestrel::iParameter* member = rowhandlerhelpers::parameterOf(GetPropertyCollection()->find(members[i].c_str()));
        // A hidden member takes its whole branch with it, whereas the full grid passes over a
        // hidden group and looks for a shown one further out.
        if (member != nullptr && (member->getFlags() & kHiddenFlag) == 0) {
            addWithMembers(member, added);
        }
    }
    // Done after the members are in, as a row without children has nothing to expand.
    RestoreExpandState(added);
}

// A row directly under the category, or no row at all, is named after the one parameter; deeper
// rows get the prefix of the ordinary grid.
void CSingleParamPropertyGrid::GetItemNamePrefix(grids::PropertyGridItem* item, QString& text) const {
    grids::PropertyGridItem* parent = item != nullptr ? item->parentItem() : nullptr;
    if (parent != nullptr && !parent->isCategory()) {
        CParamPropertyGrid::GetItemNamePrefix(item, text);
    } else {
        text = m_parameterName;
    }
}
