// appframe::MdiArea: the multi-document area of a main window, in tab mode.
#pragma once

#include <QtWidgets/QMdiArea>

class QTabBar;

namespace appframe {

class ChildFrame;

// The area that holds the child frames, one tab each. The tab bar follows the frames: a tab is added
// when a frame is added, removed when it is destroyed, selected when it is activated and renamed with
// its document's tab text (its title unless the document says otherwise), with its tab tooltip. The
// area also reports these four moments of each frame, for bars of the program's own that list the
// windows. Used on the UI thread only.
class MdiArea : public QMdiArea {
    Q_OBJECT

public:
    explicit MdiArea(QWidget* parent = nullptr);
    ~MdiArea() override;

    // Adds the frame (the area owns it from now on) and reports it; the frame is shown when visible.
    void addFrame(ChildFrame* frame, bool visible);
    // The frames in the order added.
    QList<ChildFrame*> frames() const;
    ChildFrame* activeFrame() const;
    // The tab bar of the area.
    QTabBar* tabBar() const;
    // Puts the windows named, and their tabs, in that order before the others; the others keep
    // their order behind them. Windows that are not the area's are passed over. The area keeps its
    // windows in the order of its tabs, so the tabs cannot move without the windows.
    void setWindowOrder(const QList<QMdiSubWindow*>& order);
    // Lays the visible windows out side by side without overlapping, topmost first: Qt::Horizontal
    // one above another, each as wide as the area (the Window menu's "Tile Horizontal"),
    // Qt::Vertical one beside another, each as high as the area ("Tile Vertical").
    void tileFrames(Qt::Orientation orientation);

Q_SIGNALS:
    void frameCreated(appframe::ChildFrame* frame);
    void frameDestroyed(appframe::ChildFrame* frame);
    void frameActivated(appframe::ChildFrame* frame);
    void frameTitleChanged(appframe::ChildFrame* frame);

private:
    // The tab of the frame shows its document's tab text and tooltip.
    void showTabLabel(ChildFrame* frame);

    QObject* m_relay;
};

}  // namespace appframe
