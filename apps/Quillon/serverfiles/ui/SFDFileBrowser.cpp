/*
 * Keeps the process to one current file browser and gives that browser its own buttons, closing
 * and downloads. The constructor makes the new object current through replaceCurrentBrowser, which
 * swaps g_current under browserLock and then closes the one before; the destructor clears the
 * pointer if it still names the dying object. Closing is a hide followed by a deferred delete, so
 * a browser may close itself from its own handler.
 */
#include "serverfiles/ui/SFDFileBrowser.h"

#include <chrono>
#include <mutex>

#include <QtWidgets/QPushButton>

#include "dialogs/ui/ProgressReportDlg.h"
#include "kestrelCore/Exception.h"
#include "serverfiles/ui/SFDServerFiles.h"
#include "shell/model/DownloadFileTask.h"

namespace {

// Read and written under browserLock.
CFileBrowserSFD* g_current = nullptr;

std::timed_mutex& browserLock() {
    // A timed mutex lets a caller give up after 60 seconds instead of hanging.
    static std::timed_mutex lock;
    return lock;
}

// The browser's window goes and its object after it, outside the handler that closed it.
void closeBrowser(CFileBrowserSFD* browser) {
    browser->hide();
    browser->deleteLater();
}

}  // namespace

CFileBrowserSFD::CFileBrowserSFD(CQNServerConnection* connection, const Text& defaultPath, bool localOnly, QWidget* parent)
    : CSFDDialog(connection, defaultPath, CSFDDialogRules::Settings(SFDVariant::Browser, localOnly), parent) {
    replaceCurrentBrowser(this);
}

CFileBrowserSFD::~CFileBrowserSFD() {
    std::unique_lock<std::timed_mutex> guard(browserLock(), std::chrono::milliseconds(60000));
    // A replaced browser is destroyed later, when g_current may already name its successor; the
    // comparison keeps that pointer from being cleared.
    if (guard.owns_lock() && g_current == this) {
        g_current = nullptr;
    }
}

void CFileBrowserSFD::replaceCurrentBrowser(CFileBrowserSFD* browser) {
    CFileBrowserSFD* previous = nullptr;
    {
        // The lock covers the swap alone. The mutex is not recursive, so window code run by
        // closing must not meet it while this thread still holds it.
        std::unique_lock<std::timed_mutex> guard(browserLock(), std::chrono::milliseconds(60000));
        if (!guard.owns_lock()) {
            kestrel::Exception::throwSevereClass(u"CFileBrowserSFD", u"replaceCurrentBrowser");
        }
        previous = g_current;
        g_current = browser;
    }
    // Setting the browser that is already current must not close it.
    if (previous != nullptr && previous != browser) {
        closeBrowser(previous);
    }
}

CFileBrowserSFD* CFileBrowserSFD::currentBrowser() {
    std::unique_lock<std::timed_mutex> guard(browserLock(), std::chrono::milliseconds(60000));
    return guard.owns_lock() ? g_current : nullptr;
}

bool CFileBrowserSFD::OnInitDialog() {
    CSFDDialog::OnInitDialog();
    m_cancel->setText(QStringLiteral("Close"));
    m_select->hide();
    return true;
}

void CFileBrowserSFD::OnCancel() {
    if (currentBrowser() == this) {
        replaceCurrentBrowser(nullptr);
    }
    // For the current browser replaceCurrentBrowser has closed the window already; hiding again
    // and a second deleteLater do no harm. A browser that is no longer current is closed by this
    // call alone.
    closeBrowser(this);
}

void CFileBrowserSFD::DownloadAndOpen(const CSFDListItem& item, bool withProgram) {
    const Text local = GetTempFilePath(item);
    // These objects refer to one another in a chain: files, task, status, progress. They must be
    // declared in this order and stay alive until DoModal returns.
    CSFDServerFiles files(m_adapter);
    DownloadFileTask task(&files);
    CThreadTaskProgress status(task);
    CProgressReportDlg progress(&status, true, -1, -1, kestrel::WideString(u"Open File On Server"), kestrel::WideString(), this);
    if (withProgram) {
        task.DownloadFileWith(item.path.c_str(), local.c_str());
    } else {
        task.DownloadFile(item.path.c_str(), local.c_str());
    }
    progress.DoModal();
}
