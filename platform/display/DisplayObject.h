#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Matrix.h"
#include "platform/display/Rect.h"
#include "platform/events/EventDispatcher.h"
#include "platform/raster/Glow.h"

typedef struct _cairo cairo_t;

namespace platform {

class Container;
class Stage;
class Recorder;

// A node of the display tree. Held by shared_ptr; the parent is a weak reference.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    // The class name shown by the headless tree (C++ class, or the editor graphic's class name).
    virtual std::string className() const { return "DisplayObject"; }

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    void setPosition(double px, double py);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v) {
        setScaleX(v);
        setScaleY(v);
    }
    // Size of the bounds in the parent's space; setting it changes the scale.
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    const std::vector<GlowFilter>& filters() const { return filters_; }
    void setFilters(std::vector<GlowFilter> f);

    std::shared_ptr<Container> parent() const { return parent_.lock(); }
    Stage* stage() const { return stage_; }
    bool onStage() const { return stage_ != nullptr; }

    Matrix localMatrix() const;
    // From this object's coordinates to the stage's (or its topmost parent's). Kept between calls: a change of
    // place or scale marks the object's transform dirty, and its children find out when next asked, by the stamp
    // of the parent's transform they were made from.
    const Matrix& concatenatedMatrix() const;
    void localToGlobal(double& px, double& py) const;
    void globalToLocal(double& px, double& py) const;

    // Bounds of what this object draws, in its own coordinates (children included).
    virtual Rect localBounds() const { return {}; }
    // Bounds in the coordinate space of `space` (nullptr: the stage's).
    Rect getBounds(const DisplayObject* space = nullptr) const;

    // Whether the point (own coordinates) lies on this object's own content (not children).
    virtual bool hitsOwnContent(double lx, double ly) const { return false; }
    // Whether the object can be the target of pointer events itself (a sprite, a text field); bitmaps can't,
    // their press goes to the container that holds them.
    virtual bool interactive() const { return false; }

    // Drawing (by the renderer's recorder). `m` maps own coordinates to the target picture.
    virtual void draw(Recorder& rec, const Matrix& m, double alpha);
    // Whether recording it (itself, not its children) touches nothing shared (no cached art or text, no filter
    // cache), so that the recorder may record many such objects on several threads at once: thread-safe to record.
    // Asked by those threads, each just before it records the object.
    virtual bool threadSafeToRecord() const { return false; }
    // The object as a container, if it is one (cheaper than a cast where the tree is walked every frame).
    virtual Container* asContainer() { return nullptr; }

    // Something about this object changed the picture: mark for the next frame.
    void invalidate();
    // Whether this object or something in it changed since `mark` (what takeMark() gave a renderer when it last
    // recorded). Each renderer keeps its own mark, so the renderer never writes the tree, and two renderers of one
    // stage never hide a change from each other.
    bool changedSince(uint64_t mark) const { return changedIn_ > mark; }
    // A renderer begins to record: what changes from now on has changed since the mark returned.
    static uint64_t takeMark();
    // Rises with every change of this object itself (not of its children): what it and everything in it draws
    // counts as changed.
    uint64_t version() const { return version_; }
    // Never the same for two objects of one process, even when one takes the memory of another that is gone: what
    // the renderer drew is kept by it.
    uint64_t id() const { return id_; }

    // While the renderer's threads run, the tree is read-only: a change then is a fault, stopped in debug and
    // sanitizer builds. The renderer holds one of these through each phase.
    struct ReadOnlyPhase {
        ReadOnlyPhase();
        ~ReadOnlyPhase();
        ReadOnlyPhase(const ReadOnlyPhase&) = delete;
        ReadOnlyPhase& operator=(const ReadOnlyPhase&) = delete;
    };

    // Removes this object from its parent, if any.
    void removeFromParent();

protected:
    friend class Container;
    friend class Stage;
    virtual void setStage(Stage* s);
    // Marks for the next frame without a change of its own (something inside it changed).
    void markDirty();
    // Marks only the stage it is on for the next frame: what changed is something the renderer looks at in every
    // frame it draws (a slot's picture), not this object or its parents.
    void markStageDirty();
    std::weak_ptr<Container> parent_;
    Container* parentNode_ = nullptr; // the same parent, for walks that run thousands of times a frame
    Stage* stage_ = nullptr;

private:
    void transformChanged();
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, alpha_ = 1;
    bool visible_ = true, mouseEnabled_ = true;
    // The mark current when this object or something in it last changed: pushed up at once, stopping at the first
    // parent already marked since the last mark was taken.
    uint64_t changedIn_;
    mutable bool transformDirty_ = true;
    uint64_t version_ = 1;
    const uint64_t id_;
    mutable Matrix world_;            // concatenatedMatrix(), while it holds
    mutable uint64_t worldStamp_ = 0; // made afresh with every new world_
    mutable uint64_t worldFrom_ = 0;  // the parent's stamp when world_ was made
    std::string name_;
    std::vector<GlowFilter> filters_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

// Simple vector drawing: filled rectangles.
class Graphics {
public:
    struct Fill {
        double x, y, w, h;
        uint32_t rgb;
        double alpha;
    };
    void beginFill(uint32_t rgb, double alpha = 1.0) {
        rgb_ = rgb;
        alpha_ = alpha;
    }
    void drawRect(double x, double y, double w, double h) { fills_.push_back({x, y, w, h, rgb_, alpha_}); }
    void endFill() {}
    void clear() { fills_.clear(); }
    const std::vector<Fill>& fills() const { return fills_; }
    bool empty() const { return fills_.empty(); }

private:
    uint32_t rgb_ = 0;
    double alpha_ = 1;
    std::vector<Fill> fills_;
};

// A display object with children in drawing order (first is bottom).
class Container : public DisplayObject {
public:
    ~Container() override;
    std::string className() const override { return "Container"; }

    DisplayObjectPtr addChild(DisplayObjectPtr child);
    DisplayObjectPtr addChildAt(DisplayObjectPtr child, int index);
    DisplayObjectPtr removeChild(const DisplayObjectPtr& child);
    DisplayObjectPtr removeChildAt(int index);
    void removeChildren();
    int numChildren() const { return static_cast<int>(children_.size()); }
    DisplayObjectPtr getChildAt(int index) const;
    int getChildIndex(const DisplayObjectPtr& child) const;
    DisplayObjectPtr getChildByName(const std::string& name) const;
    bool contains(const DisplayObject* o) const;
    const std::vector<DisplayObjectPtr>& children() const { return children_; }
    template <class T>
    std::shared_ptr<T> child(const std::string& name) const {
        return std::dynamic_pointer_cast<T>(getChildByName(name));
    }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

    Rect localBounds() const override;
    void draw(Recorder& rec, const Matrix& m, double alpha) override;
    bool threadSafeToRecord() const override;
    Container* asContainer() override { return this; }

    // Own vector content drawn beneath the children.
    Graphics& graphics() { return graphics_; }
    // Call after changing graphics().
    void graphicsChanged() { invalidate(); }
    virtual bool isClip() const { return false; }

protected:
    void setStage(Stage* s) override;
    virtual Rect ownBounds() const;
    virtual void drawOwn(Recorder& rec, const Matrix& m, double alpha);

private:
    std::vector<DisplayObjectPtr> children_;
    bool mouseChildren_ = true;
    Graphics graphics_;
};

using ContainerPtr = std::shared_ptr<Container>;

// A container that takes input, with vector fills.
class Sprite : public Container {
public:
    std::string className() const override { return "Sprite"; }
    bool interactive() const override { return true; }
    bool hitsOwnContent(double lx, double ly) const override;
};

using SpritePtr = std::shared_ptr<Sprite>;

} // namespace platform
