// SPDX-License-Identifier: Apache-2.0
// The file commands that read or write the logo, run while it is magnified: they read the dots the
// magnified view shows, pen edits included, and a logo read in shows at once and stays.

#include "ViewFixture.h"
#include "app/EmblazerApp.h"
#include "dialogs/SelectLogoDlg.h"
#include "libs/upgrade/PswFormat.h"

using namespace testing_support;

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 64;

QRgb Flipped(QRgb c)
{
    return (c & 0xFFFFFF) == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

// The picture's rows from the top, bit 1 a black dot.
QByteArray BlackRows(const QImage& picture)
{
    const int row = picture.width() / 8;
    QByteArray rows(row * picture.height(), '\0');
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < row * 8; ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == 0)
                rows[y * row + x / 8] = char(BYTE(rows[y * row + x / 8]) | (0x80 >> (x % 8)));
    return rows;
}

class MagnifiedCommandsTest : public ViewFixture {
protected:
    // The pattern logo magnified at 800 % over its top-left corner, dot (3, 5) turned over with
    // the pen; m_expected is the logo the user now sees.
    void OpenMagnifiedAndEdit()
    {
        m_doc = OpenLogo(PatternLogo(kWidth, kHeight));
        ASSERT_NE(m_doc, nullptr);
        m_doc->m_dwDotX = kWidth;
        m_doc->m_dwDotY = kHeight;
        CustomSize(800);
        MagnifyAt(m_doc, CPoint(0, 0));
        ASSERT_TRUE(View(m_doc)->m_bZoomed);
        Run(cmd::ID_TOOL_PEN);
        Click(m_doc, CPoint(8 * 3 + 4, 8 * 5 + 4));
        m_expected = PatternLogo(kWidth, kHeight);
        m_expected.setPixel(3, 5, Flipped(m_expected.pixel(3, 5)));
    }

    QString WriteUpgradeFile(const char* name, const QByteArray& slotRows)
    {
        psw::NewFile plan;
        plan.printerName = "TOLVAN6";
        plan.firmware = QByteArray(300, '\xA5');
        plan.logos = {{DWORD(kWidth), DWORD(kHeight), slotRows}};
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(WriteFile(path, psw::BuildFile(plan)));
        return path;
    }

    static QByteArray SlotRows(const QString& path)
    {
        const QByteArray file = ReadFile(path);
        psw::Header header;
        if (psw::ParseHeader(file, file.size(), header) != psw::Status::Ok || header.logos.empty())
            return QByteArray();
        QByteArray rows = file.mid(psw::SlotFileOffset(header, 0), kWidth / 8 * kHeight);
        psw::ApplyCipher(reinterpret_cast<BYTE*>(rows.data()), DWORD(rows.size()), header.logos[0].Offset(), header.key);
        return rows;
    }

    CEmblazerDoc* m_doc = nullptr;
    QImage m_expected;
};

} // namespace

TEST_F(MagnifiedCommandsTest, UpgradeFileSaveTakesThePenEditAndALoadShowsAtOnceAndStays)
{
    OpenMagnifiedAndEdit();
    const QString target = WriteUpgradeFile("target.psw", QByteArray());
    m_ui->QueueFilePath(CString(target));
    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSelectLogoDlg&>(d).m_nResult = 0; });
    ASSERT_TRUE(Run(cmd::ID_SAVE_LOGO_PSW));
    EXPECT_EQ(SlotRows(target), BlackRows(m_expected));

    // The inverted picture loaded from a slot shows in the magnified area at once, and Normal
    // Size keeps it.
    QImage inverted = m_expected;
    inverted.invertPixels();
    m_ui->QueueFilePath(CString(WriteUpgradeFile("source.psw", BlackRows(inverted))));
    ASSERT_TRUE(Run(cmd::ID_LOAD_LOGO_PSW));
    CEmblazerView* view = View(m_doc);
    ASSERT_TRUE(view->m_bZoomed);
    view->m_bShowGrid = FALSE;
    const QImage shown = Canvas(m_doc)->RenderContent();
    for (int j = 0; j < view->m_nZoomDots; ++j)
        for (int i = 0; i < view->m_nZoomDots; ++i)
            ASSERT_EQ(shown.pixel(8 * i + 4, 8 * j + 4) & 0xFFFFFF, inverted.pixel(i, j) & 0xFFFFFF) << i << "," << j;
    Run(cmd::ID_ZOOM_NORMAL);
    EXPECT_EQ(BlackRows(view->m_dcLogo.Surface()->copy()), BlackRows(inverted));
}

TEST_F(MagnifiedCommandsTest, KxLogFileTakesThePenEdit)
{
    m_app->m_dwKxOptions = 1;
    OpenMagnifiedAndEdit();
    m_ui->QueueFilePath(CString(m_dir.filePath("magnifed.log")));
    m_ui->QueueDialogAnswer(IDOK);
    ASSERT_TRUE(Run(cmd::ID_SAVE_KX_LOG_FILE));
    const QByteArray file = ReadFile(m_dir.filePath("magnifed.log"));
    const int body = kWidth / 8 * kHeight;
    ASSERT_EQ(file.size(), 48 + body + 2);
    EXPECT_EQ(file.mid(48, body), BlackRows(m_expected));
}
