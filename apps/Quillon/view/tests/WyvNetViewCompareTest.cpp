// Tests of a subprotocol window's comparison, offscreen: the top-level window compares and the
// subprotocol's own comparison pane is asked for when its difference has one.
#include <vector>

#include "compare/tests/CompareFixtures.h"
#include "document/tests/DocumentFixture.h"
#include "nodes/ui/LinkNode.h"
#include "compare/ui/ProtocolDiffHelper.h"
#include "compare/ui/ProtocolDiffSourceDlg.h"
#include "dialogs/tests/DialogDriver.h"
#include "nodes/ui/ProtocolNode.h"
#include "view/model/ViewRules.h"
#include "compare/ui/WyvNetDiffDoc.h"
#include "view/ui/WyvNetView.h"
#include "appframe/OpenRequest.h"
#include "kestrel/Constants.h"

namespace {

using DocumentTest::DocumentFixture;

// OK on the comparison's source page as it comes up.
void acceptComparisonSourcePage() {
    dialogtest::whenModal([](QDialog& dialog) {
        auto* page = dynamic_cast<CProtocolDiffSourceDlg*>(&dialog);
        ASSERT_NE(page, nullptr) << dialog.windowTitle().toStdString();
        page->OnOK();
    });
}

// Changed.xml against its database version Base.xml: the subprotocol "Sub" (id 2) differs inside.
class ViewSubprotocolComparison : public DocumentFixture {
protected:
    ViewSubprotocolComparison() {
        CProtocolDiffHelper::SetDocTemplates(&factory);
        baseDoc = open("Base.xml");
        doc = open("Changed.xml");
        // It came from the database, which holds the base.
        DocumentTest::setText(doc->GetRootNode()->GetComponentInfo(), VLT_ComponentPath, u"Protocols/Changed");
        doc->SetSourceVersion(2);
        services.byName[u"Protocols/Changed"] = [this] {
            kestrel::Object* copy = baseDoc->GetRootNode()->GetComponentInfo()->clone();
            return kestrel::Ptr<kestrel::iComponentInfo>(
                static_cast<kestrel::iComponentInfo*>(copy->getAs(kestrel::iComponentInfo::Tag())));
        };
    }
    ~ViewSubprotocolComparison() override {
        CWyvNetView::SetSubDiffPaneOpener(nullptr);
        CProtocolDiffHelper::SetDocTemplates(nullptr);
    }
    CWyvNetDoc* open(const char* name) {
        return dynamic_cast<CWyvNetDoc*>(protocols().OpenDocumentFile(
            appframe::OpenRequest::localFile(QString::fromStdString(comparetest::fixturePath(name))), true));
    }
    // The subprotocol's own window.
    CWyvNetView* openSub() {
        auto* sub = dynamic_cast<CProtocolNode*>(node(doc, u"Sub"));
        if (sub == nullptr) {
            return nullptr;
        }
        doc->GetView()->SetHookedNode(sub);
        doc->GetView()->IconOpenNewProtocol(true);
        CWyvNetDoc* inside = sub->GetOpenSubprotocolDocument();
        return inside != nullptr ? inside->GetView() : nullptr;
    }

    CWyvNetDoc* baseDoc = nullptr;
    CWyvNetDoc* doc = nullptr;
};

TEST(ViewRules, OnlyChangedInsidesOfSubprotocolsHaveAComparisonPaneOfTheirOwn) {
    for (int kind = 0; kind <= 13; ++kind) {
        EXPECT_EQ(CViewRules::SubprotocolDiffHasOwnPane(kind), kind == 4 || kind == 5 || kind == 11) << kind;
    }
}

TEST_F(ViewSubprotocolComparison, ASubprotocolWindowComparesAtTheTopAndAsksForItsOwnPane) {
    ASSERT_TRUE(baseDoc != nullptr && doc != nullptr);
    CWyvNetView* inside = openSub();
    ASSERT_NE(inside, nullptr);
    struct Asked {
        CWyvNetDiffDoc* diff;
        std::string id;
        CWyvNetView* from;
    };
    std::vector<Asked> asked;
    CWyvNetView::SetSubDiffPaneOpener([&](CWyvNetDiffDoc& diff, const kestrel::WideString& id, CWyvNetView& from) {
        asked.push_back({&diff, DocumentTest::narrow(id), &from});
        return true;
    });

    acceptComparisonSourcePage();
    inside->CompareProtocols(nullptr);
    EXPECT_EQ(inside->GetDiffDocument(), nullptr) << "a subprotocol window holds no comparison";
    ASSERT_NE(doc->GetView()->GetDiffDocument(), nullptr) << "the top-level window compares";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].diff, doc->GetView()->GetDiffDocument());
    EXPECT_EQ(asked[0].id, "2");
    EXPECT_EQ(asked[0].from, inside);

    // Switching from the subprotocol window asks again; without an opener nothing more happens.
    inside->SwitchView();
    EXPECT_EQ(asked.size(), 2u);
    CWyvNetView::SetSubDiffPaneOpener(nullptr);
    EXPECT_FALSE(CWyvNetView::OpenToSubDiffWindow(*inside, *doc->GetView()));
}

// "Compare Subprotocols" on a changed subprotocol node compares it with the database's version at
// its path in a comparison window of its own; an unchanged node is not compared.
TEST_F(ViewSubprotocolComparison, CompareSubprotocolsComparesAChangedNodeWithItsDatabaseVersion) {
    ASSERT_TRUE(baseDoc != nullptr && doc != nullptr);
    auto* sub = dynamic_cast<CProtocolNode*>(node(doc, u"Sub"));
    auto* baseSub = dynamic_cast<CProtocolNode*>(node(baseDoc, u"Sub"));
    ASSERT_TRUE(sub != nullptr && baseSub != nullptr);
    DocumentTest::setText(sub->GetComponentInfo(), VLT_ComponentPath, u"Protocols/Sub");
    services.byName[u"Protocols/Sub"] = [baseSub] {
        kestrel::Object* copy = baseSub->GetComponentInfo()->clone();
        return kestrel::Ptr<kestrel::iComponentInfo>(
            static_cast<kestrel::iComponentInfo*>(copy->getAs(kestrel::iComponentInfo::Tag())));
    };
    const auto windows = [this] { return area.subWindowList().size(); };
    const auto before = windows();
    // A copy made from a database shortcut, unchanged and then changed.
    sub->SetMadeLinkIntoCopy(true);
    doc->GetView()->SetHookedNode(sub);
    sub->SetModified(false);
    doc->GetView()->OnCompareSubprotocols();
    EXPECT_EQ(windows(), before) << "an unchanged subprotocol is not compared";

    sub->SetModified(true);
    doc->GetView()->SetHookedNode(sub);
    acceptComparisonSourcePage();
    doc->GetView()->OnCompareSubprotocols();
    EXPECT_EQ(windows(), before + 1) << "a comparison window opened";
    EXPECT_EQ(doc->GetView()->GetDiffDocument(), nullptr) << "not the protocol window's own comparison";
}

}  // namespace
