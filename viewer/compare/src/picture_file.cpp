// A side's picture: a command file replayed with its pixels' lines recorded, or a PNG read with libpng.
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

#include "core/files.h"
#include "script/line_reader.h"
#include "script/replay.h"

#include "picture_p.h"

namespace scn::comparing {
namespace {

// libpng's simplified reader, which checks every CRC and gives any PNG as
// 8-bit RGB (a palette or grey expanded, 16 bits cut to 8, alpha composed
// over black, as a viewer without alpha shows it).
Result<Picture> decodePng(std::FILE* in) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified reader requires a zeroed structure with its version set before the read
    // begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, in))
        return Status::failure(std::string("not a PNG: ") + image.message);
    // Set before PNG_IMAGE_SIZE is used, as that macro works out the buffer from the format, three
    // bytes a pixel here.
    image.format = PNG_FORMAT_RGB;
    const std::int64_t pixels = std::int64_t{image.width} * image.height;
    // Only the header has been read so far, so an oversized picture is refused before memory is
    // set aside for its pixels.
    if (image.width > static_cast<png_uint_32>(kMaxSide) || image.height > static_cast<png_uint_32>(kMaxSide) ||
        pixels > kMaxPixels) {
        // The read was begun but will not be finished, so libpng's state has to be released by
        // hand.
        png_image_free(&image);
        return Status::failure("the picture is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                               ": each side must be 1.." + std::to_string(kMaxSide) + ", at most " +
                               std::to_string(kMaxPixels) + " pixels in all");
    }
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    const png_color black{0, 0, 0};
    // A row stride of 0 means rows packed without padding, which the flat 3 * i indexing below
    // relies on.
    if (!png_image_finish_read(&image, &black, rgb.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return Status::failure("cannot read the PNG: " + why);
    }
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // Only pixels are filled. Lines stay empty, which is how lineAt knows to answer kNoLine for a
    // PNG.
    picture.pixels.resize(static_cast<std::size_t>(pixels));
    // Packs red, green and blue as 0xRRGGBB: bytes 18, 52, 86 become 0x123456.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = Color{rgb[3 * i]} << 16 | Color{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    return picture;
}

// On Linux a folder can be opened for reading and fails only when read, so it is asked about here
// to give a plain reason. If fstat itself fails the answer is no.
bool isFolder(std::FILE* in) {
    struct stat info {};
    return fstat(fileno(in), &info) == 0 && S_ISDIR(info.st_mode);
}

// Rewinds after looking, since the PNG decoder and the line reader both start from the first byte.
// A file shorter than 8 bytes is no PNG and goes on to be replayed as commands.
bool startsAsPng(std::FILE* in) {
    char head[8] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, in);
    std::rewind(in);
    return got == sizeof head && std::string_view(head, sizeof head) == kPngSignature;
}

// Saves write nothing: the picture is the record's, and animations are not compared.
Status keepOnly(const Canvas&, const std::string&) { return {}; }
// Reports success, so the replay carries on as if the animation had been written.
Status writeNoAnimation(const Animation&, const std::string&) { return {}; }

void replayInto(Side& side, std::FILE* in, std::optional<std::int64_t> save, const std::string& fontMemo,
                std::int64_t maxMessages) {
    // The replay holds only a pointer to this record, which must outlive the call; the saves and
    // the picture are collected from it afterwards.
    PaintRecord record(save);
    ReplayOptions options;
    options.save = keepOnly;
    options.saveAnimation = writeNoAnimation;
    options.maxMessages = maxMessages;
    options.watcher = &record;
    options.fontMemo = fontMemo;
    options.textThreads = 1;
    std::ostringstream messages;
    LineReader lines(in);
    const ReplayStatus status = replay(lines, side.name, messages, options);
    // Taken before the status is checked, so that messages are shown even when the read failed.
    // Bad lines are only flagged and the picture is still compared.
    side.messages = std::move(messages).str();
    side.badLines = status == ReplayStatus::BadLines;
    if (status == ReplayStatus::ReadFailed) {
        side.error = Status::failure("cannot be read to its end");
        return;
    }
    side.saves = record.saves();
    side.saveLine = record.saveLine();
    side.saveName = record.saveName();
    // The record gives the save asked for, or the last one if none was asked for. Without any save
    // it falls back to the final canvas, but only when no particular save was wanted.
    std::optional<Picture> picture = record.takePicture();
    if (picture) {
        side.picture = std::move(*picture);
        side.hasPicture = true;
    } else if (save && record.saves() < *save) {
        side.error =
            Status::failure("saves " + std::to_string(record.saves()) + " picture" + (record.saves() == 1 ? "" : "s") +
                            "; --save " + std::to_string(*save) + " asks for picture " + std::to_string(*save));
    } else {
        side.error = Status::failure("draws no picture: it makes no canvas");
    }
}

}  // namespace

Result<Picture> readPngPicture(const std::string& path) {
    FileHandle in(std::fopen(path.c_str(), "rb"));
    // errno is read at once, before another call can change it.
    if (!in) return errnoFailure(errno);
    return decodePng(in.get());
}

// The content decides the kind, not the file name's ending. Failures are returned in side.error,
// which the caller must check before using the picture. For a PNG, save, fontMemo and maxMessages
// play no part.
Side loadSide(const std::string& name, std::optional<std::int64_t> save, const std::string& fontMemo,
              std::int64_t maxMessages) {
    Side side;
    side.name = name;
    FileHandle in(std::fopen(name.c_str(), "rb"));
    if (!in) {
        side.error = errnoFailure(errno);
        return side;
    }
    if (isFolder(in.get())) {
        side.error = errnoFailure(EISDIR);
        return side;
    }
    if (startsAsPng(in.get())) {
        // Set before decoding, so a PNG that turns out damaged is reported as such and never
        // replayed as commands.
        side.png = true;
        Result<Picture> picture = decodePng(in.get());
        if (!picture.ok()) {
            side.error = std::move(picture).status();
            return side;
        }
        side.picture = std::move(picture).value();
        side.hasPicture = true;
        return side;
    }
    replayInto(side, in.get(), save, fontMemo, maxMessages);
    return side;
}

}  // namespace scn::comparing
