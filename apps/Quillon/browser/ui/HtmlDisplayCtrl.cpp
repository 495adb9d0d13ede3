// CHtmlDisplayCtrl: the static-looking help and template display.
#include "browser/ui/HtmlDisplayCtrl.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QResizeEvent>

#include "core/model/HtmlSanitizer.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CHtmlDisplayCtrl";

}  // namespace

bool CHtmlDisplayCtrl::OnInit(QWidget* placeholder, int resourceId) {
    return kestrel::guarded(kClass, u"OnInit", [&] {
        // The text's links are the dialog's to follow, and a help text offers no page commands.
        SetProcessLinks(false);
        SetShowContextMenu(false);
        if (!CreateFromStatic(placeholder)) {
            return false;
        }
        FitPageInsideBorder();
        LoadFromResource(resourceId);
        return true;
    });
}

void CHtmlDisplayCtrl::UpdateTemplateHelp(const kestrel::WideString& text) {
    kestrel::guarded(kClass, u"UpdateTemplateHelp", [&] {
        if (IsCreated()) {
            // Templates and parameter help come from the server and from protocols: nothing in them may run.
            SetHTML(HtmlSanitizer::Clean(text));
        }
    });
}

void CHtmlDisplayCtrl::OnDocumentComplete(const kestrel::WideString& url) {
    kestrel::guarded(kClass, u"OnDocumentComplete", [&] {
        CreateStaticTextLook();
        CHtmlCtrl::OnDocumentComplete(url);
    });
}

void CHtmlDisplayCtrl::CreateStaticTextLook() {
    kestrel::guarded(kClass, u"CreateStaticTextLook", [&] {
        SetBackgroundColor(palette().color(QPalette::Button));
        SetFontFromWindow(parentWidget());
    });
}

void CHtmlDisplayCtrl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CHtmlDisplayCtrl::resizeEvent(QResizeEvent* event) {
    CHtmlCtrl::resizeEvent(event);
    FitPageInsideBorder();
}

void CHtmlDisplayCtrl::FitPageInsideBorder() {
    if (CQNCefClient* client = GetClient()) {
        client->ResizeWindow(rect().adjusted(1, 1, -1, -1));
    }
}
