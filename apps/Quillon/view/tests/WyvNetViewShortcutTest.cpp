// Tests of a subprotocol node made a database shortcut again, offscreen against the stand-in.
#include <QtWidgets/QApplication>

#include "DocumentFixture.h"
#include "ProtocolNode.h"
#include "RemoteSoapHolder.h"
#include "WyvNetView.h"
#include "Farwire2/LocatorSoap.h"
#include "appframeTestSupport/MessageBoxAnswers.h"

namespace DocumentTest {
namespace {

class WyvNetViewShortcutTest : public DocumentFixture {
protected:
    WyvNetViewShortcutTest() {
        const RemoteLocatorHolder locator(services.connection.get());
        kestrel::WideString session;
        kestrel::WideString error;
        EXPECT_TRUE(locator->Login(u"u", u"p", u"QNClient", u"20.1.0.2208", u"host", session, error));
        services.connection->LoadServerSettings();
        services.topLevel[u"{STORED}"] = [] { return newProtocol(u"Stored", u"SubProtocolNode"); };
    }

    // A protocol window with one subprotocol copy of the GUID, holding one component.
    CProtocolNode* copyIn(CWyvNetDoc* doc, const char16_t* guid) {
        auto sub = newProtocol(u"Copy", u"SubProtocolNode");
        setText(sub.get(), VLT_ComponentGUID, guid);
        static_cast<kestrel::iProtocolInfo*>(sub->findAs(kestrel::iProtocolInfo::Tag()))
            ->addComponent(newComponent(u"Inside").get(), true);
        return dynamic_cast<CProtocolNode*>(doc->NewItem(sub.get(), QPoint(100, -100), false));
    }
};

TEST_F(WyvNetViewShortcutTest, ACopyWithAnOpenWindowBecomesAShortcutAndItsWindowCloses) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    CProtocolNode* node = copyIn(doc, u"{STORED}");
    ASSERT_NE(node, nullptr);
    node->SetMadeLinkIntoCopy(true);
    node->SetModified(true);
    CWyvNetView* view = doc->GetView();
    view->SetHookedNode(node);
    view->IconOpenNewProtocol(true);
    ASSERT_NE(node->GetOpenSubprotocolDocument(), nullptr);
    const std::size_t open = protocols().documents().size();

    EXPECT_EQ(view->ConvertProtocolToShortcut(node, false), node);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(node->IsByRef());
    EXPECT_FALSE(node->MadeLinkIntoCopy());
    EXPECT_FALSE(node->IsModified());
    EXPECT_EQ(node->GetOwner(), nullptr);
    EXPECT_EQ(protocols().documents().size(), open - 1) << "the window of its inside is gone";
    EXPECT_EQ(node->GetProtocolInfo()->getComponents().getSize(), 0u) << "a shortcut keeps no content";
}

TEST_F(WyvNetViewShortcutTest, ACopyTheDatabaseLacksStaysACopyAndTheUserIsTold) {
    CWyvNetDoc* doc = newDocument();
    ASSERT_TRUE(doc->SetProtocolNode(newProtocol(u"Top", VLT_ProtocolNode).get(), services.connection.get()));
    CProtocolNode* node = copyIn(doc, u"{UNSAVED}");
    appframe::test::MessageBoxAnswers answers({{QMessageBox::Ok, false}});

    EXPECT_EQ(doc->GetView()->ConvertProtocolToShortcut(node, false), nullptr);
    EXPECT_FALSE(node->IsByRef());
    EXPECT_EQ(node->GetProtocolInfo()->getComponents().getSize(), 1u);
    EXPECT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(doc->GetView()->ConvertProtocolToShortcut(nullptr, false), nullptr);
}

}  // namespace
}  // namespace DocumentTest
