// CTaskBarModel: the tabs of the window tab bar: their texts, windows and group members, their
// widths and scroll position, the scroll buttons, hit tests, selection, moves and the sort order of
// a group's members.
#pragma once

#include <functional>
#include <vector>

#include "kestrel/BaseString.h"

// One tab per top-level window; windows of a protocol's subprotocols are members of that protocol's
// tab. Every tab is as wide as the leading sampleLength characters of "wwwwwwwwiiiiiiiiiiii" (the
// caller measures them in its font) plus 48, less 14 without members (no drop arrow). When the tabs
// do not fit, sampleLength shrinks from 20 to 8; when they still do not fit the scroll buttons
// appear. Indices out of range throw "CTaskBarCtrl::Out of range". Used on the UI thread only.
class CTaskBarModel {
public:
    // Control styles: four scroll buttons (else two), buttons hidden while everything fits,
    // tooltips.
    static constexpr unsigned int StyleFourButtons = 1;
    static constexpr unsigned int StyleAutoHideButtons = 2;
    static constexpr unsigned int StyleTooltips = 4;

    // Layout codes: scroll one left, one right, position only, pull back to fill, first, last.
    enum Code { Previous = 0, Next = 1, Position = 2, Fill = 3, First = 4, Last = 5 };
    // Hit-test answers of the buttons and of nothing.
    static constexpr int HitFirst = -1;
    static constexpr int HitPrevious = -2;
    static constexpr int HitNext = -3;
    static constexpr int HitLast = -4;
    static constexpr int HitNothing = -5;
    // Button states.
    static constexpr int ButtonHidden = 0;
    static constexpr int ButtonUp = 1;
    static constexpr int ButtonPushed = 3;

    static constexpr int MaxSampleLength = 20;
    static constexpr int MinSampleLength = 8;

    using Window = const void*;

    struct Rect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool IsEmpty() const { return right <= left || bottom <= top; }
        bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    struct Member {
        kestrel::WideString sortKey;
        Window window = nullptr;
    };
    struct Item {
        kestrel::WideString text;
        kestrel::WideString tooltip;
        Window window = nullptr;
        Rect rect;
        Rect visibleRect;
        bool visible = false;
        bool selected = false;
        std::vector<Member> members;
    };

    // measure gives the width of the first n characters of the sample text in the tabs' font.
    CTaskBarModel(unsigned int style, std::function<int(int n)> measure);

    void SetClientSize(int width, int height);
    int GetClientWidth() const { return m_width; }
    int GetClientHeight() const { return m_height; }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const Item& GetItem(int index) const;
    int GetCurSel() const { return m_selected; }
    int GetFirstVisible() const { return m_firstVisible; }
    int GetSampleLength() const { return m_sampleLength; }
    // States of the buttons first, previous, next, last.
    int GetButtonState(int hit) const;
    bool ButtonsShown() const { return m_previousState != ButtonHidden; }
    unsigned int GetStyle() const { return m_style; }

    // Inserts a tab (index 0 to the count) for the window; its text is the display text of the
    // title, its tooltip the title. Answers the index.
    int InsertItem(int index, const kestrel::WideString& title, Window window);
    void DeleteItem(int index);
    // False when the text equals the tab's with A-Z folded (nothing changes).
    bool SetItemText(int index, const kestrel::WideString& text);
    void SetItemToolTip(int index, const kestrel::WideString& text);
    void AddMember(int index, Window window);
    // Removes the window from the members of the tab; false when it was none.
    bool RemoveMember(int index, Window window);
    void SetMemberSortKey(int index, int member, const kestrel::WideString& key);
    // Sorts the members of a tab by their keys (RuntimeKeyLess).
    void SortMembers(int index);
    // The first tab whose window is the window (-1: none), or whose members hold it.
    int FindWindow(Window window) const;
    int FindWindowOrMember(Window window) const;

    // Selects a tab; a selection that is not a click also scrolls it to the front and fills.
    void SetCurSel(int index, bool byClick);
    // Moves a tab before position to (0 to the count); nothing when to is from or from + 1. The
    // moved tab is selected. Answers its new index.
    int MoveItem(int from, int to);

    int HitTest(int x, int y) const;
    void RecalcLayout(int code);
    // A press on a button (hit -1 to -4) pushes it and scrolls; on nothing it only records it.
    void PressButton(int hit);
    void ReleaseButtons();
    int GetPressedButton() const { return m_pressedButton; }
    // The rectangle of a button (hit -1 to -4); empty for a button the style does not have.
    Rect GetButtonRect(int hit) const;
    // The width of the button area while shown: (height - 3) x n + 3.
    int GetButtonAreaWidth() const;

    // The windows shown, in the tabs' order: each tab's window, then its members in their order;
    // the windows of no tab keep their order after them, and a tab's window that is not shown is
    // left out.
    std::vector<Window> WindowOrder(const std::vector<Window>& shown) const;
    // One "> " per '\' or '/' of the title, then the part behind the last one.
    static kestrel::WideString DisplayText(const kestrel::WideString& title);
    // The order of a group's members by runtime id: character by character; a prefix comes first;
    // at the first difference both rests compare as decimal numbers ("2.9" before "2.10").
    static bool RuntimeKeyLess(const kestrel::WideString& a, const kestrel::WideString& b);
    static const char16_t* const SampleText;

private:
    void CheckIndex(int index, int count) const;
    int CalcTabWidths();
    void PositionTabs(int offset);
    void FitWidth();
    int LastRight() const;
    void Reposition();
    void FillFromEnd();
    void SetButtonsState(int state);

    unsigned int m_style;
    std::function<int(int)> m_measure;
    std::vector<Item> m_items;
    int m_width = 0;
    int m_height = 0;
    int m_sampleLength = MaxSampleLength;
    int m_selected = -1;
    int m_firstVisible = 0;
    int m_firstState = ButtonHidden;
    int m_previousState = ButtonHidden;
    int m_nextState = ButtonHidden;
    int m_lastState = ButtonHidden;
    int m_pressedButton = HitNothing;
};
