// png.h: writes 8-bit RGB pictures as PNG files, for the screenshots and
// diagrams of the README. Header-only; needs zlib.
#ifndef VANTREL_TESTS_PNG_H
#define VANTREL_TESTS_PNG_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

static void png_u32(unsigned char *p, unsigned long v)
{
	p[0] = (unsigned char)(v >> 24);
	p[1] = (unsigned char)(v >> 16);
	p[2] = (unsigned char)(v >> 8);
	p[3] = (unsigned char)v;
}

static void png_chunk(FILE *f, const char *type, const unsigned char *data, unsigned long n)
{
	unsigned char head[8];
	png_u32(head, n);
	memcpy(head + 4, type, 4);
	unsigned long crc = crc32(0, head + 4, 4);
	if (n)  // crc32 of a null buffer starts afresh
		crc = crc32(crc, data, (uInt)n);
	unsigned char tail[4];
	png_u32(tail, crc);
	fwrite(head, 1, 8, f);
	fwrite(data, 1, n, f);
	fwrite(tail, 1, 4, f);
}

// Writes width x height pixels, rgb[3 * (y * width + x)], to path; returns 0
// on success.
static int png_write(const char *path, const unsigned char *rgb, int width, int height)
{
	unsigned long raw_size = (unsigned long)height * (1 + 3 * (unsigned long)width);
	unsigned char *raw = (unsigned char *)malloc(raw_size);
	uLongf packed_size = compressBound(raw_size);
	unsigned char *packed = (unsigned char *)malloc(packed_size);
	FILE *f = fopen(path, "wb");
	int ok = raw && packed && f;
	if (ok) {
		for (int y = 0; y < height; y++) {
			unsigned char *row = raw + (unsigned long)y * (1 + 3 * width);
			row[0] = 0;  // no filter
			memcpy(row + 1, rgb + (unsigned long)y * 3 * width, 3 * (size_t)width);
		}
		ok = compress2(packed, &packed_size, raw, raw_size, 9) == Z_OK;
	}
	if (ok) {
		static const unsigned char sig[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
		unsigned char ihdr[13];
		png_u32(ihdr, (unsigned long)width);
		png_u32(ihdr + 4, (unsigned long)height);
		ihdr[8] = 8;   // bits per sample
		ihdr[9] = 2;   // RGB
		ihdr[10] = ihdr[11] = ihdr[12] = 0;
		fwrite(sig, 1, 8, f);
		png_chunk(f, "IHDR", ihdr, 13);
		png_chunk(f, "IDAT", packed, packed_size);
		png_chunk(f, "IEND", NULL, 0);
	}
	if (f && fclose(f))
		ok = 0;
	free(raw);
	free(packed);
	return ok ? 0 : 1;
}

#endif
