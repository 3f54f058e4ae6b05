#pragma once
// Scripted play: presses of named objects, taps and drags at given run times, fed to the event
// system through the same pointer calls as the mouse, so hit testing, the drag threshold and
// drop rules all apply. Points are canvas points (origin lower left, y up).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rect_placement.h"

namespace engine {

class Object;
class Scene;
class World;

struct ScriptedAction {
    enum class Kind { Press, Tap, Drag };
    Kind kind = Kind::Tap;
    double at = 0;     // run seconds
    std::string path;  // Press: the object's path
    Vec2 from, to;     // Tap: from; Drag: from and to
    std::string text;  // the flag and its value, for messages
};

// "PATH@S", "X,Y@S" and "X1,Y1:X2,Y2@S". Times are finite seconds from 0 to 1e9; points lie on
// the canvas. Null with the reason when the text does not parse.
std::optional<ScriptedAction> parsePress(std::string_view text, std::string* why = nullptr);
std::optional<ScriptedAction> parseTap(std::string_view text, std::string* why = nullptr);
std::optional<ScriptedAction> parseDrag(std::string_view text, std::string* why = nullptr);

// The object at a path of names joined by "/", from a canvas down; leading names may be left out
// (down to a single name) as long as what is left still points at one object. Among several
// matches the one active in the hierarchy wins. Null with the reason when none exists, none is
// active or more than one active object matches.
Object* findObjectByPath(const Scene& scene, std::string_view path, std::string* why = nullptr);

// Plays the actions in time order, one gesture at a time: a gesture that falls due while another
// is under way starts after it. Call before every step with the run clock.
class ScriptedInput {
  public:
    ScriptedInput(World& world, std::vector<ScriptedAction> actions);

    // Queues the pointer events of this frame.
    void beforeStep(double now);
    // Every action played or failed.
    bool done() const { return next_ >= actions_.size() && stepIndex_ >= steps_.size(); }
    // Error lines so far (each also went to the console): failed presses, and actions the run
    // ended before.
    const std::vector<std::string>& errors() const { return errors_; }
    // Adds an error for every action not yet played; call once at the end of the run.
    void finish(double now);

    static constexpr int kDragMoves = 8;

  private:
    enum class Step { Down, Move, Up };
    struct Queued {
        Step step;
        Vec2 at;
    };
    void start(const ScriptedAction& a);
    void fail(std::string line);

    World& world_;
    std::vector<ScriptedAction> actions_;
    size_t next_ = 0;
    std::vector<Queued> steps_;  // the gesture under way, one entry per frame
    size_t stepIndex_ = 0;
    std::vector<std::string> errors_;
};

}  // namespace engine
