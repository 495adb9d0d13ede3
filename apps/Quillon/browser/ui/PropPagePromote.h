// CPropPagePromote: the "Promote" page of the component definition editor for a protocol with
// inner components: the protocol's parameters above, one inner component's below, stepped through
// with Previous and Next, and Promote to the protocol.
#pragma once

#include <functional>

#include <QtCore/QPointer>

#include "definitions/ui/QNPropertyPage.h"
#include "grids/ui/PropertyGridBase.h"
#include "kestrel/Array.h"

class CInterfacePropertyGrid;
class CLinkNode;
class CQNServerConnection;
class CWyvNetDoc;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
namespace kestrel {
struct iPropertyCollection;
}

// Both grids apply a promotion at once (their promote-page flag), so that the component shown is
// already changed when the next one is. The current component is highlighted in the protocol's
// diagram while the page is up; the editor clears every highlight when it closes. While the page
// shows, the window of that diagram is brought forward and the one before it comes back after.
class CPropPagePromote : public CQN_PropertyPage, public iGridOwner {
    Q_OBJECT

public:
    enum Control : int { kPrevious = 1276, kNext = 1277, kPromote = 1278 };

    // collection: the editor's parameters of the protocol node.
    CPropPagePromote(CQNServerConnection* connection, CLinkNode& node, kestrel::iPropertyCollection* collection,
                     QWidget* parent = nullptr);
    ~CPropPagePromote() override;

    // What the editor asks after a promotion: reload its interface pages.
    void SetRefreshPages(std::function<void()> refresh) { m_refreshPages = std::move(refresh); }
    // The diagram that shows the protocol's inside (before the page is first shown); none collects
    // no components.
    void SetInnerDocument(CWyvNetDoc* doc) { m_innerDoc = doc; }

    // Clears the highlight of every collected component and shows them anew.
    void ResetComponentHighlights();
    void ReloadGrids();

    CInterfacePropertyGrid* ProtocolGrid() const { return m_upper; }
    CInterfacePropertyGrid* ComponentGrid() const { return m_lower; }
    QPushButton* Button(int id) const;
    QString ComponentText() const;
    int CurrentIndex() const { return m_current; }
    int ComponentCount() const { return static_cast<int>(m_components.getSize()); }
    void OnCommand(int id);
    void UpdateButtons();

    kestrel::WideString GetHelpTopic() const override;
    QWidget* MainControl() const override;
    int OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) override;

protected:
    void OnInitDialog() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showComponent(int index);
    void promote();

    CQNServerConnection* m_connection;
    CLinkNode& m_node;
    kestrel::iPropertyCollection* m_collection;
    CWyvNetDoc* m_innerDoc = nullptr;
    kestrel::Array<CLinkNode*> m_components;
    int m_current = 0;
    std::function<void()> m_refreshPages;
    CInterfacePropertyGrid* m_upper = nullptr;
    CInterfacePropertyGrid* m_lower = nullptr;
    QLineEdit* m_componentName = nullptr;
    QPushButton* m_buttons[3] = {nullptr, nullptr, nullptr};
    QPointer<QMdiSubWindow> m_rememberedFrame;
};
