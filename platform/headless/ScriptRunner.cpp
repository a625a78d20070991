/*
 * Replays a text script against the running app: each line is split into a command and its
 * arguments, checked, and carried out before the next one is read. Pointer, touch, back and
 * activation commands do not call the stage directly. They queue a call on the frame cycle and
 * then advance the virtual clock by 0, which gives the cycle a pass at the current time. Commands
 * that report write to the output stream or to picture files and move no time. After a command has
 * run, the loop checks whether the run is to end.
 */
#include "platform/headless/ScriptRunner.h"

#include <csignal>
#include <iostream>
#include <sstream>

#include "platform/FrameCycle.h"
#include "platform/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Clip.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/json/Json.h"
#include "platform/headless/AdScriptCommands.h"
#include "platform/headless/ScriptCommands.h"
#include "platform/headless/ScriptLine.h"
#include "platform/headless/VirtualRunner.h"

namespace platform::headless {

namespace {

// Prints the parent before its children and hands the combined visibility down, so a child of a
// hidden parent is still listed, but with visible false. The path grows by one name a level: the
// stage has the empty path, its child menu gets "menu", and play inside that gets "menu/play".
void treeOf(const DisplayObjectPtr& obj, const std::string& path, bool parentVisible, std::ostream& out) {
    const bool vis = parentVisible && obj->visible();
    const Rect b = obj->getBounds();
    json::Object o;
    o.str("path", path).str("name", obj->name()).str("class", obj->className());
    o.num("x", b.x).num("y", b.y).num("width", b.width).num("height", b.height).flag("visible", vis);
    // The look and text members appear only for objects of these classes; for others the key is
    // left out, not null.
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
    // A hidden object ends the search here, so nothing beneath it is found even if its own flag
    // says visible.
    if (!vis) return nullptr;
    DisplayObjectPtr found;
    if (auto c = std::dynamic_pointer_cast<Container>(obj)) {
        for (const auto& child : c->children()) {
            // There is no early exit: a later child's match replaces an earlier one, so of two
            // matching siblings the second wins.
            if (auto f = findTopmost(child, name, vis)) found = f;
        }
    }
    // Tried last, so a match among the descendants is preferred to a container of the same name.
    if (!found && obj->name() == name) found = obj;
    return found;
}

// An object counts as within itself, and a null start gives false.
bool isWithin(const DisplayObject* o, const DisplayObject* ancestor) {
    for (; o; o = o->parent().get())
        if (o == ancestor) return true;
    return false;
}

std::string describe(const DisplayObjectPtr& o) {
    return o->name().empty() ? o->className() : o->name() + " (" + o->className() + ")";
}

// What a press at the centre of `obj` would land on instead of it: nothing when the press reaches `obj` (or an
// object inside it, or the container that takes presses for it) and nothing covers it there.
DisplayObjectPtr coveringAt(Stage& stage, const DisplayObjectPtr& obj, double sx, double sy) {
    DisplayObjectPtr top;
    const DisplayObjectPtr target = stage.hitTarget(sx, sy, &top);
    if (target && isWithin(target.get(), obj.get())) return nullptr;
    // Past this line the target is either null or a container around obj, so only the object
    // reported in top can still show that something lies over obj.
    if (target && !isWithin(obj.get(), target.get())) return target; // something else takes the press
    // Example: a panel takes the presses for its button. If top is the button or its label, the
    // tap is fine; if top is a sibling drawn over the button, that sibling is returned.
    if (!top || isWithin(top.get(), obj.get())) return nullptr;
    return top;
}

} // namespace

void printTree(Runtime& rt, std::ostream& out) { treeOf(rt.stage(), "", true, out); }

int runScript(Runtime& rt, VirtualClock& clock, std::istream& script, const ScriptOptions& opts, std::ostream& out) {
    FrameCycle& cycle = rt.frames();
    int status = 0;
    std::string text;
    int lineNo = 0;
    // Reports the current line and yields the exit status, so "return fail(...)" ends the run at
    // once. That 2 replaces a 1 left by an earlier failed save, and the stage gets no deactivate
    // call.
    auto fail = [&](const std::string& msg) {
        std::cerr << "line " << lineNo << ": " << msg << "\n";
        return 2;
    };
    Stage& stage = *rt.stage();
    // Must come before the first command: from here a signal only sets a flag, which
    // advanceVirtual and the check after each command look at.
    catchTermination();
    while (std::getline(script, text)) {
        // Counted before empty lines are skipped, so messages give the line's real position in the
        // script.
        ++lineNo;
        const ScriptLine line = splitScriptLine(text);
        const std::string& cmd = line.command;
        const auto& args = line.args;
        if (cmd.empty()) continue;
        if (!isScriptCommand(cmd)) return fail("unknown command " + cmd);
        // Every command takes a fixed number of arguments; anything after them is a mistake in the script.
        if (cmd == "wait") {
            const std::string usage = "wait needs whole milliseconds, at most " + std::to_string(kMaxWaitMs) + " (a virtual year)";
            if (args.size() != 1) return fail(usage);
            const auto ms = parseWaitMs(args[0]);
            if (!ms) return fail(usage + ", not " + args[0]);
            // With the clock at 250, "wait 100" runs what falls due up to 350. The clock stops
            // short of that if the run is to end on the way.
            advanceVirtual(rt, clock, *ms);
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            const std::string usage = cmd + " needs X Y, plain decimal stage coordinates";
            if (args.size() != 2) return fail(usage);
            const auto px = parseCoordinate(args[0]), py = parseCoordinate(args[1]);
            if (!px || !py) return fail(usage + ", not " + args[0] + " " + args[1]);
            const double x = *px, y = *py;
            // The coordinates are captured by value because the queued call runs later, from the
            // cycle, and must not depend on this block's locals.
            if (cmd == "down") cycle.queueInput([&stage, x, y] { stage.pointerDown(x, y); });
            else if (cmd == "move") cycle.queueInput([&stage, x, y] { stage.pointerMove(x, y); });
            else cycle.queueInput([&stage, x, y] { stage.pointerUp(x, y); });
            // A step of 0 makes the end equal to now: advanceVirtual makes one pass, runs posted
            // tasks and due timers, and does not move the clock on.
            advanceVirtual(rt, clock, 0);
        } else if (cmd == "finger") {
            const std::string usage = "finger needs down, move or up, an ID from 0 to " + std::to_string(kMaxFingerId) +
                                      " and X Y, plain decimal stage coordinates";
            if (args.size() != 4 || (args[0] != "down" && args[0] != "move" && args[0] != "up")) return fail(usage);
            const auto id = parseFingerId(args[1]);
            const auto px = parseCoordinate(args[2]), py = parseCoordinate(args[3]);
            // All three values are checked before anything is queued, so a bad line sends no part
            // of a touch.
            if (!id || !px || !py) return fail(usage + ", not " + args[1] + " " + args[2] + " " + args[3]);
            const int64_t f = *id;
            const double x = *px, y = *py;
            if (args[0] == "down") cycle.queueInput([&stage, f, x, y] { stage.touchBegin(f, x, y); });
            else if (args[0] == "move") cycle.queueInput([&stage, f, x, y] { stage.touchMove(f, x, y); });
            else cycle.queueInput([&stage, f, x, y] { stage.touchEnd(f, x, y); });
            advanceVirtual(rt, clock, 0);
        } else if (cmd == "tap") {
            if (args.size() != 1) return fail("tap needs a NAME");
            const std::string& name = args[0];
            auto obj = findTopmost(rt.stage(), name, true);
            if (!obj) return fail("nothing named " + name + " is shown");
            const Rect b = obj->getBounds();
            // Bounds with x 100, y 50, width 40 and height 20 give a press at 120, 60.
            const double cx = b.x + b.width / 2, cy = b.y + b.height / 2;
            // A press that would land on something else is a mistake in the script, not a tap that did nothing.
            if (auto cover = coveringAt(stage, obj, cx, cy)) return fail(name + " is covered by " + describe(cover));
            cycle.queueInput([&stage, cx, cy] { stage.pointerDown(cx, cy); });
            advanceVirtual(rt, clock, 0);
            // The press has had its own pass by now, so its handlers act before the release. The
            // release uses the point worked out earlier, even if the press moved the object.
            cycle.queueInput([&stage, cx, cy] { stage.pointerUp(cx, cy); });
            advanceVirtual(rt, clock, 0);
        } else if (cmd == "shot") {
            if (args.size() != 1) return fail("shot needs a FILE");
            auto target = safeJoin(opts.shotsDir.empty() ? std::filesystem::path(".") : opts.shotsDir, args[0]);
            if (!target) return fail("shot file must be a plain file name");
            // The error code keeps a failed folder creation from throwing; if the folder is really
            // missing, the write below fails and reports it.
            std::error_code ec;
            std::filesystem::create_directories(target->parent_path(), ec);
            const Picture& shown = cycle.picture();
            const auto withAds = withAdViews(rt, shown); // the ad views lie over the app's display
            if (!(withAds ? *withAds : shown).writePng(target->string())) return fail("cannot write " + target->string());
        } else if (cmd == "save") {
            // The picture as Ctrl+S saves it: into the shots folder as FILE, or where the app keeps saved pictures.
            if (args.size() > 1) return fail("save takes at most a FILE");
            // Stays empty when no FILE is given, which leaves the choice of place to savePicture.
            std::filesystem::path file;
            if (args.size() == 1) {
                auto target = safeJoin(opts.shotsDir.empty() ? std::filesystem::path(".") : opts.shotsDir, args[0]);
                if (!target) return fail("save file must be a plain file name");
                file = *target;
            }
            std::string error;
            const auto saved = rt.savePicture(file, error);
            // The app goes on as the desktop app would; the run's status tells of the failure at the end.
            if (saved) std::cerr << "saved " << saved->string() << "\n";
            else {
                // Does not go through fail(), since that would end the script.
                std::cerr << "line " << lineNo << ": the picture was not saved: " << error << "\n";
                status = 1;
            }
        } else if (cmd == "back") {
            if (args.size() != 0) return fail("back takes no arguments");
            cycle.queueInput([&stage] { stage.back(); });
            advanceVirtual(rt, clock, 0);
        } else if (cmd == "tree") {
            if (args.size() != 0) return fail("tree takes no arguments");
            printTree(rt, out);
        } else if (cmd == "globals") {
            if (args.size() != 0) return fail("globals takes no arguments");
            // Calling an empty std::function would throw, so without a provider an empty object is
            // printed.
            out << (opts.globalsJson ? opts.globalsJson() : std::string("{}")) << "\n";
        } else if (cmd == "opened") {
            if (args.size() != 0) return fail("opened takes no arguments");
            // Every address the app had the device open so far, in order (headless devices only record them).
            if (auto* dev = dynamic_cast<ConfiguredDevice*>(&rt.device())) {
                // With a device of another class the cast gives null and the command prints
                // nothing.
                for (const auto& address : dev->openedAddresses()) out << json::Object().str("address", address).text() << "\n";
            }
        } else if (cmd == "activate" || cmd == "deactivate") {
            if (args.size() != 0) return fail(cmd + " takes no arguments");
            if (cmd == "activate") cycle.queueInput([&stage] { stage.activate(); });
            else cycle.queueInput([&stage] { stage.deactivate(); });
            advanceVirtual(rt, clock, 0);
        } else if (cmd == "network") {
            if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return fail("network needs on or off");
            rt.web().setNetworkAvailable(args[0] == "on");
            // Sent after the new state is set, so a handler that asks about the network sees the
            // new value. This dispatch is direct, not queued; the pass below runs what the
            // handlers post.
            rt.stage()->dispatchEvent(events::NETWORK_CHANGE);
            advanceVirtual(rt, clock, 0);
        } else if (cmd == "ad") {
            // The words are joined again with spaces because runAdCommand reads its arguments from
            // a stream.
            std::string rest;
            for (const auto& a : args) rest += a + " ";
            std::istringstream in(rest);
            // A non-empty result is the error text and ends the run like any other script error.
            if (auto err = runAdCommand(rt, in, out); !err.empty()) return fail(err);
            advanceVirtual(rt, clock, 0);
        } else {
            // Reached only by a name that isScriptCommand accepts but no branch above handles.
            return fail("unknown command " + cmd);
        }
        // Flushed after each command, so a program reading the output through a pipe gets the
        // answer before the next command runs.
        out.flush();
        if (runEnding(rt)) {
            // As the desktop ends: the app hears that it leaves the screen before the process exits.
            stage.deactivate();
            // The frame cycle gets no further pass, so tasks posted by the deactivate handlers
            // have to be run here or they would be lost.
            rt.loop().runPosted();
            // Tested first, so a signal decides the status even when the app has also asked to
            // quit.
            if (terminationRequested()) {
                std::cerr << "line " << lineNo << ": terminated by a signal; the run ends\n";
                // SIGTERM is 15, which gives 143; SIGINT ends with the same number, because the
                // flag does not record which signal came.
                return 128 + SIGTERM;
            }
            std::cerr << "line " << lineNo << ": the app was left; the run ends\n";
            return status;
        }
    }
    return status;
}

} // namespace platform::headless
