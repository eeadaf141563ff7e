// A stand-in for scnplay on the heart that does only what no viewer of it can skip: the bound of the heart's run.
//
// Put first on PATH as `scnplay`, in a folder where the real viewer has
// already saved hc27dem.png, it is run by hc27dem in its place and does the
// least a viewer of the heart must do, the way scnplay does it:
//   - start with the libraries scnplay is linked with (libpng, FreeType,
//     fontconfig, as shared libraries);
//   - make the 1024 x 768 canvas (mapped, advised onto huge pages) and write
//     every pixel of it, as the heart's setbkcolor does;
//   - open the heart's face and render its nine glyphs at 24 pixels with
//     the viewer's settings (light autohinting, grey coverage);
//   - write the finished picture beside hc27dem.png, sync it and rename it
//     over: the same bytes, taken from the file already there, so that no
//     time at all goes into drawing or encoding.
// What it leaves out is the drawing, the palette pass and the deflate; so
// the whole run with it is as close to its floor as any viewer can come
// under the same rules. SCN_LEAST_FONT names the font file (default: AR PL
// UMing, the face the heart's 宋体 resolves to on Debian).
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

namespace {

constexpr std::size_t kWidth = 1024;
constexpr std::size_t kHeight = 768;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr const char* kPicture = "hc27dem.png";

bool fail(const char* what) {
    std::fprintf(stderr, "least viewer: %s\n", what);
    return false;
}

// Whole huge pages, aligned, as the viewer's pixel memory is; the slack
// either side is left mapped (unmapping it costs the same either way).
bool paintCanvas() {
    const std::size_t bytes = kWidth * kHeight * sizeof(std::uint32_t);
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return fail("no memory for the canvas");
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    auto* pixels = reinterpret_cast<std::uint32_t*>((start + kHugePage - 1) / kHugePage * kHugePage);
    madvise(pixels, length, MADV_HUGEPAGE);
    for (std::size_t i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0xFCFCFC;
    return true;
}

bool renderGlyphs() {
    const char* file = std::getenv("SCN_LEAST_FONT");
    if (!file) file = "/usr/share/fonts/truetype/arphic/uming.ttc";
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) return fail("FreeType did not start");
    if (FT_New_Face(library, file, 0, &face) != 0) return fail("cannot open the font (set SCN_LEAST_FONT)");
    if (FT_Set_Pixel_Sizes(face, 0, 24) != 0) return fail("cannot size the font");
    for (const char* c = "hc27demXY"; *c != '\0'; ++c) {
        const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(*c));
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            return fail("cannot render a glyph");
        }
    }
    return true;
}

bool readPicture(std::vector<unsigned char>& bytes) {
    std::FILE* in = std::fopen(kPicture, "rb");
    if (!in) return fail("no hc27dem.png here: run the real viewer in this folder first");
    unsigned char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(in);
    return !bytes.empty() || fail("hc27dem.png is empty");
}

bool replacePicture(const std::vector<unsigned char>& bytes) {
    const char* temporary = ".least-viewer.png";
    const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot make the temporary file");
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
    if (close(fd) != 0 || !written) return fail("cannot write the temporary file");
    return rename(temporary, kPicture) == 0 || fail("cannot rename the picture");
}

}  // namespace

int main() {
    // The version calls keep both libraries linked, as scnplay has them.
    if (png_access_version_number() == 0 || FcGetVersion() == 0) return 1;
    std::vector<unsigned char> picture;
    const bool done = readPicture(picture) && paintCanvas() && renderGlyphs() && replacePicture(picture);
    return done ? 0 : 1;
}
