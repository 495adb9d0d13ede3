// CInplaceGridEdit and CPropertyGridInplaceList: the in-place edit that turns F4 and F9 into grid
// notifications, and the name list that completes the word at its caret.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include "grids/PropertyGridInplaceList.h"

class CParamPropertyGridBase;
class CPropertyGridF4Item;
#include <QtWidgets/QLineEdit>
namespace grids {
class PropertyGridItem;
}

// Watches the in-place edit of a row: F4 without Shift sends notification 32762 with the row to
// the grid's owner, F9 or Shift+F4 notification 32760; other keys are the edit's own. The edit
// itself is the kit's; this object is attached to it when the kit makes it.
class CInplaceGridEdit : public QObject {
    Q_OBJECT

public:
    static constexpr int kGlobalNamesCode = 32762;
    static constexpr int kDataNamesCode = 32760;

    explicit CInplaceGridEdit(CParamPropertyGridBase& grid);
    // Watches the edit of the row until either goes.
    void Attach(QLineEdit* edit, grids::PropertyGridItem* item);
    // The edit while it lives (null once it goes).
    QLineEdit* Edit() const { return qobject_cast<QLineEdit*>(m_edit.data()); }
    // The text of the row being completed: the edit's while it edits that row, else the row's value.
    QString TextOf(const grids::PropertyGridItem* row) const;
    grids::PropertyGridItem* Item() const { return m_item; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CParamPropertyGridBase& m_grid;
    // Held as a widget: the edit may be half destroyed when the last events reach the filter.
    QPointer<QWidget> m_edit;
    grids::PropertyGridItem* m_item = nullptr;
};

// The list of names over an F4 row: choosing a name puts it in place of the word at the caret or
// of the selection; a list of nothing but "No properties found" changes nothing. Closing it in any
// way gives the row its flags back and switches the grid's notifications on again.
class CPropertyGridInplaceList : public grids::PropertyGridInplaceList {
    Q_OBJECT

public:
    CPropertyGridInplaceList(QWidget* parent, CParamPropertyGridBase& grid);

    // Shows the row's constraints below the rectangle; a caret without selection preselects the
    // entry that the word before it starts.
    virtual void Create(CPropertyGridF4Item* row, const QRect& globalRect);
    void acceptEntry() override;
    void cancel() override;

protected:
    void onKillFocus(bool closing) override;

private:
    void finish(CPropertyGridF4Item* row, int caret);

    CParamPropertyGridBase& m_grid;
    CPropertyGridF4Item* m_row = nullptr;
    bool m_closing = false;
};
