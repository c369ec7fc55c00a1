// png-film: pictures from png_write played one after another, as one
// animated PNG.
//   png-film OUT.png FRAME.png MS [FRAME.png MS...]
// Shows each FRAME for MS milliseconds. A frame that is the same as the one
// before only lengthens that one's time, so that a still part of a film
// costs nothing.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "../lib/png.h"

int main(int argc, char **argv)
{
	if (argc < 4 || argc % 2) {
		fprintf(stderr, "usage: png-film OUT.png FRAME.png MS [FRAME.png MS...]\n");
		return 2;
	}
	int given = (argc - 2) / 2, count = 0, width = 0, height = 0;
	unsigned char **frames = (unsigned char **)calloc((size_t)given, sizeof *frames);
	int *delays = (int *)calloc((size_t)given, sizeof *delays);
	if (!frames || !delays)
		return 1;
	for (int i = 0; i < given; i++) {
		const char *path = argv[2 + 2 * i], *ms = argv[3 + 2 * i];
		char *end;
		long delay = strtol(ms, &end, 10);
		if (!*ms || *end || delay < 0 || delay > 65535) {
			fprintf(stderr, "png-film: %s: not a time in milliseconds (0 to 65535)\n", ms);
			return 2;
		}
		int w, h;
		unsigned char *rgb = png_read(path, &w, &h);
		if (!rgb) {
			fprintf(stderr, "png-film: %s: not a picture that png_write wrote\n", path);
			return 1;
		}
		if (count && (w != width || h != height)) {
			fprintf(stderr, "png-film: %s: %dx%d, not %dx%d as the first frame\n", path, w, h, width,
			        height);
			return 1;
		}
		width = w;
		height = h;
		if (count && !memcmp(rgb, frames[count - 1], 3 * (size_t)w * h) &&
		    delays[count - 1] + delay <= 65535) {
			delays[count - 1] += (int)delay;
			free(rgb);
			continue;
		}
		frames[count] = rgb;
		delays[count++] = (int)delay;
	}
	if (apng_write(argv[1], frames, delays, count, width, height)) {
		fprintf(stderr, "png-film: cannot write %s\n", argv[1]);
		return 1;
	}
	printf("%d frames of %dx%d from %d pictures\n", count, width, height, given);
	return 0;
}
