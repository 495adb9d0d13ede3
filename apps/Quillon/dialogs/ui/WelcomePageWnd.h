// CWelcomePageWnd: the designer's start page in the embedded browser: new, example and recent
// protocols, help entry points, and whether the page is shown at the next start.
#pragma once

#include <memory>

#include <QtWidgets/QWidget>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNCefClient;
class CWyvNetApp;
namespace qncef {
struct DoLink;
}

// The page is one of the program's resources (":/quillon/HTML/<id>.htm"), shown once the window
// has a browser (the application's profile; none: the window stays empty). Its links come back as
// link requests. UI thread.
class CWelcomePageWnd : public QWidget {
    Q_OBJECT

public:
    explicit CWelcomePageWnd(QWidget* parent = nullptr);
    ~CWelcomePageWnd() override;

    // 949, or 997 when the primary server has a cloud publication server.
    static int GetPageResource();
    // The page's text, empty when the program has no such resource.
    static kestrel::WideString GetPageText(int resource);

    // Message 32887: recentOnly refreshes the recent protocols, else the page loads again. Failures
    // are logged only.
    void OnUpdateWelcomePage(bool recentOnly);
    // The recent protocol last sent to the page at index; false and empty when out of range.
    bool GetMRUPathName(int index, kestrel::WideString& path) const;
    // The page's link actions and messages; failures pass on with the class and method added.
    void ProcessLinkAction(const char16_t* value);
    void ProcessLinkMessage(const char16_t* value);

    CQNCefClient* GetClient() const { return m_client.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadPage();
    void OnDocumentComplete();
    void OnDoLink(const qncef::DoLink& link);
    void JSUpdateMRU();
    void JSCheckShowPage(bool show);
    void OpenExampleProtocol(CWyvNetApp& app);
    void OpenWhatsNew(CWyvNetApp& app);

    kestrel::Array<kestrel::WideString> m_mru;
    std::unique_ptr<CQNCefClient> m_client;
};
