// GoCanvas: the graphics view that shows a CGoView's document and hands its input to the CGoView.
#pragma once

#include <QtWidgets/QGraphicsView>

class CGoView;

namespace diagram {

// The widget of a CGoView. Mouse buttons and moves become the view's gesture operations in
// document coordinates; the keyboard and the mouse go to the scene only while an object of it has
// the focus (a text being edited in place), so that an editor works as any text field does.
class GoCanvas : public QGraphicsView {
public:
    GoCanvas(CGoView& view, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    // Whether the event belongs to the item that has the scene's focus (an editor).
    bool forEditor(QMouseEvent* event) const;

    CGoView& m_view;
};

// The mouse-key flags (GoMouseFlag) of a mouse event.
int mouseFlags(const QMouseEvent& event);

}  // namespace diagram
