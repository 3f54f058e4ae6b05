/*
 * Turns a JSON list of named glyphs into a table and builds sprites from its entries. Parsing
 * checks each entry and stops at the first fault. content() parses once and keeps the table, so
 * the pointers and references that find() and pictureOf() take from it stay valid as long as it
 * lives. pictureSprite() encodes the entry's code point with utf8() and fills in the badge text
 * and colour beside it.
 */
#include "engine/pictures.h"

#include <cctype>
#include <cstdlib>
#include <set>

#include "engine/assets.h"

namespace engine {
namespace {

// "1F4E6" or "U+1F4E6": one Unicode scalar value, surrogates excluded.
bool parseCodePoint(std::string text, char32_t* out) {
    if (text.rfind("U+", 0) == 0 || text.rfind("u+", 0) == 0) text = text.substr(2);
    // Six digits are enough for 10FFFF and cannot overflow strtoul. The digit check below matters
    // because strtoul would accept a sign or leading blanks and stop quietly at a bad character.
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
    // Zero is refused as well, since utf8() returns an empty string for it.
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    *out = static_cast<char32_t>(v);
    return true;
}

}  // namespace

std::string utf8(char32_t c) {
    std::string s;
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // U+1F4E6 takes this branch: its bits split into 0, 1F, 13 and 26 (hex), giving the bytes
        // F0 9F 93 A6.
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

PictureTable PictureTable::parse(const nlohmann::json& doc, const std::string& file) {
    const AssetReader root(file, doc);
    const AssetReader list = root.child("pictures");
    // Checked before the loop because items() also walks an array, whose indices would then pass
    // for names.
    if (!list.node().is_object()) list.fail("", "expected an object of name -> picture");
    PictureTable table;
    std::set<char32_t> seen;
    for (const auto& [name, node] : list.node().items()) {
        const AssetReader p = list.child(name);
        Picture pic;
        pic.name = name;
        if (!parseCodePoint(p.str("glyph"), &pic.codePoint))
            p.fail("glyph", "expected one code point in hex, such as \"1F4E6\"");
        // Two names may share a glyph (a button icon and the picture it opens), so no
        // uniqueness check on the code point.
        pic.label = p.str("label", "");
        // Without "color" the entry keeps the grey that Picture starts with.
        if (p.has("color")) {
            const AssetReader c = p.child("color");
            if (!c.node().is_array() || c.size() != 3) p.fail("color", "expected [r, g, b]");
            float rgb[3];
            for (size_t i = 0; i < 3; ++i) {
                // A part that is not a number becomes -1, so the range check rejects it too; [255,
                // 0, 0] fails at its first part.
                rgb[i] = c.at(i).node().is_number() ? c.at(i).node().get<float>() : -1;
                if (!(rgb[i] >= 0 && rgb[i] <= 1)) c.at(i).fail("", "colour parts lie from 0 to 1");
            }
            pic.color = {rgb[0], rgb[1], rgb[2], 1};
        }
        table.pictures_.push_back(std::move(pic));
    }
    return table;
}

const PictureTable& PictureTable::content() {
    // Built on the first call. If parse() throws, nothing is kept and the next call tries again.
    static const PictureTable table =
        parse(loadContentJson(kFile), "content/" + std::string(kFile));
    return table;
}

const Picture* PictureTable::find(const std::string& name) const {
    for (const Picture& p : pictures_)
        if (p.name == name) return &p;
    return nullptr;
}

const Picture& pictureOf(const AssetReader& reader, const std::string& key) {
    const std::string name = reader.str(key);
    const Picture* p = PictureTable::content().find(name);
    if (!p) reader.fail(key, "no picture \"" + name + "\" in content/" + PictureTable::kFile);
    return *p;
}

SpriteRef pictureSprite(const Picture& picture, const std::string& badge, Color backdrop) {
    auto s = std::make_shared<Sprite>();
    s->name = "picture:" + picture.name;
    s->glyph = utf8(picture.codePoint);
    s->badge = badge;
    s->backdrop = backdrop;
    s->label = badge.empty() ? picture.label : badge;
    // A backdrop of {0.2, 0.4, 0.6, 0.5} gives an opaque badge of {0.2, 0.4, 0.6, 1}; the default
    // backdrop, with alpha 0, leaves the picture's own colour.
    s->color = backdrop.a > 0 ? Color{backdrop.r, backdrop.g, backdrop.b, 1} : picture.color;
    return s;
}

SpriteRef pictureSprite(const std::string& name, const std::string& badge, Color backdrop) {
    const PictureTable& table = PictureTable::content();
    const Picture* p = table.find(name);
    if (!p)
        throw AssetError("content/" + std::string(PictureTable::kFile), "pictures." + name,
                         "no picture of that name");
    return pictureSprite(*p, badge, backdrop);
}

}  // namespace engine
