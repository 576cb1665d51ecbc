// SPDX-License-Identifier: Apache-2.0
#include "app/AppFixture.h"
#include "app/ChildFrame.h"
#include "dialogs/SelectPrinterDlg.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "editor/LogoCanvas.h"

#include <QMdiArea>

using namespace testing_support;

namespace {

// A complete printer file of a 64 x 32 logo.
constexpr const char* kTest64 = "NLoghi = 2\nDotX = 64\nDotY = 32\nGSImodel = 0x141\nCmdTxLogo = 1D 2A 08 04\n"
                                "CmdPrtLogo1 = 1C 70 01 00\nCmdPrtLogo2 = 1C 70 02 00\nCtotcut = 1D 56 00\n";

// An installation whose printer list offers, from entry 9 on, a 64 x 32 printer, one whose file
// lacks GSImodel and one whose file does not exist.
class NewLogoTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        QByteArray app = "Nameavifile = a\nDirLog = d\nHelpFile = h.html\nAutoBaudRateFlow = 0\n";
        for (int i = 0; i < 9; ++i)
            app += "Printer = HIDDEN" + QByteArray::number(i) + "|CfgFile\\HIDDEN.cfg\n";
        app += "Printer = Test64|CfgFile\\TEST64.cfg\nPrinter = NoGsi|CfgFile\\NOGSI.cfg\n"
               "Printer = Gone|CfgFile\\GONE.cfg\nPrinter = juv92|CfgFile\\TEST64.cfg\n"
               "Printer = Odd|CfgFile\\ODD.cfg\n";
        ASSERT_TRUE(WriteFile(m_install + "Emblazer.cfg", app));
        ASSERT_TRUE(WriteFile(m_install + "CfgFile/TEST64.cfg", kTest64));
        ASSERT_TRUE(WriteFile(m_install + "CfgFile/NOGSI.cfg", "DotX = 64\nDotY = 32\n"));
        ASSERT_TRUE(Start());
        m_ui->ClearRecords();
    }

    // File New with the printer dialog answered: line of the list, or -1 to cancel.
    CEmblazerDoc* FileNew(int line)
    {
        if (line < 0)
            m_ui->QueueDialogAnswer(IDCANCEL);
        else
            m_ui->QueueDialogAnswer(IDOK, [line](CDialog& d) { static_cast<CSelectPrinterDlg&>(d).m_nSelected = line; });
        // Success is read from the document list: if it has grown, its last element is the new
        // document, otherwise the result is null.
        const size_t before = Documents().size();
        Frame()->RunCommand(cmd::ID_FILE_NEW);
        return Documents().size() > before ? static_cast<CEmblazerDoc*>(Documents().back()) : nullptr;
    }

    const std::vector<CDocument*>& Documents() const { return m_app->GetFirstDocTemplate()->GetDocuments(); }
    int SubWindows() const { return int(Frame()->GetMdiArea()->subWindowList().size()); }
};

// Reads four bytes low byte first, 3E 01 00 00 giving 318. There is no bounds check, so at + 3
// must lie inside the buffer.
DWORD Le32(const CBufferUC& b, DWORD at)
{
    const BYTE* p = b.GetpBuf() + at;
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

} // namespace

TEST_F(NewLogoTest, FirstNewOfARunIsRefusedWithoutAWindowTheNextAsksForThePrinter)
{
    // A fresh application: its first new-document request is the one refused.
    m_app.reset();
    m_app = std::make_unique<CEmblazerApp>();
    ASSERT_TRUE(m_app->m_bFirstNewDocument);
    WriteRegistry();
    // The request refused here is the one made during startup, so the File New below is already
    // the second and asks for the printer.
    ASSERT_TRUE(m_app->InitInstance());
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(SubWindows(), 0);
    EXPECT_TRUE(m_ui->Records(UiRecord::Kind::Modal).empty());

    CEmblazerDoc* doc = FileNew(0);
    const auto dialogs = m_ui->Records(UiRecord::Kind::Modal);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, "Select Printer");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(SubWindows(), 1);
}

TEST_F(NewLogoTest, ALogoOfThePrintersSizeAllWhiteWithItsHeader)
{
    CEmblazerDoc* doc = FileNew(0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_strModel, "Test64");
    EXPECT_EQ(doc->m_strCfgFile.ToQString(), m_install + "CfgFile\\TEST64.cfg");
    EXPECT_EQ(doc->m_dwDotX, 64u);
    EXPECT_EQ(doc->m_dwDotY, 32u);
    EXPECT_EQ(doc->m_bGSImodel, 0x41) << "low byte";
    EXPECT_EQ(doc->m_dwNLoghi, 2u) << "slot count, so that a new logo can be programmed before connecting";
    EXPECT_FALSE(doc->m_bMaybeJuv92);
    EXPECT_EQ(doc->m_nWidth, 64);
    EXPECT_EQ(doc->m_nHeight, 32);
    EXPECT_EQ(doc->m_strPortStatus, "Comunication port not init");
    EXPECT_EQ(doc->m_crPen, 0u);
    EXPECT_TRUE(doc->m_cfgPrn.IsLoaded());

    ASSERT_NE(doc->GetBitmap(), nullptr);
    EXPECT_TRUE(doc->m_bitmap.IsMonochrome());
    EXPECT_EQ(doc->m_bitmap.GetSize(), CSize(64, 32));
    const QImage* image = doc->m_bitmap.GetImage();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(image->pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;

    ASSERT_EQ(doc->m_bmpHeader.GetSize(), 62u);
    EXPECT_EQ(Le32(doc->m_bmpHeader, 2), 318u);
    EXPECT_EQ(Le32(doc->m_bmpHeader, 18), 64u);
    EXPECT_EQ(Le32(doc->m_bmpHeader, 22), 32u);
    EXPECT_EQ(Le32(doc->m_bmpHeader, 34), 256u);
    const QByteArray tmpl = ReadFile(m_install + "NewLogo.hdr");
    for (int i : {0, 1, 10, 14, 26, 28, 54, 55, 58, 59, 60, 61})
        EXPECT_EQ(doc->m_bmpHeader.GetpBuf()[i], BYTE(tmpl[i])) << "byte " << i << " is the template's";

    // The view drew the logo's surfaces and owns the document's boxes.
    auto* view = static_cast<CEmblazerView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(doc->m_pMemDC, &view->m_dcLogo);
    EXPECT_EQ(doc->m_hOwnerWnd, view);
    EXPECT_TRUE(view->m_bSurfacesReady);
    EXPECT_EQ(view->m_dcLogo.GetPixel(63, 31), RGB(255, 255, 255));
    const QImage shown = view->GetCanvas()->RenderContent();
    EXPECT_EQ(shown.size(), QSize(64, 32));
    EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(Frame()->MenuTitles().first(), "File");
    EXPECT_EQ(Frame()->MenuTitles().size(), 9) << "the document frame's menu";
}

// A missing key or a missing file is passed over in silence, unlike a value that is present but
// unusable, which the next test expects to be reported.
TEST_F(NewLogoTest, CancelOrAnIncompletePrinterFileCreatesNothingAndSaysNothing)
{
    EXPECT_EQ(FileNew(-1), nullptr);
    EXPECT_EQ(FileNew(1), nullptr) << "no GSImodel";
    EXPECT_EQ(FileNew(2), nullptr) << "no file";
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(SubWindows(), 0);
    EXPECT_TRUE(m_ui->Boxes().empty());
}

TEST_F(NewLogoTest, APrinterFileValueThatCannotBeUsedIsNamedAndNothingIsAllocated)
{
    const QString file = m_install + "CfgFile/ODD.cfg";
    struct Case {
        QByteArray values;
        QString message; // %1: the file
    };
    // The first bad value is reported as written in the file: with 16000 x 16000 just DotX is
    // named, and 3000000000 and -8 appear without wrapping. 4096 x 2048 = 8388608 passes both side
    // limits but exceeds the limit on dots. Text that merely begins like a number, such as 0x1G or
    // 1x, is refused.
    const std::vector<Case> cases = {
        {"DotX = 16000\nDotY = 16000\n", "DotX = 16000 in %1 is not a logo width (8 … 4096)"},
        {"DotX = 3000000000\nDotY = 32\n", "DotX = 3000000000 in %1 is not a logo width (8 … 4096)"},
        {"DotX = 64\nDotY = -8\n", "DotY = -8 in %1 is not a logo height (1 … 4096)"},
        {"DotX = 4096\nDotY = 2048\n", "DotX × DotY = 4096 × 2048 in %1 is too large: the limit is 4194304 dots"},
        {"DotX = 64\nDotY = 32\nNLoghi = 500\n", "NLoghi = 500 in %1 is not a number of logo slots (1 … 99)"},
        {"DotX = 64\nDotY = 32\nNLoghi = many\n", "NLoghi = many in %1 is not a number of logo slots (1 … 99)"},
        {"DotX = 64\nDotY = 32\nGSImodel = 0x1G\n", "GSImodel = 0x1G in %1 is not a model code (0 … 65535)"},
        // The flags are not needed for a new logo, but one that is there and no number is refused.
        {"DotX = 64\nDotY = 32\nPrnLogoFlash = yes\n", "PrnLogoFlash = yes in %1 is not a flag (0 … 4294967295)"},
        {"DotX = 64\nDotY = 32\nParallelInterface = \n", "ParallelInterface =  in %1 is not a flag (0 … 4294967295)"},
        {"DotX = 64\nDotY = 32\nUSBInterface = 1x\n", "USBInterface = 1x in %1 is not a flag (0 … 4294967295)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.values.toStdString());
        // In the 0x1G case the file then holds GSImodel twice, and the expected message shows that
        // the first line counts.
        ASSERT_TRUE(WriteFile(file, c.values + "GSImodel = 0x41\n"));
        m_ui->ClearRecords();
        EXPECT_EQ(FileNew(4), nullptr);
        EXPECT_EQ(SubWindows(), 0);
        const auto boxes = m_ui->Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.ToQString(), c.message.arg(file));
        EXPECT_EQ(boxes[0].caption, "Emblazer");
        EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONSTOP));
    }
}

// The rest of what check-config checks is checked too: a file it rejects is named with its first
// problem and its line, and no logo is made.
TEST_F(NewLogoTest, AFileThatCheckConfigRejectsIsRefusedWithItsFirstProblem)
{
    const QString file = m_install + "CfgFile/ODD.cfg";
    ASSERT_TRUE(WriteFile(file, QByteArray(kTest64) + "Colour = red\nCtotcut = 1D 56 00 00 00 00 00 00 00 00 00 00 00\n"));
    EXPECT_EQ(FileNew(4), nullptr);
    EXPECT_EQ(SubWindows(), 0);
    const auto boxes = m_ui->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.ToQString(), file + ":9: Colour is not a key of a printer file");
    EXPECT_EQ(boxes[0].caption, "Emblazer");
    EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONSTOP));
}

TEST_F(NewLogoTest, AMissingHeaderTemplateIsReportedWithItsPath)
{
    QFile::remove(m_install + "NewLogo.hdr");
    EXPECT_EQ(FileNew(0), nullptr);
    const auto boxes = m_ui->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.ToQString(), "No file: " + m_install + "NewLogo.hdr open. Verify if the path is correct, if the file "
                             "is open by another process or his integrity is right.\n" + m_install + "NewLogo.hdr: no such file");
    EXPECT_EQ(boxes[0].caption, "Emblazer");
    EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONSTOP));
    EXPECT_EQ(SubWindows(), 0);

    // One byte less than the 62 of a header. The records are not cleared in between, so this
    // refusal brings the count of boxes to 2.
    ASSERT_TRUE(WriteFile(m_install + "NewLogo.hdr", QByteArray(61, 'B')));
    EXPECT_EQ(FileNew(0), nullptr) << "a template shorter than a header is refused too";
    EXPECT_EQ(m_ui->Boxes().size(), 2u);
}

// The flag comes from the name alone: the printer file is Test64's, and a logo made for Test64 has
// the flag off.
TEST_F(NewLogoTest, Juv92IsRecognisedWithoutRegardToCase)
{
    CEmblazerDoc* doc = FileNew(3);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->m_bMaybeJuv92);
    EXPECT_FALSE(doc->m_bGlantoMedel);
}

TEST_F(NewLogoTest, MirrorSwapsAroundTheMiddleColumnAndInvertComplements)
{
    CEmblazerDoc* doc = FileNew(0);
    ASSERT_NE(doc, nullptr);
    CDC* dc = doc->m_pMemDC;
    // Row 0 of the left 5 columns: B W B B W  ->  W B B W B
    const COLORREF b = RGB(0, 0, 0), w = RGB(255, 255, 255);
    const COLORREF row[5] = {b, w, b, b, w};
    for (int x = 0; x < 5; ++x)
        dc->SetPixel(x, 0, row[x]);
    dc->SetPixel(5, 0, b);
    // With width 5, column x changes places with 4 - x: 0 with 4, 1 with 3, and 2 stays. The black
    // dot in column 5 lies outside the width and must not move.
    doc->MirrorPixels(5, 32);
    const COLORREF want[6] = {w, b, b, w, b, b};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(dc->GetPixel(x, 0), want[x]) << x;

    doc->InvertPixels(2, 1);
    EXPECT_EQ(dc->GetPixel(0, 0), b);
    EXPECT_EQ(dc->GetPixel(1, 0), w);
    EXPECT_EQ(dc->GetPixel(2, 0), b) << "outside the given width";
    doc->InvertPixels(1000, 1000); // clipped to the logo
    EXPECT_EQ(dc->GetPixel(63, 31), b);
}

TEST_F(NewLogoTest, PenStrokesAndTheRestOfTheEditingState)
{
    CEmblazerDoc* doc = FileNew(0);
    ASSERT_NE(doc, nullptr);
    // SetPenWidth also chooses the colour from m_nTool at the time of the call, white for 30 and
    // black for 10, so the tool must be set first.
    doc->m_nTool = 30;
    doc->SetPenWidth(3);
    EXPECT_EQ(doc->m_crPen, RGB(255, 255, 255));
    EXPECT_EQ(doc->m_pen.m_color, RGB(255, 255, 255));
    EXPECT_EQ(doc->m_pen.m_nWidth, 3);
    doc->m_nTool = 10;
    doc->SetPenWidth(2);
    EXPECT_EQ(doc->m_pen.m_color, RGB(0, 0, 0));

    EXPECT_FALSE(doc->IsModified());
    CStroke* stroke = doc->NewStroke();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(stroke->m_nPenWidth, 2u);
    stroke->FinishStroke();
    EXPECT_EQ(stroke->m_rectBounding, CRect(0, 0, 0, 0));
    stroke->m_pointArray = {CPoint(10, 5), CPoint(20, 15)};
    stroke->FinishStroke();
    // The points span 10 to 20 across and 5 to 15 down. The x edges move outwards by 4, to 6 and
    // 24, and the y edges inwards by 4, to 9 and 11.
    EXPECT_EQ(stroke->m_rectBounding, CRect(6, 9, 24, 11));
    ASSERT_TRUE(stroke->DrawStroke(doc->m_pMemDC));
    EXPECT_EQ(doc->m_pMemDC->GetPixel(15, 10), RGB(0, 0, 0));
    EXPECT_EQ(doc->m_pMemDC->GetPixel(40, 10), RGB(255, 255, 255));

    doc->DeleteContents();
    EXPECT_TRUE(doc->m_strokeList.empty());

    CBitmap model;
    ASSERT_TRUE(model.CreateBitmap(16, 8, 1, 1, nullptr));
    doc->ReplaceBitmap(&model);
    EXPECT_EQ(doc->m_bitmap.GetSize(), CSize(16, 8));
    EXPECT_TRUE(doc->m_bitmap.IsMonochrome());
    EXPECT_EQ(doc->m_pMemDC->GetPixel(63, 31), RGB(255, 255, 255)) << "the old surface lives on until reselected";
}

TEST_F(NewLogoTest, ClosingTheViewStoresZeroSettingsUnlessRefused)
{
    CEmblazerDoc* doc = FileNew(0);
    ASSERT_NE(doc, nullptr);
    m_app->m_regHnd.WriteDWORDRegValue(CString("Settings"), 5);
    Frame()->RunCommand(cmd::ID_FILE_CLOSE);
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(m_app->m_regHnd.ReadDWORDRegValue(CString("Settings"), 9), 0u);
    EXPECT_EQ(Frame()->MenuTitles().size(), 3) << "back to the main frame's menu";

    m_app->m_regHnd.WriteDWORDRegValue(CString("Settings"), 5);
    // Puts the application back into the state of a first request, which is refused before the
    // printer dialog, so no answer is queued.
    m_app->m_bFirstNewDocument = TRUE;
    Frame()->RunCommand(cmd::ID_FILE_NEW);
    EXPECT_EQ(m_app->m_regHnd.ReadDWORDRegValue(CString("Settings"), 9), 5u) << "a refused document's view cleans nothing";
}
