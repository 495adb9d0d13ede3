// CPropertyGridBase: the base of every property grid of the designer, on the grid kit.
#pragma once

#include <memory>

#include <QtCore/QString>

#include "grids/model/PropertyGridCore.h"
#include "grids/PropertyGrid.h"

class CPropertyGridBase;
class CPropertyGridView;
namespace kestrel {
struct iParameter;
}

// The owner of a grid (a pane or dialog that embeds it): the grid's notifications (message 35301,
// the code and the row) go to it, and it hands them to the grid's OnGridNotify as a rule. Without
// an owner the grid hands them to OnGridNotify itself.
class iGridOwner {
public:
    virtual ~iGridOwner() = default;
    virtual int OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) = 0;
};

// Shows the properties of one collection (as a rule a diagram node's parameters) as rows whose
// caption is the property name, writes edited texts back and keeps the node informed. Rows are
// found again by caption only. The rules live in CPropertyGridCore; this class ties them to the
// kit's grid and view. Every grid draws its rows with the designer's property-grid theme (invalid,
// disabled, hidden and link rows), installed when the grid is made. UI thread only.
class CPropertyGridBase : public grids::PropertyGrid {
    Q_OBJECT

public:
    using Texts = CPropertyGridCore::Texts;

    // Notification codes of the grid (with those of grids::PropertyGridNotification).
    static constexpr int kSelectionChanged = 2;

    // ui: the error report of the handlers; null logs only.
    explicit CPropertyGridBase(QWidget* parent = nullptr, iShellUI* ui = nullptr);
    ~CPropertyGridBase() override;

    // ---- Own operations, in the order of the grids' operations.
    virtual void LoadGrid() = 0;
    virtual void SetAllowEdit(bool allow);
    virtual bool GetAllowEdit() const;
    virtual unsigned AdjustGridItemFlags(unsigned flags) const;
    // Binds the node (null unbinds) and empties the grid; the caller reloads it with LoadGrid.
    virtual void SetLinkNode(iGridNode* node);
    virtual void SetPropertyCollection(kestrel::iPropertyCollection* collection);
    virtual kestrel::iPropertyCollection* GetPropertyCollection() const;
    // Codes 3 (value changed: 1 when the caption names nothing) and 7 (expanded or collapsed);
    // any other code answers 0.
    virtual int OnGridNotify(int code, grids::PropertyGridItem* item);
    // For a row under a row that is not a category: the parent's caption, trimmed, and a blank.
    virtual void GetItemNamePrefix(grids::PropertyGridItem* item, QString& text) const;
    // Refills the drop-down list of a row from its parameter's legal values.
    virtual void RefreshConstraints(grids::PropertyGridItem* item);
    virtual kestrel::iProperty* SetPropertyValues(kestrel::iProperty* property, const Texts& values, bool flag);
    virtual kestrel::iProperty* SetPropertyValues(const char16_t* name, const Texts& values, bool flag);
    virtual grids::PropertyGridItem* AddParameterItem(kestrel::iParameter* parameter, grids::PropertyGridItem* parent,
                                                      bool flag) = 0;
    virtual void NotifyParamChanged(kestrel::iProperty* property);
    // implementation: the parameter is an implementation parameter of the node's subprotocol.
    virtual void NotifyParamValueChanged(kestrel::iProperty* property, bool implementation = false);

    // What the views and rows ask of the grid's kind.
    virtual bool IsParameterGrid() const { return false; }
    virtual bool IsSingleParameterGrid() const { return false; }
    virtual bool IsInterfaceGrid() const { return false; }

    // ---- Plain operations.
    kestrel::iProperty* SetPropertyValue(const char16_t* name, const char16_t* text, bool flag);
    kestrel::Ptr<CQNServerConnection> GetServerConnection() const;
    // Counted: false locks the view's drawing, true unlocks (see CPropertyGridCore::SetRedraw).
    void SetRedraw(bool on);
    void ExpandAll();
    void CollapseAll();
    bool HasExpandableItems() const;
    void RestoreExpandState(grids::PropertyGridItem* item);
    static unsigned AddEditFlagForSingleLineValues(const char16_t* text, unsigned flags);

    iGridNode* GetLinkNode() const { return m_core.GetLinkNode(); }
    CPropertyGridCore& Core() { return m_core; }
    const CPropertyGridCore& Core() const { return m_core; }
    CPropertyGridView& View() const { return *m_gridView; }
    iShellUI* ShellUI() const { return m_ui; }
    // The property of the row's caption, or null; "Cannot dereference a NULL pointer" without a
    // collection.
    kestrel::iProperty* FindProperty(const grids::PropertyGridItem* item) const;

    void SetOwner(iGridOwner* owner) { m_owner = owner; }
    // Sends a notification to the owner and answers its result.
    int NotifyOwner(int code, grids::PropertyGridItem* item);

protected:
    // The row a parameter's row goes under: its first group's row when the grid has it, else the
    // given parent when forced; null when its group has no row and nothing forces it.
    grids::PropertyGridItem* GroupRowFor(kestrel::iParameter& parameter, grids::PropertyGridItem* parent, bool force) const;
    // Runs a handler body with the UI's error report; false when it failed.
    template <class Body>
    bool Handle(const char16_t* method, Body&& body);

private:
    class ThemeOwner;

    iShellUI* m_ui;
    CPropertyGridCore m_core;
    iGridOwner* m_owner = nullptr;
    std::unique_ptr<CPropertyGridView> m_gridView;
    // What the grid's theme asks of it; the theme is the kit grid's, made at construction.
    std::unique_ptr<ThemeOwner> m_themeOwner;
};

// Keeps a grid's selected row (by caption) and its top row across a rebuild, with the view's
// drawing switched off meanwhile. A null grid keeps nothing.
class CPropertyGridStateKeeper {
public:
    explicit CPropertyGridStateKeeper(CPropertyGridBase* grid);
    ~CPropertyGridStateKeeper();
    CPropertyGridStateKeeper(const CPropertyGridStateKeeper&) = delete;
    CPropertyGridStateKeeper& operator=(const CPropertyGridStateKeeper&) = delete;

private:
    CPropertyGridBase* m_grid;
    QString m_caption;
    int m_topIndex = -1;
};

#include "core/model/ShellUI.h"
#include "kestrelCore/CatchProtocol.h"

template <class Body>
bool CPropertyGridBase::Handle(const char16_t* method, Body&& body) {
    if (m_ui != nullptr) {
        return shellui::catchForUI(*m_ui, u"CPropertyGridBase", method, body);
    }
    return kestrel::guardedCatch(u"CPropertyGridBase", method, body);
}
