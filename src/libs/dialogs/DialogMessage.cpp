/*
 * Shows a title and a text in a window that the user cannot dismiss; it stays until the owner
 * destroys it.
 */
#include "DialogMessage.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// No buttons: Escape does not close it, its owner does.
class WaitWidget : public QDialog {
public:
    using QDialog::QDialog;
    void reject() override {}
};

} // namespace

CDialogMessage::CDialogMessage(CWnd* pOwner, const CString& title, const CString& text)
    : CDialog(IDD, pOwner), m_strTitle(title), m_strText(text)
{
}

QDialog* CDialogMessage::CreateQtDialog(QWidget* parent)
{
    auto* dialog = new WaitWidget(parent);
    dialog->setWindowTitle(m_strTitle);
    // This hides the title bar's close button. A close request that still arrives ends in the
    // empty reject() and is ignored.
    dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(m_strText, dialog));
    dialog->setMinimumWidth(320);
    return dialog;
}
