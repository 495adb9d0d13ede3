// CMainFrame: the designer's main window: the multi-document area, the menu bar and the status bar.
#pragma once

#include <memory>

#include <QtWidgets/QMainWindow>

namespace appframe {
class CommandTable;
class MdiArea;
class StatusBarPanes;
}  // namespace appframe

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    appframe::MdiArea& GetMdiArea() { return *m_mdiArea; }
    appframe::CommandTable& GetCommands() { return *m_commands; }
    appframe::StatusBarPanes& GetStatusPanes() { return *m_statusPanes; }

private:
    appframe::MdiArea* m_mdiArea;
    appframe::CommandTable* m_commands;
    std::unique_ptr<appframe::StatusBarPanes> m_statusPanes;
};
