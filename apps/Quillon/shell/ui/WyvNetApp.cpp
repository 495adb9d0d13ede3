// CWyvNetApp: the designer's application object.
#include "shell/ui/WyvNetAppPrivate.h"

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
#include "frame/ui/FavToolB.h"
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

// Runs in signal context, so it does nothing but an async-signal-safe write. The pipe is
// non-blocking: when it is full the byte is dropped, which loses nothing because the bytes already
// waiting wake the UI thread.
extern "C" void onTerminationSignal(int) {
    // The signal may land between a failed call and the interrupted code's look at errno, so the
    // value is put back after the write, which can change it.
    const int saved = errno;
    const char byte = 1;
    (void)!::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

// Builds the state that lasts as long as the object, then only registers the steps. Their lambdas
// run later, in the order given here, and are undone in reverse, so a step may use what an earlier
// one made, both when it starts and when it stops.
CWyvNetApp::CWyvNetApp(QStringList arguments, QuillonCommandLine commandLine)
    : appframe::Application(std::move(arguments)), d(std::make_unique<Private>()) {
    d->m_commandLine = std::move(commandLine);
    d->m_publicFolder = installfolders::PublicFolderOf(appframe::toWideString(QCoreApplication::applicationFilePath()).c_str());
    d->m_iconImages = std::make_unique<CComponentIconImages>();
    // The icon manager is built on the image object made just before it, so these two lines cannot
    // change places.
    d->m_icons = std::make_unique<CComponentIconMgr>(*d->m_iconImages, GetServerList());
    d->m_recentList = std::make_unique<CRecentProtocolList>(
        appframe::RecentFileList::FirstRecentFileCommand, CQNRegistryKeys::GetInstance().GetMainKey().c_str(),
        CRecentProtocolList::Section, CRecentProtocolList::EntryFormat, CRecentProtocolList::Size,
        CRecentProtocolList::DisplayLength);
    d->m_autoParams = CAutoParameters::OnPrimaryServer([this] {
        // Read once into a local, so the test and the post use the same target. With 0 there is no
        // main window and the notice is dropped.
        const appframe::UiDispatcher::Target target = d->m_mainWindowTarget;
        if (target != 0) {
            dispatcher().post(target, AutoParamsReady{});
        }
    });
    d->m_additionalServers = std::make_unique<CAdditionalServers>(GetServerList());
    std::set_terminate(&CWyvNetApp::OnTerminate);
    // Registered first, so it is undone last: a SIGTERM that comes while the later steps are being
    // shut down still goes to the pipe.
    addStep("termination signals", [this] { watchTerminationSignals(); }, [this] { unwatchTerminationSignals(); });
    addProgramSteps();
    // Comes before the first server's step, whose log-on may need dialogs. There is no main window
    // yet, so the dispatcher starts with null and the main frame's step hands it the window.
    addStep(
        "connection user interface",
        [this] {
            d->m_connectionUi = std::make_unique<CConnectionUiDispatcher>(dispatcher(), nullptr);
            d->m_connectionUi->SetBeforeDialog([this] { CloseSplashWindow(); });
            iConnectionUi::Set(d->m_connectionUi.get());
        },
        [this] {
            // The global pointer is cleared before the object goes, so nobody can reach a
            // destroyed dispatcher through it.
            iConnectionUi::Set(nullptr);
            d->m_connectionUi.reset();
        });
    addStep(
        "first server", [this] { connectFirstServer(); }, [this] { disconnectFirstServer(); });
    addStep(
        "main frame",
        [this] {
            d->m_mainFrame = std::make_unique<CMainFrame>();
            setMainWindow(d->m_mainFrame.get());
            // Used without a check, as the connection user interface's step has run by now. Moving
            // this step ahead of that one would dereference null.
            d->m_connectionUi->SetMainWindow(d->m_mainFrame.get());
            d->m_mainFrame->ShowMainWindow();
            CQNTestUtils::EndAndLog(u"ClientStartup", u"Frames created", true);
        },
        [this] {
            // The dispatcher must let go of the window before the frame is destroyed on the line
            // after.
            if (d->m_connectionUi != nullptr) {
                d->m_connectionUi->SetMainWindow(nullptr);
            }
            d->m_mainFrame.reset();
        });
    addStep("server list", [this] {
        connectServerList();
        // The favourites bar was made with the window, before the explorer could find its items
        // and before the items' icons were read: its buttons come now, each with its item's icon.
        if (CFavToolB* favourites = d->m_mainFrame->GetFavToolBar()) {
            favourites->FillBar();
        }
        CQNTestUtils::EndAndLog(u"ClientStartup", u"Favorites loaded", true);
    }, [this] { disconnectServerList(); });
    addStep("document services", [this] { installDocumentServices(); }, [this] { removeDocumentServices(); });
    // The stop takes each registered pointer or callback back before it destroys the object behind
    // it; an owner reset first would leave other classes with a dangling pointer. Anything newly
    // registered while the templates are made needs its counterpart here, ahead of the reset of
    // its owner.
    addStep("document templates", [this] { makeDocumentTemplates(); }, [this] {
        CHtmlPageHelper::SetDocTemplates(nullptr);
        CProtocolDiffHelper::SetDocTemplates(nullptr);
        d->m_templates.reset();
        InstallGridParameterServices(nullptr);
        CPrimaryServerData::Install(nullptr, nullptr);
        d->m_gridServices.reset();
        d->m_parameterUtilServices.reset();
        d->m_parameterUtilUi.reset();
        // This step was added after the main frame's, so at its stop the frame normally still
        // exists and has to drop its server file adapter and uploader before the reader goes.
        if (d->m_mainFrame != nullptr) {
            d->m_mainFrame->SetServerFileAdapter(nullptr);
            d->m_mainFrame->SetLocalFileUploader(nullptr);
        }
        d->m_serverFileReader.reset();
        griddialogs::SetGridDialogProvider(nullptr);
        SetFormatEditorDialogs({});
        CParamPropertyGridBase::SetMenuEnvironmentQuery(nullptr);
        CQN_NamedColors::SetButtonFaceSource(nullptr);
        iEmbeddedPage::SetFactory(nullptr);
        scheduleparametergrid::SetFactory(nullptr);
        d->m_gridDialogs.reset();
        CSaveComponentDLG::SetGenericSummarySource({});
        CSaveComponentDLG::SetPackageSource({});
        CSaveComponentDLG::SetTextEditor({});
        CSaveComponentDLG::SetHelpTextEditor({});
        SetNewFromTemplateWidgets(nullptr);
        d->m_newFromTemplateWidgets.reset();
        CSaveComponentDLG::SetDatabaseFolders(nullptr);
        CQNTemplates::SetProtocolsTree(nullptr);
        // Reset only after both the save dialog and the templates have dropped their pointers in
        // the two lines above.
        d->m_databaseFolders.reset();
        CWyvNetView::SetDuplicateProtocolAsker(nullptr);
        CWyvNetView::SetQuickHelpShower(nullptr);
        CWyvNetView::SetInterfaceEditorOpener(nullptr);
        CExpressionDLG::SetHelpProxySource(nullptr);
    });
    addStep("initial documents", [this] { openInitialDocuments(); });
    addStep("start finished", [this] { finishStart(); });
#ifdef QUILLON_TEST_HOOK
    addStep("test hook", [this] {
        if (d->m_testHook != nullptr) {
            // A zero timer fires only once control is back in the event loop, so readiness is
            // reported after the start has returned. With the hook as context object, the call is
            // dropped if the hook is destroyed first.
            QTimer::singleShot(0, d->m_testHook.get(), [this] { d->m_testHook->ReportReady(); });
        }
    });
#endif
}

// The steps' stop functions use d, so they have to run here, while the members still exist. After
// Run this is a further call of ExitInstance.
CWyvNetApp::~CWyvNetApp() { ExitInstance(); }

CWyvNetApp::ServicesInstallation::ServicesInstallation(CWyvNetApp* app) : installed(app) {
    iApplicationServices::Set(app);
    iApplicationResources::Set(app);
}

CWyvNetApp::ServicesInstallation::~ServicesInstallation() {
    // Withdraws the registration only if it is still this object's own; one that another object
    // has set since then stays.
    if (&iApplicationServices::Get() == installed) {
        iApplicationServices::Set(nullptr);
    }
    if (&iApplicationResources::Get() == installed) {
        iApplicationResources::Set(nullptr);
    }
}

// Order matters: the pipe, then its notifier, and the handlers last, because a signal that arrived
// earlier would make the handler write to descriptor -1.
void CWyvNetApp::watchTerminationSignals() {
    // O_NONBLOCK keeps the handler from blocking on a full pipe and lets the read loop below end
    // on an empty one. O_CLOEXEC keeps the descriptors out of programs this process executes.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw kestrel::Exception(u"Unable to watch for termination requests (errno %d)", errno);
    }
    d->m_signalNotifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(d->m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Empties the pipe, or the notifier would fire again at once. Several signals merge into
        // one request: 20 waiting bytes are read as 16, then 4, and the next read returns -1 and
        // ends the loop.
        while (::read(g_signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        OnTerminationRequest();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted carry on after the signal instead of failing with EINTR
    // in code that does not expect it.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// Once started, a close like the user's: the last window closing ends the event loop, then the
// shut-down. While the start is under way, the questions it asks end without an answer and the start
// stops after its step; closing the main window instead would leave the start going on without it.
void CWyvNetApp::OnTerminationRequest() {
    // Set before anything else, since the wrapper made in addStep reads it as soon as the running
    // step returns, which may be right after its dialog is ended below.
    d->m_terminationRequested = true;
    if (isStarting()) {
        // Neither OK nor Cancel: no question takes the end of the program for the user's No.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Only visible modal dialogs are ended, as they are what holds up the running step;
            // modeless windows stay as they are.
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isVisible() && dialog->isModal()) {
                dialog->done(QDialog::Rejected);
            }
        }
        return;
    }
    if (d->m_mainFrame != nullptr) {
        d->m_mainFrame->close();
    }
}

// The default actions come back first, so the handler can no longer write to a descriptor that is
// closed or reused. From then on a further SIGTERM or SIGINT ends the process at once.
void CWyvNetApp::unwatchTerminationSignals() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    // The notifier must go before its descriptor is closed. It is also a child of the application,
    // and deleting it here takes it off the parent's list, so it is not deleted twice.
    delete d->m_signalNotifier;
    d->m_signalNotifier = nullptr;
    for (int& fd : g_signalPipe) {
        // A pipe that was never made still holds -1 and is skipped; writing -1 back after the
        // close makes a repeated call harmless.
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

// Wraps the start and stop functions before handing them to the base class. Steps registered
// directly with the base would neither stop on a termination request nor report their end to the
// test hook.
void CWyvNetApp::addStep(const QString& name, std::function<void()> start, std::function<void()> stop) {
    // A termination request during a step stops the start once that step is done.
    if (start) {
        start = [this, start = std::move(start)] {
            start();
            // Checked after the step's work, so a step is never cut off in the middle. A request
            // during "first server", for example, lets that step finish, and the exception then
            // keeps "main frame" from starting.
            if (d->m_terminationRequested) {
                d->m_stopped = true;
                throw kestrel::Exception(u"The start-up stopped");
            }
        };
    }
#ifdef QUILLON_TEST_HOOK
    if (std::getenv(CQuillonTestHook::FolderVariable) != nullptr) {
        // The stop passed on here is never empty, so steps without one of their own, such as
        // "initial documents", report their end too. The report follows the step's own stop.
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

// ---- The accessors of the state.

CMainFrame* CWyvNetApp::GetMainFrame() const { return d->m_mainFrame.get(); }

const kestrel::WideString& CWyvNetApp::GetPublicFolder() const { return d->m_publicFolder; }

CComponentIconMgr& CWyvNetApp::GetIconManager() { return *d->m_icons; }

CComponentIconImages& CWyvNetApp::GetIconImages() { return *d->m_iconImages; }

CComponentIconMgr* CWyvNetApp::GetComponentIcons() { return d->m_icons.get(); }

// May be null, unlike the icon objects above, which exist from the constructor on; callers have to
// check.
CComponentLookups* CWyvNetApp::GetComponentLookups() { return d->m_lookups.get(); }

void CWyvNetApp::SetServerExplorerPane(appframe::UiDispatcher::Target target) { d->m_serverExplorerTarget = target; }

// The profile is only borrowed: whoever sets it keeps ownership and has to set null before
// destroying it.
void CWyvNetApp::SetBrowserProfile(webview::BrowserProfile* profile) { d->m_browserProfile = profile; }

webview::BrowserProfile* CWyvNetApp::GetBrowserProfile() const { return d->m_browserProfile; }

// Valid only between the start and the stop of the "connection user interface" step; outside that
// span it dereferences null, so ask HasConnectionUi first.
CConnectionUiDispatcher& CWyvNetApp::GetConnectionUi() { return *d->m_connectionUi; }

bool CWyvNetApp::HasConnectionUi() const { return d->m_connectionUi != nullptr; }

CWyvNetDocTemplateFactory* CWyvNetApp::GetDocTemplateFactory() const { return d->m_templates.get(); }

CAutoParameters& CWyvNetApp::GetAutoParameters() { return *d->m_autoParams; }

CRecentProtocolList& CWyvNetApp::GetRecentFileList() { return *d->m_recentList; }

CIntellisenseLists* CWyvNetApp::GetScriptLists() { return d->m_scriptLists.get(); }

// Stores a plain pointer without taking ownership, which is why the templates' stop passes null
// here before it destroys the widgets.
void CWyvNetApp::SetNewFromTemplateWidgets(iNewFromTemplate* widgets) { d->m_newFromTemplate = widgets; }
