// The format preview in a real web view: each format reaches the page as data and the sample
// shows it; image and line elements take only what applies to them.
#include <map>
#include <memory>
#include <string>

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <gtest/gtest.h>

#include "editors/ui/HtmlFormatPreview.h"
#include "core/tests/PageAnswer.h"
#include "core/tests/RecordingServices.h"
#include "appframe/Application.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

namespace formatpreviewtest {
namespace {

using coretest::kPageWaitMs;

// Drives a CHtmlFormatPreview inside a shown dialog and reads the outcome back from the loaded
// page with JavaScript. PageOwner plays both owners the control needs: it counts finished page
// loads, records validity reports and supplies default formats from a map the tests can fill. The
// fixture's constructor waits for the first load, since a format can show only once the page and
// its "text" element exist. Tests then set formats by number and compare computed styles.
class PageOwner final : public iFormatPreviewOwner, public iHtmlCtrlOwner {
public:
    void SetFormatPreviewValid(bool valid) override { validity.push_back(valid); }
    // A type without an entry gives an empty text, and the preview then falls back on its built-in
    // default, such as Arial for type 0.
    kestrel::WideString GetDefaultFormat(int formatType) override {
        const auto found = defaults.find(formatType);
        return found != defaults.end() ? kestrel::WideString(found->second.c_str()) : kestrel::WideString(u"");
    }
    void OnHtmlDocumentComplete(CHtmlCtrl&) override { ++loaded; }

    std::map<int, std::u16string> defaults;
    std::vector<bool> validity;
    int loaded = 0;
};

class FormatPreview : public testing::Test {
protected:
    FormatPreview() {
        resources.profile = &profile;
        dialog.resize(300, 120);
        auto* placeholder = new QLabel(&dialog);
        placeholder->setGeometry(10, 10, 280, 100);
        preview = new CHtmlFormatPreview(&owner);
        dialog.show();
        // EXPECT, because GoogleTest's ASSERT macros cannot be used in a constructor. A failure
        // here is recorded and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(preview->CreateFromDlgControl(placeholder, &owner));
        EXPECT_TRUE(QTest::qWaitFor([&] { return owner.loaded > 0; }, kPageWaitMs));
    }
    ~FormatPreview() override { resources.profile = nullptr; }

    // A script's answer once the calls made before it have run.
    std::string evaluate(const QString& script) {
        // Shared with the callback rather than captured by reference, because the callback may
        // still run after the wait has timed out and this function has returned. The answer then
        // stays "(none)".
        auto answer = std::make_shared<QString>(QStringLiteral("(none)"));
        auto done = std::make_shared<bool>(false);
        preview->GetClient()->GetBrowser()->page()->runJavaScript(script, [answer, done](const QVariant& value) {
            *answer = value.toString();
            *done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return *done; }, kPageWaitMs));
        return answer->toStdString();
    }
    // Takes a property in its script spelling, such as fontWeight, and gives what the browser
    // computed: bold reads "700", a colour "rgb(r, g, b)".
    std::string style(const char* property) {
        return evaluate(QStringLiteral("getComputedStyle(document.getElementById('text')).%1").arg(property));
    }
    // The family without the quotes the page puts round a name.
    std::string family() { return evaluate("getComputedStyle(document.getElementById('text')).fontFamily.replace(/\"/g, '')"); }

    // Members are destroyed in reverse order, so the dialog, and the preview with it, goes before
    // the owner, the resources and this profile.
    webview::BrowserProfile profile;
    appframe::Application application{QStringList{"quillon"}};
    coretest::ApplicationResources resources;
    PageOwner owner;
    QDialog dialog;
    CHtmlFormatPreview* preview = nullptr;  // the dialog's
};

TEST_F(FormatPreview, TheResetTakesTheStylesDefaultsAndNamedColoursArriveAsTheirValues) {
    preview->SetIsImage(false);
    preview->ResetFormatInfo(false);
    EXPECT_EQ(family(), "Arial");
    owner.defaults[0] = u"Courier";
    preview->ResetFormatInfo(false);
    EXPECT_EQ(family(), "Courier") << "the style sheet's default wins over the built-in one";

    // Type 2 shows as the text colour and type 3 as bold. For #102030 the hexadecimal pairs 10, 20
    // and 30 are 16, 32 and 48.
    preview->SetFormat(2, kestrel::WideString(u"Red"), false);
    EXPECT_EQ(style("color"), "rgb(255, 0, 0)");
    preview->SetFormat(2, kestrel::WideString(u"#102030"), false);
    EXPECT_EQ(style("color"), "rgb(16, 32, 48)");
    preview->SetFormat(3, kestrel::WideString(u"True"), false);
    EXPECT_EQ(style("fontWeight"), "700");
    EXPECT_EQ(evaluate("document.getElementById('text').textContent"), "AaBbCcYyZz");
    // Saves a picture only if the variable names a folder; the wait gives the page time to paint.
    // No check depends on it.
    if (const char* folder = std::getenv("QUILLON_TEST_PICTURE_FOLDER")) {
        QTest::qWait(300);
        dialog.grab().save(QDir(folder).filePath("format-preview.png"));
    }

    // The owner is told within the call, so no wait is needed. The single entry also shows that
    // the resets and formats above reported nothing.
    preview->SetIsValid(false);
    EXPECT_EQ(owner.validity, std::vector<bool>{false});
}

TEST_F(FormatPreview, AFontNameHoldingQuotesReachesThePageAsData) {
    preview->SetIsImage(false);
    // Pasted into a quoted script argument, this name would end the string and the call at "')"
    // and go on to set the title to "x".
    preview->SetFormat(0, kestrel::WideString(u"Bob's'); document.title='x'; (\"Font"), false);
    EXPECT_EQ(evaluate("document.title"), "Format Preview") << "nothing of the text ran as script";
    EXPECT_NE(style("fontFamily").find("Bob's"), std::string::npos);
}

TEST_F(FormatPreview, AnImageIgnoresFontsAndShowsTheGradientALineOnlyItsBottomBorder) {
    preview->SetIsImage(true);
    preview->SetFormat(0, kestrel::WideString(u"Courier"), false);
    EXPECT_EQ(family(), "Arial");
    EXPECT_NE(evaluate("document.getElementById('text').textContent"), "AaBbCcYyZz");

    // The effects editor's own text shows the gradient.
    preview->SetFormat(18, kestrel::WideString(u"Gradient Fill"), false);
    EXPECT_NE(style("backgroundImage").find("linear-gradient"), std::string::npos);
    preview->SetFormat(18, kestrel::WideString(u""), false);
    EXPECT_EQ(style("backgroundImage"), "none");

    // Asked for top and left, a line shows neither and still has its bottom border, so the sides
    // named in type 10 do not decide for it.
    preview->SetIsLine(true);
    preview->SetFormat(10, kestrel::WideString(u"Top,Left"), false);
    EXPECT_EQ(style("borderTopStyle"), "none");
    EXPECT_EQ(style("borderLeftStyle"), "none");
    EXPECT_EQ(style("borderBottomStyle"), "solid");
}

}  // namespace
}  // namespace formatpreviewtest
