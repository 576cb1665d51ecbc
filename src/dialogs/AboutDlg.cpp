// SPDX-License-Identifier: Apache-2.0
#include "AboutDlg.h"
#include "DialogSupport.h"
#include "framework/UserInterface.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Icon 128: a receipt coming out of a slot, a black logo block printed on it.
QPixmap ApplicationIcon()
{
    QPixmap pixmap(32, 32);
    // A new QPixmap has undefined contents, so it is cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawRect(2, 2, 28, 6);
    p.setBrush(Qt::white);
    p.setPen(QColor(40, 40, 40));
    // The lower edge alternates between y = 27 and y = 30 from right to left, which gives the
    // paper its torn, zigzag end.
    QPolygon paper;
    paper << QPoint(6, 6) << QPoint(26, 6) << QPoint(26, 27) << QPoint(23, 30) << QPoint(20, 27) << QPoint(17, 30)
          << QPoint(14, 27) << QPoint(11, 30) << QPoint(8, 27) << QPoint(6, 29);
    p.drawPolygon(paper);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(9, 10, 14, 8);
    p.setBrush(Qt::white);
    p.drawRect(11, 12, 10, 1);
    p.drawRect(11, 14, 6, 1);
    p.drawRect(11, 16, 10, 1);
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(9, 21, 14, 1);
    p.drawRect(9, 24, 9, 1);
    return pixmap;
}

// Icon 140: the maker's mark, a thermal printer with its paper.
QPixmap MakerIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(30, 30, 30));
    p.setBrush(Qt::white);
    // With antialiasing on, a one-pixel pen centred on a half coordinate covers exactly one pixel:
    // the left edge at 9.5 fills column 9. Whole coordinates would smear it over two.
    p.drawRect(QRectF(9.5, 2.5, 13, 12));
    p.setBrush(QColor(70, 90, 140));
    // Drawn after the paper, whose lower edge lies at 14.5, so that the body starting at 12.5
    // covers it and the paper seems to come out from behind.
    p.drawRoundedRect(QRectF(2.5, 12.5, 27, 14), 3, 3);
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(7.5, 16.5, 17, 2));
    // Without a pen, whole coordinates are the sharp ones: the fills below cover full pixels.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 220, 120));
    p.drawEllipse(QRectF(23, 21, 3, 3));
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(12, 6, 8, 1));
    p.drawRect(QRectF(12, 9, 5, 1));
    return pixmap;
}

QLabel* NewIcon(QWidget* parent, UINT id, const QPixmap& icon)
{
    auto* label = new QLabel(parent);
    dlgs::SetControlId(label, id);
    label->setPixmap(icon);
    label->setFixedSize(32, 32);
    return label;
}

// Shows a value as if it were plain text: no frame, no background of its own, and neither Tab nor
// a click gives it the focus. The id becomes the object name, by which the control can be found.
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

// Only stores the texts. CreateQtDialog copies them into widgets, so a caller that changes the
// public members must do so before the dialog is created.
CAboutDlg::CAboutDlg(const CString& appName, const CString& version, CWnd* pParent)
    : CDialog(IDD, pParent), m_strAppName(appName), m_strVersion(version),
      m_strTextLine("Logo editor and loader for thermal receipt and ticket printers."),
      m_strLicenceLine("Licensed under the Apache License, Version 2.0.")
{
    m_strMakerLines.Add("Parvex Printers");
    m_strMakerLines.Add("Logo tools for Parvex receipt and ticket printers.");
}

QDialog* CAboutDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 147, 151);
    auto* layout = new QVBoxLayout(face);

    auto* top = new QGridLayout;
    // The icon spans both rows of column 0. The name spans columns 1 and 2 above the "Version:"
    // label and its value, and column 2 takes the spare width.
    top->addWidget(NewIcon(face, 128, ApplicationIcon()), 0, 0, 2, 1, Qt::AlignTop);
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
    frameLayout->addWidget(NewIcon(frame, 140, MakerIcon()), 0, Qt::AlignTop);
    auto* maker = new QVBoxLayout;
    for (const CString& text : m_strMakerLines)
    {
        auto* label = new QLabel(text.ToQString(), frame);
        label->setWordWrap(true);
        maker->addWidget(label);
    }
    // Takes up the spare height, so the maker's lines stay together at the top beside the icon.
    maker->addStretch(1);
    frameLayout->addLayout(maker, 1);
    layout->addWidget(frame, 1);

    auto* licence = new QLabel(m_strLicenceLine.ToQString(), face);
    licence->setWordWrap(true);
    layout->addWidget(licence);
    auto* aboutQtRow = new QHBoxLayout;
    auto* aboutQt = new QPushButton(QStringLiteral("About Qt"), face);
    dlgs::SetControlId(aboutQt, IDC_ABOUT_QT);
    // Push buttons in a QDialog are auto-default unless told otherwise; this one would then take
    // over the default role from OK whenever it had the focus.
    aboutQt->setAutoDefault(false);
    // The face is the connection's context, so the connection ends with it. The lambda uses this
    // object, which must therefore live as long as the face can be clicked.
    QObject::connect(aboutQt, &QPushButton::clicked, face, [this] { Ui().AboutQt(GetSafeHwnd()); });
    aboutQtRow->addWidget(aboutQt);
    aboutQtRow->addStretch(1);
    layout->addLayout(aboutQtRow);

    dlgs::AddOkCancelRow(face, layout, QStringLiteral("OK"), false);
    return face;
}
