// CParamPropertyGridBase, CParamPropertyGrid and CSingleParamPropertyGrid: the parameter grids, as
// far as the grid base, its rows and its undo records need them.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include "ParamUndo.h"
#include "PropertyGridBase.h"

class CInplaceGridEdit;
class CPropertyGridInplaceList;
class CPropertyGridF4Item;

// The base of the parameter grids: owns the in-place edit of its F4 rows and their name list, and
// answers the edit's F4 and F9 notifications by opening the list over the row. Which names the
// list offers is the concrete grid's (CandidateNames).
class CParamPropertyGridBase : public CPropertyGridBase {
    Q_OBJECT

public:
    using UndoCommand = ParamUndoCommand;
    using RevertHelper = ParamRevertHelper;

    explicit CParamPropertyGridBase(QWidget* parent = nullptr, iShellUI* ui = nullptr);
    ~CParamPropertyGridBase() override;

    bool IsParameterGrid() const override { return true; }
    // Codes 32760 and 32762 open the name list over the row; the others go to the base.
    int OnGridNotify(int code, grids::PropertyGridItem* item) override;

    // The interface builder command of the grid's tab (33733, 33734 or 33735 by tab mode).
    virtual int GetInterfaceBuilderCommand() const = 0;
    // Whether the grid's edits belong to its bound node: its undo steps name the node, and a
    // dialog edit reloads one row rather than the whole grid.
    virtual bool UndoStepsBelongToNode() const { return GetLinkNode() != nullptr; }
    virtual bool DialogEditsReloadOneRow() const { return GetLinkNode() != nullptr; }
    // The names that code 32760 (data properties) or 32762 (global properties) offers for the row;
    // none by default.
    virtual QStringList CandidateNames(int code, grids::PropertyGridItem* item);

    static std::int32_t GetInitUsingType(const kestrel::iParameter* parameter) { return ::GetInitUsingType(parameter); }

    CInplaceGridEdit& InplaceEdit() const { return *m_edit; }
    CPropertyGridInplaceList* NameList() const { return m_list; }
    // Fills the row's constraints with the names (the "No properties found" entry when there are
    // none), keeps the row's flags and the edit's selection in the row, switches notifications off
    // and opens the list over the row.
    void OpenNameList(CPropertyGridF4Item* row, const QStringList& names);
    // Gives the row new flags without the kit putting the row's value back into its open edit:
    // the edit keeps its text, caret and selection.
    void SetRowFlagsKeepingEdit(grids::PropertyGridItem* row, unsigned flags);

private:
    CInplaceGridEdit* m_edit;
    QPointer<CPropertyGridInplaceList> m_list;
};

// The grid of a component's parameters on one tab (0 parameters, 1 implementation, 2 run-time):
// every parameter that is not hidden, group members as children of their group.
class CParamPropertyGrid : public CParamPropertyGridBase {
    Q_OBJECT

public:
    explicit CParamPropertyGrid(int tabMode = 0, QWidget* parent = nullptr, iShellUI* ui = nullptr);

    void LoadGrid() override;
    grids::PropertyGridItem* AddParameterItem(kestrel::iParameter* parameter, grids::PropertyGridItem* parent,
                                              bool flag) override;
    int GetInterfaceBuilderCommand() const override { return 33733 + m_tabMode; }
    int TabMode() const { return m_tabMode; }

protected:
    // Whether the parameter gets a row of its own at the top level.
    virtual bool ShowsAtTopLevel(const kestrel::iParameter* parameter) const;

private:
    int m_tabMode;
};

// The parameter grid that the web-service set-up dialogs embed for one parameter: its rows are
// named after that parameter, its edits are not tied to a node, and it reports no help.
class CSingleParamPropertyGrid : public CParamPropertyGrid {
    Q_OBJECT

public:
    CSingleParamPropertyGrid(int tabMode, const char16_t* parameterName, QWidget* parent = nullptr,
                             iShellUI* ui = nullptr);

    bool IsSingleParameterGrid() const override { return true; }
    void GetItemNamePrefix(grids::PropertyGridItem* item, QString& text) const override;
    int GetInterfaceBuilderCommand() const override { return 0; }
    bool UndoStepsBelongToNode() const override { return false; }
    bool DialogEditsReloadOneRow() const override { return false; }
    const QString& ParameterName() const { return m_parameterName; }

protected:
    bool ShowsAtTopLevel(const kestrel::iParameter* parameter) const override;

private:
    QString m_parameterName;
};
