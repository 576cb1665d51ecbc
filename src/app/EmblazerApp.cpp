// SPDX-License-Identifier: Apache-2.0
#include "EmblazerApp.h"
#include "document/PictureFormats.h"
#include "ChildFrame.h"
#include "MainFrame.h"
#include "base/XdgFolders.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "framework/Dialog.h"
#include "framework/UserInterface.h"
#include "libs/config/Conversioni.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFile>
#include <QLayout>
#include <QMainWindow>
#include <QFileInfo>
#include <cstdio>
#include <variant>

namespace {

// Starts and ends the application: it opens the two logs, reads the registry values and the
// configuration files, creates the main window and formats the error boxes. InitInstance runs the
// start in a fixed order, and OpenLogs must come before the configuration loads because it fills
// the names and the path they use. A step that calls FailStart shows the cause and stops the
// start. This pointer is what TheApp() hands out, from the constructor until the destructor.
CEmblazerApp* g_theApp = nullptr;

// Why a file that exists cannot be read; empty for a missing or a readable one. A FIFO or a device
// is not opened: reading it could block the start.
QString UnreadableReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    if (info.isDir())
        return QStringLiteral("It is a folder");
    if (!info.isFile())
        return QStringLiteral("It is not a regular file");
    QFile file(path);
    // Opening the file is the test itself, so the reason is the system's own text. The local QFile
    // closes it again on return.
    return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
}

// Applies to the finished text with its arguments in place. A single conversion is bounded
// separately by the 512-byte buffer in FormatMessageText.
constexpr int kMaxMessageLength = 199;

using FormatArg = std::variant<DWORD, CString>;

// printf-style formatting of a string-table text with 32-bit arguments. Each conversion takes the
// next argument in the form it asks for (a number shown with %s appears in decimal, a text asked
// for as a number counts as 0), so a text that does not match its arguments cannot misread memory.
CString FormatMessageText(const CString& format, std::initializer_list<FormatArg> args)
{
    const QByteArray fmt = format.ToQString().toUtf8();
    auto next = args.begin();
    QByteArray out;
    for (qsizetype i = 0; i < fmt.size();)
    {
        if (fmt[i] != '%')
        {
            out += fmt[i++];
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%')
        {
            out += '%';
            i += 2;
            continue;
        }
        // An asterisk is not accepted here, so a width or precision is never fetched from the
        // arguments.
        qsizetype j = i + 1;
        while (j < fmt.size() && QByteArrayView("-+ #0123456789.").contains(fmt[j]))
            ++j;
        while (j < fmt.size() && QByteArrayView("hlLqjzt").contains(fmt[j]))
            ++j;
        // The text ends before a conversion letter, as in "50%": the rest is copied as it stands
        // and no argument is used.
        if (j >= fmt.size())
        {
            out += fmt.mid(i);
            break;
        }
        const char conversion = fmt[j];
        // For "%-5ld" the directive starts as "%-5l", loses its length letter and gets the
        // conversion back as "%-5d", so 42 prints as "42" and three spaces.
        QByteArray directive = fmt.mid(i, j - i);
        // The values are passed as int or unsigned. A length letter left in, such as the l of
        // "%lu", would make snprintf read a wider argument than it was given.
        while (!directive.isEmpty() && QByteArrayView("hlLqjzt").contains(directive.back()))
            directive.chop(1);
        // Arguments are used strictly from left to right. When they run out, a conversion gets the
        // number 0, which %s shows as "0"; surplus arguments are ignored.
        const FormatArg arg = next != args.end() ? *next++ : FormatArg(DWORD(0));
        char buffer[512] = {};
        int written = 0;
        if (conversion == 's')
        {
            const QByteArray text = std::holds_alternative<CString>(arg)
                                        ? std::get<CString>(arg).ToQString().toUtf8()
                                        : QByteArray::number(std::get<DWORD>(arg));
            written = std::snprintf(buffer, sizeof buffer, (directive + 's').constData(), text.constData());
        }
        else if (QByteArrayView("diuxXoc").contains(conversion))
        {
            const DWORD value = std::holds_alternative<DWORD>(arg) ? std::get<DWORD>(arg) : 0;
            // The signed forms show the same 32 bits as a signed number: 0xFFFFFFFF appears as -1
            // with %d and as 4294967295 with %u.
            if (conversion == 'd' || conversion == 'i')
                written = std::snprintf(buffer, sizeof buffer, (directive + 'd').constData(), int(value));
            else
                written = std::snprintf(buffer, sizeof buffer, (directive + conversion).constData(), unsigned(value));
        }
        else
        {
            // Any other letter, such as the n of "%n", is copied with its directive as plain text
            // and never reaches snprintf as a format. It has still used up one argument.
            written = std::snprintf(buffer, sizeof buffer, "%s", fmt.mid(i, j - i + 1).constData());
        }
        // A width too large for snprintf fails the conversion and leaves the buffer undefined.
        if (written < 0)
            buffer[0] = '\0';
        out += buffer;
        i = j + 1;
    }
    CString text(QString::fromUtf8(out));
    return text.Left(kMaxMessageLength);
}

} // namespace

// Null before the application object is constructed and again after it is destroyed.
CEmblazerApp* TheApp()
{
    return g_theApp;
}

CLoadCfgFileAppEx::CLoadCfgFileAppEx(CWnd* pWnd, const CString& folder, const CString& fileName)
    : CLoadCfgFileApp(pWnd, folder, fileName)
{
}

// The first four keys are required, and the first one missing ends the read with FALSE, so the
// members after it are not touched. The web address is optional: a missing or blank one is
// replaced by the default.
BOOL CLoadCfgFileAppEx::LoadSpecificKeys()
{
    if (!GetCfgFileApp(CString("Nameavifile"), m_strNameAviFile))
        return FALSE;
    if (!GetCfgFileApp(CString("DirLog"), m_strDirLog))
        return FALSE;
    if (!GetCfgFileApp(CString("HelpFile"), m_strHelpFile))
        return FALSE;
    CString flow;
    if (!GetCfgFileApp(CString("AutoBaudRateFlow"), flow))
        return FALSE;
    // Decimal text, as atoi reads it: leading digits count, anything else is 0.
    m_bAutoBaudRateFlow = BYTE(CConversioni::CtringToInt(flow) & 0xFF);
    if (!GetCfgFileApp(CString("WebAddress"), m_strWebAddress) || m_strWebAddress.Trim().IsEmpty())
        m_strWebAddress = kDefaultWebAddress;
    return TRUE;
}

// Only registers the object and its commands. Both logs get their paths later, the trace in
// InitInstance and the main log in OpenLogs.
CEmblazerApp::CEmblazerApp()
    : CWinApp(CString()),
      m_logFile(CString(), "COM1", "03F8", "IRQ4", "BAUD9600", "PAR_NONE", "LENGTH_8", "STOPBIT_1"),
      m_dbgLogFile(CString(), "COM1", "03F8", "IRQ4", "BAUD9600", "PAR_NONE", "LENGTH_8", "STOPBIT_1")
{
    g_theApp = this;
    OnCommand(cmd::ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(cmd::ID_FILE_OPEN, [this] { OnFileOpen(); });
    RegisterShellCommands();
}

CEmblazerApp::~CEmblazerApp()
{
    // Documents and their frames go before the main frame that holds their windows.
    CloseAllDocuments();
    // This plain pointer refers to the frame that m_pMainFrame owns, so it is cleared before the
    // frame is deleted.
    m_pMainWnd = nullptr;
    m_pMainFrame.reset();
    // Another application object constructed since then has put itself here, and its entry must
    // stay.
    if (g_theApp == this)
        g_theApp = nullptr;
}

// The caller takes ownership; InitInstance keeps the frame in m_pMainFrame.
CMainFrame* CEmblazerApp::CreateMainFrame()
{
    return new CMainFrame;
}

CMainFrame* CEmblazerApp::GetMainFrame() const
{
    return m_pMainFrame.get();
}

// Returns FALSE as soon as a required step fails. The trace opens first so that the later steps
// can be recorded, and the document template is added before the command line is processed, which
// may open documents.
BOOL CEmblazerApp::InitInstance()
{
    // The trace goes to the folder the program was started from, or, when that cannot be written
    // (a system folder, a read-only mount), to the state folder the logs go to.
    CString tracePath = CString(QDir::currentPath()) + "/" + "EZDbgRel.log";
    if (!m_dbgLogFile.CreateLogFile(nullptr, tracePath))
    {
        QString why;
        const QString folder = xdg::MakeStateFolder(GetAppName().ToQString(), &why);
        if (folder.isEmpty())
            return FailStart(CString::Formatted("The start-up trace %s cannot be written: %s; nor in the state folder: %s.",
                                                tracePath.GetString(), m_dbgLogFile.GetLastError().GetString(),
                                                why.toUtf8().constData()));
        // The folder is joined to the name without a separator, so it has to end in a slash
        // already. The same holds for the main log in OpenLogs.
        tracePath = CString(folder) + "EZDbgRel.log";
        if (!m_dbgLogFile.CreateLogFile(nullptr, tracePath))
            return FailStart(CString::Formatted("The start-up trace %s cannot be written: %s.", tracePath.GetString(),
                                                m_dbgLogFile.GetLastError().GetString()));
    }

    m_dbgLogFile.LogToFile(CString("AfxEnableControlContainer()"));
    m_dbgLogFile.LogToFile(CString("Enable3dControls()"));

    LoadStdProfileSettings(4);
    m_dbgLogFile.LogToFile(CString("LoadStdProfileSettings();"));

    auto* pDocTemplate = new CMultiDocTemplate(
        cmd::IDR_EMBLAZTYPE, LoadStringResource(cmd::IDR_EMBLAZTYPE), [] { return new CEmblazerDoc; },
        [] { return new CEmblazerView; });
    AddDocTemplate(pDocTemplate);
    m_dbgLogFile.LogToFile(CString("AddDocTemplate(pDocTemplate);"));

    m_pMainFrame.reset(CreateMainFrame());
    if (!m_pMainFrame || !m_pMainFrame->LoadFrame(cmd::IDR_MAINFRAME))
    {
        m_dbgLogFile.LogToFile(CString("!pMainFrame->LoadFrame(IDR_MAINFRAME) -> return FALSE"));
        // m_pMainWnd is set only after this check, so the message box that follows is never given
        // the dropped frame as its owner.
        m_pMainFrame.reset();
        return FailStart(CString("The main window cannot be created."));
    }
    CMainFrame* pMainFrame = m_pMainFrame.get();
    pMainFrame->AttachTemplate(pDocTemplate);

    m_pMainWnd = pMainFrame;
    m_dbgLogFile.LogToFile(CString("m_pMainWnd = pMainFrame;"));

    pMainFrame->DragAcceptFiles(TRUE);
    m_dbgLogFile.LogToFile(CString("RegisterShellFileTypes(TRUE);"));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // The one failure here that ends the start without going through FailStart.
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;
    // The refusal is meant for the start-up request only: after a start with a file on the
    // command line, the user's first File New must still open the printer choice.
    m_bFirstNewDocument = FALSE;

    pMainFrame->ShowWindow(m_nCmdShow);
    pMainFrame->UpdateWindow();
    // Logo windows opened from the command line were fitted while the main window had no size yet.
    if (QMainWindow* window = pMainFrame->GetMainWindow(); window && window->layout())
        window->layout()->activate();
    for (CDocument* doc : pDocTemplate->GetDocuments())
        if (CChildFrame* frame = pMainFrame->FindChildFrame(doc))
            frame->FitToView();
    m_dbgLogFile.LogToFile(CString("pMainFrame->UpdateWindow();"));

    // Fills m_strAppName, m_strPath and m_strAutodetect from the registry. The file checks and the
    // two loads below build their paths from them.
    if (!OpenLogs())
        return FALSE;
    // A missing or partial file lets the start go on; one that is there but cannot be read does not.
    for (const CString& file : {m_strPath + m_strAppName + ".cfg", m_strPath + m_strAutodetect})
        if (const QString why = UnreadableReason(file.ToQString()); !why.isEmpty())
        {
            m_logFile.LogToFile(CString("Configuration file ") + file + " cannot be read: " + CString(why));
            return FailStart(CString::Formatted("The configuration file %s cannot be read: %s.", file.GetString(),
                                                why.toUtf8().constData()));
        }
    LoadAppConfiguration();
    LoadAutodetectConfiguration();
    pMainFrame->ShowWebAddress(GetWebAddress());
    return TRUE;
}

// Reads the registry before it opens the main log, so a failure up to that point is told only in
// the message box. A file that cannot be read is reported apart from a file that lacks a value.
BOOL CEmblazerApp::OpenLogs()
{
    m_strAppName = GetAppName();
    if (!m_regHnd.InitObject(m_pMainWnd, m_strAppName))
        return FailStart(CString("The application has no name to find its registry values by."));
    const CString file = m_regHnd.GetFileName();
    const CString fileError = m_regHnd.GetFileError();
    if (!fileError.IsEmpty())
        return FailStart(CString::Formatted("The registry file %s cannot be read: %s.", file.GetString(),
                                            fileError.GetString()));
    const CString section = m_strAppName; // the first value read replaces it
    CString failedValue;
    if (!ReadRegistrySettings(&failedValue))
        return FailStart(CString::Formatted("The registry file %s has no value \"%s\" in its section [%s].",
                                            file.GetString(), failedValue.GetString(), section.GetString()));
    // The logs are the user's, in the state folder: the installation may be read-only and shared by
    // every user of the machine.
    QString why;
    // Uses GetAppName() and not m_strAppName, which the registry has replaced by now, so this is
    // the same folder the start-up trace falls back to.
    const QString stateFolder = xdg::MakeStateFolder(GetAppName().ToQString(), &why);
    if (stateFolder.isEmpty())
        return FailStart(CString::Formatted("The main log cannot be written: %s.", why.toUtf8().constData()));
    m_strLogPath = CString(stateFolder) + "Emblazer.log";
    if (!m_logFile.CreateLogFile(m_pMainWnd, m_strLogPath))
        return FailStart(CString::Formatted("The main log %s cannot be written: %s.", m_strLogPath.GetString(),
                                            m_logFile.GetLastError().GetString()));
    return TRUE;
}

// Always returns FALSE, so that a failing step can report its cause and leave in one statement.
BOOL CEmblazerApp::FailStart(const CString& cause)
{
    Ui().MessageBox(m_pMainWnd, CString("Emblazer cannot start.\n\n") + cause, LoadStringResource(ids::IDS_APP_TITLE),
                    MB_OK | MB_ICONSTOP);
    return FALSE;
}

// Taken from the path of the open main log, with a slash at the end; empty while that log is not
// open.
CString CEmblazerApp::GetLogFolder() const
{
    if (!m_logFile.IsOpen())
        return CString();
    return CString(QFileInfo(m_logFile.GetPath().ToQString()).absolutePath() + QLatin1Char('/'));
}

// All six texts are required: the first one missing stops the read, and its name goes to
// failedValue if the caller gave one. The two numbers are optional and fall back to 0.
BOOL CEmblazerApp::ReadRegistrySettings(CString* failedValue)
{
    const struct {
        const char* name;
        CString* member;
    } texts[] = {
        {"Application Name", &m_strAppName}, {"Version", &m_strVersion},           {"Path", &m_strPath},
        {"HtmlHelpFile", &m_strHtmlHelpFile}, {"Autodetect", &m_strAutodetect}, {"HeaderNewFile", &m_strHeaderNewFile},
    };
    for (const auto& t : texts)
    {
        *t.member = m_regHnd.ReadStringRegValue(CString(t.name));
        // A missing value comes back as the text kMissing, so a stored value of that text, in any
        // case, counts as missing too. The member has been overwritten by then, and the members
        // read before it keep their new values.
        if (t.member->CompareNoCase(CString(CRegHnd::kMissing)) == 0)
        {
            if (failedValue)
                *failedValue = CString(t.name);
            return FALSE;
        }
    }
    BOOL ok = FALSE;
    m_dwSettings = m_regHnd.ReadDWORDRegValue(CString("Settings"), 0, &ok);
    if (!ok)
        m_dwSettings = 0;
    m_dwKxOptions = m_regHnd.ReadDWORDRegValue(CString("Customer"), 0);
    return TRUE;
}

// Needs m_strPath and m_strAppName from the registry. The result of the load is not checked,
// because a missing or partial file does not stop the start.
void CEmblazerApp::LoadAppConfiguration()
{
    m_pCfgFileApp = std::make_unique<CLoadCfgFileAppEx>(nullptr, m_strPath, m_strAppName + ".cfg");
    m_pCfgFileApp->LoadFileAppCfgInfo();
}

// Each call replaces the former object, so a pointer to the old configuration must not be kept
// across it.
void CEmblazerApp::LoadAutodetectConfiguration()
{
    m_pAutodetectCfg = std::make_unique<CLoadCfgPrnFile>();
    m_pAutodetectCfg->InitCCfgFl(nullptr, m_strPath, m_strAutodetect);
    m_pAutodetectCfg->LoadPublicCfgFile();
}

// Writes the registry value only; m_dwSettings keeps what was read at the start.
void CEmblazerApp::WriteSettings(DWORD value)
{
    m_regHnd.WriteDWORDRegValue(CString("Settings"), value);
}

void CEmblazerApp::ShowErrorBox(HWND owner, const CString& text, const CString& caption)
{
    Ui().MessageBox(owner, text, caption, MB_OK | MB_ICONSTOP);
}

// The text should hold one conversion, since a second one would show 0.
void CEmblazerApp::ShowErrorBoxId(HWND owner, UINT formatId, UINT captionId, DWORD argument)
{
    ShowErrorBox(owner, FormatMessageText(LoadStringResource(formatId), {argument}), LoadStringResource(captionId));
}

void CEmblazerApp::ShowErrorBoxId(HWND owner, UINT formatId, UINT captionId, const CString& argument)
{
    ShowErrorBox(owner, FormatMessageText(LoadStringResource(formatId), {argument}), LoadStringResource(captionId));
}

// The arguments go in from left to right. Numbered forms such as "%2$s" are not understood, so a
// text in the string table must name the two in the order given here.
void CEmblazerApp::ShowErrorBoxId2(HWND owner, UINT formatId, UINT captionId, DWORD first, DWORD second)
{
    ShowErrorBox(owner, FormatMessageText(LoadStringResource(formatId), {first, second}), LoadStringResource(captionId));
}

void CEmblazerApp::ShowErrorBoxId2(HWND owner, UINT formatId, UINT captionId, const CString& first,
                                   const CString& second)
{
    ShowErrorBox(owner, FormatMessageText(LoadStringResource(formatId), {first, second}), LoadStringResource(captionId));
}

void CEmblazerApp::ShowErrorBoxId2(HWND owner, UINT formatId, UINT captionId, DWORD first, const CString& second)
{
    ShowErrorBox(owner, FormatMessageText(LoadStringResource(formatId), {first, second}), LoadStringResource(captionId));
}

// The offer is made only once the document is open and its first view is an editor view. A failed
// open returns null and offers nothing.
CDocument* CEmblazerApp::OpenDocumentFile(const CString& path)
{
    CDocument* doc = CWinApp::OpenDocumentFile(path);
    if (doc)
        if (auto* view = dynamic_cast<CEmblazerView*>(doc->GetFirstView()))
            view->OfferOpenedPicture();
    return doc;
}

void CEmblazerApp::OnFileNew()
{
    CWinApp::OnFileNew();
}

void CEmblazerApp::OnFileOpen()
{
    CFileDialog dlg(TRUE, CString(".bmp"), CString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    pictureformats::OpenFilter(), nullptr);
    // Calls this class's own OpenDocumentFile, so a picture chosen here gets the view's offer as
    // well. Cancelling the dialog opens nothing.
    if (dlg.DoModal() == IDOK)
        OpenDocumentFile(dlg.GetPathName());
}
