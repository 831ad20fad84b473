/*
 * Compresses a 24-bit TPicture into an in-memory JPEG with libjpeg. jpeg_mem_dest fills a malloc'd
 * buffer, which is copied into the returned vector and then freed. The options choose the quality,
 * grayscale output, progressive scans, and an APP1 Exif marker in place of the JFIF header.
 */
#include "tools/writers/JpegWriter.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>

std::vector<uint8_t> WriteJpeg(const TPicture& p, const TJpegOptions& options) {
    if (p.Bits != 24 || p.Width <= 0 || p.Height <= 0)
        throw std::invalid_argument("JPEG of a 24-bit picture");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err); // fixtures are well formed: errors end the test
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(p.Width);
    cinfo.image_height = static_cast<JDIMENSION>(p.Height);
    cinfo.input_components = 3;
    // JCS_EXT_BGR matches the picture's blue, green, red byte order, so rows go in without
    // conversion. It has to be set before jpeg_set_defaults, which reads in_color_space.
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    if (options.Grayscale)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, options.Quality, TRUE);
    if (options.Progressive)
        jpeg_simple_progression(&cinfo);
    if (options.ExifInsteadOfJfif)
        cinfo.write_JFIF_header = FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    if (options.ExifInsteadOfJfif) {
        static const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8};
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof exif);
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        // The first line of a JPEG is the top one.
        JSAMPROW row = const_cast<JSAMPROW>(p.Row(static_cast<int32_t>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + outSize);
    // The buffer from jpeg_mem_dest is malloc'd and belongs to the caller once compression
    // finishes, so it is freed after the copy.
    std::free(out);
    return bytes;
}
