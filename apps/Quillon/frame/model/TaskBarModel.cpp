// CTaskBarModel: the tabs of the window tab bar, their layout, scrolling and order.
#include "frame/model/TaskBarModel.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "kestrel/CText.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/NumberText.h"

const char16_t* const CTaskBarModel::SampleText = u"wwwwwwwwiiiiiiiiiiii";

namespace {

// The text of a string, null reading as empty.
std::u16string_view View(const kestrel::WideString& text) {
    return text.c_str() == nullptr ? std::u16string_view() : std::u16string_view(text.c_str(), text.getLength());
}

bool EqualFolded(const kestrel::WideString& a, const kestrel::WideString& b) {
    const std::u16string_view left = View(a);
    const std::u16string_view right = View(b);
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (kestrel::foldAscii(left[i]) != kestrel::foldAscii(right[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

CTaskBarModel::CTaskBarModel(unsigned int style, std::function<int(int n)> measure)
    : m_style(style), m_measure(std::move(measure)) {}

void CTaskBarModel::CheckIndex(int index, int count) const {
    if (index < 0 || index >= count) {
        throw kestrel::OutOfRangeException(u"CTaskBarCtrl::Out of range", 0, count - 1, index);
    }
}

const CTaskBarModel::Item& CTaskBarModel::GetItem(int index) const {
    CheckIndex(index, GetItemCount());
    return m_items[static_cast<std::size_t>(index)];
}

void CTaskBarModel::SetClientSize(int width, int height) {
    m_width = width;
    m_height = height;
    if (width > 0 && height > 0) {
        RecalcLayout(Fill);
    }
}

int CTaskBarModel::GetButtonState(int hit) const {
    switch (hit) {
    case HitFirst:
        return m_firstState;
    case HitPrevious:
        return m_previousState;
    case HitNext:
        return m_nextState;
    case HitLast:
        return m_lastState;
    default:
        return ButtonHidden;
    }
}

int CTaskBarModel::InsertItem(int index, const kestrel::WideString& title, Window window) {
    CheckIndex(index, GetItemCount() + 1);
    Item item;
    item.text = DisplayText(title);
    item.tooltip = title;
    item.window = window;
    m_items.insert(m_items.begin() + index, std::move(item));
    if (m_selected >= index) {
        ++m_selected;
    }
    RecalcLayout(Fill);
    return index;
}

void CTaskBarModel::DeleteItem(int index) {
    const int count = GetItemCount();
    CheckIndex(index, count);
    if (count == 1) {
        m_selected = -1;
    } else if (index == m_selected) {
        if (index == count - 1) {
            m_selected = index - 1;
            if (index == m_firstVisible && m_firstVisible > 0) {
                --m_firstVisible;
            }
        }
        // Otherwise the tab behind moves into the same index and stays selected.
    } else if (index < m_selected) {
        --m_selected;
    }
    m_items.erase(m_items.begin() + index);
    for (int i = 0; i < GetItemCount(); ++i) {
        m_items[static_cast<std::size_t>(i)].selected = i == m_selected;
    }
    m_firstVisible = std::min(m_firstVisible, std::max(0, GetItemCount() - 1));
    RecalcLayout(Fill);
}

bool CTaskBarModel::SetItemText(int index, const kestrel::WideString& text) {
    CheckIndex(index, GetItemCount());
    Item& item = m_items[static_cast<std::size_t>(index)];
    if (EqualFolded(item.text, text)) {
        return false;
    }
    item.text = text;
    RecalcLayout(Fill);
    return true;
}

void CTaskBarModel::SetItemToolTip(int index, const kestrel::WideString& text) {
    CheckIndex(index, GetItemCount());
    m_items[static_cast<std::size_t>(index)].tooltip = text;
}

void CTaskBarModel::AddMember(int index, Window window) {
    CheckIndex(index, GetItemCount());
    m_items[static_cast<std::size_t>(index)].members.push_back(Member{kestrel::WideString(), window});
    RecalcLayout(Fill);
}

bool CTaskBarModel::RemoveMember(int index, Window window) {
    CheckIndex(index, GetItemCount());
    std::vector<Member>& members = m_items[static_cast<std::size_t>(index)].members;
    const auto found = std::find_if(members.begin(), members.end(), [window](const Member& m) { return m.window == window; });
    if (found == members.end()) {
        return false;
    }
    members.erase(found);
    RecalcLayout(Fill);
    return true;
}

void CTaskBarModel::SetMemberSortKey(int index, int member, const kestrel::WideString& key) {
    CheckIndex(index, GetItemCount());
    std::vector<Member>& members = m_items[static_cast<std::size_t>(index)].members;
    if (member < 0 || member >= static_cast<int>(members.size())) {
        throw kestrel::InvalidIndexException(member, static_cast<int>(members.size()) - 1);
    }
    members[static_cast<std::size_t>(member)].sortKey = key;
}

void CTaskBarModel::SortMembers(int index) {
    CheckIndex(index, GetItemCount());
    std::vector<Member>& members = m_items[static_cast<std::size_t>(index)].members;
    std::stable_sort(members.begin(), members.end(),
                     [](const Member& a, const Member& b) { return RuntimeKeyLess(a.sortKey, b.sortKey); });
}

int CTaskBarModel::FindWindow(Window window) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (m_items[static_cast<std::size_t>(i)].window == window) {
            return i;
        }
    }
    return -1;
}

int CTaskBarModel::FindWindowOrMember(Window window) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        const Item& item = m_items[static_cast<std::size_t>(i)];
        if (item.window == window || std::any_of(item.members.begin(), item.members.end(),
                                                 [window](const Member& m) { return m.window == window; })) {
            return i;
        }
    }
    return -1;
}

std::vector<CTaskBarModel::Window> CTaskBarModel::WindowOrder(const std::vector<Window>& shown) const {
    std::vector<Window> order;
    const auto isShown = [&](Window window) { return std::find(shown.begin(), shown.end(), window) != shown.end(); };
    const auto add = [&](Window window) {
        if (isShown(window) && std::find(order.begin(), order.end(), window) == order.end()) {
            order.push_back(window);
        }
    };
    for (const Item& item : m_items) {
        add(item.window);
        for (const Member& member : item.members) {
            add(member.window);
        }
    }
    for (Window window : shown) {
        add(window);
    }
    return order;
}

void CTaskBarModel::SetCurSel(int index, bool byClick) {
    CheckIndex(index, GetItemCount());
    if (index == m_selected) {
        return;
    }
    if (m_selected >= 0 && m_selected < GetItemCount()) {
        m_items[static_cast<std::size_t>(m_selected)].selected = false;
    }
    m_selected = index;
    m_items[static_cast<std::size_t>(index)].selected = true;
    if (byClick) {
        RecalcLayout(Position);
    } else {
        m_firstVisible = index;
        RecalcLayout(Fill);
    }
}

int CTaskBarModel::MoveItem(int from, int to) {
    CheckIndex(from, GetItemCount());
    CheckIndex(to, GetItemCount() + 1);
    if (to == from || to == from + 1) {
        return from;
    }
    Item item = std::move(m_items[static_cast<std::size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    const int at = from < to ? to - 1 : to;
    m_items.insert(m_items.begin() + at, std::move(item));
    m_selected = at;
    for (int i = 0; i < GetItemCount(); ++i) {
        m_items[static_cast<std::size_t>(i)].selected = i == at;
    }
    RecalcLayout(Position);
    return at;
}

CTaskBarModel::Rect CTaskBarModel::GetButtonRect(int hit) const {
    const int h = m_height;
    if ((m_style & StyleFourButtons) != 0) {
        switch (hit) {
        case HitFirst:
            return Rect{0, 0, h - 2, h};
        case HitPrevious:
            return Rect{h - 2, 0, 2 * h - 5, h};
        case HitNext:
            return Rect{2 * h - 5, 0, 3 * h - 7, h};
        case HitLast:
            return Rect{3 * h - 7, 0, 4 * h - 9, h};
        default:
            return Rect{};
        }
    }
    switch (hit) {
    case HitPrevious:
        return Rect{0, 0, h - 2, h};
    case HitNext:
        return Rect{h - 2, 0, 2 * h - 3, h};
    default:
        return Rect{};
    }
}

int CTaskBarModel::GetButtonAreaWidth() const {
    const int n = (m_style & StyleFourButtons) != 0 ? 4 : 2;
    return (m_height - 3) * n + 3;
}

int CTaskBarModel::HitTest(int x, int y) const {
    for (int hit : {HitFirst, HitPrevious, HitNext, HitLast}) {
        if (GetButtonState(hit) != ButtonHidden && GetButtonRect(hit).Contains(x, y)) {
            return hit;
        }
    }
    if (m_items.empty()) {
        return HitNothing;
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        const Item& item = m_items[static_cast<std::size_t>(i)];
        if (!item.visibleRect.IsEmpty() && item.rect.Contains(x, y)) {
            return i;
        }
    }
    return HitNothing;
}

int CTaskBarModel::CalcTabWidths() {
    int x = 0;
    int total = 0;
    for (Item& item : m_items) {
        const int width = m_measure(m_sampleLength) + 48 - (item.members.empty() ? 14 : 0);
        item.rect = Rect{x, 1, x + width, m_height - 1};
        item.visibleRect = item.rect;
        total = item.rect.right + 2;
        x += width + 2;
    }
    return total;
}

void CTaskBarModel::PositionTabs(int offset) {
    for (int i = 0; i < GetItemCount(); ++i) {
        Item& item = m_items[static_cast<std::size_t>(i)];
        if (i < m_firstVisible) {
            item.visible = false;
            item.visibleRect = Rect{};
            offset -= item.rect.right - item.rect.left + 2;
        } else {
            item.visible = true;
            item.rect.left += offset;
            item.rect.right += offset;
            item.visibleRect = item.rect;
        }
    }
}

int CTaskBarModel::LastRight() const { return m_items.empty() ? 0 : m_items.back().rect.right; }

void CTaskBarModel::FitWidth() {
    int total = CalcTabWidths();
    if (total > m_width) {
        while (total > m_width && m_sampleLength > MinSampleLength) {
            --m_sampleLength;
            total = CalcTabWidths();
        }
        return;
    }
    while (m_sampleLength < MaxSampleLength) {
        ++m_sampleLength;
        if (CalcTabWidths() > m_width) {
            --m_sampleLength;
            CalcTabWidths();
            return;
        }
    }
}

void CTaskBarModel::Reposition() {
    CalcTabWidths();
    PositionTabs(ButtonsShown() ? GetButtonAreaWidth() : 0);
}

void CTaskBarModel::SetButtonsState(int state) {
    m_firstState = m_previousState = m_nextState = m_lastState = state;
}

// Pulls the scroll position back while the last tab leaves room at the right, so that as many tabs
// as fit are shown and the last one still fits.
void CTaskBarModel::FillFromEnd() {
    if (LastRight() >= m_width) {
        return;
    }
    while (true) {
        --m_firstVisible;
        if (m_firstVisible < 0) {
            break;
        }
        Reposition();
        if (LastRight() >= m_width) {
            break;
        }
    }
    ++m_firstVisible;
    m_firstVisible = std::max(m_firstVisible, 0);
    Reposition();
}

void CTaskBarModel::RecalcLayout(int code) {
    FitWidth();
    const int total = m_items.empty() ? 0 : m_items.back().rect.right + 2;
    if ((m_style & StyleAutoHideButtons) != 0 && (GetItemCount() <= 1 || total <= m_width)) {
        SetButtonsState(ButtonHidden);
        m_firstVisible = 0;
        PositionTabs(0);
        return;
    }
    m_firstState = std::max(m_firstState, ButtonUp);
    m_previousState = std::max(m_previousState, ButtonUp);
    m_nextState = std::max(m_nextState, ButtonUp);
    m_lastState = std::max(m_lastState, ButtonUp);
    if ((m_style & StyleFourButtons) == 0) {
        m_firstState = m_lastState = ButtonHidden;
    }
    if (m_items.empty()) {
        return;
    }
    m_firstVisible = std::clamp(m_firstVisible, 0, GetItemCount() - 1);
    const int last = GetItemCount() - 1;
    switch (code) {
    case Previous:
        Reposition();
        if (m_firstVisible > 0) {
            --m_firstVisible;
            Reposition();
        }
        break;
    case Next:
        Reposition();
        if (LastRight() > m_width && m_firstVisible != last) {
            ++m_firstVisible;
            Reposition();
        }
        break;
    case Position:
        Reposition();
        break;
    case First:
        m_firstVisible = 0;
        Reposition();
        break;
    case Last:
        m_firstVisible = last;
        Reposition();
        FillFromEnd();
        break;
    default:
        Reposition();
        FillFromEnd();
        break;
    }
}

void CTaskBarModel::PressButton(int hit) {
    m_pressedButton = hit;
    int code = -1;
    switch (hit) {
    case HitFirst:
        m_firstState = ButtonPushed;
        code = First;
        break;
    case HitPrevious:
        m_previousState = ButtonPushed;
        code = Previous;
        break;
    case HitNext:
        m_nextState = ButtonPushed;
        code = Next;
        break;
    case HitLast:
        m_lastState = ButtonPushed;
        code = Last;
        break;
    default:
        return;
    }
    RecalcLayout(code);
}

void CTaskBarModel::ReleaseButtons() {
    if (m_firstState != ButtonHidden || m_previousState != ButtonHidden || m_nextState != ButtonHidden ||
        m_lastState != ButtonHidden) {
        SetButtonsState(ButtonUp);
        if ((m_style & StyleFourButtons) == 0) {
            m_firstState = m_lastState = ButtonHidden;
        }
    }
    m_pressedButton = HitNothing;
}

kestrel::WideString CTaskBarModel::DisplayText(const kestrel::WideString& title) {
    const std::u16string_view whole = View(title);
    kestrel::WideString text;
    std::size_t rest = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (whole[i] == u'\\' || whole[i] == u'/') {
            text += u"> ";
            rest = i + 1;
        }
    }
    const std::u16string tail(whole.substr(rest));
    text += tail.c_str();
    return text;
}

bool CTaskBarModel::RuntimeKeyLess(const kestrel::WideString& a, const kestrel::WideString& b) {
    const std::u16string left(View(a));
    const std::u16string right(View(b));
    for (std::size_t i = 0;; ++i) {
        if (i == left.size()) {
            return i != right.size();
        }
        if (i == right.size()) {
            return false;
        }
        if (left[i] != right[i]) {
            const int numberA = kestrel::util::stringToInteger(left.c_str() + i, nullptr, false);
            const int numberB = kestrel::util::stringToInteger(right.c_str() + i, nullptr, false);
            return numberA < numberB;
        }
    }
}
