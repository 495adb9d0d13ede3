// CQN_PropertyPage: the base of the component definition editors' pages: heading font, help on a
// topic of its own, and controls made when the page is first shown.
#pragma once

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include "kestrel/BaseString.h"

// A page creates its controls in OnInitDialog, which runs once, when the page is first shown (or
// EnsureCreated asks for it): an owner's OK reads back only the pages that HasWindow. F1 on the
// page shows its topic through the dialog that holds it.
class CQN_PropertyPage : public QWidget {
    Q_OBJECT

public:
    explicit CQN_PropertyPage(QWidget* parent = nullptr);

    // 2: the topic is a page path of the help pages.
    virtual int GetHelpType() const { return 2; }
    virtual kestrel::WideString GetHelpTopic() const;
    // Pages give no inline help text.
    void GetHelpText(kestrel::WideString& text) const { text = kestrel::WideString(u""); }
    // Shows the topic through the dialog the page sits in; nothing outside a designer dialog.
    virtual void DoHelp();

    // The page's font in bold, its size 1.2 times, truncated.
    const QFont& HeadingFont() const { return m_headingFont; }
    static QFont MakeHeadingFont(const QFont& font);

    bool HasWindow() const { return m_created; }
    void EnsureCreated();
    // Asked before the sheet leaves the page; false keeps it.
    virtual bool OnKillActive() { return true; }
    // The control that takes the focus when the page becomes active; none by default.
    virtual QWidget* MainControl() const { return nullptr; }

protected:
    // Creates and fills the page's controls; runs once.
    virtual void OnInitDialog() {}
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont m_headingFont;
    bool m_created = false;
};
