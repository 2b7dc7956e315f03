// jpeg_out.cpp: baseline JPEG encoding with libjpeg-turbo, in memory.
#include "jpeg_out.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace {

// Replaces libjpeg's default handler, which prints the message and exits the process. The library
// requires that this function never returns to it.
void ThrowOnError(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    throw std::runtime_error(message);
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const Raster& picture, int quality, JpegColour colour)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which can already report
    // errors through it. The override follows jpeg_std_error because that call fills in every
    // handler.
    info.err = jpeg_std_error(&errors);
    errors.error_exit = ThrowOnError;
    jpeg_create_compress(&info);

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);

    const bool grey = colour == JpegColour::Grey;
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Derives its defaults from in_color_space, so the input format is set above and every
    // override comes below. For RGB input it picks YCbCr with 2x2 chroma subsampling, which
    // Colour420 keeps as it is.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Our decoder reads one interleaved baseline scan with the standard tables.
    info.optimize_coding = FALSE;
    info.dct_method = JDCT_ISLOW;
    info.write_JFIF_header = TRUE;
    info.restart_interval = 0;
    if (colour == JpegColour::Colour444)
        for (int c = 0; c < 3; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }

    const std::vector<std::uint8_t> bytes = grey ? picture.GreyBytes() : picture.Bytes();
    // Rows are tightly packed: a 256-pixel RGB row takes 768 bytes, so row 2 starts at byte 1536.
    const std::size_t stride = static_cast<std::size_t>(picture.width) * info.input_components;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bytes.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress. The library allocated the
    // memory with malloc, and jpeg_destroy_compress leaves it to the caller, hence the copy and
    // the free.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}
