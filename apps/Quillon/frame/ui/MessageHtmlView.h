// CMessageHtmlView: the HTML window of the panes that sometimes show one centred notice in place
// of their content; its pages include "MESSAGE_HTML_VIEW.JS", whose win_message_SetMessage
// replaces the page's body.
#pragma once

#include "browser/ui/HtmlPane.h"
#include "frame/model/MessageNotice.h"
#include "kestrel/BaseString.h"

class CMessageHtmlView : public CHtmlPaneWnd {
    Q_OBJECT

public:
    explicit CMessageHtmlView(QWidget* parent = nullptr) : CHtmlPaneWnd(parent) {}

    // The notice of the kind (0 to 2) with the text, in a div of the CSS class when one is given,
    // becomes the page's whole body. A view whose page keeps other content overrides it.
    virtual void SetMessage(int kind, const char16_t* text, const char16_t* cssClass);
    // An empty body.
    void CleanBody();
    const kestrel::WideString& GetBaseCSSStyle() const { return MessageNotice::BaseCSSStyle(); }
    const kestrel::WideString& GetBaseCSSFont() const { return MessageNotice::BaseCSSFont(); }
};
