// appframe::ChildFrame: the window of one view inside the multi-document area.
#pragma once

#include <QtWidgets/QMdiSubWindow>

namespace appframe {

class Document;
class View;

// A child frame holds one view and shows its document's title, following every change of it. It is
// destroyed when closed, and its view with it; closing the frame of a document's last view asks the
// document first (Document::canCloseFrame). Used on the UI thread only.
class ChildFrame : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit ChildFrame(QWidget* parent = nullptr);
    ~ChildFrame() override;

    // Takes the view (which has joined its document) as the frame's content.
    void setView(View* view);
    View* view() const { return m_view; }
    Document* document() const;

Q_SIGNALS:
    // The document's tab text or tooltip may have changed (after the title): the area's tab takes
    // them.
    void tabLabelChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void followTitle();

    View* m_view = nullptr;
    // The frame follows its document's title until it starts going away.
    QMetaObject::Connection m_titleFollower;
};

}  // namespace appframe
