// CControlSplitter: a push button of a dialog turned into a splitter bar between its controls.
#pragma once

#include <QtWidgets/QPushButton>

#include "grids/model/ControlSplitterRules.h"

// Dragging the bar moves it and the flagged edges of the listed controls on both sides by the same
// distance, never within 30 pixels of the limits those controls give. The dialog lists its controls
// by id (SetControlId on each) after the splitter exists, and hears the end of every drag through
// splitMoved. UI thread only.
class CControlSplitter : public QPushButton {
    Q_OBJECT

public:
    explicit CControlSplitter(QWidget* parent);

    // A dialog control's id, by which the splitter finds it among its parent's children.
    static void SetControlId(QWidget* control, int id);

    void SetOrientation(CControlSplitterRules::Orientation orientation);
    void AddToTopOrLeftControls(int id, std::uint32_t edges);
    void AddToBottomOrRightControls(int id, std::uint32_t edges);
    void ResetMaxExtents();
    void ResetTopOrLeftMax(int id, bool force);
    void ResetBottomOrRightMax(int id, bool force);
    const CControlSplitterRules& Rules() const { return m_rules; }

Q_SIGNALS:
    // A drag ended, with the release point in the splitter's coordinates.
    void splitMoved(CControlSplitter* splitter, QPoint releasePoint);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Controls;

    CControlSplitterRules m_rules;
    bool m_dragging = false;
};
