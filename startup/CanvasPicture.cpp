/*
 * Makes a picture of the drawing area by finding the play container by name, drawing its layers
 * onto a picture of the whole stage and cropping that to the area. The result is null if the
 * container is missing or hidden, or the area is empty.
 */
#include "startup/CanvasPicture.h"

#include <cmath>

#include "core/GlobalVarContainer.h"
#include "platform/display/Renderer.h"
#include "platform/display/Stage.h"
#include "platform/raster/Picture.h"

namespace {

platform::DisplayObjectPtr findByName(const platform::ContainerPtr& c, const std::string& name) {
    for (const auto& child : c->children()) {
        if (child->name() == name) return child;
        if (auto cc = std::dynamic_pointer_cast<platform::Container>(child))
            if (auto f = findByName(cc, name)) return f;
    }
    return nullptr;
}

} // namespace

platform::Rect CanvasArea(const platform::Stage& stage) {
    // The draw area of the layout (the brush elements of a stroke along its edge may reach beyond it).
    const double top = GlobalVarContainer::StartYOfGame;
    // Edges round outwards, so partly covered pixels count: a top of 100.4 and a height of 500.3
    // give rows 100 to 601.
    const int x0 = 0, y0 = std::max(0, static_cast<int>(std::floor(top)));
    const int x1 = std::min(stage.stageWidth(), static_cast<int>(std::ceil(GlobalVarContainer::DrawAreaWidth)));
    const int y1 = std::min(stage.stageHeight(), static_cast<int>(std::ceil(top + GlobalVarContainer::DrawAreaHeight)));
    if (x1 <= x0 || y1 <= y0) return {};
    return platform::Rect{double(x0), double(y0), double(x1 - x0), double(y1 - y0)};
}

std::shared_ptr<platform::Picture> CanvasPicture(platform::Stage& stage) {
    auto play = std::dynamic_pointer_cast<platform::Container>(
        findByName(std::static_pointer_cast<platform::Container>(stage.shared_from_this()), "MainPlay"));
    if (!play) return nullptr;
    // A hidden ancestor hides the container too, so the whole parent chain is checked.
    for (auto p = std::static_pointer_cast<platform::DisplayObject>(play); p; p = p->parent())
        if (!p->visible()) return nullptr;
    const platform::Rect area = CanvasArea(stage);
    if (area.empty()) return nullptr;

    platform::Picture full(stage.stageWidth(), stage.stageHeight(), 0xFF000000 | stage.color());
    // Drawn from back to front; a layer that is absent is skipped.
    for (const char* layer : {"InnerBackGround", "InnerColoring", "InnerColoringTemplate", "Inner"})
        if (auto obj = play->getChildByName(layer)) platform::Renderer::drawAsOnStage(full, *obj);
    return full.crop(int(area.x), int(area.y), int(area.width), int(area.height));
}
