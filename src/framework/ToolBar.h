// SPDX-License-Identifier: Apache-2.0
#pragma once
// A bar of command buttons. Buttons are laid out left to right; a button whose style carries
// TBBS_WRAPPED ends its row, so the wrap flags alone decide the bar's rows and its fixed size.
// Clicks run the command through the owner frame; the owner brings the buttons' enabled and
// checked states up to date with the command update handlers.

#include "Frame.h"
#include <QIcon>
#include <QPointer>
#include <functional>
#include <vector>

class QToolButton;

constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_WRAPPED = 0x8000;

constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_FIXED = 0x0004;

class CToolBar : public CWnd {
public:
    CToolBar();
    ~CToolBar() override;

    // Creates the bar's widget (owned by parent) with its bar style and control id.
    BOOL Create(QWidget* parent, DWORD style, UINT id);
    // The buttons by command id, 0 for a separator. Clears every style flag.
    BOOL SetButtons(const std::vector<UINT>& ids);
    // One picture per button that is not a separator, in order, each of imageSize (16 x 15 ...).
    BOOL SetPictures(const std::vector<QIcon>& pictures, QSize imageSize);
    // Prompt and tooltip of a command: the text "prompt\ntip" (from the string table).
    void SetTextSource(std::function<CString(UINT)> source);
    // The owner that runs the commands and answers their update handlers.
    void SetOwnerFrame(CFrameWnd* owner) { m_pOwner = owner; }
    // Called with a button's prompt while the mouse is over it, with an empty text when it leaves.
    void SetPromptSink(std::function<void(const CString&)> sink) { m_promptSink = std::move(sink); }

    int GetCount() const { return int(m_buttons.size()); }
    UINT GetItemID(int index) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style);
    UINT GetDlgCtrlID() const { return m_nID; }

    // Lays the buttons out again after a change of the wrap flags and fixes the bar's size.
    void RecalcLayout();
    // Brings the buttons' enabled and checked states up to date from the owner's update handlers.
    void UpdateButtons();

    // Number of rows and the button widget of a command index (null for a separator).
    int GetRowCount() const;
    QToolButton* GetButton(int index) const;
    QSize GetImageSize() const { return m_imageSize; }

    // Borders around the buttons, in pixels.
    int m_cxLeftBorder = 1, m_cxRightBorder = 1, m_cyTopBorder = 1, m_cyBottomBorder = 1;

private:
    struct Button {
        UINT id;
        UINT style;
        QToolButton* widget; // null for a separator
    };
    void ApplyTexts();
    QToolButton* NewButton(UINT id);

    std::vector<Button> m_buttons;
    QPointer<QWidget> m_bar;
    CFrameWnd* m_pOwner = nullptr;
    std::function<CString(UINT)> m_textSource;
    std::function<void(const CString&)> m_promptSink;
    DWORD m_dwStyle = 0;
    UINT m_nID = 0;
    QSize m_imageSize{16, 15};
};
