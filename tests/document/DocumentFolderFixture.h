// SPDX-License-Identifier: Apache-2.0
#pragma once
// An application whose folder is a fresh temporary one holding the new-logo header template, with
// the scripted user-interface double answering.

#include "app/EmblazerApp.h"
#include "document/BmpFile.h"
#include "framework/ScriptedUserInterface.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class DocumentFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app.m_strPath = CString(dir.path() + "/");
        app.m_strHeaderNewFile = "header.bmp";
        const CBufferUC header = bmpfile::StandardHeader(0, 0);
        ASSERT_TRUE(testing_support::WriteFile(dir.filePath("header.bmp"),
                                               QByteArray(reinterpret_cast<const char*>(header.GetpBuf()), 62)));
    }

    QTemporaryDir dir;
    CEmblazerApp app;
    ScopedScriptedUi ui;
};
