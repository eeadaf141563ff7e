/* Checks that a peer drew what scnplay drew, so that no peer is timed while
 * skipping work: of the pixels either picture paints (any colour but the
 * background), the share both paint, and the share whose colours agree
 * (each channel within 48). Prints both; exits 1 when either is below its
 * least, 2 when a picture cannot be read or the sizes differ.
 *   peer_overlap OURS.png PEER.png BACKGROUND MIN_PAINTED MIN_AGREED */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned char* load(const char* path, png_uint_32* width, png_uint_32* height) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        fprintf(stderr, "peer_overlap: %s: %s\n", path, image.message);
        exit(2);
    }
    image.format = PNG_FORMAT_RGB;
    unsigned char* rgb = malloc(PNG_IMAGE_SIZE(image));
    if (rgb == NULL || !png_image_finish_read(&image, NULL, rgb, 0, NULL)) {
        fprintf(stderr, "peer_overlap: %s: %s\n", path, rgb ? image.message : "out of memory");
        exit(2);
    }
    *width = image.width;
    *height = image.height;
    return rgb;
}

static int near(const unsigned char* a, const unsigned char* b) {
    for (int i = 0; i < 3; ++i) {
        if (abs(a[i] - b[i]) > 48) return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: peer_overlap OURS.png PEER.png BACKGROUND MIN_PAINTED MIN_AGREED\n");
        return 2;
    }
    png_uint_32 w1, h1, w2, h2;
    unsigned char* ours = load(argv[1], &w1, &h1);
    unsigned char* peer = load(argv[2], &w2, &h2);
    if (w1 != w2 || h1 != h2) {
        fprintf(stderr, "peer_overlap: %s is %ux%u, %s %ux%u\n", argv[1], w1, h1, argv[2], w2, h2);
        return 2;
    }
    const unsigned long bg = strtoul(argv[3], NULL, 0);
    const unsigned char background[3] = {(unsigned char)(bg >> 16), (unsigned char)(bg >> 8), (unsigned char)bg};
    const double min_painted = atof(argv[4]), min_agreed = atof(argv[5]);
    size_t either = 0, both = 0, agreed = 0;
    const size_t pixels = (size_t)w1 * h1;
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned char* a = ours + 3 * i;
        const unsigned char* b = peer + 3 * i;
        const int pa = memcmp(a, background, 3) != 0, pb = memcmp(b, background, 3) != 0;
        if (!pa && !pb) continue;
        ++either;
        both += pa && pb;
        agreed += near(a, b);
    }
    /* Two pictures with nothing painted agree entirely. */
    const double painted = either ? (double)both / (double)either : 1.0;
    const double agreement = either ? (double)agreed / (double)either : 1.0;
    printf("painted %.3f agreed %.3f\n", painted, agreement);
    free(ours);
    free(peer);
    if (painted < min_painted || agreement < min_agreed) {
        fprintf(stderr,
                "peer_overlap: %s against %s: painted in both %.3f (need %.2f), colours agree %.3f (need %.2f)\n",
                argv[2], argv[1], painted, min_painted, agreement, min_agreed);
        return 1;
    }
    return 0;
}
