// A component node of a real protocol document in the parameter grid, as the Parameters pane shows
// it, with the program's grid dialogs, parameter services and copy-paste collection: the grid's
// commands run on the classes the program runs them on, and their undo steps land in the document.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <gtest/gtest.h>

#include "connection/model/ServerList.h"
#include "document/tests/DocumentFixture.h"
#include "grids/model/GridParameterServices.h"
#include "grids/model/ParameterUtilGridServices.h"
#include "grids/ui/LinkGridNode.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/ParameterUtilUi.h"
#include "shell/ui/GridDialogs.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrel/iParameter.h"

namespace gridtest {

class GridOnDocument : public DocumentTest::DocumentFixture {
protected:
    GridOnDocument() {
        CQNServerList::GetInstance().Append(services.connection.get());
        InstallGridParameterServices(&gridServices);
        griddialogs::SetGridDialogProvider(&dialogs);
        CParamPropertyGridBase::SetMenuEnvironmentQuery(&GridMenuEnvironment);
        previousAnswerer = appframe::MessageBox::setAnswerer([this](QMessageBox& box) {
            boxes.push_back(box.text().toStdString());
            box.button(answerCancel && box.button(QMessageBox::Cancel) != nullptr ? QMessageBox::Cancel : QMessageBox::Ok)
                ->click();
        });
        doc = newDocument();
        component = DocumentTest::newComponent(u"Chart");
        EXPECT_NE(doc->NewItem(component.get(), QPoint(0, 0), false), nullptr);
    }
    ~GridOnDocument() override {
        grid.SetLinkNode(nullptr);
        appframe::MessageBox::setAnswerer(previousAnswerer);
        CParamPropertyGridBase::SetMenuEnvironmentQuery(nullptr);
        griddialogs::SetGridDialogProvider(nullptr);
        InstallGridParameterServices(nullptr);
        CQNServerList::GetInstance().Clear();
    }

    // The node as the document holds it now: an undo step brings the diagram back with new nodes.
    CLinkNode* chart() { return node(doc, u"Chart"); }
    // A shown parameter of the node's component (a text, declared when missing) with the value.
    kestrel::iParameter& add(const char16_t* name, const char16_t* value = u"", const char16_t* type = u"StringType") {
        kestrel::iComponentInfo* info = chart()->GetComponentInfo();
        if (info->findParameter(name) == nullptr) {
            info->setParameter(name, type, 2, u"", u"");
        }
        info->getParameterValues()->find(name)->setValue(value);
        return *info->findParameter(name);
    }
    kestrel::iParameter& param(const char16_t* name) { return *chart()->GetComponentInfo()->findParameter(name); }
    std::string value(const char16_t* name) {
        kestrel::WideString text;
        const kestrel::iProperty* property = chart()->GetParameters()->find(name);
        if (property == nullptr || !property->getValue().findString(text)) {
            return "(none)";
        }
        return DocumentTest::narrow(text);
    }
    std::string typeOf(const char16_t* name) { return DocumentTest::narrow(kestrel::WideString(param(name).getType())); }

    // Binds the grid to the node (or the one given) as the pane does, and shows the rows.
    void bind(CLinkNode* shown = nullptr) {
        grid.SetLinkNode(nullptr);
        gridNode = std::make_unique<CLinkGridNode>(shown != nullptr ? *shown : *chart());
        grid.SetLinkNode(gridNode.get());
        grid.LoadGrid();
        if (!grid.isVisible()) {
            grid.resize(420, 300);
            grid.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
        }
    }
    // The command on the row, as its menu entry runs it.
    void run(const char* caption, int command) {
        grids::PropertyGridItem* row = grid.findItem(QString::fromUtf8(caption));
        ASSERT_NE(row, nullptr) << caption;
        grid.setSelectedItem(row);
        grid.OnMenuCommand(command);
        QCoreApplication::processEvents();
    }
    // The step that Edit > Undo takes back next ("" for none).
    std::string topStep() {
        kestrel::WideString name;
        CWyvNetDoc* owner = nullptr;
        doc->GetTopCommand(name, false, owner);
        return DocumentTest::narrow(name);
    }
    // Edit > Undo, and the grid bound again to the node brought back.
    void undo() {
        grid.SetLinkNode(nullptr);
        doc->OnEditUndo(false);
        bind();
    }
    // Acts on the dialogs that the next command opens, one after the other, each once it is up; a
    // dialog an action leaves open fails the test and is closed.
    void answerInTurn(std::vector<std::function<void(QDialog&)>> acts) {
        pending = std::move(acts);
        handled = nullptr;
        poll = std::make_unique<QTimer>();
        poll->setInterval(5);
        QObject::connect(poll.get(), &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog == handled || !dialog->isVisible() || pending.empty()) {
                return;
            }
            handled = dialog;
            const std::function<void(QDialog&)> act = pending.front();
            pending.erase(pending.begin());
            act(*dialog);
            if (dialog->isVisible() && QApplication::activeModalWidget() == dialog) {
                ADD_FAILURE() << "The dialog was left open: " << dialog->windowTitle().toStdString();
                dialog->done(QDialog::Rejected);
            }
        });
        poll->start();
    }
    // Every dialog asked for came.
    void expectAllAnswered() {
        EXPECT_TRUE(pending.empty()) << pending.size() << " dialog(s) did not open";
        pending.clear();
        poll.reset();
    }

    ParameterUtilGridServices gridServices;
    CGridDialogs dialogs;
    // The program's copy-paste collection and promotion questions.
    CParameterUtilUi parameterUi;
    ParameterUtil::ScopedServices parameterServices{parameterUi.Services()};
    CWyvNetDoc* doc = nullptr;
    kestrel::Ptr<kestrel::iComponentInfo> component;
    std::unique_ptr<CLinkGridNode> gridNode;
    CParamPropertyGrid grid{0};
    std::vector<std::string> boxes;
    bool answerCancel = false;  // message boxes with a Cancel button are answered Cancel

private:
    appframe::MessageBox::Answerer previousAnswerer;
    std::vector<std::function<void(QDialog&)>> pending;
    QDialog* handled = nullptr;
    std::unique_ptr<QTimer> poll;
};

}  // namespace gridtest
