// CProtocolLinkPropertyGrid: the parameters of a protocol a link launches, each value typed as a
// KestrelScript expression; its rows become the link value's (name, value) pairs.
#pragma once

#include "grids/ui/PropertyGridBase.h"
#include "grids/ui/PropertyGridItems.h"

// A row of the link grid; it adds nothing to the designer's row.
class CProtocolLinkPropertyGridItem : public CPropertyGridItem {
public:
    using CPropertyGridItem::CPropertyGridItem;
};

// All rows hang under one category ("Standard Parameters" when the grid makes it). Read-only, the
// grid is a preview: no edit box and no "..." button work.
class CProtocolLinkPropertyGrid : public CPropertyGridBase {
    Q_OBJECT

public:
    explicit CProtocolLinkPropertyGrid(QWidget* parent = nullptr, iShellUI* ui = nullptr);

    // Rebuilds the rows from the held collection: rows of vanished parameters go, rows kept keep
    // what the user typed, new parameters come with their defaults as expressions.
    void LoadGrid() override;
    grids::PropertyGridItem* AddParameterItem(kestrel::iParameter* parameter, grids::PropertyGridItem* parent,
                                              bool flag) override;
    // The row's "..." opens the expression editor (code 5); every code answers 0.
    int OnGridNotify(int code, grids::PropertyGridItem* item) override;
    // Nothing is written to the protocol's parameters: the values belong to the link.
    kestrel::iProperty* SetPropertyValues(const char16_t*, const Texts&, bool) override { return nullptr; }
    kestrel::iProperty* SetPropertyValues(kestrel::iProperty*, const Texts&, bool) override { return nullptr; }

    // One row per (name, value) of the link value from start, every step elements; a last name
    // without its value fails with the index error.
    void AddParameters(const Texts& link, int start, int step);
    // The link value's values onto the rows of the same names; names without a row are skipped.
    void SetParameterValues(const Texts& link, int start, int step);
    // Caption and value of every row, the category first (its value empty), in list order. Rows
    // of a collapsed category are captured too, so no typed value is lost.
    void GetStringsFromGrid(Texts& out) const;

    // Rows made from now on show their parameter's default as it stands rather than as an
    // expression: the values a launch URL carries directly.
    void SetPlainValues(bool on) { m_plainValues = on; }

    // Edits the row's value in the expression editor; nothing while read-only.
    void DoExpressionType(grids::PropertyGridItem* item);
    // A text applied while the editor is open: the row takes its single-line form.
    void OnExpressionChangeApplied(grids::PropertyGridItem* item, const kestrel::WideString& text);

private:
    grids::PropertyGridItem* Category();
    bool m_plainValues = false;
    grids::PropertyGridItem* AddRow(grids::PropertyGridItem* category, const kestrel::WideString& name,
                                    const kestrel::WideString& text, const kestrel::WideString& type);
};
