// CToolTip2 and CToolTipListBox: a small popup with a multi-line text, and a list box that shows one for the entry under the mouse.
#pragma once

#include <functional>

#include <QtCore/QPoint>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include "dialogs/controls/ui/FontListBox.h"

// A frameless tool window in the tooltip colours that shows its text next to a point of its owner,
// without taking the focus. Its own mouse-leave notice goes to the owner, which decides whether it
// goes away.
class CToolTip2 : public QWidget {
    Q_OBJECT

public:
    explicit CToolTip2(QWidget* owner);

    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    // False, doing nothing, for an empty text or a tip shown already.
    bool Show(QPoint pointInOwner);
    void Hide();
    bool IsShown() const { return m_shown; }
    int Layouts() const { return m_layouts; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void layOut();

    QWidget* m_owner;
    bool m_shown = false;
    QPoint m_position;
    QString m_text;
    int m_layouts = 0;
};

// The owner gives the text of each entry's tip; the tip sits at the cursor (moved by 10, -5) or at
// the list's top-right corner.
class CToolTipListBox : public CFontListBox {
    Q_OBJECT

public:
    using TextCallback = std::function<QString(int index, QVariant itemData)>;

    explicit CToolTipListBox(QWidget* parent = nullptr);

    void SetTextCallback(TextCallback callback, bool atCursor);
    CToolTip2& Tip() { return m_tip; }
    int HoverIndex() const { return m_hoverIndex; }
    // The hover at a point of the viewport: a new entry shows its tip, empty space hides it.
    void HoverAt(QPoint point);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void showTip(QPoint point);

    CToolTip2 m_tip;
    TextCallback m_textCallback;
    bool m_tipAtCursor = false;
    int m_hoverIndex = -1;
};
