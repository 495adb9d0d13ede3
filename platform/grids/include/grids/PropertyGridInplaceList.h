// grids::PropertyGridInplaceList: a list of a row's constraints shown over the row, to choose one.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QListWidget>

namespace grids {

class PropertyGridItem;

// A popup list filled from a row's constraints, one entry each in order. Enter or a click on an
// entry accepts it (acceptEntry), Escape cancels (cancel); both hide the list. When the list goes
// away otherwise (a click elsewhere, the focus moved) it is cancelled. In placeholder mode
// the list holds one text that is not a choice, drawn grey and italic. Owners derive from it to
// act on the choice. Used on the UI thread only.
//
// Every time the list goes away, onKillFocus runs, told whether acceptEntry or cancel closed it.
class PropertyGridInplaceList : public QListWidget {
    Q_OBJECT

public:
    // The parent keeps the list alive; a popup over an in-place editor takes the editor as parent,
    // so that the editor stays open while the list has the focus.
    explicit PropertyGridInplaceList(QWidget* parent);
    ~PropertyGridInplaceList() override;

    // Fills the list from the row's constraints and shows it below the global rectangle (the row's
    // value), as wide as it; the first entry is selected.
    virtual void create(PropertyGridItem* item, const QRect& globalRect);
    // The row the list was made for (named so as not to hide QListWidget::item).
    PropertyGridItem* gridItem() const { return m_item; }
    void setPlaceholderOnly(bool placeholderOnly);
    bool isPlaceholderOnly() const { return m_placeholderOnly; }

    // Hide the list; derived lists act first and call these.
    virtual void acceptEntry();
    virtual void cancel();

Q_SIGNALS:
    void accepted(int row);
    void cancelled();

protected:
    // The list went away; closing tells whether acceptEntry or cancel closed it. The plain list
    // cancels when neither did.
    virtual void onKillFocus(bool closing);
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Hides the list without onKillFocus.
    void close();

private:
    PropertyGridItem* m_item = nullptr;
    bool m_placeholderOnly = false;
    bool m_closing = false;
};

}  // namespace grids
