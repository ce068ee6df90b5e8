// codec_floor: the least work any program must do to fit JPEG photos in a box: libjpeg-turbo decodes each
// at the smallest DCT scale (M/8) that still covers the box's fit, and encodes that many pixels (the top-left
// of the decoded picture, with no resampling and no colour management) at the given quality with optimised
// Huffman tables, into memory. A program doing the whole job is compared against this.
//
//   usage: codec_floor JOBS WIDTH HEIGHT QUALITY FILE...      JOBS threads take the files in turn
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Returns false when the file is no JPEG libjpeg can read.
bool floorOf(const char* path, int boxWidth, int boxHeight, int quality) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    jpeg_decompress_struct d{};
    jpeg_compress_struct c{};
    ErrorManager de{}, ce{};
    d.err = jpeg_std_error(&de.pub);
    de.pub.error_exit = onError;
    c.err = jpeg_std_error(&ce.pub);
    ce.pub.error_exit = onError;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    if (setjmp(de.jump) || setjmp(ce.jump)) {
        jpeg_destroy_decompress(&d);
        jpeg_destroy_compress(&c);
        std::free(out);
        return false;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), file.size());
    jpeg_read_header(&d, TRUE);
    const double fit = std::min(1.0, std::min(double(boxWidth) / d.image_width, double(boxHeight) / d.image_height));
    const int width = std::max(1, int(d.image_width * fit)), height = std::max(1, int(d.image_height * fit));
    d.scale_denom = 8;
    for (d.scale_num = 1; d.scale_num < 8; ++d.scale_num) {
        jpeg_calc_output_dimensions(&d);
        if (int(d.output_width) >= width && int(d.output_height) >= height)
            break;
    }
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    const size_t stride = size_t(d.output_width) * 3;
    std::vector<unsigned char> pixels(stride * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = pixels.data() + stride * d.output_scanline;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);

    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.optimize_coding = TRUE;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = pixels.data() + stride * c.next_scanline;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    jpeg_destroy_decompress(&d);
    std::free(out);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: codec_floor JOBS WIDTH HEIGHT QUALITY FILE...\n");
        return 2;
    }
    const int jobs = std::max(1, std::atoi(argv[1]));
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]), quality = std::atoi(argv[4]);
    std::atomic<int> next{5}, failed{0};
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j)
        threads.emplace_back([&] {
            for (int i; (i = next.fetch_add(1)) < argc;)
                if (!floorOf(argv[i], width, height, quality))
                    ++failed;
        });
    for (std::thread& t : threads)
        t.join();
    if (failed)
        std::fprintf(stderr, "codec_floor: %d files could not be read\n", failed.load());
    return failed ? 1 : 0;
}
