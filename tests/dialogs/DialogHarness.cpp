// SPDX-License-Identifier: Apache-2.0
#include "DialogHarness.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRadioButton>

// Drives a dialog's Qt widget with synthetic mouse and key events and turns a closed widget into
// the end call the dialog expects. Controls are looked up by number, which is their object name.
// The Press functions act first and then go through Ended, the one place here that calls
// OnModalEnded. A test that closes the dialog another way, such as by a double click, has to make
// that call itself. The dialog is held by reference and must outlive the harness.
DialogHarness::DialogHarness(CDialog& dialog, const char* shotName)
    : m_dialog(dialog), m_widget(dialog.CreateQtDialog(nullptr))
{
    m_widget->show();
    QCoreApplication::processEvents();
    const QString shots = qEnvironmentVariable("EMBLAZER_SHOTS");
    if (shotName && !shots.isEmpty())
    {
        QDir().mkpath(shots);
        const QString base = QDir(shots).filePath(QString::fromLatin1(shotName));
        m_widget->grab().save(base + QStringLiteral(".png"));
        // On a real X server (xvfb-run) the whole screen too, with the window manager's frame if any.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
        {
            if (!QTest::qWaitForWindowExposed(m_widget.get()))
                return; // no picture of a window that never showed
            // Exposed does not yet mean painted, so the screen gets a moment before the root
            // window is captured.
            QTest::qWait(200);
            QProcess::execute(QStringLiteral("/usr/bin/import"),
                              {QStringLiteral("-window"), QStringLiteral("root"), base + QStringLiteral("-screen.png")});
        }
    }
}

DialogHarness::~DialogHarness()
{
    // The widget goes first, while m_ui and the dialog behind it still exist.
    m_widget.reset();
}

void DialogHarness::Click(UINT id) const
{
    QAbstractButton* button = Button(id);
    if (!button)
        return;
    // A radio button or check box takes clicks on its indicator and text only, not on the whole
    // width the layout gives it.
    const bool indicator = qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button);
    // A box 200 wide and 20 high is clicked at (8, 10); one only 10 wide at x = 5, still inside
    // it.
    const QPoint at = indicator ? QPoint(std::min(8, button->width() / 2), button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void DialogHarness::Type(UINT id, const QString& text) const
{
    QLineEdit* field = Field(id);
    if (!field)
        return;
    field->setFocus();
    // Emptying the field first lets an empty text work too, as keyClicks then sends nothing.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void DialogHarness::ClickLine(UINT listId, int row, bool twice) const
{
    QListWidget* list = List(listId);
    if (!list)
        return;
    QListWidgetItem* item = list->item(row);
    // The assertion leaves only this function; the calling test goes on.
    ASSERT_NE(item, nullptr) << "line " << row;
    const QPoint at = list->visualItemRect(item).center();
    // visualItemRect answers in viewport coordinates, so the events go to the viewport and not to
    // the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

int DialogHarness::Press(UINT buttonId)
{
    Click(buttonId);
    return Ended();
}

int DialogHarness::PressEscape()
{
    QTest::keyClick(m_widget.get(), Qt::Key_Escape);
    return Ended();
}

int DialogHarness::Ended()
{
    // Visibility decides, so a second call on a closed dialog would report its end again.
    if (m_widget->isVisible())
        return 0;
    const int result = m_widget->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    m_dialog.OnModalEnded(result);
    return result;
}
