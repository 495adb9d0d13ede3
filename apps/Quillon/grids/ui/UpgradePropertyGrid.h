// CUpgradePropertyGrid: the read-only parameter grids of the manual upgrade, and the move of one
// parameter from a source grid into the upgraded component's grid.
#pragma once

#include "grids/ui/PropertyGridBase.h"

namespace kestrel {
struct iParameterCollection;
}

// Rows under "Standard Parameters", members under their first group's row, no editor and no
// button; no edit reaches a parameter. The move goes through a transfer collection: the source
// grid copies its selected parameter into it, the upgraded grid pastes it.
class CUpgradePropertyGrid : public CPropertyGridBase {
    Q_OBJECT

public:
    explicit CUpgradePropertyGrid(QWidget* parent = nullptr, iShellUI* ui = nullptr);

    void LoadGrid() override;
    // With its group's row missing and force false: none, so that the parameter is placed later.
    grids::PropertyGridItem* AddParameterItem(kestrel::iParameter* parameter, grids::PropertyGridItem* parent,
                                              bool force) override;
    // Nothing is written from these rows.
    kestrel::iProperty* SetPropertyValues(const char16_t*, const Texts&, bool) override { return nullptr; }
    kestrel::iProperty* SetPropertyValues(kestrel::iProperty*, const Texts&, bool) override { return nullptr; }

    // The selected row's parameter (a group with its members) into the emptied transfer
    // collection; copied passwords have no value. Nothing without a selected parameter.
    void CopyCurrentSelection(kestrel::iParameterCollection* transfer);
    // The one parameter of the transfer collection into this grid's collection. A parameter of that
    // name here is overwritten, kept with its own value, or the paste goes in under a new name, as
    // the user chooses; Cancel pastes nothing. The rows are made again.
    void PasteParameter(kestrel::iParameterCollection* transfer);
    // Asks for a name the destination lacks while the source's first parameter's name is taken
    // there; empty when the user cancelled.
    kestrel::WideString RenameParameter(kestrel::iPropertyCollection* source, kestrel::iPropertyCollection* destination);

    // The choices of a name met on the upgraded component (the three-option question).
    enum class Existing { Cancel, Overwrite, CreateNew, OverwriteKeepValue };
    // The questions of a paste, asked through message boxes; tests answer them.
    virtual Existing AskExisting(const kestrel::WideString& name);
    // Of a parameter of another type: Yes overwrites, No creates a new one, else Cancel.
    virtual int AskOtherType(const kestrel::WideString& name, const kestrel::WideString& type,
                             const kestrel::WideString& existingType);
};
