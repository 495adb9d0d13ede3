// appframe::Document and appframe::View: a document and the views that show it.
#pragma once

#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "appframe/OpenRequest.h"

namespace appframe {

class DocumentTemplate;
class View;

// The data of one open document, shown by one or more views, each in a child frame. A document is
// made and opened by its template (DocumentTemplate::OpenDocumentFile) and lives as long as it has a
// view: when the last view goes, the document is destroyed. Used on the UI thread only.
class Document : public QObject {
    Q_OBJECT

public:
    Document();
    ~Document() override;

    // The title that frames and tabs show; set by the template from the request unless the document
    // set one while opening.
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    // What the document's tab shows (empty: the title) and its tooltip (empty: none), where two
    // documents of one title need telling apart; its frames follow a change as they follow the
    // title.
    QString tabText() const { return m_tabText.isEmpty() ? m_title : m_tabText; }
    const QString& tabToolTip() const { return m_tabToolTip; }
    void setTabLabel(const QString& text, const QString& toolTip);
    // Where the document came from; kind None for a new one.
    const OpenRequest& request() const { return m_request; }

    bool isModified() const { return m_modified; }
    void setModified(bool modified);

    const std::vector<View*>& views() const { return m_views; }
    DocumentTemplate* documentTemplate() const { return m_template; }

    // Calls every view's onUpdate but sender's.
    void updateAllViews(View* sender, int hint = 0);

    // Asked before the frame of the document's last view closes; false keeps it open (a document
    // that asks the user whether to save its changes says so here). The default allows the close.
    virtual bool canCloseFrame() { return true; }

Q_SIGNALS:
    void titleChanged(const QString& title);

protected:
    friend class DocumentTemplate;
    friend class View;

    // The template's opening: onNewDocument for a request of kind None, onOpenDocument otherwise. A
    // failure throws; the template then destroys the document and its frame.
    virtual void onNewDocument() {}
    virtual void onOpenDocument(const OpenRequest& request);

private:
    void addView(View* view);
    void removeView(View* view);

    QString m_title;
    QString m_tabText;
    QString m_tabToolTip;
    OpenRequest m_request;
    bool m_modified = false;
    std::vector<View*> m_views;
    DocumentTemplate* m_template = nullptr;
};

// A widget that shows a document, the content of one child frame.
class View : public QWidget {
    Q_OBJECT

public:
    explicit View(QWidget* parent = nullptr);
    // Leaves the document; the document is destroyed with its last view.
    ~View() override;

    Document* document() const { return m_document; }
    // Joins the document (a view joins one document once, before it is shown).
    void attach(Document& document);

    // Called once by the template when the document is open, before the frame is shown.
    virtual void onInitialUpdate() {}
    // Whether the view shows its print preview now (the main window is not closed meanwhile).
    virtual bool isPrintPreview() const { return false; }
    // Called by Document::updateAllViews.
    virtual void onUpdate(View* sender, int hint);

private:
    friend class Document;
    Document* m_document = nullptr;
};

}  // namespace appframe
