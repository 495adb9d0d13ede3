// CMainFrame: the open documents as a whole: counting, marking, closing every window in order,
// finding a job's view, and the export file chooser.
#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include "dialogs/ui/ClientErrorReport.h"
#include "core/ui/FileDialogFolder.h"
#include "frame/ui/MainFramePrivate.h"
#include "document/ui/ClientStateDocuments.h"
#include "jobs/model/FlowStatusData.h"
#include "frame/model/MainFrameRules.h"
#include "document/model/ClientState.h"
#include "core/model/RegistryKeys.h"
#include "dialogs/ui/ExportFileDialog.h"
#include "dialogs/ui/FileDialogs.h"
#include "core/model/UserPreferences.h"
#include "document/ui/WyvNetDoc.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/WyvNetUtils.h"
#include "view/ui/WyvNetView.h"
#include "appframe/ChildFrame.h"
#include "appframe/Document.h"
#include "appframe/DocumentTemplate.h"
#include "appframe/FileDialogFilter.h"
#include "appframe/MdiArea.h"
#include "appframe/Text.h"
#include "kestrel/RunnerUtils.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqcore/Settings.h"

namespace {

constexpr const char16_t* kDocumentsClass = u"CMainFrame";


QString fileDialogInitDir() { return filedialogfolder::StartFolder(); }

void setFileDialogInitDir(const QString& chosenFile) { filedialogfolder::Keep(QFileInfo(chosenFile).absolutePath()); }

// Closes a child window now (its document asked first); false when it stayed open.
bool closeFrameNow(appframe::ChildFrame* frame) {
    QPointer<appframe::ChildFrame> guard(frame);
    if (!frame->close()) {
        return false;
    }
    // Gone at once rather than at the next pass of the event loop, so that the documents that
    // remain can be counted right after.
    delete guard.data();
    return true;
}

// What the next start reopens: the document's state in the current session, when there is one.
void keepForNextStart(CWyvNetDoc* document) {
    QNClientState* state = QNClientState::Find();
    if (state == nullptr) {
        return;
    }
    CDocumentStateSource source(document);
    state->GetSession().Save(source);
}

}  // namespace

std::vector<appframe::DocumentTemplate*> CMainFrame::GetDocumentTemplates() const {
    return d->m_templates ? d->m_templates() : std::vector<appframe::DocumentTemplate*>();
}

bool CMainFrame::IsMoreThan1ProtocolOpen() {
    bool more = false;
    kestrel::guardedCatch(kDocumentsClass, u"IsMoreThan1ProtocolOpen", [&] {
        int count = 0;
        for (appframe::DocumentTemplate* documents : GetDocumentTemplates()) {
            for (appframe::Document* document : documents->documents()) {
                auto* protocol = dynamic_cast<CWyvNetDoc*>(document);
                count += protocol != nullptr && protocol->IsSubprotocolDocument() ? 0 : 1;
                if (count > 1) {
                    more = true;
                    return;
                }
            }
        }
    });
    return more;
}

bool CMainFrame::HasNoOpenDocument() const {
    for (appframe::DocumentTemplate* documents : GetDocumentTemplates()) {
        if (!documents->documents().empty()) {
            return false;
        }
    }
    return true;
}

int CMainFrame::GetModifiedDocCount() const {
    const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
    if (templates.empty()) {
        return 0;
    }
    const std::vector<appframe::Document*>& documents = templates.front()->documents();
    return static_cast<int>(std::count_if(documents.begin(), documents.end(),
                                          [](const appframe::Document* document) { return document->isModified(); }));
}

void CMainFrame::MarkAllDocsUnmodified() {
    kestrel::guarded(kDocumentsClass, u"MarkAllDocsUnmodified", [&] {
        const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
        if (templates.empty()) {
            return;
        }
        for (appframe::Document* document : templates.front()->documents()) {
            if (auto* protocol = dynamic_cast<CWyvNetDoc*>(document)) {
                protocol->SetModifiedFlag(false);
            }
            document->setModified(false);
        }
    });
}

QWidget* CMainFrame::FindView(const char16_t* jobId) {
    QWidget* found = nullptr;
    kestrel::guardedCatch(kDocumentsClass, u"FindView", [&] {
        const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
        if (templates.empty()) {
            return;
        }
        for (appframe::Document* document : templates.front()->documents()) {
            auto* protocol = dynamic_cast<CWyvNetDoc*>(document);
            CWyvNetView* view = protocol != nullptr ? protocol->GetView() : nullptr;
            kestrel::WideString job;
            kestrel::WideString endpoint;
            if (view != nullptr) {
                iWyvNetDocServices::Get().FindJobOfView(view, job, endpoint);
            }
            // A document without a job matches only a missing id.
            if (view != nullptr && MainFrameRules::SameJobId(job.c_str(), jobId)) {
                found = view;
                return;
            }
        }
    });
    return found;
}

void CMainFrame::RemoveJobID(const char16_t* jobId) {
    kestrel::guardedCatch(kDocumentsClass, u"RemoveJobID", [&] {
        const std::vector<appframe::DocumentTemplate*> templates = GetDocumentTemplates();
        if (jobId == nullptr || templates.empty()) {
            return;
        }
        for (appframe::Document* document : templates.front()->documents()) {
            // A document that never ran has no status to read (and none is made for it).
            auto* protocol = dynamic_cast<CWyvNetDoc*>(document);
            CFlowStatusData* status = protocol != nullptr ? protocol->GetRunStatusData() : nullptr;
            if (status == nullptr) {
                continue;
            }
            const kestrel::WideString job = status->GetJobId();
            if (MainFrameRules::SameJobId(job.c_str(), jobId)) {
                status->SetJob(u"", u"");
                return;
            }
        }
    });
}

bool CMainFrame::CloseWindows(bool keepDocs, bool renumber) {
    bool closedAll = true;
    int highestBlank = 0;
    kestrel::guardedCatch(kDocumentsClass, u"CloseWindows", [&] {
        const bool track = keepDocs && CQNUserPreferences::GetInstance().trackOpenDocs;
        std::vector<QPointer<appframe::ChildFrame>> frames;
        for (appframe::ChildFrame* frame : d->m_mdiArea->frames()) {
            frames.emplace_back(frame);
        }
        for (const QPointer<appframe::ChildFrame>& frame : frames) {
            if (frame == nullptr) {
                continue;  // went with a window closed before it
            }
            auto* protocol = dynamic_cast<CWyvNetDoc*>(frame->document());
            if (protocol != nullptr && !protocol->IsSubprotocolDocument()) {
                const kestrel::WideString title = protocol->GetTitle();
                if (renumber && CWyvNetUtils::IsBlankNewProtocol(protocol)) {
                    highestBlank = std::max(highestBlank, MainFrameRules::BlankProtocolNumber(title.c_str()));
                }
                if (protocol->isModified() && !protocol->SaveModified()) {
                    closedAll = false;
                    return;
                }
                if (track && MainFrameRules::KeepsOpenDocument(title.c_str(), !protocol->IsEmptyDocument())) {
                    keepForNextStart(protocol);
                }
            } else if (protocol != nullptr) {
                // What a subprotocol window changed belongs to its top-level document, which asks.
                protocol->setModified(false);
            }
            if (!closeFrameNow(frame)) {
                closedAll = false;
                return;
            }
        }
    });
    // Also after a stop: the blank protocols closed give their numbers back.
    if (renumber && highestBlank > 0) {
        CWyvNetDoc::SetNewDocumentCount(MainFrameRules::NewProtocolCounterAfterClose(CWyvNetDoc::NewDocumentCount(), highestBlank));
    }
    return closedAll;
}

void CMainFrame::OnFileOpen() {
    catchForWindow(kDocumentsClass, u"OnFileOpen", [&] {
        kestrel::WideString filter;
        kestrel::WideString extension;
        CWyvNetUtils::GetFileOperationTemplates(0, filter, extension);
        COpenFileDialog dialog(true, appframe::toQString(extension), QString(),
                               COpenFileDialog::OFN_FILEMUSTEXIST | COpenFileDialog::OFN_SHOWHELP,
                               appframe::toQString(filter), this);
        dialog.setDirectory(fileDialogInitDir());
        if (dialog.DoModal() != 1) {
            return;
        }
        const QString chosen = appframe::toQString(dialog.GetPathName());
        setFileDialogInitDir(chosen);
        DropFile(appframe::toWideString(chosen).c_str(), false, NoDropPoint());
    });
}

bool CMainFrame::ExportFileChooser(QWidget* parent, kestrel::WideString& path, kestrel::WideString& name, bool isComponent) {
    try {
        kestrel::WideString proposed = name;
        kestrel::util::ConvertComponentNameToFileName(proposed, nullptr);
        CWyvNetUtils::IsComponentNameValid(proposed, true);
        kestrel::WideString filter;
        kestrel::WideString extension;
        CWyvNetUtils::GetExportFileTypeFilter(filter, extension);
        const QString title = isComponent ? QStringLiteral("Export Component") : QStringLiteral("Export Protocol");
        // The user picks the file and may rename the component in the dialog's name box.
        CExportFileDialog dialog(name, title, fileDialogInitDir(), QString(), parent != nullptr ? parent : this);
        dialog.setNameFilters(appframe::qtNameFilters(appframe::toQString(filter)));
        dialog.setDefaultSuffix(appframe::toQString(extension).remove(QLatin1Char('.')));
        dialog.selectFile(appframe::toQString(proposed));
        if (dialog.DoModal() != 1) {
            return false;
        }
        path = dialog.GetPathName();
        setFileDialogInitDir(appframe::toQString(path));
        name = dialog.GetComponentName();
        return true;
    } catch (kestrel::Exception& e) {
        e.appendMessage(u"%ls", u"CMainFrame::ExportFileChooser");
        throw;
    } catch (...) {
        throw kestrel::Exception(u"Severe error caught");
    }
}
