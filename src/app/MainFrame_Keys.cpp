// SPDX-License-Identifier: Apache-2.0
// The key set in force: read from the profile, switched by View > Desktop Keys, written at close.

#include "MainFrame.h"
#include "framework/WinApp.h"
#include "resources/CommandIds.h"

#include <QMainWindow>

namespace {

const CString kGeneral("General");
const CString kDesktopKeys("DesktopKeys");

} // namespace

void CMainFrame::ReadKeySet()
{
    CWinApp* app = AfxGetApp();
    m_keySet = app && app->GetProfileInt(kGeneral, kDesktopKeys, 0) != 0 ? res::KeySet::Desktop : res::KeySet::Program;
    if (GetMainWindow())
        BuildMenuBar(m_bDocumentMenu);
}

void CMainFrame::WriteKeySet()
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kGeneral, kDesktopKeys, m_keySet == res::KeySet::Desktop ? 1 : 0);
}

void CMainFrame::SetKeySet(res::KeySet set)
{
    if (set == m_keySet)
        return;
    m_keySet = set;
    if (GetMainWindow())
        BuildMenuBar(m_bDocumentMenu);
}

void CMainFrame::RegisterKeySetCommand()
{
    OnCommand(cmd::ID_DESKTOP_KEYS, [this] {
        SetKeySet(m_keySet == res::KeySet::Desktop ? res::KeySet::Program : res::KeySet::Desktop);
    });
    OnUpdateCommand(cmd::ID_DESKTOP_KEYS,
                    [this](CCmdUI* ui) { ui->SetCheck(m_keySet == res::KeySet::Desktop ? 1 : 0); });
}

QString CMainFrame::MenuTitleText(const char* title) const
{
    QString text = QString::fromUtf8(title);
    // In the program's set Alt and a letter belongs to its accelerators, so no title underlines one.
    if (m_keySet == res::KeySet::Program)
        text.remove(QLatin1Char('&'));
    return text;
}

QString CMainFrame::MenuItemText(const char* text, UINT id) const
{
    const QString resource = QString::fromUtf8(text);
    if (m_keySet == res::KeySet::Program)
        return resource;
    const QString label = resource.section(QLatin1Char('\t'), 0, 0);
    const QString keys = res::KeyTextOf(id, m_keySet);
    return keys.isEmpty() ? label : label + QLatin1Char('\t') + keys;
}
