#include "AboutDlg.h"
#include "DialogSupport.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel* NewIcon(QWidget* parent, UINT id, const QIcon& icon)
{
    auto* label = new QLabel(parent);
    dlgs::SetControlId(label, id);
    label->setPixmap(icon.pixmap(32, 32));
    label->setFixedSize(32, 32);
    return label;
}

QLineEdit* NewReadOnlyField(QWidget* parent, UINT id, const CString& text)
{
    auto* field = new QLineEdit(text.ToQString(), parent);
    dlgs::SetControlId(field, id);
    field->setReadOnly(true);
    field->setFrame(false);
    field->setFocusPolicy(Qt::NoFocus);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    return field;
}

} // namespace

CAboutDlg::CAboutDlg(const CString& appName, const CString& version, CWnd* pParent)
    : CDialog(IDD, pParent), m_strAppName(appName), m_strVersion(version),
      m_strTextLine("Logo editor and loader for thermal receipt and ticket printers.")
{
    m_strMakerLines.Add("Printer logo utilities");
    m_strMakerLines.Add("Supplied with the printer maker's software.");
}

QDialog* CAboutDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 147, 151);
    QStyle* style = face->style();
    auto* layout = new QVBoxLayout(face);

    auto* top = new QGridLayout;
    const QIcon appIcon = QApplication::windowIcon().isNull() ? style->standardIcon(QStyle::SP_DesktopIcon)
                                                              : QApplication::windowIcon();
    top->addWidget(NewIcon(face, 128, appIcon), 0, 0, 2, 1, Qt::AlignTop);
    auto* name = NewReadOnlyField(face, 1028, m_strAppName);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    top->addWidget(name, 0, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Version:"), face), 1, 1);
    top->addWidget(NewReadOnlyField(face, 1043, m_strVersion), 1, 2);
    top->setColumnStretch(2, 1);
    layout->addLayout(top);

    auto* line = new QLabel(m_strTextLine.ToQString(), face);
    line->setWordWrap(true);
    layout->addWidget(line);

    auto* frame = new QFrame(face);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(NewIcon(frame, 140, style->standardIcon(QStyle::SP_ComputerIcon)), 0, Qt::AlignTop);
    auto* maker = new QVBoxLayout;
    for (const CString& text : m_strMakerLines)
    {
        auto* label = new QLabel(text.ToQString(), frame);
        label->setWordWrap(true);
        maker->addWidget(label);
    }
    maker->addStretch(1);
    frameLayout->addLayout(maker, 1);
    layout->addWidget(frame, 1);

    dlgs::AddOkCancelRow(face, layout, QStringLiteral("OK"), false);
    return face;
}
