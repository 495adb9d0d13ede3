// CWyvNetApp: the designer's application object.
#include "shell/ui/WyvNetApp.h"

#include "dialogs/ui/SaveComponentDLG.h"
#include "editors/ui/ExpressionDLG.h"
#include "shell/model/AppCommandRules.h"
#include "shell/model/QNTemplates.h"
#include "shell/ui/ExplorerDatabaseFolders.h"
#ifdef QUILLON_TEST_HOOK
#include "shell/ui/QuillonTestHook.h"
#endif
#include "browser/ui/QNCefProxyResourceHandler.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include "shell/model/AdditionalServers.h"
#include "shell/model/AutoParameters.h"
#include "document/ui/ClientStateDocuments.h"
#include "shell/ui/ComponentIconImages.h"
#include "connection/model/ComponentIconMgr.h"
#include "shell/model/ComponentLookups.h"
#include "shell/model/IntellisenseLists.h"
#include "dialogs/ui/ConnectionUiDispatcher.h"
#include "browser/ui/HtmlPageHelper.h"
#include "jobs/ui/ScheduleParameterGrid.h"
#include "shell/model/InstallFolders.h"
#include "compare/ui/ProtocolDiffHelper.h"
#include "frame/ui/MainFrame.h"
#include "shell/model/DroppedFileTransfer.h"
#include "grids/model/ParameterUtilGridServices.h"
#include "shell/ui/RecentProtocolList.h"
#include "shell/ui/RecentProtocols.h"
#include "shell/model/RegisteredExecutable.h"
#include "core/model/RegistryKeys.h"
#include "connection/model/ServerList.h"
#include "connection/model/PrimaryServerData.h"
#include "core/model/TestUtils.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "core/model/WyvNetDocServices.h"
#include "webview/BrowserProfile.h"
#include "shell/ui/GridDialogs.h"
#include "lists/model/NamedColors.h"
#include "lists/ui/EmbeddedPage.h"
#include "lists/ui/FormatEditors.h"
#include "view/ui/WyvNetView.h"
#include "grids/model/GridParameterServices.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "appframe/CommandTable.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/Text.h"
#include "kestrelCore/Exception.h"

namespace {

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
      m_publicFolder(installfolders::PublicFolderOf(appframe::toWideString(QCoreApplication::applicationFilePath()).c_str())),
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
    std::set_terminate(&CWyvNetApp::OnTerminate);
    addStep("termination signals", [this] { watchTerminationSignals(); }, [this] { unwatchTerminationSignals(); });
    addProgramSteps();
    addStep(
        "connection user interface",
        [this] {
            m_connectionUi = std::make_unique<CConnectionUiDispatcher>(dispatcher(), nullptr);
            iConnectionUi::Set(m_connectionUi.get());
        },
        [this] {
            iConnectionUi::Set(nullptr);
            m_connectionUi.reset();
        });
    addStep(
        "first server", [this] { connectFirstServer(); }, [this] { disconnectFirstServer(); });
    addStep(
        "main frame",
        [this] {
            m_mainFrame = std::make_unique<CMainFrame>();
            setMainWindow(m_mainFrame.get());
            m_connectionUi->SetMainWindow(m_mainFrame.get());
            m_mainFrame->ShowMainWindow();
            CQNTestUtils::EndAndLog(u"ClientStartup", u"Frames created", true);
        },
        [this] {
            if (m_connectionUi != nullptr) {
                m_connectionUi->SetMainWindow(nullptr);
            }
            m_mainFrame.reset();
        });
    addStep("server list", [this] {
        connectServerList();
        CQNTestUtils::EndAndLog(u"ClientStartup", u"Favorites loaded", true);
    }, [this] { disconnectServerList(); });
    addStep("document services", [this] { installDocumentServices(); }, [this] { removeDocumentServices(); });
    addStep("document templates", [this] { makeDocumentTemplates(); }, [this] {
        CHtmlPageHelper::SetDocTemplates(nullptr);
        CProtocolDiffHelper::SetDocTemplates(nullptr);
        m_templates.reset();
        InstallGridParameterServices(nullptr);
        CPrimaryServerData::Install(nullptr, nullptr);
        m_gridServices.reset();
        if (m_mainFrame != nullptr) {
            m_mainFrame->SetServerFileAdapter(nullptr);
            m_mainFrame->SetLocalFileUploader(nullptr);
        }
        m_serverFileReader.reset();
        griddialogs::SetGridDialogProvider(nullptr);
        SetFormatEditorDialogs({});
        CParamPropertyGridBase::SetMenuEnvironmentQuery(nullptr);
        CQN_NamedColors::SetButtonFaceSource(nullptr);
        iEmbeddedPage::SetFactory(nullptr);
        scheduleparametergrid::SetFactory(nullptr);
        m_gridDialogs.reset();
        CSaveComponentDLG::SetGenericSummarySource({});
        CSaveComponentDLG::SetPackageSource({});
        CSaveComponentDLG::SetTextEditor({});
        CSaveComponentDLG::SetHelpTextEditor({});
        SetNewFromTemplateWidgets(nullptr);
        m_newFromTemplateWidgets.reset();
        CSaveComponentDLG::SetDatabaseFolders(nullptr);
        CQNTemplates::SetProtocolsTree(nullptr);
        m_databaseFolders.reset();
        CWyvNetView::SetDuplicateProtocolAsker(nullptr);
        CWyvNetView::SetQuickHelpShower(nullptr);
        CWyvNetView::SetInterfaceEditorOpener(nullptr);
        CExpressionDLG::SetHelpProxySource(nullptr);
    });
    addStep("initial documents", [this] { openInitialDocuments(); });
    addStep("start finished", [this] { finishStart(); });
#ifdef QUILLON_TEST_HOOK
    addStep("test hook", [this] {
        if (m_testHook != nullptr) {
            QTimer::singleShot(0, m_testHook.get(), [this] { m_testHook->ReportReady(); });
        }
    });
#endif
}

CWyvNetApp::~CWyvNetApp() { ExitInstance(); }

CWyvNetApp::ServicesInstallation::ServicesInstallation(CWyvNetApp* app) : installed(app) {
    iApplicationServices::Set(app);
    iApplicationResources::Set(app);
}

CWyvNetApp::ServicesInstallation::~ServicesInstallation() {
    if (&iApplicationServices::Get() == installed) {
        iApplicationServices::Set(nullptr);
    }
    if (&iApplicationResources::Get() == installed) {
        iApplicationResources::Set(nullptr);
    }
}

void CWyvNetApp::watchTerminationSignals() {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw kestrel::Exception(u"Unable to watch for termination requests (errno %d)", errno);
    }
    m_signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        OnTerminationRequest();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// Once started, a close like the user's: the last window closing ends the event loop, then the
// shut-down. While the start is under way, the questions it asks end without an answer and the start
// stops after its step; closing the main window instead would leave the start going on without it.
void CWyvNetApp::OnTerminationRequest() {
    m_terminationRequested = true;
    if (isStarting()) {
        // Neither OK nor Cancel: no question takes the end of the program for the user's No.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isVisible() && dialog->isModal()) {
                dialog->done(QDialog::Rejected);
            }
        }
        return;
    }
    if (m_mainFrame != nullptr) {
        m_mainFrame->close();
    }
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

void CWyvNetApp::addStep(const QString& name, std::function<void()> start, std::function<void()> stop) {
    // A termination request during a step stops the start once that step is done.
    if (start) {
        start = [this, start = std::move(start)] {
            start();
            if (m_terminationRequested) {
                m_stopped = true;
                throw kestrel::Exception(u"The start-up stopped");
            }
        };
    }
#ifdef QUILLON_TEST_HOOK
    if (std::getenv(CQuillonTestHook::FolderVariable) != nullptr) {
        appframe::Application::addStep(name, std::move(start), [name, stop = std::move(stop)] {
            if (stop) {
                stop();
            }
            CQuillonTestHook::StepEnded(name);
        });
        return;
    }
#endif
    appframe::Application::addStep(name, std::move(start), std::move(stop));
}

bool CWyvNetApp::GetRegisteredExecutable(kestrel::WideString& path) { return RegisteredExecutable::Get(path); }

bool CWyvNetApp::OnDDECommand(const char16_t* /*command*/) { return false; }
