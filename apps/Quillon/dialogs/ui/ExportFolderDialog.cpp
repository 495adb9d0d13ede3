// CExportFolderDialog: a folder chosen in the designer's own (non-native) file dialog; with export
// types, the type row sits under the folders, put back there by a window hook after the chooser's
// layout has placed its own controls.
#include "dialogs/ui/ExportFolderDialog.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QPoint>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>

#include "appframe/FileDialog.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kFolderDialogClass = u"CExportFolderDialog";
constexpr const char16_t* kNoBrowser = u"Could not create folder browser.";
const QString kTypeLabelText = QStringLiteral("Save As Type:");

// The button that accepts the chosen folder.
QAbstractButton* acceptButton(const QFileDialog& dialog) {
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons == nullptr) {
        return nullptr;
    }
    for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace

CExportFolderDialog::CExportFolderDialog(QWidget* parent) : m_parent(parent) {}

void CExportFolderDialog::SetExportTypes(const kestrel::Array<kestrel::WideString>& types) {
    kestrel::guarded(kFolderDialogClass, u"SetExportTypes", [&] {
        m_types.clear();
        for (std::uint32_t i = 0; i < types.getSize(); ++i) {
            m_types.append(appframe::toQString(types[i]));
        }
    });
}

bool CExportFolderDialog::BrowserHook::HandleMessage(QEvent* event) {
    const bool handled = xxSubClassWnd::HandleMessage(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show) {
        kestrel::guardedCatch(kFolderDialogClass, u"OnSize", [&] { m_owner.OnSize(); });
    } else if (type == QEvent::Hide && m_owner.m_typeList != nullptr) {
        m_owner.m_typeIndex = std::max(0, m_owner.m_typeList->currentIndex());
    }
    return handled;
}

void CExportFolderDialog::InitializeCustomControls(QFileDialog& dialog) {
    kestrel::guarded(kFolderDialogClass, u"InitializeCustomControls", [&] {
        m_tree = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
        if (m_tree == nullptr || acceptButton(dialog) == nullptr) {
            throw kestrel::Exception(kNoBrowser);
        }
        m_browser = &dialog;
        m_label = new QLabel(kTypeLabelText, &dialog);
        m_label->setObjectName(QStringLiteral("exportTypeLabel"));
        m_typeList = new QComboBox(&dialog);
        m_typeList->setObjectName(QStringLiteral("exportType"));
        m_typeList->addItems(m_types);
        m_typeList->setCurrentIndex(0);
        m_typeList->setFont(dialog.font());
        m_label->setBuddy(m_typeList);
        const QFontMetrics metrics(dialog.font());
        m_textWidth = metrics.horizontalAdvance(kTypeLabelText);
        m_textHeight = metrics.height();
        m_hook.AttachToWindow(&dialog);
    });
}

CExportFolderDialog::ControlFrames CExportFolderDialog::CalculateControlFrames() const {
    return kestrel::guarded(kFolderDialogClass, u"CalculateControlFrames", [&] {
        ControlFrames frames;
        const QRect client = m_browser->rect();
        const int listWidth = client.width() - m_textWidth - 3 * FrameGap;
        // A list drawn lower than it asks for is cut, so the row is as high as the taller of the two.
        const int rowHeight = std::max(m_textHeight, m_typeList->sizeHint().height());
        const QAbstractButton* ok = acceptButton(*m_browser);
        const int bottom = ok->mapTo(m_browser, QPoint(0, 0)).y() - FrameGap;
        frames.label = QRect(client.left() + FrameGap, bottom - rowHeight, m_textWidth, rowHeight);
        frames.list = QRect(frames.label.left() + m_textWidth + FrameGap, frames.label.top(), listWidth, rowHeight);
        frames.tree = m_tree->geometry();
        frames.tree.setHeight(std::max(0, frames.label.top() - FrameGap - frames.tree.top()));
        frames.minimumWidth = m_textWidth + listWidth + 3 * FrameGap;
        return frames;
    });
}

void CExportFolderDialog::OnSize() {
    if (m_browser == nullptr || !m_browser->isVisible() || acceptButton(*m_browser) == nullptr) {
        return;  // the layout places nothing in a hidden chooser
    }
    const ControlFrames frames = CalculateControlFrames();
    m_tree->setGeometry(frames.tree);
    m_label->setGeometry(frames.label);
    m_typeList->setGeometry(frames.list);
    m_label->show();
    m_typeList->show();
    // The chooser may not get narrower than its last layout.
    m_minimumWidth = frames.minimumWidth;
    if (m_browser->minimumWidth() != m_minimumWidth) {
        m_browser->setMinimumWidth(m_minimumWidth);
    }
    m_browser->update();
}

int CExportFolderDialog::DoModal() {
    return kestrel::guarded(kFolderDialogClass, u"DoModal", [&] {
        QFileDialog dialog(m_parent, appframe::toQString(m_title), QDir::currentPath());
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        m_typeIndex = 0;
        if (!m_types.isEmpty()) {
            InitializeCustomControls(dialog);
        }
        const QStringList chosen = appframe::FileDialog::exec(dialog);
        m_hook.AttachToWindow(nullptr);
        m_browser = nullptr;
        m_tree = nullptr;
        m_typeList = nullptr;
        m_label = nullptr;
        if (chosen.isEmpty()) {
            return 2;
        }
        m_folder = appframe::toWideString(chosen.front());
        return 1;
    });
}
