// CHtmlDisplayCtrl: the dialogs' HTML control that looks like static text and shows help or
// template texts.
#pragma once

#include "editors/ui/HtmlCtrl.h"

// The page is the program's page 908: an empty body in black 8 pt text with small margins and the
// DoLink bridge. Links the text holds go to the owner, and the control has no context menu. Once
// loaded, the page takes the dialog's face colour and its parent's font. UI thread.
class CHtmlDisplayCtrl : public CHtmlCtrl {
    Q_OBJECT

public:
    static constexpr int kPageResource = 908;

    explicit CHtmlDisplayCtrl(iHtmlCtrlOwner* owner = nullptr) : CHtmlCtrl(owner) { SetLinksNeedUserGesture(true); }

    // In place of the placeholder, bordered, loading the page; false when it could not be made.
    bool OnInit(QWidget* placeholder, int resourceId = kPageResource);
    // The page's body becomes the text, once the control is made.
    void UpdateTemplateHelp(const kestrel::WideString& text);
    void OnDocumentComplete(const kestrel::WideString& url) override;
    void CreateStaticTextLook();

protected:
    // The border: a line round the page, which sits inside it.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitPageInsideBorder();
};
