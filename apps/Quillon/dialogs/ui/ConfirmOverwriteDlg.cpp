// CConfirmOverwriteDlg: the two items' details and the four answers.
#include "dialogs/ui/ConfirmOverwriteDlg.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "appframe/Text.h"
#include "connection/model/ComponentDefStruct.h"
#include "dialogs/model/ConfirmOverwriteText.h"

namespace {

// Asks whether a moved item replaces an existing one and records which of four answers was given.
// The constructor lays out the labels and wires the buttons, OnInitDialog fills in both items'
// details, and each way of answering goes through answer(), which stores the value before ending
// the dialog. The icon source is shared by all instances of the dialog and is read when a dialog
// opens, so it has to be set before then.
CConfirmOverwriteDlg::IconSource& iconSource() {
    static CConfirmOverwriteDlg::IconSource source;
    return source;
}

}  // namespace

void CConfirmOverwriteDlg::SetIconSource(IconSource source) { iconSource() = std::move(source); }

// The two records are held by reference and read again in OnInitDialog, so a temporary passed here
// would dangle by then.
CConfirmOverwriteDlg::CConfirmOverwriteDlg(const ComponentDefStruct& newItem, const ComponentDefStruct& existingItem,
                                           bool severalItems, QWidget* parent)
    : CQuillonBaseDlg(758, parent, StyleAppIcon),
      m_newItem(newItem),
      m_existingItem(existingItem),
      m_severalItems(severalItems) {
    setWindowTitle(QStringLiteral("Confirm Overwrite"));
    SetTemplateSize(287, 166);
    // Makes a wrapped, top-left label with its item id; the caller keeps the pointer only where
    // the text or icon is set later.
    const auto label = [this](int id, const QRect& rect) {
        auto* item = new QLabel(this);
        item->setGeometry(rect);
        item->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        item->setWordWrap(true);
        SetDialogItemId(item, id);
        return item;
    };
    m_questionIcon = label(IDC_QUESTION_ICON, DluRect(7, 7, 21, 20));
    m_headline = label(IDC_HEADLINE, DluRect(36, 10, 244, 18));
    m_overwriteText = label(IDC_OVERWRITE_TEXT, DluRect(36, 34, 244, 9));
    m_existingIcon = label(IDC_EXISTING_ICON, DluRect(36, 48, 21, 20));
    m_existingDetails = label(IDC_EXISTING_DETAILS, DluRect(64, 48, 216, 30));
    label(1893, DluRect(36, 84, 244, 9))->setText(QStringLiteral("with this one?"));
    m_newIcon = label(IDC_NEW_ICON, DluRect(36, 98, 21, 20));
    m_newDetails = label(IDC_NEW_DETAILS, DluRect(64, 98, 216, 30));
    QPushButton* yes = AddButton(IDYES, QStringLiteral("&Yes"), DluRect(58, 145, 50, 14), true);
    QPushButton* yesAll = AddButton(IDC_YES_ALL, QStringLiteral("Yes to &All"), DluRect(113, 145, 50, 14));
    QPushButton* no = AddButton(IDNO, QStringLiteral("&No"), DluRect(168, 145, 50, 14));
    AddButton(IDCANCEL, QStringLiteral("Cancel"), DluRect(223, 145, 50, 14));
    // No and Cancel both end with IDCANCEL, so the dialog's result alone cannot tell "skip this
    // item" (0) from "stop" (1); callers need GetAnswer for that.
    connect(yes, &QPushButton::clicked, this, [this] { answer(2, IDOK); });
    connect(yesAll, &QPushButton::clicked, this, [this] { answer(3, IDOK); });
    connect(no, &QPushButton::clicked, this, [this] { answer(0, IDCANCEL); });
}

bool CConfirmOverwriteDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    // With a single item, the Yes to All button takes over the place of Yes: it is relabelled and
    // made the default, and its handler is unchanged, so it still answers 3 and not 2.
    if (!m_severalItems) {
        GetDlgItem(IDYES)->setVisible(false);
        auto* single = static_cast<QPushButton*>(GetDlgItem(IDC_YES_ALL));
        single->setText(QStringLiteral("&Yes"));
        single->setDefault(true);
        single->setFocus();
    }
    m_questionIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    m_headline->setText(appframe::toQString(ConfirmOverwriteText::Headline(m_existingItem)));
    showIcon(m_existingIcon, m_existingItem);
    m_existingDetails->setText(appframe::toQString(ConfirmOverwriteText::Details(m_existingItem)));
    kestrel::WideString overwrite;
    // The sentence runs on through the existing item's details and ends in the fixed label "with
    // this one?", so the three texts have to keep their order on screen.
    overwrite.format(u"Would you like to overwrite the existing %ls", ConfirmOverwriteText::KindWord(m_existingItem));
    m_overwriteText->setText(appframe::toQString(overwrite));
    showIcon(m_newIcon, m_newItem);
    m_newDetails->setText(appframe::toQString(ConfirmOverwriteText::Details(m_newItem)));
    return false;
}

void CConfirmOverwriteDlg::showIcon(QLabel* label, const ComponentDefStruct& item) {
    // Calling an empty std::function throws, so without a source the label is simply left blank.
    if (iconSource()) {
        label->setPixmap(iconSource()(item.iconName).pixmap(32, 32));
    }
}

void CConfirmOverwriteDlg::answer(int value, int result) {
    m_answer = value;
    EndDialog(result);
}

void CConfirmOverwriteDlg::OnCancel() { answer(1, IDCANCEL); }
