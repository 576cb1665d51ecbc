// SPDX-License-Identifier: Apache-2.0
// The whole-logo operations and the printer-data options on a running view.

#include "ToolFixture.h"

using namespace testing_support;

namespace {

// Applies each command to a known picture and compares the result dot by dot with what the earlier
// picture predicts, then often runs it again or undoes it to see the start return. The option
// tests instead follow the view's flags, the menu check marks and the sender's note that the
// printer's logo is current.
class ImageOperationsTest : public ToolFixture {
protected:
    // The logo's rows as B and W.
    QStringList Rows() const
    {
        // One string per row makes a failed comparison readable. The alpha byte is masked off, and
        // anything not pure black becomes W, so on a coloured logo W need not mean white.
        QStringList rows;
        const QImage logo = Logo();
        for (int y = 0; y < logo.height(); ++y)
        {
            QString row;
            for (int x = 0; x < logo.width(); ++x)
                row += (logo.pixel(x, y) & 0xFFFFFF) == 0 ? 'B' : 'W';
            rows << row;
        }
        return rows;
    }
};

} // namespace

TEST_F(ImageOperationsTest, ToBlackWhiteDithersAColouredLogoAsTheThresholdSays)
{
    // The picture has 18 dots. Grey 128 turns exactly 9 of them black, the lighter grey 200 only
    // 3, and pure white and pure black stay solid.
    struct Case {
        QRgb colour;
        QStringList rows;
    } cases[] = {
        {qRgb(128, 128, 128), {"BWBWBW", "WBWBWB", "BWBWBW"}},
        {qRgb(200, 200, 200), {"WWWWWW", "WBWBWW", "WWWWWB"}},
        {qRgb(255, 255, 255), {"WWWWWW", "WWWWWW", "WWWWWW"}},
        {qRgb(0, 0, 0), {"BBBBBB", "BBBBBB", "BBBBBB"}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        QImage picture(6, 3, QImage::Format_RGB32);
        picture.fill(c.colour);
        m_doc = OpenLogo(picture, true, QString("colour%1.bmp").arg(n++));
        ASSERT_TRUE(m_doc);
        ASSERT_FALSE(m_doc->m_bMonochrome);
        EXPECT_TRUE(Enabled(cmd::ID_TO_BLACK_WHITE));
        m_ui->QueueDialogAnswer(IDOK); // the black-and-white dialog as it starts
        Run(cmd::ID_TO_BLACK_WHITE);
        EXPECT_EQ(Rows(), c.rows) << qPrintable(QString::number(c.colour, 16));
        EXPECT_TRUE(m_doc->m_bMonochrome);
        // The command works only on a coloured logo, so it goes off as soon as the logo is black
        // and white.
        EXPECT_FALSE(Enabled(cmd::ID_TO_BLACK_WHITE));
        EXPECT_TRUE(Enabled(cmd::ID_EDIT_UNDO));
        Run(cmd::ID_EDIT_UNDO);
        // One dot stands for the whole picture, which has a single colour. For grey 128 this dot
        // was dithered to white, so finding the grey again shows that undo restored it.
        EXPECT_EQ(Logo().pixel(2, 1) & 0xFFFFFF, c.colour & 0xFFFFFF) << "undo brings the colours back";
    }
}

TEST_F(ImageOperationsTest, AfterToBlackWhiteAColourPastedInShowsAsTheDotsThePrinterGets)
{
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(qRgb(128, 128, 128));
    m_doc = OpenLogo(picture, true, "grey.bmp");
    ASSERT_TRUE(m_doc);
    m_ui->QueueDialogAnswer(IDOK);
    Run(cmd::ID_TO_BLACK_WHITE);
    ASSERT_TRUE(m_doc->m_bMonochrome);

    // Another program's red picture with one white dot, pasted at the corner.
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    red.setPixel(1, 0, qRgb(255, 255, 255));
    m_ui->m_clipboard = red;
    // Two dialogs are answered with their starting values: the position, which puts the picture at
    // the top-left corner, and the black-and-white settings.
    m_ui->QueueDialogAnswer(IDOK);
    m_ui->QueueDialogAnswer(IDOK);
    ASSERT_TRUE(Run(cmd::ID_EDIT_PASTE_SPECIAL));
    // The canvas and the stored logo are read separately, so red left on the screen over black
    // dots in the logo would be noticed.
    const QImage shown = Canvas(m_doc)->RenderContent();
    const QImage logo = Logo();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            // Only dot (1, 0) was white in the pasted picture; the five red dots must turn black.
            const QRgb expected = x == 1 && y == 0 ? 0xFFFFFF : 0;
            EXPECT_EQ(logo.pixel(x, y) & 0xFFFFFF, expected) << x << "," << y;
            EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, expected) << x << "," << y;
        }
}

TEST_F(ImageOperationsTest, InvertTwiceRestoresAndMirrorsKeepTheMiddleOfOddSizes)
{
    ASSERT_TRUE(OpenPicture(PatternLogo(37, 23)));
    const QImage before = Logo();
    Run(cmd::ID_INVERT_PIXELS);
    const QImage inverted = Logo();
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_NE(inverted.pixel(x, y), before.pixel(x, y));
    Run(cmd::ID_INVERT_PIXELS);
    EXPECT_EQ(Logo(), before);

    Run(cmd::ID_FLIP_HORIZONTAL);
    QImage mirrored = Logo();
    // Column x comes from column 36 - x, so column 0 takes column 36 and the middle column 18
    // stays where it is.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(mirrored.pixel(x, y), before.pixel(36 - x, y));
    Run(cmd::ID_FLIP_HORIZONTAL);
    EXPECT_EQ(Logo(), before);
    Run(cmd::ID_FLIP_VERTICAL);
    mirrored = Logo();
    // With 23 rows, row y comes from row 22 - y, and row 11 stays in place.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(mirrored.pixel(x, y), before.pixel(x, 22 - y));
    // Both horizontal flips cancelled out, so undoing this one vertical flip gives the starting
    // logo.
    Run(cmd::ID_EDIT_UNDO);
    EXPECT_EQ(Logo(), before);
}

TEST_F(ImageOperationsTest, ClearAllClearsTheWholeLogoEvenLargerThanItsWindow)
{
    ASSERT_TRUE(OpenPicture(PatternLogo(1500, 1100)));
    // The test means something only if part of the logo lies outside the window; otherwise
    // clearing just the visible part would pass too.
    ASSERT_LT(V()->GetClientSize().cx, 1500);
    Run(cmd::ID_CLEAR_ALL_PIXELS);
    EXPECT_EQ(BlackCount(CRect(0, 0, 1500, 1100)), 0);
    EXPECT_TRUE(m_doc->IsModified());
    Run(cmd::ID_EDIT_UNDO);
    // Column 1499 lies beyond the window's width, so undo must bring back the hidden part as well.
    EXPECT_TRUE(Black(0, 0) && Black(1499, 1099));
}

TEST_F(ImageOperationsTest, WholeLogoCommandsAreOffWhileMagnifiedOrWithoutALogo)
{
    const UINT commands[] = {cmd::ID_SELECT_ALL_PIXELS, cmd::ID_CLEAR_ALL_PIXELS, cmd::ID_INVERT_PIXELS,
                             cmd::ID_FLIP_HORIZONTAL, cmd::ID_FLIP_VERTICAL};
    ASSERT_TRUE(OpenWhite(300, 200));
    for (UINT id : commands)
        EXPECT_TRUE(Enabled(id)) << id;
    // This one is off even before magnifying, as the logo is already black and white.
    EXPECT_FALSE(Enabled(cmd::ID_TO_BLACK_WHITE));
    Run(cmd::ID_ZOOM_LARGE);
    MagnifyAt(m_doc, CPoint(10, 10));
    // Makes sure the view really is magnified, so that the commands below are off for that reason.
    ASSERT_TRUE(V()->m_bZoomed);
    for (UINT id : commands)
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(ImageOperationsTest, ReverseOptionsToggleAndFrameOptionsExcludeEachOther)
{
    ASSERT_TRUE(OpenWhite(50, 40));
    const QImage before = Logo();
    // Each command is paired with a pointer to the view's flag it toggles, so one loop body serves
    // all three.
    for (auto [id, flag] : {std::pair{cmd::ID_REVERSE_IMAGE, &CEmblazerView::m_bReverseImage},
                            std::pair{cmd::ID_REVERSE_ROW, &CEmblazerView::m_bReverseRow},
                            std::pair{cmd::ID_REVERSE_COLOR, &CEmblazerView::m_bReverseColor}})
    {
        // Set by hand first, so that FALSE afterwards can only come from the command.
        V()->Sender().m_bPrinterLogoCurrent = TRUE;
        Run(id);
        EXPECT_TRUE(V()->*flag);
        EXPECT_EQ(Frame()->QueryCommandState(id).m_nCheck, 1);
        EXPECT_FALSE(V()->Sender().m_bPrinterLogoCurrent);
        Run(id);
        EXPECT_FALSE(V()->*flag);
        EXPECT_EQ(Frame()->QueryCommandState(id).m_nCheck, 0);
    }
    // The steps build on one another, so their order matters. Thin after bold gives "100",
    // clearing bold; thin again gives "000", as repeating a command switches its frame off.
    struct Step {
        UINT command;
        const char* after; // thin, bold, double set
    } steps[] = {{cmd::ID_BOLD_FRAME, "010"}, {cmd::ID_THIN_FRAME, "100"}, {cmd::ID_THIN_FRAME, "000"},
                 {cmd::ID_DOUBLE_FRAME, "001"}, {cmd::ID_BOLD_FRAME, "010"}, {cmd::ID_BOLD_FRAME, "000"}};
    for (const Step& s : steps)
    {
        // Set again for every step, so switching a frame off must clear it just as switching one
        // on does.
        V()->Sender().m_bPrinterLogoCurrent = TRUE;
        Run(s.command);
        const QString flags = QString("%1%2%3").arg(V()->m_bThinFrame ? 1 : 0).arg(V()->m_bBoldFrame ? 1 : 0).arg(V()->m_bDoubleFrame ? 1 : 0);
        EXPECT_EQ(flags, s.after);
        EXPECT_FALSE(V()->Sender().m_bPrinterLogoCurrent);
        // The order must match the digits of the step's string, thin, bold, double, because both
        // are read with the same index.
        const UINT ids[] = {cmd::ID_THIN_FRAME, cmd::ID_BOLD_FRAME, cmd::ID_DOUBLE_FRAME};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Frame()->QueryCommandState(ids[i]).m_nCheck, s.after[i] == '1' ? 1 : 0);
    }
    EXPECT_EQ(Logo(), before) << "options change no dot";
}
