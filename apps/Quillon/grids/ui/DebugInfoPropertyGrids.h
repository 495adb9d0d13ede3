// CDebugPropertyGrid and CInfoPropertyGrid: the grids of the Debug Parameters and Information
// panes.
#pragma once

#include "grids/ui/ParamPropertyGrid.h"

// The two per-record port expressions of the selected component; the six port expressions are
// declared on the component the first time.
class CDebugPropertyGrid : public CParamPropertyGridBase {
    Q_OBJECT

public:
    explicit CDebugPropertyGrid(QWidget* parent = nullptr, iShellUI* ui = nullptr);

    void LoadGrid() override;
    int GetInterfaceBuilderCommand() const override { return 0; }
};

// Read-only facts of the selected component, from a copy of its parameters reduced to the
// information parameters: nothing the grid does changes the component.
class CInfoPropertyGrid : public CParamPropertyGridBase {
    Q_OBJECT

public:
    explicit CInfoPropertyGrid(QWidget* parent = nullptr, iShellUI* ui = nullptr);

    void SetLinkNode(iGridNode* node) override;
    void LoadGrid() override;
    // Code 5 (the button of "Date of Latest Version") runs the upgrade; the rest is the base's.
    int OnGridNotify(int code, grids::PropertyGridItem* item) override;
    int GetInterfaceBuilderCommand() const override { return 0; }

    // The manual upgrade of the component: after the dialog's Upgrade the node's document is
    // modified, the upgraded component takes the node's place and the panes show the node again.
    // True when it was done.
    bool RunUpgrade();

protected:
    // The upgrade dialog, run modally; true after Upgrade, with its result.
    virtual bool RunUpgradeDialog(kestrel::Ptr<kestrel::iComponentInfo>& upgraded);
};
