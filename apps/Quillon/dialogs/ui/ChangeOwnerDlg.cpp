// CChangeOwnerDlg: caption and explanation after the item, the users in the caller's order.
#include "dialogs/ui/ChangeOwnerDlg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

#include "appframe/Application.h"
#include "appframe/Text.h"
#include "connection/model/ComponentDefStruct.h"

// Lets the user pick a new owner for one item or for several, and words the dialog to match. The
// constructor copies what it needs from the item, so the pointer is not kept, and lays out the
// controls without their final text. OnInitDialog then writes the caption and explanation and
// fills the list, and OnOK stores the picked name for GetUserName. A null item stands for several
// and selects the plural wording.
CChangeOwnerDlg::CChangeOwnerDlg(const kestrel::Array<kestrel::WideString>& userNames, const ComponentDefStruct* item,
                                 QWidget* parent)
    : CQuillonBaseDlg(756, parent, StyleAppIcon),
      m_userNames(userNames),
      m_haveItem(item != nullptr),
      m_itemIsProtocol(item != nullptr && item->isProtocol),
      m_itemOwner(item != nullptr ? item->owner : kestrel::WideString()) {
    setWindowTitle(QStringLiteral("Change Owner"));
    SetTemplateSize(226, 100);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setGeometry(DluRect(7, 7, 212, 40));
    SetDialogItemId(m_text, IDC_TEXT);
    auto* label = new QLabel(QStringLiteral("New Owner:"), this);
    label->setGeometry(DluRect(7, 52, 212, 9));
    m_users = new QComboBox(this);
    m_users->setGeometry(DluRect(7, 63, 212, 14));
    label->setBuddy(m_users);
    SetDialogItemId(m_users, IDC_USERS);
    AddButton(IDOK, QStringLiteral("&OK"), DluRect(59, 81, 50, 14), true);
    AddButton(IDCANCEL, QStringLiteral("&Cancel"), DluRect(114, 81, 50, 14));
    AddButton(IDHELP, QStringLiteral("&Help"), DluRect(169, 81, 50, 14));
}

bool CChangeOwnerDlg::OnInitDialog() {
    CQuillonBaseDlg::OnInitDialog();
    appframe::Application* app = appframe::Application::instance();
    // Help is shown only while the application has a main window; the application pointer is
    // tested first because it can be null.
    GetDlgItem(IDHELP)->setVisible(app != nullptr && app->mainWindow() != nullptr);
    // The wording for several items, which a single item replaces below.
    const char16_t* noun = u"protocols";
    const char16_t* caption = u"Change Owner";
    if (m_haveItem) {
        noun = m_itemIsProtocol ? u"protocol" : u"component";
        caption = m_itemIsProtocol ? u"Change Protocol Owner" : u"Change Component Owner";
    }
    kestrel::WideString subject(noun);
    subject += m_haveItem ? u" is currently" : u" might be";
    const kestrel::WideString owner = m_haveItem ? m_itemOwner : kestrel::WideString(u"multiple users");
    // An empty text may hold no buffer; it is printed as nothing.
    const char16_t* ownerText = owner.c_str() != nullptr ? owner.c_str() : u"";
    kestrel::WideString text;
    // A null item gives "The selected protocols might be owned by multiple users."; a component
    // owned by Ann gives "The selected component is currently owned by Ann."
    text.format(u"The selected %ls owned by %ls. To assign the %ls to a new owner, select the user name from the "
                u"list, and click OK.",
                subject.c_str(), ownerText, noun);
    setWindowTitle(appframe::toQString(kestrel::WideString(caption)));
    m_text->setText(appframe::toQString(text));
    m_users->clear();
    for (std::uint32_t i = 0; i < m_userNames.getSize(); ++i) {
        m_users->addItem(appframe::toQString(m_userNames[i]));
    }
    // With no users the index stays at -1, which OnOK turns into an empty name.
    if (m_users->count() > 0) {
        m_users->setCurrentIndex(0);
    }
    return true;
}

void CChangeOwnerDlg::OnOK() {
    // Stored before the dialog ends, so that the name is in place when the caller reads it.
    m_userName = m_users->currentIndex() >= 0 ? appframe::toWideString(m_users->currentText()) : kestrel::WideString();
    EndDialog(IDOK);
}

void CChangeOwnerDlg::DoHelp() {
    CQuillonBaseDlg::DoHelp(2, kestrel::WideString(u"user\\ui\\exp\\client_administration.htm"));
}
