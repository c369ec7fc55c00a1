// png.h: writes 8-bit RGB pictures as PNG files, for the screenshots and
// diagrams of the README, reads back the ones it wrote, and writes a series of
// them as one animated PNG (APNG). Header-only; needs zlib.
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
static inline int png_write(const char *path, const unsigned char *rgb, int width, int height)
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

static inline unsigned long png_get_u32(const unsigned char *p)
{
	return (unsigned long)p[0] << 24 | (unsigned long)p[1] << 16 | (unsigned long)p[2] << 8 | p[3];
}

// Reads a picture that png_write wrote (8-bit RGB, not interlaced, no row
// filters) from path; returns its pixels, which the caller frees, and sets
// *width and *height, or returns NULL for any other file.
static inline unsigned char *png_read(const char *path, int *width, int *height)
{
	static const unsigned char sig[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
	FILE *f = fopen(path, "rb");
	if (!f)
		return NULL;
	fseek(f, 0, SEEK_END);
	long size = ftell(f);
	fseek(f, 0, SEEK_SET);
	unsigned char *file = size > 8 ? (unsigned char *)malloc((size_t)size) : NULL;
	unsigned char *packed = file ? (unsigned char *)malloc((size_t)size) : NULL;
	unsigned char *raw = NULL, *rgb = NULL;
	unsigned long packed_size = 0, w = 0, h = 0;
	int ok = packed && fread(file, 1, (size_t)size, f) == (size_t)size && !memcmp(file, sig, 8);
	fclose(f);
	for (long at = 8; ok && at + 12 <= size;) {
		unsigned long n = png_get_u32(file + at);
		const unsigned char *type = file + at + 4, *data = file + at + 8;
		if (n > (unsigned long)(size - at - 12)) {
			ok = 0;
		} else if (!memcmp(type, "IHDR", 4)) {
			w = png_get_u32(data);
			h = png_get_u32(data + 4);
			ok = n == 13 && w > 0 && h > 0 && w < 65536 && h < 65536 && data[8] == 8 &&
			     data[9] == 2 && data[12] == 0;
		} else if (!memcmp(type, "IDAT", 4)) {
			memcpy(packed + packed_size, data, n);
			packed_size += n;
		} else if (!memcmp(type, "IEND", 4)) {
			break;
		}
		at += 12 + (long)n;
	}
	uLongf raw_size = (uLongf)(h * (1 + 3 * w));
	if (ok && w)
		ok = (raw = (unsigned char *)malloc(raw_size + 1)) && (rgb = (unsigned char *)malloc(3 * w * h));
	if (ok) {
		uLongf got = raw_size + 1;  // one more: a longer stream is not ours
		ok = uncompress(raw, &got, packed, packed_size) == Z_OK && got == raw_size;
	}
	for (unsigned long y = 0; ok && y < h; y++) {
		const unsigned char *row = raw + y * (1 + 3 * w);
		ok = row[0] == 0;
		memcpy(rgb + y * 3 * w, row + 1, 3 * w);
	}
	free(file);
	free(packed);
	free(raw);
	if (!ok || !w) {
		free(rgb);
		return NULL;
	}
	*width = (int)w;
	*height = (int)h;
	return rgb;
}

// Packs the w x h part at (x, y) of a width-wide picture as unfiltered rows
// and returns the zlib stream's size, or 0 on failure; *packed is the
// caller's to free.
static inline unsigned long png_pack(const unsigned char *rgb, int width, int x, int y, int w, int h,
                                     unsigned char **packed, unsigned long room_before)
{
	unsigned long raw_size = (unsigned long)h * (1 + 3 * (unsigned long)w);
	unsigned char *raw = (unsigned char *)malloc(raw_size);
	uLongf packed_size = compressBound(raw_size);
	*packed = (unsigned char *)malloc(room_before + packed_size);
	int ok = raw && *packed;
	for (int j = 0; ok && j < h; j++) {
		unsigned char *row = raw + (unsigned long)j * (1 + 3 * w);
		row[0] = 0;
		memcpy(row + 1, rgb + 3 * ((unsigned long)(y + j) * width + x), 3 * (size_t)w);
	}
	ok = ok && compress2(*packed + room_before, &packed_size, raw, raw_size, 9) == Z_OK;
	free(raw);
	return ok ? packed_size : 0;
}

// Writes count pictures of width x height, frames[i] shown for delays_ms[i]
// milliseconds, as an animated PNG that plays on and on; viewers without APNG
// show the first. After the first, each frame holds only the rectangle that
// differs from the one before; a frame that differs in nothing should have
// been merged into it by the caller. Returns 0 on success.
static inline int apng_write(const char *path, unsigned char *const *frames, const int *delays_ms,
                             int count, int width, int height)
{
	FILE *f = fopen(path, "wb");
	int ok = f != NULL && count > 0;
	if (ok) {
		static const unsigned char sig[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
		unsigned char ihdr[13], actl[8];
		png_u32(ihdr, (unsigned long)width);
		png_u32(ihdr + 4, (unsigned long)height);
		ihdr[8] = 8;
		ihdr[9] = 2;
		ihdr[10] = ihdr[11] = ihdr[12] = 0;
		png_u32(actl, (unsigned long)count);
		png_u32(actl + 4, 0);  // plays for ever
		fwrite(sig, 1, 8, f);
		png_chunk(f, "IHDR", ihdr, 13);
		png_chunk(f, "acTL", actl, 8);
	}
	unsigned long sequence = 0;
	for (int i = 0; ok && i < count; i++) {
		int x0 = 0, y0 = 0, x1 = width, y1 = height;  // the part that changed: [x0, x1) x [y0, y1)
		if (i > 0) {
			x0 = width;
			y0 = height;
			x1 = y1 = 0;
			for (int y = 0; y < height; y++)
				for (int x = 0; x < width; x++) {
					unsigned long at = 3 * ((unsigned long)y * width + x);
					if (memcmp(frames[i] + at, frames[i - 1] + at, 3)) {
						x0 = x < x0 ? x : x0;
						y0 = y < y0 ? y : y0;
						x1 = x >= x1 ? x + 1 : x1;
						y1 = y >= y1 ? y + 1 : y1;
					}
				}
			if (x1 == 0) {  // nothing changed: one pixel, as it was
				x1 = y1 = 1;
				x0 = y0 = 0;
			}
		}
		unsigned char fctl[26];
		png_u32(fctl, sequence++);
		png_u32(fctl + 4, (unsigned long)(x1 - x0));
		png_u32(fctl + 8, (unsigned long)(y1 - y0));
		png_u32(fctl + 12, (unsigned long)x0);
		png_u32(fctl + 16, (unsigned long)y0);
		int ms = delays_ms[i] < 0 ? 0 : delays_ms[i] > 65535 ? 65535 : delays_ms[i];
		fctl[20] = (unsigned char)(ms >> 8);
		fctl[21] = (unsigned char)ms;
		fctl[22] = 1000 >> 8;  // the delay's denominator: milliseconds
		fctl[23] = 1000 & 255;
		fctl[24] = 0;  // dispose: leave it for the next frame to draw over
		fctl[25] = 0;  // blend: replace
		png_chunk(f, "fcTL", fctl, 26);
		unsigned char *packed;
		unsigned long room = i > 0 ? 4 : 0;  // an fdAT starts with its sequence number
		unsigned long n = png_pack(frames[i], width, x0, y0, x1 - x0, y1 - y0, &packed, room);
		ok = n > 0;
		if (ok && i == 0) {
			png_chunk(f, "IDAT", packed, n);
		} else if (ok) {
			png_u32(packed, sequence++);
			png_chunk(f, "fdAT", packed, n + 4);
		}
		free(packed);
	}
	if (ok)
		png_chunk(f, "IEND", NULL, 0);
	if (f && fclose(f))
		ok = 0;
	return ok ? 0 : 1;
}

#endif
