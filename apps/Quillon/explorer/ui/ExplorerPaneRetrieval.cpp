// CExplorerPane: the search data of several servers fetched before a search over them, on a worker
// behind a progress dialog. The worker only asks the servers; the UI thread alone reads the answers
// into the tree, so Cancel can stop the worker between two folders and leave a usable tree.
#include <mutex>

#include "appframe/MessageBox.h"
#include "appframe/OwnedWorker.h"
#include "appframe/Text.h"
#include "dialogs/ui/ProgressReportDlg.h"
#include "explorer/ui/ExplorerPane.h"
#include "frame/ui/MainFrame.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr int kRunning = 2;
constexpr int kFinished = 3;
constexpr int kFailed = 4;
constexpr int kCancelled = 5;

// The worker's status, reason and the documents it fetched, shared with the UI thread.
class SearchDataTask : public iProgressStatus {
public:
    struct Fetched {
        CExplorerTreeModel::PendingFolder folder;
        kestrel::Array<unsigned char> bytes;
    };

    void SetStatus(int status) override {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_status = status;
    }
    int GetStatus() override {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_status;
    }
    void Fail(const kestrel::WideString& reason) {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_status = kFailed;
        m_message = reason;
    }
    kestrel::WideString GetMessage() {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_message;
    }
    void Add(Fetched fetched) {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_fetched.push_back(std::move(fetched));
    }
    std::vector<Fetched> TakeFetched() {
        const std::lock_guard<std::mutex> hold(m_lock);
        return std::move(m_fetched);
    }

private:
    std::mutex m_lock;
    int m_status = kRunning;
    kestrel::WideString m_message;
    std::vector<Fetched> m_fetched;
};

kestrel::WideString failureText(const CExplorerTreeModel::PendingFolder& folder, const kestrel::WideString& reason) {
    kestrel::WideString text;
    text.format(u"Failed to load protocol database %ls because %ls", folder.hostAndPort.c_str(),
                reason.isEmpty() ? u"of unknown reason" : reason.c_str());
    return text;
}

// The worker's body: each folder asked in turn, the stop looked at between two folders.
void fetchSearchData(SearchDataTask& task, const std::vector<CExplorerTreeModel::PendingFolder>& pending,
                     const std::stop_token& stop) {
    for (const CExplorerTreeModel::PendingFolder& folder : pending) {
        if (stop.stop_requested() || task.GetStatus() == kCancelled) {
            return;
        }
        SearchDataTask::Fetched fetched{folder, {}};
        try {
            iExplorerTreeHost host;
            host.GetFolderState(*folder.server, folder.path, fetched.bytes);
        } catch (const kestrel::Exception& error) {
            task.Fail(failureText(folder, kestrel::WideString(error.getMessageTotal() > 0 ? error.getErrorMessage(0) : u"")));
            return;
        } catch (...) {
            task.Fail(failureText(folder, kestrel::WideString(u"")));
            return;
        }
        task.Add(std::move(fetched));
    }
    task.SetStatus(kFinished);
}

}  // namespace

bool CExplorerPane::LoadSearchData() {
    return kestrel::guarded(u"ExplorerPane", u"LoadSearchData", [&] {
        const LoadingScope loading(*this);
        const std::vector<CExplorerTreeModel::PendingFolder> pending = m_tree->GetPendingBranches();
        SearchDataTask task;
        int answer = CProgressReportDlg::IDOK;
        {
            appframe::OwnedWorker worker;
            worker.start([&task, &pending](std::stop_token stop) { fetchSearchData(task, pending, stop); });
            CProgressReportDlg dialog(&task, true, 10, 100, kestrel::WideString(u"Data Retrieval"),
                                      kestrel::WideString(u"Retrieving data from protocol database(s):"), &m_frame);
            answer = dialog.DoModal();
            if (answer != CProgressReportDlg::IDOK) {
                task.SetStatus(kCancelled);
            }
            // The worker ends at its next folder; what it fetched so far is kept.
            worker.stop();
        }
        const std::vector<SearchDataTask::Fetched> fetched = task.TakeFetched();
        for (const SearchDataTask::Fetched& document : fetched) {
            m_tree->UseDocument(document.folder.server.get(), document.folder.path, document.bytes);
            ExplorerTreeNode* folder =
                m_tree->findItemPath(document.folder.path, document.folder.server.get(), CExplorerTreeModel::FoldersOnly);
            if (folder != nullptr && CExplorerTreeModel::IsVirtualFolder(folder)) {
                m_tree->LoadVirtualFolder(folder);
            }
        }
        const int status = task.GetStatus();
        if (status == kFinished) {
            m_tree->LoadAllBranches();
        } else if (status == kFailed) {
            const kestrel::WideString reason = task.GetMessage();
            appframe::MessageBox box(QString(),
                                     reason.isEmpty() ? QStringLiteral("Unknown error occurred while loading server data.")
                                                      : appframe::toQString(reason),
                                     QMessageBox::Ok, appframe::MessageIcon::Warning);
            box.setTextFormat(Qt::PlainText);
            box.exec(this);
        }
        return status == kFinished;
    });
}
