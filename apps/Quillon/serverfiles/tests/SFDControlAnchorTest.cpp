// The server file dialog's anchors over a scripted window: margins taken at attach time, the
// left and right placement rules, and a window without a parent left where it is.
#include <gtest/gtest.h>

#include "serverfiles/model/SFDControlAnchor.h"

namespace {

// A child window at a rectangle of its parent's client area, which starts at screen (100, 50).
class FakeAnchorWindow : public iSFDAnchorWindow {
public:
    bool IsWindow() const override { return true; }
    bool HasParentWindow() const override { return hasParent; }
    SFDRect ScreenRect() const override {
        return {rect.left + 100, rect.top + 50, rect.right + 100, rect.bottom + 50};
    }
    SFDRect ParentClientScreenRect() const override { return {100, 50, 100 + client.right, 50 + client.bottom}; }
    SFDRect ParentClientRect() const override { return client; }
    void MoveTo(const SFDRect& to) override {
        rect = to;
        ++moves;
    }

    SFDRect client{0, 0, 400, 300};
    SFDRect rect;
    bool hasParent = true;
    int moves = 0;
};

TEST(SFDControlAnchor, LeftStretchesDownRightFollowsTheCorner) {
    FakeAnchorWindow left;
    left.rect = {10, 20, 110, 280};
    FakeAnchorWindow right;
    right.rect = {300, 10, 390, 40};
    CSFDLeftAnchor leftAnchor;
    CSFDRightAnchor rightAnchor;
    CSFDAnchorList anchors;
    anchors.Add(&leftAnchor, &left);
    anchors.Add(&rightAnchor, &right);
    left.client = right.client = {0, 0, 500, 400};
    anchors.RepositionAll();
    EXPECT_EQ(left.rect.left, 10);
    EXPECT_EQ(left.rect.top, 20);
    EXPECT_EQ(left.rect.right, 110);
    EXPECT_EQ(left.rect.bottom, 380);
    EXPECT_EQ(right.rect.left, 400);
    EXPECT_EQ(right.rect.top, 10);
    EXPECT_EQ(right.rect.right, 490);
    EXPECT_EQ(right.rect.bottom, 40);
}

TEST(SFDControlAnchor, AWindowWithoutAParentNeverMoves) {
    FakeAnchorWindow lone;
    lone.hasParent = false;
    lone.rect = {10, 20, 110, 280};
    CSFDLeftAnchor anchor;
    anchor.Attach(&lone);
    EXPECT_FALSE(anchor.IsAttached());
    lone.hasParent = true;  // a parent later on does not attach it
    lone.client = {0, 0, 500, 400};
    anchor.Reposition();
    EXPECT_EQ(lone.moves, 0);
    EXPECT_EQ(lone.rect.bottom, 280);
}

}  // namespace
