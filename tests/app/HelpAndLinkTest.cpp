#include "AppFixture.h"
#include "dialogs/SelectPrinterDlg.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "libs/upgrade/PswFormat.h"

using namespace testing_support;

namespace {

class HelpAndLink : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        m_ui->ClearRecords();
    }
};

} // namespace

TEST_F(HelpAndLink, HelpOpensTheConfiguredFileAndShellFailuresBecomeMessages)
{
    struct Case {
        int result;
        const char* text; // null: no box
    };
    const Case cases[] = {
        {42, nullptr},
        {33, nullptr},
        {0, "The operating system is out of memory or resources. "},
        {2, "The specified file was not found."},
        {3, "The specified path was not found. "},
        {5, "The operating system denied access to the specified file. "},
        {8, "There was not enough memory to complete the operation."},
        {26, "No error listed."},
        {31, "There is no application associated with the given file name extension. "},
        {32, "The specified dynamic-link library was not found."},
    };
    for (const Case& c : cases)
    {
        m_ui->ClearRecords();
        m_ui->SetShellResult(c.result);
        EXPECT_TRUE(Frame()->RunCommand(cmd::ID_HTML_HELP));
        const auto shell = m_ui->Records(UiRecord::Kind::ShellOpen);
        ASSERT_EQ(shell.size(), 1u);
        EXPECT_EQ(shell[0].text, "Emblazer.html") << "the configuration's HelpFile";
        EXPECT_EQ(shell[0].caption, CString(m_install)) << "opened in the installation folder";
        const auto boxes = m_ui->Boxes();
        if (!c.text)
        {
            EXPECT_TRUE(boxes.empty()) << c.result;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.result;
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONSTOP));
        EXPECT_EQ(boxes[0].owner, nullptr);
    }
}

TEST_F(HelpAndLink, WebLinkOpensTheConfiguredAddressOrTheDefault)
{
    m_ui->SetShellResult(31);
    EXPECT_TRUE(Frame()->RunCommand(cmd::ID_WEB_LINK));
    auto shell = m_ui->Records(UiRecord::Kind::ShellOpen);
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].text, "https://www.parvex.example/");
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    EXPECT_EQ(m_ui->Boxes()[0].text, "There is no application associated with the given file name extension. ");

    // Another address in the configuration; then none at all.
    const QString cfg = m_install + "Emblazer.cfg";
    QByteArray text = ReadFile(cfg);
    text.replace("WebAddress = https://www.parvex.example/", "WebAddress = https://logos.example.org/emblazer");
    ASSERT_TRUE(WriteFile(cfg, text));
    m_app->LoadAppConfiguration();
    EXPECT_EQ(m_app->GetWebAddress(), "https://logos.example.org/emblazer");
    text.replace("WebAddress = https://logos.example.org/emblazer", "");
    ASSERT_TRUE(WriteFile(cfg, text));
    m_app->LoadAppConfiguration();
    EXPECT_EQ(m_app->GetWebAddress(), "https://www.parvex.example/");
}

TEST_F(HelpAndLink, LoadFromUpgradeFileKeepsTheLogoForUndo)
{
    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSelectPrinterDlg&>(d).m_nSelected = 0; });
    Frame()->RunCommand(cmd::ID_FILE_NEW);
    ASSERT_EQ(m_app->GetFirstDocTemplate()->GetDocuments().size(), 1u);
    auto* doc = static_cast<CEmblazerDoc*>(m_app->GetFirstDocTemplate()->GetDocuments().front());
    auto* view = static_cast<CEmblazerView*>(doc->GetFirstView());
    ASSERT_NE(doc->m_pMemDC, nullptr);
    doc->m_pMemDC->SetPixel(9, 2, RGB(0, 0, 0));

    // One all-white slot of the printer's size (the plain or bitmap form, as the printer's name says).
    psw::NewFile plan;
    plan.printerName = doc->m_strModel.ToQString().toLatin1();
    const bool bitmap = psw::IsBitmapStoredName(plan.printerName);
    const DWORD length = psw::SlotLength(doc->m_dwDotX, doc->m_dwDotY, bitmap);
    QByteArray data(qsizetype(length), bitmap ? '\xFF' : '\0');
    if (bitmap)
    {
        // Colour table black, white; the pairs are exchanged, so entry 1 lies at 59, 58, 61, 60.
        data.replace(0, 62, QByteArray(62, '\0'));
        data[58] = data[59] = data[60] = data[61] = '\xFF';
    }
    plan.logos = {{doc->m_dwDotX, doc->m_dwDotY, data}};
    const QString path = m_dir.filePath("white.psw");
    ASSERT_TRUE(WriteFile(path, psw::BuildFile(plan)));

    m_ui->ClearRecords();
    m_ui->QueueFilePath(CString(path));
    EXPECT_TRUE(Frame()->RunCommand(cmd::ID_LOAD_LOGO_PSW));
    const auto dialogs = m_ui->Records(UiRecord::Kind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "Parvex Printers Upgrade Files (*.psw)|*.psw|All Files (*.*)|*.*||");
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    EXPECT_EQ(m_ui->Boxes()[0].text, "Logo correctly loaded from psw file!");
    EXPECT_EQ(doc->m_pMemDC->GetPixel(9, 2), RGB(255, 255, 255));
    EXPECT_EQ(view->m_nUndoCount, 1);
    EXPECT_EQ(view->m_bmpUndo.GetSize(), CSize(int(doc->m_dwDotX), int(doc->m_dwDotY)));
    EXPECT_EQ(view->m_dcUndo.GetPixel(9, 2), RGB(0, 0, 0)) << "the logo before the load";
}
