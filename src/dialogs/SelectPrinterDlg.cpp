// SPDX-License-Identifier: Apache-2.0
#include "SelectPrinterDlg.h"
#include "DialogSupport.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

// Shows the models of a printer table from entry kFirstOffered on and hands the chosen model and
// its file to the caller. The table is copied, but the two strings are held by reference and must
// outlive the dialog. OfferedModels gives the list its lines, onOk stores the current line in
// m_nSelected, and OnModalEnded turns that line back into a table index.
CSelectPrinterDlg::CSelectPrinterDlg(CWnd* pParent, const std::vector<CPrinterEntry>& table, CString& model,
                                     CString& cfgFile)
    : CDialog(IDD, pParent), m_table(table), m_strModel(model), m_strCfgFile(cfgFile)
{
}

CStringArray CSelectPrinterDlg::OfferedModels() const
{
    CStringArray models;
    // A table of nine entries or fewer gives an empty list.
    for (size_t i = kFirstOffered; i < m_table.size(); ++i)
        models.Add(m_table[i].m_strModel);
    return models;
}

QDialog* CSelectPrinterDlg::CreateQtDialog(QWidget* parent)
{
    auto* face = new dlgs::CDialogFace(*this, parent, 186, 135);
    auto* layout = new QVBoxLayout(face);

    auto* list = new QListWidget(face);
    dlgs::SetControlId(list, 1002);
    for (const CString& model : OfferedModels())
        list->addItem(model.ToQString());
    layout->addWidget(list, 1);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Selected printer:"), face));
    auto* selected = new QLineEdit(face);
    dlgs::SetControlId(selected, 1005);
    selected->setReadOnly(true);
    row->addWidget(selected, 1);
    layout->addLayout(row);

    dlgs::AddOkCancelRow(face, layout);

    // Connected before the start row is set below, so that setting it already fills the read-only
    // field. A row of -1 has no item and clears the field.
    QObject::connect(list, &QListWidget::currentRowChanged, selected, [list, selected](int row) {
        QListWidgetItem* item = list->item(row);
        selected->setText(item ? item->text() : QString());
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, face, [face](QListWidgetItem*) { face->accept(); });
    if (list->count() > 0)
        list->setCurrentRow(std::clamp(m_nSelected, 0, list->count() - 1));

    face->onOk = [this, list] {
        // An empty list stores -1 here, and OnModalEnded then empties both strings even after OK.
        m_nSelected = list->currentRow();
        return true;
    };
    return face;
}

void CSelectPrinterDlg::OnModalEnded(int result)
{
    const size_t entry = size_t(kFirstOffered) + size_t(std::max(m_nSelected, 0));
    if (result == IDOK && m_nSelected >= 0 && entry < m_table.size())
    {
        m_strModel = m_table[entry].m_strModel;
        m_strCfgFile = m_table[entry].m_strFile;
        return;
    }
    m_strModel.Empty();
    m_strCfgFile.Empty();
}
