// libjpeg_oracle.cpp: libjpeg-turbo as the encoder of test pictures and as the oracle decoder.
#include "libjpeg_oracle.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <jpeglib.h>

// Paints a seeded picture, compresses pictures with libjpeg-turbo, rewrites a JPEG's coefficients
// under another coding process, and decodes a JPEG to RGBA for comparison. JPEG bytes from the
// encoders can go straight to the transcoder or the decoder, and no state is kept between calls.
// libjpeg dictates the order: error manager, create, source or destination, parameters, start,
// data, finish, destroy. Its standard error manager ends the process on a fatal error, so the
// functions have no failure result.
RgbPicture MakePhotoLike(int width, int height, unsigned seed)
{
    RgbPicture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    // The seed also sets the wave: seed 3 gives fx = 0.05 + 3 * 0.01 = 0.08 and fy = 0.03 + 3 *
    // 0.013 = 0.069.
    const double fx = 0.05 + (seed % 7) * 0.01, fy = 0.03 + (seed % 5) * 0.013;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double wave = 60.0 * std::sin(x * fx) * std::cos(y * fy);
            const bool edge = ((x / 23) + (y / 17)) % 3 == 0;
            // The max(1, ...) keeps a picture one pixel wide or high from dividing by zero.
            const double base[3] = {40.0 + 150.0 * x / std::max(1, width - 1) + wave,
                                    200.0 - 150.0 * y / std::max(1, height - 1) - wave * 0.5,
                                    edge ? 230.0 : 30.0 + wave};
            for (int c = 0; c < 3; ++c) {
                // Red can reach 40 + 150 + 60 + 12 = 262 and blue can fall to 30 - 60 - 12 = -42,
                // hence the clamp; a bare cast to a byte would wrap 262 to 6.
                const int v = static_cast<int>(base[c]) + noise(random);
                p.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }
    return p;
}

std::vector<std::uint8_t> EncodeJpeg(const RgbPicture& picture, const EncodeOptions& options)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite sampling, quality and restart settings,
    // so the options must follow this call.
    jpeg_set_defaults(&cinfo);
    if (options.grey)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, options.quality, options.forceBaseline ? TRUE : FALSE);
    cinfo.comp_info[0].h_samp_factor = options.lumaH;
    cinfo.comp_info[0].v_samp_factor = options.lumaV;
    for (int c = 1; c < cinfo.num_components; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    // A row count above 0 replaces this MCU interval when compression starts.
    cinfo.restart_interval = static_cast<unsigned>(options.restartMcus);
    cinfo.restart_in_rows = options.restartRows;
    cinfo.optimize_coding = options.optimize ? TRUE : FALSE;
    cinfo.dct_method = JDCT_ISLOW;
    // The scan script depends on the component count and colour space, so both must be settled
    // first.
    if (options.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.rgb.data() +
                                            static_cast<std::size_t>(cinfo.next_scanline) * picture.width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Given a null buffer, libjpeg allocates the output itself, may move it as it grows, and
    // settles pointer and size in jpeg_finish_compress. Destroying the object leaves the buffer to
    // the caller, hence the copy and the free.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<std::uint8_t> TranscodeJpeg(const std::vector<std::uint8_t>& jpeg, const TranscodeOptions& options)
{
    jpeg_decompress_struct in;
    jpeg_error_mgr inError;
    in.err = jpeg_std_error(&inError);
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&in, TRUE);
    // Only the entropy coding is undone, so no IDCT or rounding touches the values. The arrays
    // belong to `in`, which must stay alive until `out` is finished.
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);

    jpeg_compress_struct out;
    jpeg_error_mgr outError;
    out.err = jpeg_std_error(&outError);
    jpeg_create_compress(&out);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&out, &buffer, &size);
    // This resets `out` to defaults before copying size, sampling and quantisation tables, so the
    // overrides must come after it.
    jpeg_copy_critical_parameters(&in, &out);
    out.restart_interval = static_cast<unsigned>(options.restartMcus);
    out.arith_code = options.arithmetic ? TRUE : FALSE;
    out.optimize_coding = options.arithmetic ? FALSE : TRUE;
    // libjpeg keeps just a pointer to the scans, so the vector must outlive the branch and last
    // until jpeg_finish_compress.
    std::vector<jpeg_scan_info> script;
    if (options.progressive) {
        jpeg_simple_progression(&out);
    } else if (!options.scans.empty()) {
        for (const ScanScript& scan : options.scans) {
            jpeg_scan_info info{};
            info.comps_in_scan = static_cast<int>(scan.components.size());
            for (std::size_t i = 0; i < scan.components.size(); ++i)
                info.component_index[i] = scan.components[i];
            info.Ss = scan.ss;
            info.Se = scan.se;
            info.Ah = scan.ah;
            info.Al = scan.al;
            script.push_back(info);
        }
        // Taken after the loop, because push_back can move the elements.
        out.scan_info = script.data();
        out.num_scans = static_cast<int>(script.size());
    }
    jpeg_write_coefficients(&out, coefficients);
    // The coefficients are encoded here; jpeg_write_coefficients only prepares the output.
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    std::vector<std::uint8_t> result(buffer, buffer + size);
    std::free(buffer);
    return result;
}

std::vector<std::uint8_t> EncodeFourComponentJpeg(int width, int height, bool ycck)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    // With YCCK, libjpeg's defaults also halve the two chroma components in both directions; CMYK
    // keeps its four at full size.
    jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Cutting the sum to a byte gives a repeatable sawtooth: on row 2, byte 5 is 35 + 6 = 41
        // and byte 40 is 286 - 256 = 30.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>(i * 7 + cinfo.next_scanline * 3);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

ReferencePicture OracleDecodeJpeg(const std::vector<std::uint8_t>& jpeg)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header sets defaults for these output settings, and jpeg_start_decompress acts
    // on them, so they belong between the two.
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.do_block_smoothing = FALSE;
    cinfo.out_color_space = cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    ReferencePicture p;
    p.width = static_cast<int>(cinfo.output_width);
    p.height = static_cast<int>(cinfo.output_height);
    p.rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(p.width) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        std::uint8_t* out = p.rgba.data() + static_cast<std::size_t>(y) * p.width * 4;
        for (int x = 0; x < p.width; ++x) {
            if (cinfo.output_components == 1) {
                out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = row[x];
                out[x * 4 + 3] = 255;
            } else {
                for (int c = 0; c < 4; ++c) out[x * 4 + c] = row[x * 4 + c];
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return p;
}
