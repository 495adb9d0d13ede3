// CHtmlCtrl: the dialogs' embedded browser in place of a placeholder.
#include "editors/ui/HtmlCtrl.h"

#include <vector>

#include <QtWidgets/QMenu>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "appframe/Text.h"
#include "kestrel/TextEscaping.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Puts a browser control where a dialog has a placeholder, then changes the page by running
// JavaScript in it. The static functions only build the text, and the setters pass it to
// RunJSScript. Events from the page go to the owner if there is one; links and external actions go
// to the base class instead when their flag is set. The derived control at the end adds history
// entries to the context menu.
constexpr const char16_t* kClass = u"CHtmlCtrl";

// Builds a statement such as document.body.style.fontSize = "9pt"; from its two parts. The value
// is encoded in a copy, because quotes or line breaks in it would otherwise end the string literal
// early.
kestrel::WideString assignment(const char16_t* target, const kestrel::WideString& value) {
    kestrel::WideString encoded(value);
    kestrel::util::JavascriptEncode(encoded);
    kestrel::WideString statement(target);
    statement += u" = \"";
    statement += encoded;
    statement += u"\";";
    return statement;
}

}  // namespace

// Returns false and leaves the placeholder alone when it is null or has no parent. Otherwise the
// placeholder is deleted, even if Create then fails, so the caller must not use its pointer again.
bool CHtmlCtrl::CreateFromStatic(QWidget* placeholder) {
    return kestrel::guarded(kClass, u"CreateFromStatic", [&] {
        if (placeholder == nullptr || placeholder->parentWidget() == nullptr) {
            return false;
        }
        // Parent and geometry are read now because the placeholder is gone before the browser is
        // created.
        QWidget* parent = placeholder->parentWidget();
        const QRect place = placeholder->geometry();
        setObjectName(placeholder->objectName());
        // The dialog finds its controls by item id: the control takes the placeholder's place there too.
        if (const int id = GetDialogItemId(placeholder); id != 0) {
            SetDialogItemId(this, id);
        }
        setParent(parent);
        setGeometry(place);
        delete placeholder;
        show();
        m_created = Create();
        return m_created;
    });
}

// Two hex digits for each part, padded with zeros: (255, 128, 0) gives "#FF8000". The alpha value
// is dropped.
kestrel::WideString CHtmlCtrl::BackgroundColorStatement(const QColor& colour) {
    const QString text = QStringLiteral("#%1%2%3")
                             .arg(colour.red(), 2, 16, QLatin1Char('0'))
                             .arg(colour.green(), 2, 16, QLatin1Char('0'))
                             .arg(colour.blue(), 2, 16, QLatin1Char('0'))
                             .toUpper();
    return assignment(u"document.body.style.backgroundColor", appframe::toWideString(text));
}

// 12 pixels at 96 per inch give (864 + 48) / 96 = 9, so "9pt"; 10 pixels give 7.5 points, rounded
// to "8pt". An empty result means that there is no size to set.
kestrel::WideString CHtmlCtrl::FontSizeText(int pixelHeight, int pixelsPerInch) {
    if (pixelHeight <= 0 || pixelsPerInch <= 0) {
        return kestrel::WideString(u"");
    }
    // As the points of a character height are reckoned: height x 72 / dpi, rounded half up.
    const long long points = (static_cast<long long>(pixelHeight) * 72 + pixelsPerInch / 2) / pixelsPerInch;
    kestrel::WideString text(u"");
    text += static_cast<int>(points);
    text += u"pt";
    return text;
}

kestrel::WideString CHtmlCtrl::HtmlStatement(const kestrel::WideString& text) {
    return assignment(u"document.body.innerHTML", text);
}

// Like the other setters, it works on document.body, so a document has to be loaded first;
// OnHtmlDocumentComplete tells the owner when.
void CHtmlCtrl::SetBackgroundColor(const QColor& colour) {
    kestrel::guarded(kClass, u"SetBackgroundColor", [&] { RunJSScript(BackgroundColorStatement(colour)); });
}

void CHtmlCtrl::SetFontFromWindow(const QWidget* window) {
    kestrel::guarded(kClass, u"SetFontFromWindow", [&] {
        if (window == nullptr) {
            return;
        }
        const QFont font = window->font();
        RunJSScript(assignment(u"document.body.style.fontFamily", appframe::toWideString(font.family())));
        // A font given by its character height in pixels gets its size in points; one given in
        // points keeps the page's own size, as a cell height does.
        const kestrel::WideString size = FontSizeText(font.pixelSize(), window->logicalDpiY());
        // QFont::pixelSize is -1 for a font given in points, which FontSizeText answers with an
        // empty text.
        if (!size.isEmpty()) {
            RunJSScript(assignment(u"document.body.style.fontSize", size));
        }
    });
}

void CHtmlCtrl::SetHTML(const kestrel::WideString& text) {
    kestrel::guarded(kClass, u"SetHTML", [&] { RunJSScript(HtmlStatement(text)); });
}

void CHtmlCtrl::OnDocumentComplete(const kestrel::WideString& url) {
    CBaseHtmlWnd::OnDocumentComplete(url);
    if (m_owner != nullptr) {
        m_owner->OnHtmlDocumentComplete(*this);
    }
}

// With the flag off the link is reported as handled even when no owner is set, so it then leads
// nowhere.
bool CHtmlCtrl::DoLink(const kestrel::WideString& link) {
    if (m_processLinks) {
        return CBaseHtmlWnd::DoLink(link);
    }
    if (m_owner != nullptr) {
        m_owner->OnHtmlLink(*this, link);
    }
    return true;
}

bool CHtmlCtrl::ProcessExternalAction(const kestrel::WideString& function, const std::vector<kestrel::WideString>& arguments) {
    if (m_processExternalActions) {
        return CBaseHtmlWnd::ProcessExternalAction(function, arguments);
    }
    if (m_owner != nullptr) {
        m_owner->OnHtmlExternalAction(*this, function, arguments);
    }
    return true;
}

// Unlike links, script results and errors have no flag and do not reach the base class; without an
// owner they are dropped.
bool CHtmlCtrl::ProcessJSRetval(const kestrel::WideString& requestId, const kestrel::Value* value) {
    if (m_owner != nullptr) {
        m_owner->OnHtmlJSRetval(*this, requestId, value);
    }
    return true;
}

bool CHtmlCtrl::ProcessJSError(const kestrel::WideString& requestId, const kestrel::WideString& error) {
    if (m_owner != nullptr) {
        m_owner->OnHtmlJSError(*this, requestId, error);
    }
    return true;
}

// An emptied menu is also the sign by which the derived control knows to add nothing.
void CHtmlCtrl::OnBeforeContextMenu(QMenu& menu) {
    if (m_showContextMenu) {
        CBaseHtmlWnd::OnBeforeContextMenu(menu);
    } else {
        menu.clear();
    }
}

void CExpressionDLGHelpCtrl::OnBeforeContextMenu(QMenu& menu) {
    kestrel::guarded(u"CExpressionDLGHelpCtrl", u"OnBeforeContextMenu", [&] {
        CHtmlCtrl::OnBeforeContextMenu(menu);
        QWebEngineView* view = GetClient() != nullptr ? GetClient()->GetBrowser() : nullptr;
        if (view == nullptr || menu.isEmpty()) {
            return;  // no browser, or no context menu at all
        }
        // The history's entries go first, a separator between them and the base's entries.
        QAction* first = menu.actions().front();
        // Filled in display order: each action is inserted before the same first entry, which
        // gives Back, Forward, separator, then the base's entries.
        std::vector<QAction*> history;
        if (CanGoBack()) {
            history.push_back(view->pageAction(QWebEnginePage::Back));
        }
        if (CanGoForward()) {
            history.push_back(view->pageAction(QWebEnginePage::Forward));
        }
        for (QAction* action : history) {
            // insertAction does not take ownership; the actions stay with the browser.
            menu.insertAction(first, action);
        }
        if (!history.empty()) {
            menu.insertSeparator(first);
        }
    });
}
