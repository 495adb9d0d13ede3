// CWyvNetApp: the designer's application object.
#include "WyvNetApp.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include "AdditionalServers.h"
#include "AutoParameters.h"
#include "ComponentIconImages.h"
#include "ComponentIconMgr.h"
#include "ComponentLookups.h"
#include "ConnectionUiDispatcher.h"
#include "HotStatusBar.h"
#include "MainFrame.h"
#include "RecentProtocolList.h"
#include "RecentProtocols.h"
#include "RegisteredExecutable.h"
#include "RegistryKeys.h"
#include "ServerList.h"
#include "ServerStatusUpdater.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrelCore/Exception.h"

namespace {

// The server named on the command line as the status worker polls it, until the application keeps
// its connections: its HTTP endpoints lie under the scheme, host and port of its locator endpoint;
// no session is extended, as nobody has logged on.
class CommandLineServer : public iServerStatusConnection {
public:
    explicit CommandLineServer(const kestrel::WideString& locatorEndpoint) {
        const std::u16string endpoint(locatorEndpoint.c_str() != nullptr ? locatorEndpoint.c_str() : u"");
        const std::size_t scheme = endpoint.find(u"://");
        const std::size_t path = scheme == std::u16string::npos ? std::u16string::npos : endpoint.find(u'/', scheme + 3);
        m_root = endpoint.substr(0, path).c_str();
    }
    bool ExtendSession(CHttp&) override { return false; }
    kestrel::WideString GetWebRootAddress() override { return m_root; }
    kestrel::WideString GetRootAddress() override { return m_root; }
    kestrel::WideString GetStatusSessionID() override { return kestrel::WideString(u""); }
    bool IsInCluster() override { return false; }
    bool IsGrid() override { return false; }
    bool IsInLoadBalancer() override { return false; }

private:
    kestrel::WideString m_root;
};

// The self-pipe of the termination signals: the handler only writes a byte, the UI thread reads it.
int g_signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

CWyvNetApp::CWyvNetApp(QStringList arguments, QuillonCommandLine commandLine)
    : appframe::Application(std::move(arguments)),
      m_commandLine(std::move(commandLine)),
      m_iconImages(std::make_unique<CComponentIconImages>()),
      m_icons(std::make_unique<CComponentIconMgr>(*m_iconImages, GetServerList())),
      m_recentList(std::make_unique<CRecentProtocolList>(
          appframe::RecentFileList::FirstRecentFileCommand, CQNRegistryKeys::GetInstance().GetMainKey().c_str(),
          CRecentProtocolList::Section, CRecentProtocolList::EntryFormat, CRecentProtocolList::Size,
          CRecentProtocolList::DisplayLength)),
      m_autoParams(CAutoParameters::OnPrimaryServer([this] {
          const appframe::UiDispatcher::Target target = m_mainWindowTarget;
          if (target != 0) {
              dispatcher().post(target, AutoParamsReady{});
          }
      })),
      m_additionalServers(std::make_unique<CAdditionalServers>(GetServerList())) {
    addStep("termination signals", [this] { watchTerminationSignals(); }, [this] { unwatchTerminationSignals(); });
    addStep(
        "main frame",
        [this] {
            m_mainFrame = std::make_unique<CMainFrame>();
            setMainWindow(m_mainFrame.get());
            m_mainFrame->ShowMainWindow();
        },
        [this] { m_mainFrame.reset(); });
    addStep(
        "connection user interface",
        [this] {
            m_connectionUi = std::make_unique<CConnectionUiDispatcher>(dispatcher(), m_mainFrame.get());
            iConnectionUi::Set(m_connectionUi.get());
        },
        [this] {
            iConnectionUi::Set(nullptr);
            m_connectionUi.reset();
        });
    addStep("server list", [this] { connectServerList(); }, [this] { disconnectServerList(); });
    addStep(
        "server status polling",
        [this] {
            if (!m_commandLine.serverEndpoint.isEmpty()) {
                m_statusServer = std::make_unique<CommandLineServer>(m_commandLine.serverEndpoint);
                m_statusUpdater = std::make_unique<CServerStatusUpdater>();
                m_statusUpdater->StartWorkerThread(m_statusServer.get());
            }
        },
        [this] {
            m_statusUpdater.reset();
            m_statusServer.reset();
        });
    addStep("test hook", [this] {
        if (std::getenv(TestHookFolderVariable) != nullptr) {
            QTimer::singleShot(0, this, [this] { reportReadyToTestHook(); });
        }
    });
}

CWyvNetApp::~CWyvNetApp() { shutDown(); }

void CWyvNetApp::watchTerminationSignals() {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw kestrel::Exception(u"Unable to watch for termination requests (errno %d)", errno);
    }
    m_signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        // A close like the user's: the last window closing ends the event loop, then the shut-down.
        if (m_mainFrame != nullptr) {
            m_mainFrame->close();
        }
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void CWyvNetApp::unwatchTerminationSignals() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    delete m_signalNotifier;
    m_signalNotifier = nullptr;
    for (int& fd : g_signalPipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

void CWyvNetApp::reportReadyToTestHook() {
    const QDir folder(QString::fromUtf8(std::getenv(TestHookFolderVariable)));
    if (m_mainFrame != nullptr) {
        // The status bar's panes as they stand after one update pass, one line each.
        if (xxHotStatusBar* bar = m_mainFrame->GetHotStatusBar()) {
            bar->OnUpdateCmdUI();
            QFile panes(folder.filePath("statusbar.txt"));
            if (panes.open(QIODevice::WriteOnly)) {
                for (int i = 0; i < bar->GetCount(); ++i) {
                    panes.write(bar->GetPaneText(i).toUtf8() + '\n');
                }
            }
        }
        m_mainFrame->grab().save(folder.filePath("mainwindow.png"), "PNG");
    }
    QFile ready(folder.filePath("ready"));
    if (ready.open(QIODevice::WriteOnly)) {
        ready.write(QByteArray::number(::getpid()));
    }
}

bool CWyvNetApp::GetRegisteredExecutable(kestrel::WideString& path) { return RegisteredExecutable::Get(path); }

bool CWyvNetApp::OnDDECommand(const char16_t* /*command*/) { return false; }
