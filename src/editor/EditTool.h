#pragma once
// The object that carries out a drawing tool on a view. The view routes its mouse to the current
// tool in logical points (window point plus scroll: a logo dot when not magnified, a pixel of the
// magnified picture when magnified), so that a test can drive a tool without Qt events.

#include "framework/Geometry.h"
#include "framework/Types.h"

class CEmblazerView;

struct ToolPoint {
    CPoint pt;     // logical point
    CPoint window; // the same point in the view's visible area
    UINT flags = 0; // MK_* button and key state
};

class CEditTool {
public:
    virtual ~CEditTool() = default;
    virtual void OnPress(CEmblazerView& /*view*/, const ToolPoint& /*p*/) {}
    virtual void OnMove(CEmblazerView& /*view*/, const ToolPoint& /*p*/) {}
    virtual void OnRelease(CEmblazerView& /*view*/, const ToolPoint& /*p*/) {}
    // Another tool or a zoom command takes over: finish or drop what is in progress.
    virtual void OnEnd(CEmblazerView& /*view*/) {}
};
