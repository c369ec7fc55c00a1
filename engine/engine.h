// engine.h: the drag engine. check_status() is the poll step the main loop
// calls; everything it keeps between calls is the drag state below.
#ifndef VANTREL_ENGINE_H
#define VANTREL_ENGINE_H

#include "platform.h"

namespace vantrel {

// the corner a resize drags; north is the top of the screen
enum { DIR_NONE = 0, DIR_NE = 1, DIR_NW = 2, DIR_SE = 3, DIR_SW = 4 };

// drag state: zero at start, written only by check_status
extern int omx, omy;   // pointer at the start of the gesture
extern int dmx, dmy;   // pointer minus the target's left and top, at the start
extern int pmx, pmy;   // pointer seen by the last step that looked at the keys
extern int moving, resizing;
extern HWND orig_win;
extern RECT orig_rect;
extern int res_dir;
// Added for a move across monitors of different scales, which Windows
// rescales a window for. Each gesture's start sets them; until the scale
// changes during the move (move_rescaled), a move is placed as it always is.
extern uint32_t move_dpi;   // the scale the target was last seen at, 0 until the first moving step
extern int move_rescaled;   // it has changed: the size is the window's own, the grab offset in proportion
extern int move_w, move_h;  // the size of the last placement
// After each change of scale, the middle of the placement that made it,
// (move_cx, move_cy), doubled, is past the edge between the monitors; a move
// keeps the window's middle from going back past it, towards where that
// placement came from (move_sx, move_sy: -1, 0, 1, the way its middle went on
// the axis taken for the one it crossed, 0 on the other), further than the
// pointer has gone back past (move_mx, move_my), where it was then.
extern int move_cx, move_cy;
extern int move_sx, move_sy;
extern int move_mx, move_my;
extern int move_first;        // set until the move's first step has looked up the start scale
extern int move_px, move_py;  // the middle of the last placement, doubled
extern int move_qx, move_qy;  // and of the one before it
extern int move_seen;  // the last step's lookup after placing saw the scale unchanged
// The pointer's recent way, which tells the axis crossed from a drift along
// the edge: (move_ax, move_ay) is a mark where the pointer was when it had
// gone ENGINE_WAY px on an axis from the mark before, (move_bx, move_by);
// both start where the move did.
extern int move_ax, move_ay;
extern int move_bx, move_by;

// Samples the pointer, left Alt and both buttons once, and starts, continues
// or ends the gesture.
void check_status();

// Returns the nearest ancestor of win (win itself included) that is not a
// child window, or null.
HWND get_topmost(HWND win);

// Returns the corner of the rectangle nearest to (x, y); ties go right and down.
int get_res_dir(int x, int y, int left, int top, int right, int bottom);

}  // namespace vantrel

#endif
