// SPDX-License-Identifier: Apache-2.0
#include "framework/ShellTarget.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(ShellTarget, FileFailuresAreTheShellsResults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testing_support::WriteFile(dir.filePath("help.html"), "<html></html>"));
    int checked = 0;
    const QUrl url = shell::ResolveTarget("help.html", dir.path(), checked);
    EXPECT_EQ(checked, shell::kSuccess);
    EXPECT_EQ(url, QUrl::fromLocalFile(dir.filePath("help.html")));

    // The folder exists and the name in it does not, which is a file error; when a folder on the
    // way is missing, as in gone/help.html, it is a path error instead.
    shell::ResolveTarget("missing.html", dir.path(), checked);
    EXPECT_EQ(checked, shell::kFileNotFound);
    shell::ResolveTarget("", dir.path(), checked);
    EXPECT_EQ(checked, shell::kFileNotFound) << "no help file configured";
    shell::ResolveTarget("gone/help.html", dir.path(), checked);
    EXPECT_EQ(checked, shell::kPathNotFound);
    shell::ResolveTarget("help.html/inner", dir.path(), checked);
    EXPECT_EQ(checked, shell::kPathNotFound) << "a file used as a folder";
    shell::ResolveTarget(dir.filePath("help.html"), "/nonexistent", checked);
    EXPECT_EQ(checked, shell::kSuccess) << "an absolute name ignores the folder";

    EXPECT_EQ(shell::ResolveTarget("https://www.parvex.example/", dir.path(), checked),
              QUrl("https://www.parvex.example/"));
    EXPECT_EQ(checked, shell::kSuccess) << "an address is the opener's business";
}

TEST(ShellTarget, UnreadableFileIsDeniedAccess)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.html");
    ASSERT_TRUE(testing_support::WriteFile(path, "x"));
    // With no read bit set the file still exists, so the result must be denied access and not file
    // not found.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    int checked = 0;
    shell::ResolveTarget("locked.html", dir.path(), checked);
    EXPECT_EQ(checked, shell::kAccessDenied);
}

TEST(ShellTarget, ErrnoValuesMapToTheShellsNumbers)
{
    // Two errno values may share a number: EACCES and EPERM both give 5. EMFILE expects a plain 0,
    // while errno 0 expects kSuccess.
    const std::pair<int, int> cases[] = {
        {0, shell::kSuccess},       {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EACCES, 5},
        {EPERM, 5},                 {ENOMEM, 8}, {EMFILE, 0},  {EIO, shell::kUnlisted},
    };
    for (const auto& [error, result] : cases)
        EXPECT_EQ(shell::ResultForErrno(error), result) << error;
}
