#pragma once
// An interface text label: UTF-8 text in a named font (see Font), drawn inside its RectTransform's
// rectangle. Sizes are in canvas units. With wrap the text breaks into lines at spaces (and between CJK
// characters) to fit the width; with bestFit the size shrinks, down to minSize, until the text fits the
// rectangle. The back end lays the text out; the model only keeps the settings.
#include <string>

#include "engine/Font.h"
#include "engine/Graphic.h"

namespace tapfall::engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
  public:
    std::string text;
    std::string font = Font::kDefaultName;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1;
    // A drop shadow drawn under the text (none while its alpha is 0), offset in canvas units.
    Color shadowColor = Color::Clear();
    Vec2 shadowOffset{3, -3};

    template <class V>
    static void Describe(V& v) {
        DescribeGraphic<Text>(v);
        v("text", &Text::text);
        v("font", &Text::font);
        v("fontSize", &Text::fontSize);
        v("alignment", &Text::alignment);
        v("horizontalOverflow", &Text::horizontalOverflow);
        v("verticalOverflow", &Text::verticalOverflow);
        v("bestFit", &Text::bestFit);
        v("minSize", &Text::minSize);
        v("maxSize", &Text::maxSize);
        v("lineSpacing", &Text::lineSpacing);
        v("shadowColor", &Text::shadowColor);
        v("shadowOffset", &Text::shadowOffset);
    }

    // 0 left, 0.5 centre, 1 right; and 0 bottom, 0.5 middle, 1 top.
    float HorizontalAlign() const { return float(int(alignment) % 3) * 0.5f; }
    float VerticalAlign() const { return 1.f - float(int(alignment) / 3) * 0.5f; }
};

}  // namespace tapfall::engine
