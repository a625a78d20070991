#pragma once
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/text/TextFormat.h"

namespace platform {

// A rich text field drawn with Pango: a box of fixed size, the text laid out inside it, optionally centred
// vertically and right to left. htmlText accepts a small, safe HTML subset; anything else is shown as text.
class TextField : public DisplayObject {
public:
    TextField();
    std::string className() const override { return "TextField"; }
    bool interactive() const override { return true; }

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const std::string& htmlText() const { return html_; }
    void setHtmlText(const std::string& h);

    const TextFormat& defaultTextFormat() const { return format_; }
    void setDefaultTextFormat(const TextFormat& f);
    double boxWidth() const { return boxW_; }
    double boxHeight() const { return boxH_; }
    void setBoxSize(double w, double h);
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n) { maxChars_ = n; }
    bool multiline() const { return multiline_; }
    void setMultiline(bool m);
    bool rightToLeft() const { return rtl_; }
    void setRightToLeft(bool r);
    bool verticalCenter() const { return vcenter_; }
    void setVerticalCenter(bool v);
    bool embedFonts() const { return embed_; }
    void setEmbedFonts(bool e);

    // Size of the laid-out text.
    double textWidth() const;
    double textHeight() const;

    Rect localBounds() const override { return {0, 0, boxW_, boxH_}; }
    bool hitsOwnContent(double lx, double ly) const override { return lx >= 0 && ly >= 0 && lx < boxW_ && ly < boxH_; }
    void draw(Recorder& rec, const Matrix& m, double alpha) override;

private:
    void changedLayout();
    std::string text_, html_, markup_;
    bool isHtml_ = false;
    TextFormat format_;
    double boxW_ = 100, boxH_ = 30;
    int maxChars_ = 0;
    bool multiline_ = true, rtl_ = false, vcenter_ = false, embed_ = true;
    std::shared_ptr<Picture> cache_;
    double cacheSx_ = 0, cacheSy_ = 0;
    bool cacheValid_ = false;
};

using TextFieldPtr = std::shared_ptr<TextField>;

} // namespace platform
