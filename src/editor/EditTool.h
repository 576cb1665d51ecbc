#pragma once
// The object that carries out a drawing tool on a view. The view routes its mouse to the current
// tool in logical points (window point plus scroll: a logo dot when not magnified, a pixel of the
// magnified picture when magnified), so that a test can drive a tool without Qt events. A tool
// reaches the view's editing state, the document, the clipboard and the user-interface service
// through its environment only.

#include "framework/Geometry.h"
#include "framework/Types.h"

class CToolEnv;
class CDC;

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
    // Another tool or a zoom command takes over: finish or drop what is in progress.
    virtual void OnEnd(CToolEnv& /*env*/) {}
    // What the tool shows over the picture while it works (rubber bands, a stroke not yet in the
    // logo), drawn on the window's surface in logical coordinates; the logo is not touched.
    virtual void DrawOverlay(CToolEnv& /*env*/, CDC* /*pDC*/) {}
};
