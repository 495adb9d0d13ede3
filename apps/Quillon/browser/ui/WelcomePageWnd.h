// CWelcomePageWnd: the designer's start page in the embedded browser: new, example and recent
// protocols, help entry points, and whether the page is shown at the next start.
#pragma once

#include "browser/ui/BaseHtmlWnd.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"


// The page is one of the program's resources (":/quillon/HTML/<id>.htm"), shown once the window
// has a browser (the application's profile; none: the window stays empty). Its links come back
// through the HTML window's link grammar. UI thread.
class CWelcomePageWnd : public CBaseHtmlWnd {
    Q_OBJECT

public:
    explicit CWelcomePageWnd(QWidget* parent = nullptr);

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
    bool ProcessLinkAction(const kestrel::WideString& value) override;
    bool ProcessLinkMessage(const kestrel::WideString& value) override;
    void OnDocumentComplete(const kestrel::WideString& url) override;

private:
    void LoadPage();
    void JSUpdateMRU();
    void JSCheckShowPage(bool show);
    void OpenExampleProtocol();
    void OpenWhatsNew();

    kestrel::Array<kestrel::WideString> m_mru;
};
