// iEmbeddedPage: a page of the embedded browser inside a list area's dialog, made by the program.
#pragma once

#include <functional>
#include <memory>

#include <QtGui/QColor>

#include "kestrel/BaseString.h"

class QWidget;

// What the holder of the page hears from it, on the UI thread, after the call that caused it.
class iEmbeddedPageOwner {
public:
    virtual void OnPageLoaded() = 0;
    // The answer of a script run with a request id: its text form (empty when it had none).
    virtual void OnPageAnswer(const kestrel::WideString& requestId, const kestrel::WideString& text) = 0;
    virtual void OnPageError(const kestrel::WideString& requestId, const kestrel::WideString& error) = 0;

protected:
    ~iEmbeddedPageOwner() = default;
};

// The browser stands in the placeholder's place and starts hidden; Show makes it visible.
class iEmbeddedPage {
public:
    virtual ~iEmbeddedPage() = default;

    virtual QWidget* Widget() = 0;
    virtual void Show() = 0;
    // One of the program's pages by its resource number.
    virtual void LoadResource(int id) = 0;
    // A global function of the page with one text argument, handed to the script as a quoted
    // string, never as script text; false without a browser.
    virtual bool CallFunction(const kestrel::WideString& function, const kestrel::WideString& argument) = 0;
    // The script runs asynchronously; its answer or error comes to the owner with the request id
    // handed back here. False without a browser.
    virtual bool RunScript(const kestrel::WideString& script, kestrel::WideString& requestId) = 0;
    virtual void SetBackgroundColor(const QColor& colour) = 0;

    // The program's maker of pages, set at start-up; without it (and in tests that set none) a
    // dialog gets no page and its page stays empty.
    using Factory = std::function<std::unique_ptr<iEmbeddedPage>(QWidget* placeholder, iEmbeddedPageOwner& owner)>;
    static void SetFactory(Factory factory);
    // Null without a factory.
    static std::unique_ptr<iEmbeddedPage> Make(QWidget* placeholder, iEmbeddedPageOwner& owner);
};
