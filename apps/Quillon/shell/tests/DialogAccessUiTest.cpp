// The designer's dialogs as a user who reads them and works them from the keyboard meets them, each
// made as its command makes it and shown at the desktop's default font and with its large-text
// setting (the font a quarter larger): no text its layout cuts, Tab walks round every control of the
// dialog and back to where it began, each control it reaches has a name a screen reader says, and
// no mnemonic is used twice. The program test (tests/ProgramDialogAccessTest) does the same for the
// dialogs that need a server, opened from the running designer.
#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QDialog>
#include <gtest/gtest.h>

#include "dialogs/ui/WinListDlg.h"
#include "kestrel/iComponentInfo.h"
#include "shell/ui/TestHookDialogAudit.h"

#include "connection/model/ComponentDefStruct.h"
#include "definitions/ui/ComponentAndParameterNameDlg.h"
#include "definitions/ui/LinkDialogs.h"
#include "dialogs/ui/ChangeOwnerDlg.h"
#include "dialogs/ui/ConfirmOverwriteDlg.h"
#include "dialogs/ui/DuplicateProtocolDlg.h"
#include "dialogs/ui/FileNameConflictDlg.h"
#include "dialogs/ui/LinkOptionsDlg.h"
#include "dialogs/ui/MessageBoxWithCheck.h"
#include "dialogs/ui/MultiSelectDlg.h"
#include "dialogs/ui/MultiValueDlg.h"
#include "dialogs/ui/NumberFormattingDlg.h"
#include "dialogs/ui/PromoteParameterDlg.h"
#include "dialogs/ui/RenameDlg.h"
#include "dialogs/ui/ReplaceComponentDlg.h"
#include "dialogs/ui/ShowErrors.h"
#include "dialogs/ui/WelcomeDlg.h"
#include "document/ui/AutoRecoverDlg.h"
#include "editors/ui/GoToLineDlg.h"
#include "editors/ui/ScintillaFindReplaceDlg.h"
#include "editors/ui/SelectReferenceDlg.h"
#include "editors/ui/ViewHTML.h"
#include "dialogs/model/ReferenceRules.h"
#include "jobs/ui/JobScheduleDlg.h"
#include "jobs/ui/JobShareDlg.h"
#include "lists/ui/HTMLAttributesDlg.h"
#include "lists/ui/OverrideFormatDlg.h"
#include "lists/ui/TabbedColorDlg.h"
#include "sqldesigner/ui/SQLSmallDialogs.h"

namespace dialogaccesstest {
namespace {

using kestrel::WideString;

kestrel::Array<WideString> texts(std::initializer_list<const char16_t*> items) {
    kestrel::Array<WideString> array;
    for (const char16_t* item : items) {
        array.add(WideString(item));
    }
    return array;
}

ComponentDefStruct storedProtocol() {
    ComponentDefStruct item;
    item.name = u"Open Orders of the last quarter";
    item.isProtocol = true;
    item.owner = u"alice";
    item.workingVersion = 3;
    item.registrationDate = u"2026-03-07 09:05:04";
    return item;
}

struct DialogRow {
    const char* what;
    std::function<std::unique_ptr<QDialog>()> make;
};

const std::vector<DialogRow>& dialogRows() {
    static const std::vector<DialogRow> rows = {
        // The dialogs keep the items they are given: these outlive them.
        {"change owner", [] { static const ComponentDefStruct item = storedProtocol();
                              return std::make_unique<CChangeOwnerDlg>(texts({u"alice", u"bob"}), &item); }},
        {"confirm overwrite", [] { static const ComponentDefStruct item = storedProtocol();
                                   return std::make_unique<CConfirmOverwriteDlg>(item, item, true); }},
        {"duplicate protocol", [] { return std::make_unique<CDuplicateProtocolDlg>(WideString(u"Protocols/Demo/Open Orders")); }},
        {"file name conflict", [] { return std::make_unique<CFileNameConflictDlg>(true, WideString(u"report.qnxml"),
                                                                               WideString(u"A file named report.qnxml exists."), true); }},
        {"message with a check", [] { return std::make_unique<CMessageBoxWithCheck>(u"Promote", u"The parameter is promoted.",
                                                                                 u"Don't show this message again", u"Promote",
                                                                                 u"Cancel", 32, false); }},
        {"several values", [] { return std::make_unique<CMultiValueDlg>(WideString(u"Names"), texts({u"a", u"b"})); }},
        {"values from a list", [] { return std::make_unique<CMultiSelectDlg>(WideString(u"Fields"), texts({u"A", u"B", u"C"}),
                                                                          false, texts({u"B"})); }},
        {"number format", [] { return std::make_unique<CNumberFormattingDlg>(WideString(u"%.5g")); }},
        {"rename", [] { return std::make_unique<CRenameDlg>(WideString(u"Rename Alias"), WideString(u"Old"), WideString(u"Old"),
                                                             WideString(u"Give the alias a new name."), true, 0); }},
        {"replace component", [] { return std::make_unique<CReplaceComponentDlg>(); }},
        {"errors", [] { return std::make_unique<CShowErrors>(std::vector<WideString>{WideString(u"Source is not valid.")}, u"Errors"); }},
        {"welcome", [] { return std::make_unique<CWelcomeDlg>(); }},
        {"protocol recovery", [] { return std::make_unique<CAutoRecoverDlg>(2); }},
        {"go to line", [] { return std::make_unique<CGoToLineDlg>(); }},
        {"find", [] { return std::make_unique<CScintillaFindReplaceDlg>(true, WideString(u"x"), WideString(), false, false, false, nullptr); }},
        {"replace", [] { return std::make_unique<CScintillaFindReplaceDlg>(false, WideString(u"x"), WideString(u"y"), false, false, false, nullptr); }},
        {"parameter reference", [] { return std::make_unique<CSelectReferenceDlg>(reference::kParameter, WideString(), WideString()); }},
        {"HTTP link", [] { return std::make_unique<CHttpLinkDlg>(WideString(u"Orders")); }},
        {"property link", [] { return std::make_unique<CLinkPropertyDlg>(CLinkPropertyDlg::Mode::Data, WideString(u"Total"), true, false); }},
        {"parent parameter link", [] { return std::make_unique<CLinkParentParameterDlg>(WideString(u"Series"), texts({u"Series"}), false); }},
        {"schedule", [] { return std::make_unique<CJobScheduleDlg>(WideString(u"Demo"), 0); }},
        {"share a job", [] { return std::make_unique<CJobShareDlg>(texts({u"a", u"b"}), texts({u"g"}), -2, 0, true); }},
        {"override format", [] { return std::make_unique<COverrideFormatDlg>(WideString(u"%.2f"), WideString(u"")); }},
        {"colour", [] { return std::make_unique<CTabbedColorDlg>(nullptr, WideString(u"Red")); }},
        {"promote a parameter", [] { return std::make_unique<CPromoteParameterDlg>(WideString(u"Output"), nullptr, false, 0, nullptr); }},
        {"link options", [] { return std::make_unique<CLinkOptionsDlg>(WideString(u""), WideString(u""), nullptr); }},
        {"component and parameter", [] {
             return std::make_unique<CComponentAndParameterNameDlg>(
                 WideString(u"Components/Library"), WideString(u"Order"),
                 [](const WideString&, kestrel::Ptr<kestrel::iComponentInfo>&) { return false; });
         }},
        {"HTML attributes", [] { return std::make_unique<CHTMLAttributesDlg>(nullptr, texts({u"100", u"id", u"x"}), WideString(u"Node - Attributes"), nullptr); }},
        {"table alias", [] { return std::make_unique<CSQLAlias>(WideString(u"o")); }},
        {"SQL options", [] { return std::make_unique<CSQLOptions>(WideString(u""), true, false, 50); }},
        // The Window menu offers it only beyond nine windows: built here with none.
        {"the list of windows", [] { return std::make_unique<xxWinListDlg>(std::vector<QWidget*>{}); }},
    };
    return rows;
}

// The controls pressing Tab gives the keys to, from the one that has them when the dialog opens,
// until the focus comes back to it; stops where Tab no longer moves it.
QStringList walkTabs(QDialog& dialog, QString& stuck) {
    QStringList names;
    QWidget* first = QApplication::focusWidget();
    if (first == nullptr) {
        stuck = QStringLiteral("no control has the keys when it opens");
        return names;
    }
    QWidget* at = first;
    for (int presses = 0; presses < 200; ++presses) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(at);
        names << QString::fromUtf8(at->metaObject()->className()) + QStringLiteral(" \"") +
                     (face != nullptr ? face->text(QAccessible::Name).trimmed() : QString()) + QLatin1Char('"');
        QWidget* next = at;
        // Tab goes through the day, month and year of a date before it leaves it, as Qt's date edit does.
        const int sections = qobject_cast<QDateTimeEdit*>(at) != nullptr ? qobject_cast<QDateTimeEdit*>(at)->sectionCount() : 1;
        for (int section = 0; section < sections && next == at; ++section) {
            QTest::keyClick(at, Qt::Key_Tab);
            next = QApplication::focusWidget();
        }
        if (next == first || !dialog.isVisible()) {
            return names;
        }
        if (next == at || next == nullptr) {
            stuck = QStringLiteral("Tab stays in ") + names.last();
            return names;
        }
        at = next;
    }
    stuck = QStringLiteral("Tab never comes back to ") + names.first();
    return names;
}

// Each finding of the dialog at the font scaled by the factor, one a line.
std::string findings(const DialogRow& row, double fontScale) {
    const QFont original = QApplication::font();
    QFont font = original;
    font.setPointSizeF(original.pointSizeF() * fontScale);
    QApplication::setFont(font);
    std::unique_ptr<QDialog> dialog = row.make();
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);  // a modeless one closes itself: here the test owns it
    QStringList found;
    QTimer::singleShot(0, dialog.get(), [&] {
        QApplication::processEvents();
        found << testhook::CutTexts(*dialog) << testhook::KeyboardProblems(*dialog);
        QString stuck;
        const QStringList walked = walkTabs(*dialog, stuck);
        if (!stuck.isEmpty()) {
            found << stuck;
        }
        for (const QString& control : walked) {
            if (control.endsWith(QStringLiteral(" \"\""))) {
                found << control + QStringLiteral(" has no name");
            }
        }
        if (walked.size() < testhook::TabOrder(*dialog).size()) {
            found << QStringLiteral("Tab reaches %1 of %2 controls: ").arg(walked.size()).arg(testhook::TabOrder(*dialog).size()) +
                         walked.join(QStringLiteral(", "));
        }
        dialog->done(QDialog::Rejected);
    });
    dialog->exec();
    dialog.reset();
    QApplication::setFont(original);
    return found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

TEST(DialogAccess, EveryDialogReadsWholeAndTabWalksItsNamedControlsAtTheDefaultFont) {
    for (const DialogRow& row : dialogRows()) {
        EXPECT_EQ(findings(row, 1.0), "") << row.what;
    }
}

TEST(DialogAccess, EveryDialogReadsWholeAndTabWalksItsNamedControlsWithLargeText) {
    for (const DialogRow& row : dialogRows()) {
        EXPECT_EQ(findings(row, 1.25), "") << row.what;
    }
}

}  // namespace dialogaccesstest
