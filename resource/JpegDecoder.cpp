#include "resource/JpegDecoder.h"

#include "platform/RowStride.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace {

// libjpeg's own error handler ends the process; this one jumps back to the
// decoder, which gives up on the picture.
struct TJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<TJpegError*>(cinfo->err)->back, 1);
}

// Warnings (a damaged stream that can still be shown) are not reported.
void OutputMessage(j_common_ptr) {}

// A progressive stream may hold any number of scans; a picture that needs
// far more than any encoder writes is refused rather than decoded for ages.
constexpr int kMaxScans = 500;

void Progress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans)
        ErrorExit(cinfo);
}

// Kept free of objects with destructors: the error handler jumps over it.
bool Decode(jpeg_decompress_struct& cinfo, TJpegError& err, jpeg_progress_mgr& progress,
            const uint8_t* data, size_t size, TDIBUnit& unit) {
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = ErrorExit;
    err.mgr.output_message = OutputMessage;
    if (setjmp(err.back)) {
        jpeg_destroy_decompress(&cinfo);
        unit.MakeEmpty();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = Progress;
    cinfo.progress = &progress;
    cinfo.mem->max_memory_to_use = 512L << 20;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&cinfo);

    const int64_t width = cinfo.output_width;
    const int64_t height = cinfo.output_height;
    const int64_t stride = RowStride(width, 24);
    if (width <= 0 || height <= 0 || width > TDIBUnit::kMaxSide || height > TDIBUnit::kMaxSide ||
        static_cast<uint64_t>(stride * height) > TDIBUnit::kMaxPixelBytes) {
        jpeg_destroy_decompress(&cinfo);
        unit.MakeEmpty();
        return false;
    }
    jpeg_start_decompress(&cinfo);

    unit.MakeEmpty();
    unit.Width = static_cast<int32_t>(width);
    unit.Height = static_cast<int32_t>(height);
    unit.Stride = static_cast<int32_t>(stride);
    unit.BytesPerPixel = 3;
    TBitmapInfoHeader& h = unit.Info.Header;
    h.biSize = 40;
    h.biWidth = unit.Width;
    h.biHeight = unit.Height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biSizeImage = static_cast<uint32_t>(stride * height);
    unit.AllocateBlock(static_cast<size_t>(stride * height) + TDIBUnit::kFileSlack);

    // The picture's first line is the top one, which is the unit's last row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = unit.GetScanLine(static_cast<int32_t>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // Whatever follows the last line is of no interest: not finishing the
    // stream keeps a damaged tail from failing a picture that is complete.
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

bool DecodeJpegInto(const uint8_t* data, size_t size, TDIBUnit& unit) {
    if (!data || size == 0) {
        unit.MakeEmpty();
        return false;
    }
    jpeg_decompress_struct cinfo;
    TJpegError err;
    jpeg_progress_mgr progress;
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&progress, 0, sizeof progress);
    return Decode(cinfo, err, progress, data, size, unit);
}
