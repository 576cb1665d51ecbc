// SPDX-License-Identifier: Apache-2.0
#pragma once
// Command routing: each command identifier has one handler and one update handler per target,
// kept in a table that the target fills in its constructor. A frame routes a command along
// active view -> document -> child frame -> main frame -> application; the first target that
// has a handler for it takes it.

#include "Types.h"
#include "CString.h"
#include <functional>
#include <map>

class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE) { m_bEnabled = bOn != FALSE; m_bEnableChanged = true; }
    virtual void SetCheck(int nCheck = 1) { m_nCheck = nCheck; }
    virtual void SetRadio(BOOL bOn = TRUE) { m_nCheck = bOn ? 1 : 0; }
    virtual void SetText(const CString& text) { m_strText = text; m_bTextChanged = true; }

    UINT m_nID;
    bool m_bEnabled = true;
    bool m_bEnableChanged = false;
    int m_nCheck = 0;
    CString m_strText;
    bool m_bTextChanged = false;
    bool m_bHandled = false; // some target had an update handler
};

class CCmdTarget {
public:
    using CommandHandler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI*)>;

    virtual ~CCmdTarget() = default;

    // TRUE when this target (or, for routing targets, one of those behind it) took the command.
    virtual BOOL OnCmdMsg(UINT id);
    // TRUE when an update handler ran. A command with a handler and no update handler is enabled.
    virtual BOOL OnUpdateCmdMsg(CCmdUI* pCmdUI);

    bool HasCommandHandler(UINT id) const { return m_commands.count(id) != 0; }

protected:
    void OnCommand(UINT id, CommandHandler handler) { m_commands[id] = std::move(handler); }
    void OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
    void OnUpdateCommand(UINT id, UpdateHandler handler) { m_updates[id] = std::move(handler); }
    void OnUpdateCommandRange(UINT first, UINT last, UpdateHandler handler);

private:
    std::map<UINT, CommandHandler> m_commands;
    std::map<UINT, UpdateHandler> m_updates;
};
