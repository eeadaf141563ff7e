// Replaying texts: how they are decoded and warned about, and the queue of lines drawn together.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <utility>

#include "text/decode.h"

#include "replayer_p.h"

namespace scn::replaying {

TextRenderer& Replayer::text() {
    if (!text_) {
        text_ =
            options_.keptText ? options_.keptText.get() : &ownText_.emplace(options_.fontMemo, options_.textThreads);
        text_->setFont(kDefaultFontHeight, 0, {});
        text_->setAngle(textAngle_);
        text_->listFonts(options_.fontList != nullptr);
    }
    return *text_;
}

// Texts are GBK, or UTF-8 in a file that starts with a byte-order mark. A
// GBK text that was very likely meant as UTF-8 is drawn as GBK all the
// same, but said so, once a file, with what to do.
std::u32string Replayer::decodeText(std::string_view bytes, std::string_view what) {
    DecodedText decoded = utf8_ ? decodeUtf8(bytes) : decodeGbk(bytes);
    if (decoded.converterError != 0) {
        warnOfConverter(what, decoded.converterError);
        return std::move(decoded.text);
    }
    const bool looksUtf8 = !utf8_ && looksMeantAsUtf8(bytes);
    // What the lines queued before this one have to say comes first.
    if (looksUtf8 ? !toldOfUtf8_ : decoded.hadInvalidBytes) drawQueuedText();
    if (looksUtf8) {
        if (!toldOfUtf8_) {
            reporter_.warning(lineNumber_, std::string(what) +
                                               " looks like UTF-8 but is read as GBK: save the file as GBK, or "
                                               "start it with a UTF-8 byte-order mark (said once a file)");
        }
        toldOfUtf8_ = true;
    } else if (decoded.hadInvalidBytes) {
        reporter_.warning(lineNumber_, std::string(what) + " has bytes that are not " + (utf8_ ? "UTF-8" : "GBK") +
                                           "; each is drawn as the font's missing-glyph box");
    }
    return std::move(decoded.text);
}

// What failed is the converter, not the bytes (a process out of file
// descriptors cannot load its module): said once a file, as every text
// past ASCII fails alike until it opens.
void Replayer::warnOfConverter(std::string_view what, int error) {
    if (toldOfConverter_) return;
    toldOfConverter_ = true;
    drawQueuedText();
    const std::string why = error == EINVAL ? "iconv has no GB18030 converter here" : errnoFailure(error).message();
    reporter_.warning(lineNumber_, std::string(what) +
                                       " cannot be decoded: the GBK converter could not be opened: " + why +
                                       "; each byte past ASCII is drawn as the font's missing-glyph box (said "
                                       "once a file)");
}

Status Replayer::setFont(const Command& c) {
    std::u32string face = decodeText(c.text, "face name");
    text().setFont(c.numbers[0], std::min(c.numbers[1], kMaxFontAverageWidth), std::move(face));
    return {};
}

void Replayer::queueText(std::int64_t x, std::int64_t y, std::u32string text) {
    this->text().queue(x, y, std::move(text), color_, justify_, lineNumber_);
    textQueuedIs(true);
    if (this->text().queueFull()) drawQueuedText();
}

Status Replayer::outText(const Command& c) {
    if (c.text.empty()) return {};
    queueText(c.numbers[0], c.numbers[1], decodeText(c.text, "text"));
    return {};
}

// Measured as an outtextxy line's text would be drawn, said nothing of: a
// program asking how wide its text is has not drawn it.
std::int64_t Replayer::textWidth(std::string_view bytes) {
    const DecodedText decoded = utf8_ ? decodeUtf8(bytes) : decodeGbk(bytes);
    std::int64_t advance = 0;
    static_cast<void>(text().measure(decoded.text, advance));
    return advance;
}

// At the current position; left-justified text moves it by its advance
// along the turned baseline, as the text's next part would start there.
Status Replayer::outTextHere(const Command& c) {
    if (c.text.empty()) return {};
    std::u32string decoded = decodeText(c.text, "text");
    const Point at = position_;
    if (justify_.across == JustifyAcross::Left) {
        std::int64_t advance = 0;
        // A failure is said when the line is drawn; the advance counts what could be measured.
        static_cast<void>(text().measure(decoded, advance));
        const auto [dx, dy] = turnedAdvance(advance, textAngle_);
        position_ = {movedBy(position_.x, dx), movedBy(position_.y, dy)};
    }
    queueText(at.x, at.y, std::move(decoded));
    return {};
}

void Replayer::setTextAngle(int degrees) {
    textAngle_ = degrees;
    if (text_) text_->setAngle(degrees);
}

namespace {

// U+0041, U+4E00, U+100000: at least four hex digits, as Unicode writes them.
std::string codePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

constexpr std::size_t kCodePoints = 0x110000;

}  // namespace

// Each character no installed font has is said once a file, on the first
// line that draws it; with --fonts, each line's font files go to their list.
void Replayer::noteText(std::int64_t line, const TextNotes& notes) {
    for (const char32_t c : notes.missing) {
        if (c >= kCodePoints) continue;
        // A bit for each code point, 136 KiB, made when the first such character comes.
        if (toldOfMissing_.empty()) toldOfMissing_.assign(kCodePoints / 64, 0);
        std::uint64_t& word = toldOfMissing_[c / 64];
        const std::uint64_t bit = std::uint64_t{1} << (c % 64);
        if ((word & bit) != 0) continue;
        word |= bit;
        reporter_.warning(line, codePointName(c) + " is in no installed font; drawn as a box");
    }
    if (options_.fontList != nullptr && !notes.fonts.empty()) {
        std::ostream& list = *options_.fontList;
        list << reporter_.name() << ':' << line << ": ";
        for (std::size_t i = 0; i < notes.fonts.size(); ++i) list << (i == 0 ? "" : ", ") << notes.fonts[i];
        list << '\n';
    }
}

// A queued line that fails is reported on its own line's number, in order.
void Replayer::drawQueuedLines() {
    if (!text_ || text_->queueEmpty()) return;
    try {
        text_->drawQueued(
            *canvas_, [&](std::int64_t line, const Status& why) { reporter_.error(line, why.message()); },
            [&](std::int64_t line, const TextNotes& notes) { noteText(line, notes); });
    } catch (const std::bad_alloc&) {
        reporter_.error(lineNumber_, "out of memory in 'outtextxy'");
    }
    textQueuedIs(!text_->queueEmpty());
}

}  // namespace scn::replaying

namespace scn {

std::shared_ptr<TextRenderer> keptTextRenderer(std::string fontMemo, std::size_t threads) {
    return std::make_shared<TextRenderer>(std::move(fontMemo), threads);
}

}  // namespace scn
