// grids::PropertyGridItem: one row of a property grid, a category or an item with a caption and a value.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>

class QPainter;
class QPoint;
class QRect;

namespace grids {

class PropertyGrid;

// What a row offers for editing; the bits combine (an edit box with a button is 3, an edit box whose
// drop-down lists suggestions is 5). The higher bits are the owner's own: the grid keeps them on the
// row and never reads them.
enum PropertyGridItemFlags : unsigned {
    ItemHasEdit = 1,          // the value is typed into an edit box
    ItemHasExpandButton = 2,  // a button with an ellipsis at the row's right edge
    ItemHasComboButton = 4,   // a drop-down list of the row's constraints, opened by a button there
};

// A row of a property grid. A category row groups the rows below it and has no value; every other
// row shows its caption and its value. The grid owns its categories and every row owns its children.
// Owners derive from it to change how a value is stored (setValue), shown (viewValue, drawValue),
// checked and taken after an edit (onValidateEdit, onValueChanged), browsed (onInplaceButtonDown) or
// clicked (onLeftButtonDown, onLeftButtonUp). Used on the UI thread only.
//
// A row with the combo button and without the edit box is constrained: a value that is not one of
// its constraints is refused when it comes from the row's in-place editor. With the edit box as
// well, the list only suggests and any text is taken. A read-only row keeps whatever flags it has
// but offers no editor, no button and no check box to the user.
class PropertyGridItem {
public:
    explicit PropertyGridItem(const QString& caption, const QString& value = QString());
    virtual ~PropertyGridItem();
    PropertyGridItem(const PropertyGridItem&) = delete;
    PropertyGridItem& operator=(const PropertyGridItem&) = delete;

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption);
    // The value as stored; setValue sends no notification.
    QString value() const { return m_value; }
    virtual void setValue(const QString& value);
    // The text the row shows: the value, or as many mask characters as it has when a password mask
    // is set.
    virtual QString viewValue() const;
    void setPasswordMask(QChar mask);
    QChar passwordMask() const { return m_passwordMask; }

    // The tooltip of the row.
    QString description() const { return m_description; }
    void setDescription(const QString& description);

    unsigned flags() const { return m_flags; }
    void setFlags(unsigned flags);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // A hidden row is not shown, nor are its children; it stays in the tree and is still found.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool isCategory() const { return m_category; }
    // A check-box row shows its value, "True" or "False", as a check box that the user toggles.
    bool isCheckBox() const { return m_checkBox; }
    void setCheckBox(bool checkBox);
    bool isChecked() const { return m_value == trueText(); }
    static QString trueText();
    static QString falseText();

    // The entries of the drop-down list, in order.
    const QStringList& constraints() const { return m_constraints; }
    void addConstraint(const QString& text);
    void clearConstraints();
    bool isConstrained() const { return (m_flags & ItemHasComboButton) != 0 && (m_flags & ItemHasEdit) == 0; }
    // Whether the row's in-place editor may be opened, the button pressed or the check box toggled.
    bool isEditable() const;

    // Takes a child and appends it; answers it.
    PropertyGridItem* addChildItem(std::unique_ptr<PropertyGridItem> child);
    // Takes a child out and gives it to the caller; null when it is not a child of this row.
    std::unique_ptr<PropertyGridItem> removeChildItem(PropertyGridItem* child);
    int childCount() const { return static_cast<int>(m_children.size()); }
    PropertyGridItem* child(int index) const;
    bool hasChildren() const { return !m_children.empty(); }
    // The row above, null for a category (and for a row not yet added).
    PropertyGridItem* parentItem() const { return m_parent != nullptr && !m_parent->m_root ? m_parent : nullptr; }
    PropertyGrid* grid() const { return m_grid; }

    // Expanding and collapsing a row notifies the grid's owner once per change, whoever makes it.
    bool isExpanded() const { return m_expanded; }
    void expand() { setExpanded(true); }
    void collapse() { setExpanded(false); }
    void setExpanded(bool expanded);

    bool isSelected() const;
    void select();

    // Answers whether the text of a finished in-place edit may be taken; a refused text leaves the
    // value as it was. The plain row refuses, when constrained, a text that is not a constraint.
    virtual bool onValidateEdit(const QString& text);
    // Called with the text of a finished in-place edit that was taken and differs from the value.
    // The plain row stores the text and notifies the grid's owner.
    virtual void onValueChanged(const QString& value);
    // Called when the user presses the row's button: the plain row notifies the grid's owner of a
    // button with an ellipsis and opens the drop-down list of a row with the combo button.
    virtual void onInplaceButtonDown();
    // Called when the row becomes the selected row.
    virtual void onSelect() {}
    // Called when the left button goes down or up over the row's value, with the position in the
    // view's viewport; answering true takes the press, and the grid does nothing more with it.
    virtual bool onLeftButtonDown(const QPoint& position);
    virtual bool onLeftButtonUp(const QPoint& position);
    // Draws the whole value cell (the button's place at its right end included, the grid's
    // buttonRect) and answers true, or answers false to let the grid draw viewValue as text and the
    // row's button.
    virtual bool drawValue(QPainter& painter, const QRect& cellRect) const;

private:
    friend class PropertyGrid;
    friend class PropertyGridModel;

    void attach(PropertyGrid* grid, PropertyGridItem* parent);
    void changed();

    QString m_caption;
    QString m_value;
    QString m_description;
    QStringList m_constraints;
    QChar m_passwordMask;
    unsigned m_flags = ItemHasEdit;
    bool m_readOnly = false;
    bool m_hidden = false;
    bool m_category = false;
    bool m_checkBox = false;
    bool m_expanded = false;
    bool m_root = false;
    PropertyGridItem* m_parent = nullptr;
    PropertyGrid* m_grid = nullptr;
    std::vector<std::unique_ptr<PropertyGridItem>> m_children;
    // The children shown, in the grid's order, rebuilt when the grid says so; the model's rows.
    std::vector<PropertyGridItem*> m_shown;
    int m_shownRow = -1;
};

}  // namespace grids
