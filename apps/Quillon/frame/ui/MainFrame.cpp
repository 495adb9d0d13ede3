// CMainFrame: the designer's main window.
#include "MainFrame.h"

#include <span>

#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>

#include "appframe/CommandTable.h"
#include "appframe/MdiArea.h"
#include "appframe/MenuTable.h"
#include "appframe/StatusBarPanes.h"

namespace {
// The main menu; the commands come with the parts of the designer that own them.
constexpr std::span<const appframe::MenuEntry> kMainMenu{};
}  // namespace

CMainFrame::CMainFrame()
    : m_mdiArea(new appframe::MdiArea(this)),
      m_commands(new appframe::CommandTable(this)),
      m_statusPanes(std::make_unique<appframe::StatusBarPanes>(*statusBar())) {
    setObjectName("MainFrame");
    setWindowTitle("Quillon");
    setCentralWidget(m_mdiArea);
    appframe::buildMenuBar(*m_commands, *menuBar(), kMainMenu);
    statusBar()->showMessage("Ready");
    resize(1024, 768);
}

CMainFrame::~CMainFrame() = default;
