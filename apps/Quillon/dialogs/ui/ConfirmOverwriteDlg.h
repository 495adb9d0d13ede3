// CConfirmOverwriteDlg: whether a moved item replaces the one of its name in the target folder.
#pragma once

#include <functional>

#include <QtGui/QIcon>

#include "dialogs/ui/QuillonBaseDlg.h"

class QLabel;
struct ComponentDefStruct;

// Both items are shown with icon, owner, status, version and date. GetAnswer after DoModal:
// 0 No, 1 Cancel (also the close box and Escape), 2 Yes, 3 Yes to All. With the several flag clear
// there is one Yes button, labelled "&Yes", which answers 3.
class CConfirmOverwriteDlg : public CQuillonBaseDlg {
    Q_OBJECT

public:
    static constexpr int IDYES = 6;
    static constexpr int IDNO = 7;
    static constexpr int IDC_YES_ALL = 1980;
    static constexpr int IDC_HEADLINE = 1889;
    static constexpr int IDC_OVERWRITE_TEXT = 1890;
    static constexpr int IDC_EXISTING_DETAILS = 1892;
    static constexpr int IDC_NEW_DETAILS = 1895;
    static constexpr int IDC_EXISTING_ICON = 1894;
    static constexpr int IDC_NEW_ICON = 1901;
    static constexpr int IDC_QUESTION_ICON = 1900;

    // An item's icon by its icon key; the application sets it to its component icons. Without one
    // the items show no icon.
    using IconSource = std::function<QIcon(const kestrel::WideString& iconKey)>;
    static void SetIconSource(IconSource source);

    // Neither record is owned; both must outlive the dialog.
    CConfirmOverwriteDlg(const ComponentDefStruct& newItem, const ComponentDefStruct& existingItem, bool severalItems,
                         QWidget* parent = nullptr);

    int GetAnswer() const { return m_answer; }

    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    void answer(int value, int result);
    void showIcon(QLabel* label, const ComponentDefStruct& item);

    QLabel* m_headline;
    QLabel* m_newDetails;
    QLabel* m_existingDetails;
    QLabel* m_overwriteText;
    QLabel* m_existingIcon;
    QLabel* m_newIcon;
    QLabel* m_questionIcon;
    const ComponentDefStruct& m_newItem;
    const ComponentDefStruct& m_existingItem;
    bool m_severalItems;
    int m_answer = 2;
};
