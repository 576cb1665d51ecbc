// SPDX-License-Identifier: Apache-2.0
// Replacing a file: what the new file keeps of the old one, what a refusing folder says, and that
// no temporary file outlives the save, whatever ends it.

#include "base/AtomicSave.h"
#include "base/TemporaryFile.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

constexpr uid_t kNobody = 65534;

struct stat StatOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The wait status of fn run in a child process, which exits with fn's result.
int InChild(const std::function<int()>& fn)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(fn());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(AtomicSave, TheReplacedFileKeepsItsModeOwnerAndGroupAndALinkStaysALink)
{
    const QString target = Path("logo.bmp");
    ASSERT_TRUE(WriteFile(target, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root)
    {
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), kNobody, kNobody), 0);
    }
    QString error;
    ASSERT_TRUE(SaveFileAtomically(target, "new bytes", &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(target), "new bytes");
    const struct stat st = StatOf(target);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root)
    {
        EXPECT_EQ(st.st_uid, kNobody);
        EXPECT_EQ(st.st_gid, kNobody);
    }

    ASSERT_TRUE(QFile::link(target, Path("link.bmp")));
    ASSERT_TRUE(SaveFileAtomically(Path("link.bmp"), "through the link", &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(Path("link.bmp")).isSymLink());
    EXPECT_EQ(ReadFile(target), "through the link");
    EXPECT_EQ(StatOf(target).st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir.path()), QStringList({"link.bmp", "logo.bmp"})) << "no temporary file left";

    const mode_t mask = ::umask(022);
    ASSERT_TRUE(SaveFileAtomically(Path("new.bmp"), "x", &error));
    ::umask(mask);
    EXPECT_EQ(StatOf(Path("new.bmp")).st_mode & 07777, 0644u) << "a new file gets the umask's mode";
}

// A writable file in a folder that is not: the replacement needs the folder, and says so.
TEST_F(AtomicSave, AFolderThatCannotBeWrittenIsNamedAsTheCause)
{
    const QString folder = Path("locked");
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString target = folder + "/fw.psw";
    ASSERT_TRUE(WriteFile(target, "firmware"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // Root writes into any folder: the save runs as nobody then.
    const QString expected = QString("the folder %1 cannot be written (Permission denied)").arg(folder);
    const int status = InChild([&] {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return 10;
        QString error;
        if (SaveFileAtomically(target, "replaced", &error))
            return 11;
        return error == expected ? 0 : 12;
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "12: another message than " << expected.toStdString();
    EXPECT_EQ(ReadFile(target), "firmware");
    EXPECT_EQ(Entries(folder), QStringList({"fw.psw"}));
}

// A save that the file-size limit cuts short fails as a save; the old file stays whole.
TEST_F(AtomicSave, AShortWriteFailsAndLeavesTheOldFileAndNoTemporary)
{
    const QString target = Path("out.bmp");
    ASSERT_TRUE(WriteFile(target, "old"));
    const int status = InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        return SaveFileAtomically(target, QByteArray(4096, 'x'), &error) ? 1 : error == "File too large" ? 0 : 2;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(Entries(dir.path()), QStringList({"out.bmp"}));
}

TEST(TemporaryFile, TheNameSaysWhatItIs)
{
    const QString pattern = tempfile::NameTemplate("/x/fw.psw");
    EXPECT_EQ(pattern, "/x/.fw.psw.emblazer-XXXXXX.tmp");
    EXPECT_TRUE(tempfile::IsTemporaryName(".fw.psw.emblazer-a1B2c3.tmp"));
    for (const char* other : {"fw.psw", ".fw.psw.emblazer-a1B2.tmp", "fw.psw.AbCdEf", ".fw.psw.emblazer-a1B2c3"})
        EXPECT_FALSE(tempfile::IsTemporaryName(other)) << other;
}

// A terminating signal removes every covered file before the program ends by it; a signal the
// program handles itself goes to its handler and removes nothing.
TEST(TemporaryFile, ATerminatingSignalRemovesTheFileAProgramsOwnHandlerKeepsIt)
{
    QTemporaryDir dir;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ})
    {
        SCOPED_TRACE(signal);
        const QString path = dir.filePath(".t.emblazer-abcdef.tmp");
        ASSERT_TRUE(WriteFile(path, "partial"));
        const int status = InChild([&] {
            ::signal(signal, SIG_DFL);
            // No core file for the signals that would write one.
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            tempfile::SignalGuard guard(path);
            ::raise(signal);
            return 0;
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(QFileInfo::exists(path));
    }

    const QString kept = dir.filePath(".k.emblazer-abcdef.tmp");
    ASSERT_TRUE(WriteFile(kept, "partial"));
    static volatile sig_atomic_t handled = 0;
    const int status = InChild([&] {
        ::signal(SIGTERM, [](int) { handled = 1; });
        tempfile::SignalGuard guard(kept);
        ::raise(SIGTERM);
        return handled == 1 ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the program's handler ran";
    EXPECT_TRUE(QFileInfo::exists(kept));
}

} // namespace
