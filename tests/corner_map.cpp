// corner-map: the README's diagram of which corner a right drag takes, drawn
// by calling the engine's own get_res_dir for every point of a sample window
// and of a margin around it, so that the picture cannot drift from the code.
//   corner-map FILE.png
// Each point is a CELL x CELL block: blue top-left, green top-right, orange
// bottom-left, red bottom-right; lighter outside the window, darker where
// the point lies exactly between two edges (the middle goes right and down).
#include <stdlib.h>

#include "engine.h"
#include "lib/png.h"

using namespace vantrel;

const int LEFT = 0, TOP = 0, RIGHT = 32, BOTTOM = 24;  // the sample window
const int MARGIN = 4, CELL = 8;

static void paint(unsigned char *o, int dir, int shade)
{
	static const unsigned char colors[5][3] = {
		{ 255, 255, 255 }, { 60, 170, 80 }, { 60, 110, 210 }, { 215, 70, 60 }, { 235, 150, 40 },
	};
	const unsigned char *c = colors[dir >= 0 && dir <= 4 ? dir : 0];
	for (int k = 0; k < 3; k++) {
		int v = c[k];
		if (shade > 0)
			v = v + (255 - v) * 3 / 5;  // outside: lighter
		else if (shade < 0)
			v = v * 3 / 5;              // a tie: darker
		o[k] = (unsigned char)v;
	}
}

int main(int argc, char **argv)
{
	if (argc != 2)
		return 2;
	int cols = RIGHT - LEFT + 1 + 2 * MARGIN, rows = BOTTOM - TOP + 1 + 2 * MARGIN;
	int w = cols * CELL, h = rows * CELL;
	unsigned char *rgb = (unsigned char *)malloc(3 * (size_t)w * h);
	if (!rgb)
		return 1;
	for (int py = 0; py < h; py++)
		for (int px = 0; px < w; px++) {
			int x = LEFT - MARGIN + px / CELL, y = TOP - MARGIN + py / CELL;
			int inside = x >= LEFT && x <= RIGHT && y >= TOP && y <= BOTTOM;
			int tie = abs(x - LEFT) == abs(x - RIGHT) || abs(y - TOP) == abs(y - BOTTOM);
			unsigned char *o = rgb + 3 * ((size_t)py * w + px);
			paint(o, get_res_dir(x, y, LEFT, TOP, RIGHT, BOTTOM), !inside ? 1 : tie ? -1 : 0);
			// the window's outline, through the middle of its edge points
			int edge_x = (x == LEFT || x == RIGHT) && px % CELL == CELL / 2;
			int edge_y = (y == TOP || y == BOTTOM) && py % CELL == CELL / 2;
			int in_x = x >= LEFT && x <= RIGHT, in_y = y >= TOP && y <= BOTTOM;
			if ((edge_x && in_y) || (edge_y && in_x))
				o[0] = o[1] = o[2] = 30;
		}
	int status = png_write(argv[1], rgb, w, h);
	free(rgb);
	return status;
}
