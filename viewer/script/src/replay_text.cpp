// Replaying texts: how they are decoded and warned about, and the queue of lines drawn together.
#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <utility>

#include "text/decode.h"

#include "replayer_p.h"

namespace scn::replaying {

TextRenderer& Replayer::text() {
    if (!text_) {
        text_ =
            options_.keptText ? options_.keptText.get() : &ownText_.emplace(options_.fontMemo, options_.textThreads);
        text_->setFont(kDefaultFontHeight, 0, {});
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

Status Replayer::outText(const Command& c) {
    if (c.text.empty()) return {};
    std::u32string decoded = decodeText(c.text, "text");
    text().queue(c.numbers[0], c.numbers[1], std::move(decoded), color_, justify_, lineNumber_);
    textQueuedIs(true);
    if (text().queueFull()) drawQueuedText();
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

// A queued line that fails is reported on its own line's number, in order.
void Replayer::drawQueuedLines() {
    if (!text_ || text_->queueEmpty()) return;
    try {
        text_->drawQueued(*canvas_,
                          [&](std::int64_t line, const Status& why) { reporter_.error(line, why.message()); });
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
