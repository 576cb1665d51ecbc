// SPDX-License-Identifier: Apache-2.0
#include "ZoomDlg.h"
#include "DialogSupport.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// Edits a zoom in percent that starts from a whole factor: 3 gives 300. CreateQtDialog shows the
// value in a field above four preset buttons. The presets write only into that field, so onOk has
// a single place to read, check and store m_nZoom from.
CZoomDlg::CZoomDlg(CWnd* pParent, int nFactor) : CDialog(IDD, pParent), m_nZoom(100 * nFactor)
{
}

QDialog* CZoomDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 186, 95);
    auto* layout = new QVBoxLayout(face);
    auto* current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("Current Zoom: "), face));
    auto* field = dlgs::NewNumberField(face, 1012, m_nZoom);
    current->addWidget(field, 1);
    layout->addLayout(current);

    auto* box = new QGroupBox(QStringLiteral("Zoom to"), face);
    auto* boxLayout = new QHBoxLayout(box);
    auto* group = new QButtonGroup(face);
    const struct {
        UINT id;
        int zoom;
    } presets[] = {{61481, 200}, {61482, 400}, {61483, 600}, {61484, 800}};
    // The percentage itself is the button's id in the group, so idClicked delivers the text for
    // the field without a lookup.
    for (const auto& p : presets)
        boxLayout->addWidget(dlgs::AddRadio(group, box, p.id, QStringLiteral("%1%").arg(p.zoom), p.zoom));
    QObject::connect(group, &QButtonGroup::idClicked, field, [field](int zoom) { field->setText(QString::number(zoom)); });
    layout->addWidget(box, 1);
    dlgs::AddOkCancelRow(face, layout);
    // The checked preset is not consulted: a click on 400% followed by typing 450 gives 450.
    face->onOk = [this, field] { return dlgs::ReadInt(*this, field, kMinZoom, kMaxZoom, m_nZoom); };
    return face;
}
