// CPropertyGridBase: the base of every property grid of the designer, on the grid kit.
#include "grids/ui/PropertyGridBase.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "grids/model/GridItemFlags.h"
#include "grids/model/GridNode.h"
#include "grids/model/GridParameterServices.h"
#include "dialogs/model/GridThemeRules.h"
#include "dialogs/ui/QNPropertyGridTheme.h"
#include "connection/model/ServerConnection.h"
#include "grids/ui/PropertyGridItems.h"
#include "grids/ui/PropertyGridView.h"
#include "appframe/Text.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

// The grid as its theme sees it. The theme asks while rows are painted: a failure is logged and
// the row drawn plainly.
class CPropertyGridBase::ThemeOwner : public iGridThemeOwner {
public:
    explicit ThemeOwner(const CPropertyGridBase& grid) : m_grid(grid) {}

    GridKind GetThemeGridKind() const override {
        // The interface test comes first, so a grid that answers yes to both questions is themed
        // as InterfaceBuilder.
        if (m_grid.IsInterfaceGrid()) {
            return GridKind::InterfaceBuilder;
        }
        return m_grid.IsParameterGrid() ? GridKind::Parameters : GridKind::Other;
    }
    kestrel::iParameter* FindThemeParameter(const kestrel::WideString& caption) const override {
        kestrel::iParameter* parameter = nullptr;
        kestrel::guardedCatch(u"CPropertyGridBase", u"FindThemeParameter", [&] {
            kestrel::iPropertyCollection* collection = m_grid.GetPropertyCollection();
            // Without a collection, or with a caption that holds no string, nothing is looked up
            // and the row has no parameter. The same null comes back when the lookup fails,
            // because the result is set only at the end.
            kestrel::iProperty* property =
                collection != nullptr && caption.c_str() != nullptr ? collection->find(caption.c_str()) : nullptr;
            parameter = property != nullptr
                            ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                            : nullptr;
        });
        return parameter;
    }
    bool HasLinkNode() const override { return m_grid.GetLinkNode() != nullptr; }
    bool AllowDynamicParameterScript(const kestrel::iParameter* parameter, int kind) const override {
        // Starts as false, so a missing link node or a failing call denies the script.
        bool allowed = false;
        kestrel::guardedCatch(u"CPropertyGridBase", u"AllowDynamicParameterScript", [&] {
            iGridNode* node = m_grid.GetLinkNode();
            allowed = node != nullptr && node->AllowDynamicParameterScript(parameter, kind);
        });
        return allowed;
    }
    // As the tooltips and the node's icon see them.
    bool IsThemeParameterValid(const kestrel::iParameter* parameter) const override {
        // Starts as true, so a failed check does not mark the row as invalid; the enabled check
        // below falls back the same way.
        bool valid = true;
        kestrel::guardedCatch(u"CPropertyGridBase", u"IsParameterValid",
                              [&] { valid = GridParameterServices().IsParameterValid(parameter); });
        return valid;
    }
    bool IsThemeParameterEnabled(const kestrel::iParameter* parameter) const override {
        bool enabled = true;
        kestrel::guardedCatch(u"CPropertyGridBase", u"IsParameterEnabled",
                              [&] { enabled = GridParameterServices().IsParameterEnabled(parameter); });
        return enabled;
    }
    bool IsThemeEditable() const override { return m_grid.GetAllowEdit(); }

private:
    const CPropertyGridBase& m_grid;
};

CPropertyGridBase::CPropertyGridBase(QWidget* parent, iShellUI* ui)
    : grids::PropertyGrid(parent),
      m_ui(ui),
      m_core(ui),
      m_gridView(std::make_unique<CPropertyGridView>(*this)),
      m_themeOwner(std::make_unique<ThemeOwner>(*this)) {
    CQNPropertyGridTheme::Install(*this, *m_themeOwner);
    // With this grid as the connection's context, Qt drops the connection when the grid is
    // destroyed. The lambda discards NotifyOwner's result, so a 1 from OnGridNotify does not
    // travel back through the signal.
    connect(this, &grids::PropertyGrid::notified, this,
            [this](grids::PropertyGridNotification code, grids::PropertyGridItem* item) { NotifyOwner(code, item); });
}

// The theme goes with the kit's grid, after the owner it reads: it is not asked once the grid's
// rows are gone.
CPropertyGridBase::~CPropertyGridBase() { setCustomTheme(nullptr); }

void CPropertyGridBase::SetAllowEdit(bool allow) { m_core.SetAllowEdit(allow); }

bool CPropertyGridBase::GetAllowEdit() const { return m_core.GetAllowEdit(); }

unsigned CPropertyGridBase::AdjustGridItemFlags(unsigned flags) const { return m_core.AdjustGridItemFlags(flags); }

// The core gets the new node before the content is reset, so whatever the reset asks of
// GetLinkNode concerns the new node. SetPropertyCollection, by contrast, leaves the rows alone.
void CPropertyGridBase::SetLinkNode(iGridNode* node) {
    m_core.SetLinkNode(node);
    resetContent();
}

void CPropertyGridBase::SetPropertyCollection(kestrel::iPropertyCollection* collection) {
    m_core.SetPropertyCollection(collection);
}

kestrel::iPropertyCollection* CPropertyGridBase::GetPropertyCollection() const { return m_core.GetPropertyCollection(); }

// Rows and properties are matched by caption alone, so a row whose caption differs from its
// property's name finds nothing.
kestrel::iProperty* CPropertyGridBase::FindProperty(const grids::PropertyGridItem* item) const {
    return item == nullptr ? nullptr : m_core.FindProperty(appframe::wideText(item->caption()));
}

int CPropertyGridBase::NotifyOwner(int code, grids::PropertyGridItem* item) {
    // The notification runs from the kit's signals and the widgets' events: nothing may escape.
    int result = 0;
    Handle(u"OnGridNotify", [&] {
        // An owner replaces the grid's own handling: when m_owner is set, OnGridNotify runs only
        // if the owner calls it. If the handler fails before returning, the result stays 0.
        result = m_owner != nullptr ? m_owner->OnGridMessage(*this, code, item) : OnGridNotify(code, item);
    });
    return result;
}

int CPropertyGridBase::OnGridNotify(int code, grids::PropertyGridItem* item) {
    if (item == nullptr) {
        return 0;
    }
    if (code == grids::ValueChanged) {
        // Through the grid's own (overridable) writing of values; the rule is CPropertyGridCore's
        // OnValueChanged.
        const QString caption = item->caption();
        const QString text = item->value();
        kestrel::iProperty* property = SetPropertyValue(appframe::wideText(caption), appframe::wideText(text), true);
        // Null means that no property took the value. The row then keeps the text the user typed,
        // and the 1 tells the caller so.
        if (property == nullptr) {
            return 1;
        }
        // The row shows the display form of the stored value, which may differ from the typed
        // text.
        item->setValue(appframe::toQString(GridParameterServices().GetDisplayValue(GetServerConnection().get(), property, 0)));
        return 0;
    }
    if (code == grids::ItemExpandChanged) {
        // Records the state under the row's caption, which is the key RestoreExpandState asks for
        // later.
        m_core.OnExpandChanged(appframe::wideText(item->caption()), item->isExpanded());
    }
    return 0;
}

// Text is written only when the row sits below another row that is not a category; otherwise it
// keeps what the caller put in, so initialise it first. A parent captioned "  Font " gives "Font "
// with one trailing space, ready for the row's own name.
void CPropertyGridBase::GetItemNamePrefix(grids::PropertyGridItem* item, QString& text) const {
    grids::PropertyGridItem* parent = item != nullptr ? item->parentItem() : nullptr;
    if (parent != nullptr && !parent->isCategory()) {
        text = parent->caption().trimmed() + QLatin1Char(' ');
    }
}

void CPropertyGridBase::RefreshConstraints(grids::PropertyGridItem* item) {
    // Check boxes and rows of type CPropertyGridItemWithData keep the constraints they have.
    if (item == nullptr || item->isCheckBox() || dynamic_cast<CPropertyGridItemWithData*>(item) != nullptr) {
        return;
    }
    kestrel::guardedCatch(u"CPropertyGridBase", u"RefreshConstraints", [&] {
        kestrel::iProperty* property = FindProperty(item);
        const auto* parameter = property == nullptr ? nullptr
                                                    : static_cast<const kestrel::iParameter*>(
                                                          property->getAs(kestrel::iParameter::Tag()));
        if (parameter == nullptr) {
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor on every way out of the lambda, including an
        // exception from getLegalValues. Override cursors stack in Qt, so each set needs exactly
        // one restore.
        struct CursorBack {
            ~CursorBack() { QApplication::restoreOverrideCursor(); }
        } cursorBack;
        // Fetched before the old constraints are cleared: if the fetch throws, the row keeps its
        // previous list.
        const kestrel::Array<kestrel::WideString>& legal = parameter->getLegalValues();
        item->clearConstraints();
        for (std::uint32_t i = 0; i < legal.getSize(); ++i) {
            item->addConstraint(appframe::toQString(legal[i]));
        }
    });
}

kestrel::iProperty* CPropertyGridBase::SetPropertyValues(kestrel::iProperty* property, const Texts& values, bool flag) {
    return m_core.SetPropertyValues(property, values, flag);
}

// Resolves the name, then hands over to the overload that takes a property. A null name or a
// failed lookup ends here with null, whereas a name that is merely not found goes on as a null
// property for the core to deal with.
kestrel::iProperty* CPropertyGridBase::SetPropertyValues(const char16_t* name, const Texts& values, bool flag) {
    if (name == nullptr) {
        return nullptr;
    }
    kestrel::iProperty* property = nullptr;
    if (!Handle(u"SetPropertyValues", [&] { property = m_core.FindProperty(name); })) {
        return nullptr;
    }
    return SetPropertyValues(property, values, flag);
}

kestrel::iProperty* CPropertyGridBase::SetPropertyValue(const char16_t* name, const char16_t* text, bool flag) {
    Texts values;
    // A null text becomes one empty string, so the list always has exactly one value. Clearing a
    // property therefore writes a single empty text, not an empty list.
    values.add(kestrel::WideString(text != nullptr ? text : u""));
    return SetPropertyValues(name, values, flag);
}

void CPropertyGridBase::NotifyParamChanged(kestrel::iProperty* property) { m_core.NotifyParamChanged(property); }

void CPropertyGridBase::NotifyParamValueChanged(kestrel::iProperty* property, bool implementation) {
    m_core.NotifyParamValueChanged(property, implementation);
}

kestrel::Ptr<CQNServerConnection> CPropertyGridBase::GetServerConnection() const {
    return m_core.GetServerConnection();
}

void CPropertyGridBase::SetRedraw(bool on) {
    // The core decides whether this call changes the state, and the view is touched only when it
    // does. Calls come in pairs, false and then true, as in ExpandAll.
    switch (m_core.SetRedraw(on)) {
    case CPropertyGridCore::RedrawOn:
        view()->setUpdatesEnabled(true);
        break;
    case CPropertyGridCore::RedrawOff:
        view()->setUpdatesEnabled(false);
        break;
    case CPropertyGridCore::RedrawUnchanged:
        break;
    }
}

namespace {

// Opens each row before going into its children, and leaves the item passed in alone. With A
// holding B and B holding C, A is expanded first and then B; C has no children and is skipped.
void expandBelow(grids::PropertyGridItem* item) {
    for (int i = 0; i < item->childCount(); ++i) {
        grids::PropertyGridItem* child = item->child(i);
        if (child->hasChildren()) {
            child->expand();
        }
        expandBelow(child);
    }
}

// Works from the bottom up: with A holding B and B holding C, B is collapsed before A. Rows deep
// in the tree are thus closed too and do not reappear open when A is expanded again.
void collapseBelow(grids::PropertyGridItem* item) {
    for (int i = 0; i < item->childCount(); ++i) {
        grids::PropertyGridItem* child = item->child(i);
        collapseBelow(child);
        if (child->hasChildren()) {
            child->collapse();
        }
    }
}

}  // namespace

void CPropertyGridBase::ExpandAll() {
    if (categoryCount() == 0) {
        return;
    }
    SetRedraw(false);
    // Only the first category is walked. Redrawing is off meanwhile, so the view does not repaint
    // for each row.
    expandBelow(category(0));
    SetRedraw(true);
}

void CPropertyGridBase::CollapseAll() {
    if (categoryCount() == 0) {
        return;
    }
    SetRedraw(false);
    collapseBelow(category(0));
    SetRedraw(true);
}

bool CPropertyGridBase::HasExpandableItems() const {
    if (categoryCount() == 0) {
        return false;
    }
    grids::PropertyGridItem* first = category(0);
    // The direct children are enough: a deeper row with children always has an ancestor on this
    // level that has children as well.
    for (int i = 0; i < first->childCount(); ++i) {
        if (first->child(i)->hasChildren()) {
            return true;
        }
    }
    return false;
}

// Only ever opens a row; one that is already open is left so, even if it was stored as collapsed.
// The row's children must be in place before the call, since a row without any is passed over.
void CPropertyGridBase::RestoreExpandState(grids::PropertyGridItem* item) {
    if (item == nullptr || !item->hasChildren() || item->isExpanded()) {
        return;
    }
    if (m_core.IsStoredExpanded(appframe::wideText(item->caption()))) {
        item->expand();
    }
}

unsigned CPropertyGridBase::AddEditFlagForSingleLineValues(const char16_t* text, unsigned flags) {
    // The leading :: picks the free function; without it the name would resolve to this member,
    // which would call itself without end.
    return ::AddEditFlagForSingleLineValues(text, flags);
}

// ---- CPropertyGridStateKeeper

CPropertyGridStateKeeper::CPropertyGridStateKeeper(CPropertyGridBase* grid) : m_grid(grid) {
    if (grid == nullptr) {
        return;
    }
    // The selection is remembered by caption and not by pointer, because the rows may be rebuilt
    // while the keeper lives and the old item would be gone.
    grids::PropertyGridItem* selected = grid->selectedItem();
    m_caption = selected != nullptr ? selected->caption() : QString();
    m_topIndex = grid->topRowIndex();
    grid->view()->setUpdatesEnabled(false);
}

CPropertyGridStateKeeper::~CPropertyGridStateKeeper() {
    if (m_grid == nullptr) {
        return;
    }
    if (!m_caption.isEmpty()) {
        m_grid->setSelectedItem(m_grid->findItem(m_caption));
    }
    m_grid->view()->setUpdatesEnabled(true);
    // The scroll position comes after the selection, since selecting a row can scroll the view and
    // would undo it. An index of -1 is not restored.
    if (m_topIndex != -1) {
        m_grid->setTopRowIndex(m_topIndex);
    }
}

// Finds the row under which a parameter belongs. Only its first group counts: with groups "A" and
// "B" and a row for "B" alone, "B" is not tried, and the answer is the parent if force is set,
// else null. Null thus tells the caller that the group has no row yet, while a parameter without
// groups goes straight below the parent.
grids::PropertyGridItem* CPropertyGridBase::GroupRowFor(kestrel::iParameter& parameter, grids::PropertyGridItem* parent,
                                                        bool force) const {
    kestrel::Array<kestrel::WideString> groups;
    parameter.getGroups(groups);
    if (groups.getSize() == 0) {
        return parent;
    }
    if (grids::PropertyGridItem* group = findItem(appframe::toQString(groups[0]))) {
        return group;
    }
    return force ? parent : nullptr;
}
