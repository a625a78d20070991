#include "platform/headless/ScriptRunner.h"

#include <iostream>
#include <sstream>

#include "platform/FrameCycle.h"
#include "platform/Runtime.h"
#include "platform/display/Clip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/json/Json.h"
#include "platform/headless/VirtualRunner.h"

namespace platform::headless {

namespace {

void treeOf(const DisplayObjectPtr& obj, const std::string& path, bool parentVisible, std::ostream& out) {
    const bool vis = parentVisible && obj->visible();
    const Rect b = obj->getBounds();
    json::Object o;
    o.str("path", path).str("name", obj->name()).str("class", obj->className());
    o.num("x", b.x).num("y", b.y).num("width", b.width).num("height", b.height).flag("visible", vis);
    if (auto clip = std::dynamic_pointer_cast<Clip>(obj)) o.num("look", clip->currentFrame());
    if (auto tf = std::dynamic_pointer_cast<TextField>(obj)) o.str("text", tf->text());
    out << o.text() << "\n";
    if (auto c = std::dynamic_pointer_cast<Container>(obj)) {
        for (const auto& child : c->children()) {
            treeOf(child, path.empty() ? child->name() : path + "/" + child->name(), vis, out);
        }
    }
}

// The topmost visible object named `name` (drawing order: later is on top).
DisplayObjectPtr findTopmost(const DisplayObjectPtr& obj, const std::string& name, bool parentVisible) {
    const bool vis = parentVisible && obj->visible();
    if (!vis) return nullptr;
    DisplayObjectPtr found;
    if (auto c = std::dynamic_pointer_cast<Container>(obj)) {
        for (const auto& child : c->children()) {
            if (auto f = findTopmost(child, name, vis)) found = f;
        }
    }
    if (!found && obj->name() == name) found = obj;
    return found;
}

} // namespace

void printTree(Runtime& rt, std::ostream& out) { treeOf(rt.stage(), "", true, out); }

int runScript(Runtime& rt, VirtualClock& clock, std::istream& script, const ScriptOptions& opts, std::ostream& out) {
    FrameCycle& cycle = rt.frames();
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) {
        std::cerr << "line " << lineNo << ": " << msg << "\n";
        return 2;
    };
    Stage& stage = *rt.stage();
    while (std::getline(script, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        if (cmd == "wait") {
            long long ms = -1;
            if (!(in >> ms) || ms < 0) return fail("wait needs a number of milliseconds");
            advanceVirtual(rt, clock, ms);
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            double x = 0, y = 0;
            if (!(in >> x >> y)) return fail(cmd + " needs X Y");
            if (cmd == "down") cycle.queueInput([&stage, x, y] { stage.pointerDown(x, y); });
            else if (cmd == "move") cycle.queueInput([&stage, x, y] { stage.pointerMove(x, y); });
            else cycle.queueInput([&stage, x, y] { stage.pointerUp(x, y); });
            advanceVirtual(rt, clock, 0);
        } else if (cmd == "tap") {
            std::string name;
            if (!(in >> name)) return fail("tap needs a NAME");
            auto obj = findTopmost(rt.stage(), name, true);
            if (!obj) return fail("nothing named " + name + " is shown");
            const Rect b = obj->getBounds();
            const double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
            cycle.queueInput([&stage, cx, cy] { stage.pointerDown(cx, cy); });
            advanceVirtual(rt, clock, 0);
            cycle.queueInput([&stage, cx, cy] { stage.pointerUp(cx, cy); });
            advanceVirtual(rt, clock, 0);
        } else if (cmd == "shot") {
            std::string file;
            if (!(in >> file)) return fail("shot needs a FILE");
            auto target = safeJoin(opts.shotsDir.empty() ? std::filesystem::path(".") : opts.shotsDir, file);
            if (!target) return fail("shot file must be a plain file name");
            std::error_code ec;
            std::filesystem::create_directories(target->parent_path(), ec);
            if (!cycle.picture().writePng(target->string())) return fail("cannot write " + target->string());
        } else if (cmd == "tree") {
            printTree(rt, out);
        } else if (cmd == "globals") {
            out << (opts.globalsJson ? opts.globalsJson() : std::string("{}")) << "\n";
        } else if (cmd == "activate") {
            cycle.queueInput([&stage] { stage.activate(); });
            advanceVirtual(rt, clock, 0);
        } else if (cmd == "deactivate") {
            cycle.queueInput([&stage] { stage.deactivate(); });
            advanceVirtual(rt, clock, 0);
        } else if (cmd == "network") {
            std::string v;
            if (!(in >> v) || (v != "on" && v != "off")) return fail("network needs on or off");
            rt.web().setNetworkAvailable(v == "on");
            rt.stage()->dispatchEvent(events::NETWORK_CHANGE);
            advanceVirtual(rt, clock, 0);
        } else {
            return fail("unknown command " + cmd);
        }
        out.flush();
    }
    return 0;
}

} // namespace platform::headless
