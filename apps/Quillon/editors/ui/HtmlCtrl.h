// CHtmlCtrl: the small embedded browser of dialogs, in the place of a placeholder widget, that
// hands the page's notices to its owner and lets the owner restyle the page; and
// CExpressionDLGHelpCtrl, the expression dialog's help control.
#pragma once

#include <QtGui/QColor>

#include "browser/ui/BaseHtmlWnd.h"

class CHtmlCtrl;

// What the owner of the control hears from the page; each call lasts only as long as the control's
// handling (a value handed on is the control's, for the call only).
class iHtmlCtrlOwner {
public:
    virtual void OnHtmlDocumentComplete(CHtmlCtrl& /*ctrl*/) {}
    virtual void OnHtmlJSRetval(CHtmlCtrl& /*ctrl*/, const kestrel::WideString& /*requestId*/,
                                const kestrel::Value* /*value*/) {}
    virtual void OnHtmlJSError(CHtmlCtrl& /*ctrl*/, const kestrel::WideString& /*requestId*/,
                               const kestrel::WideString& /*error*/) {}
    // Only while the control does not handle links itself.
    virtual void OnHtmlLink(CHtmlCtrl& /*ctrl*/, const kestrel::WideString& /*link*/) {}
    // Only while the control does not handle the page's other bridge calls itself.
    virtual void OnHtmlExternalAction(CHtmlCtrl& /*ctrl*/, const kestrel::WideString& /*function*/,
                                      const std::vector<kestrel::WideString>& /*arguments*/) {}

protected:
    ~iHtmlCtrlOwner() = default;
};

class CHtmlCtrl : public CBaseHtmlWnd {
    Q_OBJECT

public:
    explicit CHtmlCtrl(iHtmlCtrlOwner* owner = nullptr) : m_owner(owner) {}

    // Takes the placeholder's place: its parent, geometry and object name; the placeholder goes.
    // False, and nothing made, for a null placeholder or one without a parent.
    bool CreateFromStatic(QWidget* placeholder);
    bool IsCreated() const { return m_created; }

    virtual void SetProcessLinks(bool on) { m_processLinks = on; }
    virtual void SetProcessExternalActions(bool on) { m_processExternalActions = on; }
    // Each restyles the page loaded now by one statement; a page loaded later starts unstyled.
    virtual void SetBackgroundColor(const QColor& colour);
    virtual void SetFontFromWindow(const QWidget* window);
    virtual void SetHTML(const kestrel::WideString& text);
    virtual void SetShowContextMenu(bool on) { m_showContextMenu = on; }

    // The statements the restyling runs.
    static kestrel::WideString BackgroundColorStatement(const QColor& colour);
    // Size "<points>pt" of a character height in pixels on a display of the given pixels per inch,
    // rounded as the point size of a character height is; empty for a height that is not positive.
    static kestrel::WideString FontSizeText(int pixelHeight, int pixelsPerInch);
    static kestrel::WideString HtmlStatement(const kestrel::WideString& text);

    void OnDocumentComplete(const kestrel::WideString& url) override;
    bool DoLink(const kestrel::WideString& link) override;
    bool ProcessExternalAction(const kestrel::WideString& function, const std::vector<kestrel::WideString>& arguments) override;
    bool ProcessJSRetval(const kestrel::WideString& requestId, const kestrel::Value* value) override;
    bool ProcessJSError(const kestrel::WideString& requestId, const kestrel::WideString& error) override;
    void OnBeforeContextMenu(QMenu& menu) override;

private:
    iHtmlCtrlOwner* m_owner;
    bool m_created = false;
    bool m_showContextMenu = true;
    bool m_processLinks = true;
    bool m_processExternalActions = true;
};

// The help control of the expression dialog: its context menu also goes back and forward through
// the help pages shown.
class CExpressionDLGHelpCtrl : public CHtmlCtrl {
    Q_OBJECT

public:
    explicit CExpressionDLGHelpCtrl(iHtmlCtrlOwner* owner = nullptr) : CHtmlCtrl(owner) {}

    // "Back" and "Forward" as the history allows, then the base's entries ("Copy", "Select All"
    // as the page allows, a separator, "Print...").
    void OnBeforeContextMenu(QMenu& menu) override;
};
