// CEmbeddedHtmlPage: the embedded page of the list areas' dialogs on the dialogs' HTML control.
#pragma once

#include <memory>

#include <QtCore/QPointer>

#include "editors/ui/HtmlCtrl.h"
#include "lists/ui/EmbeddedPage.h"

// The control takes the placeholder's place and is hidden until Show. Links and the page's other
// bridge calls are the control's own; script answers go to the owner.
class CEmbeddedHtmlPage : public iEmbeddedPage, private iHtmlCtrlOwner {
public:
    CEmbeddedHtmlPage(QWidget* placeholder, iEmbeddedPageOwner& owner);
    ~CEmbeddedHtmlPage() override;

    QWidget* Widget() override { return m_control; }
    void Show() override;
    void LoadResource(int id) override;
    bool CallFunction(const kestrel::WideString& function, const kestrel::WideString& argument) override;
    bool RunScript(const kestrel::WideString& script, kestrel::WideString& requestId) override;
    void SetBackgroundColor(const QColor& colour) override;

    // The factory the program installs.
    static std::unique_ptr<iEmbeddedPage> Make(QWidget* placeholder, iEmbeddedPageOwner& owner);

private:
    void OnHtmlDocumentComplete(CHtmlCtrl& ctrl) override;
    void OnHtmlJSRetval(CHtmlCtrl& ctrl, const kestrel::WideString& requestId, const kestrel::Value* value) override;
    void OnHtmlJSError(CHtmlCtrl& ctrl, const kestrel::WideString& requestId, const kestrel::WideString& error) override;

    iEmbeddedPageOwner& m_owner;
    // In the placeholder's parent; goes with this object, so that no notice reaches a gone owner.
    QPointer<CHtmlCtrl> m_control;
};
