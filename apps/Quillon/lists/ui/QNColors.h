// CQN_Colors: the colour dialog's Custom page: the colour picker page in the embedded browser.
#pragma once

#include <memory>

#include "definitions/ui/QNPropertyPage.h"
#include "lists/ui/EmbeddedPage.h"

class CQNServerConnection;
class CTabbedColorDlg;

// The picker page (resource 869) is loaded anew each time the page becomes active, so that it
// starts from the dialog's colour. The dialog's OK asks for the page's colour with one request at
// a time: a second OK while one is outstanding sends nothing, and only the answer to the pending
// request counts. UI thread only: the answers arrive as the page's notices on it.
class CQN_Colors : public CQN_PropertyPage, private iEmbeddedPageOwner {
    Q_OBJECT

public:
    static constexpr int IDC_PICKER_PLACE = 1951;
    static constexpr int PickerPage = 869;

    CQN_Colors(CTabbedColorDlg& owner, CQNServerConnection* connection);
    ~CQN_Colors() override;

    void OnSetActive();
    // Asks the page for its colour unless a request is outstanding; true.
    virtual bool RequestColorValue();
    // Hands the dialog's colour to the page.
    void UpdateColor();

    iEmbeddedPage* GetPage() const { return m_page.get(); }
    const kestrel::WideString& GetPendingRequest() const { return m_pendingRequest; }

    // The page's notices, public for the program's page and for tests.
    void OnPageLoaded() override;
    void OnPageAnswer(const kestrel::WideString& requestId, const kestrel::WideString& text) override;
    void OnPageError(const kestrel::WideString& requestId, const kestrel::WideString& error) override;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CTabbedColorDlg& m_owner;
    std::unique_ptr<iEmbeddedPage> m_page;
    kestrel::WideString m_pendingRequest;
    bool m_loadedAtCreation = false;
};
