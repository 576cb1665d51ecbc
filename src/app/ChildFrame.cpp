// SPDX-License-Identifier: Apache-2.0
#include "ChildFrame.h"
#include "MainFrame.h"
#include "WindowLayout.h"
#include "resources/ButtonPictures.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QLayout>
#include <QScrollArea>
#include <QStyle>

namespace {

// The MDI window of a document frame: closing it goes through the document's save question.
class ChildWindow : public QMdiSubWindow {
public:
    explicit ChildWindow(CChildFrame* frame) : m_frame(frame) {}
    void Detach() { m_frame = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_frame && (!m_frame->IsCloseEnabled() || !m_frame->OnClose()))
        {
            event->ignore();
            return;
        }
        QMdiSubWindow::closeEvent(event);
    }

private:
    CChildFrame* m_frame;
};

} // namespace

CChildFrame::CChildFrame(CMainFrame* mainFrame, CDocument* doc, CView* view)
    : CMDIChildWnd(mainFrame), m_pDocument(doc)
{
    auto* sub = new ChildWindow(this);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // No minimise or maximise box: the view sizes the window, and the user may drag its border.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
    sub->setWindowIcon(res::DocumentIcon());
    if (view && view->GetWidget())
        sub->setWidget(view->GetWidget());
    m_subWindow = sub;
    SetWidget(sub);
    m_pActiveView = view;
    if (mainFrame && mainFrame->GetMdiArea())
        mainFrame->GetMdiArea()->addSubWindow(sub);
}

CChildFrame::~CChildFrame()
{
    if (auto* sub = static_cast<ChildWindow*>(m_subWindow.data()))
    {
        sub->Detach();
        // The view's widget belongs to the view, which is deleted before its frame.
        if (sub->widget())
            sub->setWidget(nullptr);
        sub->hide();
        if (QMdiArea* area = sub->mdiArea())
            area->removeSubWindow(sub);
        // Deleted later: this may run inside the window's own close event.
        sub->deleteLater();
    }
}

void CChildFrame::UpdateTitle()
{
    if (!m_subWindow || !m_pDocument)
        return;
    m_subWindow->setWindowTitle(m_pDocument->GetTitle().ToQString() + QStringLiteral("[*]"));
    m_subWindow->setWindowModified(m_pDocument->IsModified());
}

QSize CChildFrame::FittedSize(QSize room) const
{
    auto* scroll = m_subWindow ? qobject_cast<QScrollArea*>(m_subWindow->widget()) : nullptr;
    if (!scroll || !scroll->widget())
        return m_subWindow ? m_subWindow->size() : QSize();
    if (QLayout* layout = m_subWindow->layout())
        layout->activate();
    const int frame = 2 * scroll->frameWidth();
    const QSize content = scroll->widget()->size() + QSize(frame, frame);
    // What the window adds around its widget: title bar and borders.
    QSize decoration = m_subWindow->size() - scroll->size();
    if (decoration.width() < 0 || decoration.height() < 0 || scroll->size().isEmpty())
        decoration = QSize(8, 8 + TitleHeight());
    if (room.width() <= 0 || room.height() <= 0)
        return content + decoration;
    return winlayout::FitSize(content, decoration, scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll),
                              room);
}

int CChildFrame::TitleHeight() const
{
    if (!m_subWindow)
        return 0;
    if (QWidget* widget = m_subWindow->widget(); widget && !widget->size().isEmpty() && widget->y() > 0)
        return widget->y();
    return m_subWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_subWindow);
}

void CChildFrame::FitToView()
{
    if (!m_subWindow)
        return;
    QMdiArea* area = m_subWindow->mdiArea();
    const QSize room = area ? area->viewport()->size() : QSize();
    const QSize wanted = FittedSize(room);
    GiveSize(wanted);
    if (room.width() > 0 && room.height() > 0)
        m_subWindow->move(winlayout::KeepInside(m_subWindow->pos(), wanted, QRect(QPoint(0, 0), room)));
}

void CChildFrame::PlaceAt(const QRect& place)
{
    if (!m_subWindow)
        return;
    GiveSize(place.size());
    m_subWindow->move(place.topLeft());
}

QSize CChildFrame::UsableMinimum() const
{
    if (!m_subWindow)
        return QSize();
    // The window's own least size holds its title bar's buttons, a sliver of the title, the view's
    // frame and its scroll bars; the title gets room for a short name on top.
    QSize least = m_subWindow->minimumSizeHint();
    least.rwidth() += 5 * m_subWindow->fontMetrics().averageCharWidth();
    return least;
}

void CChildFrame::GiveSize(QSize size)
{
    // The user's drag stops at the usable minimum, or at the size given here where that is
    // smaller already (a small logo's exact window, a small tile).
    m_subWindow->setMinimumSize(size.boundedTo(UsableMinimum()));
    m_subWindow->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_subWindow->resize(size);
}

void CChildFrame::EnableClose(BOOL bEnable)
{
    m_bCloseEnabled = bEnable;
    if (!m_subWindow)
        return;
    if (QMenu* menu = m_subWindow->systemMenu())
        for (QAction* action : menu->actions())
            if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Close"), Qt::CaseInsensitive))
                action->setEnabled(bEnable != FALSE);
}

BOOL CChildFrame::OnClose()
{
    if (!m_pDocument)
        return TRUE;
    if (!m_pDocument->SaveModified())
        return FALSE;
    // Deletes the view, this frame and the document; the window itself goes later.
    m_pDocument->OnCloseDocument();
    return TRUE;
}
