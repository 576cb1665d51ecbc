// SPDX-License-Identifier: Apache-2.0
#pragma once
// A document frame: one MDI child window holding one view. The frame gets its size from the view
// whenever the view's size changes; in between the user may resize it by its border: the logo
// stays at the top left with grey beyond, and scrolls where the window is smaller.

#include "framework/Frame.h"
#include <QMdiSubWindow>
#include <QPointer>

class CMainFrame;

class CChildFrame : public CMDIChildWnd {
public:
    CChildFrame(CMainFrame* mainFrame, CDocument* doc, CView* view);
    ~CChildFrame() override;

    CDocument* GetDocument() const { return m_pDocument; }
    QMdiSubWindow* GetSubWindow() const { return m_subWindow.data(); }

    // Title "name[*]" with the modified mark shown while the document is modified.
    void UpdateTitle();
    // Sizes the window to show the view's content exactly, shrinking only where the main frame's
    // work area is too small (the view scrolls then), and keeps the window inside that area.
    void FitToView();
    // The window's size for showing the view's content within room (see winlayout::FitSize).
    QSize FittedSize(QSize room) const;
    // Puts the window at a place of the work area with a size of its own (Cascade, Tile): the
    // logo shows at the top left, the rest of a larger window grey, and it scrolls where smaller.
    void PlaceAt(const QRect& place);
    // The height of the title bar and top border above the view: how far Cascade steps.
    int TitleHeight() const;
    // Allows or refuses closing the window by its system menu and its close button (a view
    // refuses it while its magnified edits are not yet in the logo).
    void EnableClose(BOOL bEnable);
    BOOL IsCloseEnabled() const { return m_bCloseEnabled; }
    // The least size the user's drag leaves: what keeps the title bar and the scroll bars usable.
    QSize UsableMinimum() const;
    // The user closes the window: asks to save a modified logo; FALSE when the user cancelled.
    BOOL OnClose();

private:
    // Resizes the window to a size the program chose, leaving it resizable by the user.
    void GiveSize(QSize size);

    CDocument* m_pDocument;
    QPointer<QMdiSubWindow> m_subWindow;
    BOOL m_bCloseEnabled = TRUE;
};
