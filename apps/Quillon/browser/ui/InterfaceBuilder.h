// CInterfaceBuilder: one interface page of the component definition editor (Parameters, Runtime or
// Implementation): a help line, the tool buttons and the interface grid.
#pragma once

#include <functional>
#include <map>

#include "definitions/ui/QNPropertyPage.h"
#include "grids/ui/PropertyGridBase.h"

class CInterfacePropertyGrid;
class CQNServerConnection;
class QMenu;
class QPlainTextEdit;
class QToolButton;
namespace kestrel {
struct iComponentInfo;
struct iPropertyCollection;
}  // namespace kestrel

// The buttons follow the selected row (their rules are ifacerules::IsButtonEnabled) and carry the
// same commands as the grid's menu. Commands that move parameters between tabs ask the editor to
// reload every interface page.
class CInterfaceBuilder : public CQN_PropertyPage, public iGridOwner {
    Q_OBJECT

public:
    // mode: 0 Parameters, 1 Implementation, 2 Runtime.
    CInterfaceBuilder(CQNServerConnection* connection, int mode, QWidget* parent = nullptr);
    ~CInterfaceBuilder() override;

    // The component edited; taken before the page is first shown.
    void SetComponent(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* collection);
    // The protocol the component lies in (none for a top-level protocol), the target of promotion.
    void SetParentProtocol(kestrel::iComponentInfo* parent, kestrel::iPropertyCollection* parentCollection);
    void SetRefreshPages(std::function<void()> refresh) { m_refreshPages = std::move(refresh); }

    int Mode() const { return m_mode; }
    // Made at construction so that the editor can set its flags before the rows load.
    CInterfacePropertyGrid* Grid() const { return m_grid; }
    QToolButton* Button(int id) const;
    QString HelpLineText() const;

    kestrel::WideString GetHelpTopic() const override;
    QWidget* MainControl() const override;

    // The buttons' states and tips from the selected row.
    void UpdateButtons();
    // A button's or the menu's command.
    void OnCommand(int id);

    int OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) override;
    // The grid's menu for the clicked row (null below the rows), trimmed as the rows allow.
    void FillGridMenu(QMenu& menu) const;

protected:
    void OnInitDialog() override;
    // The keys of the buttons that have them, pressed in the grid: Insert adds, Delete deletes,
    // Ctrl+C and Ctrl+V copy and paste the parameter, each where its button is enabled.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showGridMenu(grids::PropertyGridItem* item);

    CQNServerConnection* m_connection;
    int m_mode;
    kestrel::iComponentInfo* m_component = nullptr;
    kestrel::iPropertyCollection* m_collection = nullptr;
    kestrel::iComponentInfo* m_parent = nullptr;
    kestrel::iPropertyCollection* m_parentCollection = nullptr;
    std::function<void()> m_refreshPages;
    QPlainTextEdit* m_helpLine = nullptr;
    CInterfacePropertyGrid* m_grid = nullptr;
    std::map<int, QToolButton*> m_buttons;
};
