#pragma once
// Named pictures: each is one glyph of the colour picture font, listed in content/pictures.json
// with the badge that stands in for it where the font is missing. Reading the table needs no
// font, so headless runs check the names too; whether the font holds each glyph is checked by
// the window's drawer (engine/backend/glyphs.h).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/ui.h"

namespace engine {

struct Picture {
    std::string name;
    char32_t codePoint = 0;
    std::string label;                 // the stand-in badge's text
    Color color{0.6f, 0.6f, 0.6f, 1};  // the stand-in badge's colour
};

class PictureTable {
  public:
    static constexpr const char* kFile = "pictures.json";
    // Throws AssetError naming the file and the field of the first fault.
    static PictureTable parse(const nlohmann::json& doc, const std::string& file = kFile);
    // The table of content/, read once for the run.
    static const PictureTable& content();

    const Picture* find(const std::string& name) const;
    const std::vector<Picture>& all() const { return pictures_; }

  private:
    std::vector<Picture> pictures_;
};

// The picture that the member `key` of a designer file names; an unknown name fails on that
// member.
const Picture& pictureOf(const AssetReader& reader, const std::string& key);

// UTF-8 for one code point (empty for a value that is not a character).
std::string utf8(char32_t codePoint);

// The sprite of a named picture of content/: `badge` is drawn in its corner and stands in for
// the picture's own label on the fallback badge; a `backdrop` with alpha above 0 is drawn
// behind the glyph and colours the fallback badge. An unknown name throws AssetError.
SpriteRef pictureSprite(const std::string& name, const std::string& badge = {},
                        Color backdrop = {0, 0, 0, 0});
SpriteRef pictureSprite(const Picture& picture, const std::string& badge = {},
                        Color backdrop = {0, 0, 0, 0});

}  // namespace engine
