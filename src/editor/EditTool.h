// SPDX-License-Identifier: Apache-2.0
#pragma once
// The object that carries out a drawing tool. The view routes its mouse to the current tool in
// logical points (window point plus scroll: a logo dot when not magnified, a pixel of the
// magnified picture when magnified), so that a test can drive a tool without Qt events. A tool
// owns the state of its work (a stroke, a shape's anchor, a frame, a picture being moved) and
// reaches the logo, the document, the clipboard and the user-interface service through its
// environment only.
//
// Life: the view makes a tool current with CEmblazerView::ChangeTool, which first ends the tool
// before it. A tool asks for the next tool through its environment; the change may come from
// inside its own handler, so after asking it touches nothing but its own members.

#include "framework/Geometry.h"
#include "framework/Types.h"

class CToolEnv;
class CDC;
class CRectTracker;

struct ToolPoint {
    CPoint pt;     // logical point
    CPoint window; // the same point in the view's visible area
    UINT flags = 0; // MK_* button and key state
};

class CEditTool {
public:
    virtual ~CEditTool() = default;
    // The ToolId the object carries out.
    virtual int Id() const = 0;
    virtual void OnPress(CToolEnv& /*env*/, const ToolPoint& /*p*/) {}
    virtual void OnMove(CToolEnv& /*env*/, const ToolPoint& /*p*/) {}
    virtual void OnRelease(CToolEnv& /*env*/, const ToolPoint& /*p*/) {}
    // A press whose release has not come yet.
    virtual bool InGesture() const { return false; }
    // The release of the gesture never came (a box or another window took the mouse): the
    // gesture ends where the mouse last was while the button was down.
    virtual void OnLostRelease(CToolEnv& /*env*/) {}
    // A command is about to read or write the logo as the user sees it: what the tool shows and
    // has not yet drawn (a stroke, a pending shape, typed text) goes into the logo. The tool stays
    // current where it can.
    virtual void OnCommit(CToolEnv& /*env*/) {}
    // Another tool takes over: the tool commits what it holds and closes what it shows.
    virtual void OnEnd(CToolEnv& env) { OnCommit(env); }
    // Esc: as OnEnd, except that what is only half-drawn is dropped.
    virtual void OnCancel(CToolEnv& env) { OnEnd(env); }
    // What the tool shows over the picture while it works (rubber bands, a stroke not yet in the
    // logo, a frame), drawn on the window's surface in logical coordinates; the logo is not touched.
    virtual void DrawOverlay(CToolEnv& /*env*/, CDC* /*pDC*/) {}
    // The frame the tool holds over the logo (a selection, a text box), logical coordinates; null
    // when it holds none.
    virtual const CRectTracker* Frame() const { return nullptr; }
};
