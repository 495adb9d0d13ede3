// A shown, active window that holds one list, for the widget tests of the lists.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>
#include <gtest/gtest.h>

#include "dialogs/ui/DialogAnchorLayout.h"
#include "lists/ui/InPlaceComboList.h"
#include "lists/ui/ListCtrlBase.h"
#include "zqcore/Settings.h"

namespace liststest {

// A table as a derived table is: it keeps what its editors report.
class RecordingList : public CListCtrlBase {
public:
    std::vector<EndLabelEdit> ends;
    std::vector<InPlaceComboResult> results;
    // Whether an editor window was still on screen when each combo result was handled.
    std::vector<bool> editorShownAtResult;

    void OnEndLabelEdit(const EndLabelEdit& edit) override { ends.push_back(edit); }
    void OnInPlaceComboListNotify(std::unique_ptr<InPlaceComboResult> result) override {
        bool shown = false;
        for (const CInPlaceComboList* combo : findChildren<CInPlaceComboList*>()) {
            shown = shown || combo->isVisible();
        }
        editorShownAtResult.push_back(shown);
        results.push_back(*result);
    }
};

// The list in a window with a Cancel button (dialog item 2), shown and active, so that the
// editors' focus changes happen as they do for a user.
template <class List>
class ListWindow {
public:
    template <class... A>
    explicit ListWindow(A&&... args) {
        auto* layout = new QVBoxLayout(&window);
        list = new List(std::forward<A>(args)...);
        list->setParent(&window);
        layout->addWidget(list);
        cancel = new QPushButton(QStringLiteral("Cancel"), &window);
        SetDialogItemId(cancel, 2);
        layout->addWidget(cancel);
        window.resize(420, 260);
    }
    void Show() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        list->setFocus();
    }
    // A click in the list's own coordinates (the mouse goes to its viewport).
    void ClickList(const QPoint& point) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point - list->viewport()->pos());
    }
    // The centre of a cell, in the list's coordinates.
    QPoint CellCentre(int row, int column) const {
        ListRect cell;
        list->GetCellRect(row, column, cell);
        return ToQRect(cell).center();
    }

    QWidget window;
    List* list = nullptr;
    QPushButton* cancel = nullptr;
};

// The settings store in a folder of its own while it lives (window placements of the dialogs).
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder() : m_oldConfig(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        std::filesystem::create_directories(zqSettings::GetFolder());
    }
    ~ScopedSettingsFolder() { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

private:
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
};

inline kestrel::Array<kestrel::WideString> Texts(std::initializer_list<const char16_t*> items) {
    kestrel::Array<kestrel::WideString> list;
    for (const char16_t* item : items) {
        list.add(kestrel::WideString(item));
    }
    return list;
}

inline SelectionFlags Flags(std::initializer_list<int> values) {
    SelectionFlags flags;
    for (int value : values) {
        flags.add(value);
    }
    return flags;
}

inline std::vector<int> FlagValues(const SelectionFlags& flags) {
    std::vector<int> out;
    for (std::uint32_t i = 0; i < flags.getSize(); ++i) {
        out.push_back(flags[i]);
    }
    return out;
}

inline QString Text(const kestrel::WideString& text) {
    return text.isNull() ? QString() : QString::fromUtf16(text.c_str(), static_cast<qsizetype>(text.getLength()));
}

// Handles the queued calls, and the calls those queue in turn (a click's end of an edit posts the
// result, whose handling may open the next editor).
inline void DrainEvents() {
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::processEvents();
    }
}

// Gives the list the focus, which ends whatever editor it holds.
template <class List>
void TakeFocus(List* list) {
    list->setFocus(Qt::OtherFocusReason);
    DrainEvents();
}

}  // namespace liststest
