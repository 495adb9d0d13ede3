// CWyvNetApp: the application utilities: standardised texts, the clipboard, resource bytes, the SQL
// parsers of the data sources.
#include "shell/ui/WyvNetAppPrivate.h"

#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "sqldesigner/model/SQLParser.h"
#include "shell/model/SQLParserCache.h"
#include "connection/model/ServerConnection.h"
#include "core/model/UIText.h"
#include "shell/ui/WyvNetDocTemplate.h"
#include "shell/ui/ComponentIconImages.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

// Thin services of the application object: text and clipboard calls go on to UIText and Qt, while
// icons, templates and SQL parsers come from the private data d. The image list is null until the
// icon images are set. Resource text is built from the resource bytes, so a limit on the bytes
// also holds for the text.
const appframe::ImageList* CWyvNetApp::GetIconImageList() { return d->m_iconImages != nullptr ? d->m_iconImages->GetImageList() : nullptr; }

iDocumentTemplates* CWyvNetApp::GetDocTemplates() const { return d->m_templates.get(); }

void CWyvNetApp::StandardizeForUI(kestrel::WideString& text) {
    kestrel::guardedCatch(u"CWyvNetApp", u"StandardizeForUI", [&] { UIText::StandardizeForUI(text); });
}

void CWyvNetApp::StandardizeForSystem(kestrel::WideString& text) {
    kestrel::guardedCatch(u"CWyvNetApp", u"StandardizeForSystem", [&] { UIText::StandardizeForSystem(text); });
}

void CWyvNetApp::CopyToClipboard(QWidget*, const char16_t* text) {
    // A null text leaves the clipboard as it is, while an empty one is written to it.
    if (text == nullptr) {
        return;
    }
    kestrel::guardedCatch(u"CWyvNetApp", u"CopyToClipboard", [&] {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            clipboard->setText(appframe::toQString(text));
        }
    });
}

void CWyvNetApp::LoadResourceData(int number, const char16_t* type, kestrel::NarrowString& out) {
    // Emptied before the open, so a resource that cannot be opened gives an empty result and not
    // the caller's earlier content.
    out = "";
    QFile resource(QString(":/quillon/%1/%2.png").arg(appframe::toQString(type)).arg(number));
    if (!resource.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = resource.readAll();
    // Keeps the bytes before the first zero byte, or all of them when there is none.
    out = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')).toStdString().c_str();
}

void CWyvNetApp::LoadResourceText(int number, const char16_t* type, kestrel::WideString& out) {
    kestrel::NarrowString bytes;
    LoadResourceData(number, type, bytes);
    std::u16string text;
    for (const char* byte = bytes.c_str(); byte != nullptr && *byte != 0; ++byte) {
        // The step through unsigned char keeps bytes from 0x80 up in range: 0xE9 becomes U+00E9,
        // where a signed char would widen to 0xFFE9. Each byte gives one character, so UTF-8
        // sequences are not decoded.
        text += static_cast<char16_t>(static_cast<unsigned char>(*byte));
    }
    out = text.c_str();
}

SQLParser& CWyvNetApp::GetSQLParser(const CQNServerConnection& connection, const kestrel::WideString& first,
                                    const kestrel::WideString& second, const kestrel::WideString& third,
                                    const kestrel::WideString& fourth) {
    // Made at the first request and then kept in d, so later calls reach the same cache.
    if (!d->m_sqlParsers) {
        d->m_sqlParsers = std::make_shared<SQLParserCache>();
    }
    // The log-on goes to the cache as one string, domain, backslash, user name, ahead of the four
    // texts.
    kestrel::WideString identity = connection.GetDomain();
    identity += u"\\";
    identity += connection.GetUserName();
    return d->m_sqlParsers->Get(identity, first, second, third, fourth);
}
