// SPDX-License-Identifier: Apache-2.0
// The system clipboard shared with another program on a real X display: a picture put there by
// another process pastes into the logo, and a selection copied here is read by another process.
// Offscreen there is no clipboard between programs, so these skip themselves there; ctest runs
// them under Xvfb as SystemClipboard.UnderX.

#include "ToolFixture.h"
#include "dialogs/PastePositionDlg.h"
#include "framework/QtUserInterface.h"

#include <QClipboard>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

using namespace testing_support;

namespace {

// The scripted service with the real clipboard.
class RealClipboardUi : public CScriptedUserInterface {
public:
    bool SetClipboardBitmap(const QImage& image) override { return m_qt.SetClipboardBitmap(image); }
    QImage GetClipboardBitmap() override { return m_qt.GetClipboardBitmap(); }
    bool IsClipboardBitmapAvailable() override { return m_qt.IsClipboardBitmapAvailable(); }

private:
    CQtUserInterface m_qt;
};

class SystemClipboard : public ToolFixture {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display (ctest runs this under Xvfb)";
        ToolFixture::SetUp();
        SetUi(&m_realUi);
    }
    void TearDown() override
    {
        if (m_peer.state() != QProcess::NotRunning)
        {
            m_peer.closeWriteChannel();
            Wait(m_peer);
        }
        SetUi(nullptr);
        ToolFixture::TearDown();
    }
    static QString Peer() { return qEnvironmentVariable("EMBLAZER_BINARY_DIR") + "/tests/emblazer-clipboard-peer"; }
    // Keeps this program's event loop running (it serves its own clipboard) until the peer ends.
    static bool Wait(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return true;
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        return process.state() == QProcess::NotRunning;
    }

    RealClipboardUi m_realUi;
    QProcess m_peer;
};

} // namespace

TEST_F(SystemClipboard, APictureFromAnotherProgramPastesIntoTheLogo)
{
    ASSERT_TRUE(OpenWhite(120, 80));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 0; x < 30; ++x)
        picture.setPixel(x, 10, qRgb(200, 30, 30)); // a red bar: black by the capture rule
    picture.setPixel(3, 3, qRgb(0, 0, 0));
    const QString file = m_dir.filePath("offered.png");
    ASSERT_TRUE(picture.save(file));
    // This program learns of the new owner through its event loop, as it does while the user
    // works in the other program.
    QEventLoop changed;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &changed, &QEventLoop::quit);
    QTimer::singleShot(30000, &changed, &QEventLoop::quit);
    m_peer.start(Peer(), {"put", file});
    changed.exec();
    ASSERT_TRUE(m_peer.canReadLine() || m_peer.waitForReadyRead(20000)) << qPrintable(m_peer.errorString());
    ASSERT_EQ(m_peer.readLine().trimmed(), "ready");
    ASSERT_TRUE(Enabled(cmd::ID_EDIT_PASTE_SPECIAL));
    m_realUi.QueueDialogAnswer(IDOK, [](CDialog& d) {
        static_cast<CPastePositionDlg&>(d).m_nX = 50;
        static_cast<CPastePositionDlg&>(d).m_nY = 40;
    });
    m_realUi.QueueDialogAnswer(IDOK); // a colour picture: the black-and-white dialog as it starts
    Run(cmd::ID_EDIT_PASTE_SPECIAL);
    EXPECT_EQ(BlackCount(CRect(0, 0, 120, 80)), 31);
    EXPECT_TRUE(Black(53, 43));
    for (int x = 0; x < 30; ++x)
        EXPECT_TRUE(Black(50 + x, 50)) << x;
}

TEST_F(SystemClipboard, ACopiedSelectionIsReadByAnotherProgram)
{
    ASSERT_TRUE(OpenPicture(PatternLogo(100, 70)));
    const QImage logo = Logo();
    Run(cmd::ID_TOOL_SELECT_AREA);
    Drag({CPoint(10, 15), CPoint(60, 55)});
    Run(cmd::ID_EDIT_COPY);
    const QString file = m_dir.filePath("taken.png");
    QProcess reader;
    reader.start(Peer(), {"get", file});
    ASSERT_TRUE(Wait(reader));
    ASSERT_EQ(reader.exitCode(), 0);
    const QImage taken = QImage(file).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(taken.size(), QSize(50, 40));
    EXPECT_EQ(taken, logo.copy(10, 15, 50, 40));
}
