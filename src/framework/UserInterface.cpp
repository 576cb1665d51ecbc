// SPDX-License-Identifier: Apache-2.0
#include "UserInterface.h"
#include "GuiThread.h"
#include "Sync.h"
#include "QtUserInterface.h"

#include <QCoreApplication>
#include <atomic>

namespace {
std::atomic<IUserInterface*> g_service{nullptr};

// The local static is built once, even when several threads arrive together.
IUserInterface& DefaultService()
{
    static CQtUserInterface service;
    return service;
}
} // namespace

IUserInterface& Ui()
{
    IUserInterface* service = g_service.load();
    return service ? *service : DefaultService();
}

void SetUi(IUserInterface* service)
{
    g_service.store(service);
}

int AfxMessageBox(const CString& text, UINT style, HWND owner, const CString& caption)
{
    CString title = caption;
    if (title.IsEmpty())
        title = QCoreApplication::applicationName().isEmpty() ? CString("Emblazer")
                                                              : CString(QCoreApplication::applicationName());
    return Ui().MessageBox(owner, text, title, style);
}

void IUserInterface::WaitOut(DWORD milliseconds, CEvent* wake)
{
    if (gui::IsGuiThread())
        HoldFor(milliseconds);
    else
        SleepUnlessSet(wake, milliseconds);
}
