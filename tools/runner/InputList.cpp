/*
 * Turns an input list's text into timed window events, and key names into virtual-key codes.
 * ParseInputList splits the text at ';', reads each item's FRAME and its words, and hands the
 * words to one TItemParser. The parser appends the item's events and remembers which modifier keys
 * are held from one item to the next, in written order. The events are then sorted by frame,
 * keeping written order within a frame, and are appended to the caller's list only when every item
 * parsed. ParsePngRequest reads the separate FRAME:PATH form of a picture request.
 */
#include "tools/runner/InputList.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <sstream>
#include <tuple>

namespace {

// One entry of the name table; several names may share a code, as ENTER and RETURN do.
struct TKeyName {
    const char* Name;
    uint16_t Code;
};

// The names of the keys the game tests, by their virtual-key codes.
const std::array<TKeyName, 30> kKeyNames = {{
    {"BACK", VK_BACK},         {"TAB", VK_TAB},           {"RETURN", VK_RETURN},
    {"ENTER", VK_RETURN},      {"SHIFT", VK_SHIFT},       {"CONTROL", VK_CONTROL},
    {"CTRL", VK_CONTROL},      {"MENU", VK_MENU},         {"ALT", VK_MENU},
    {"PAUSE", VK_PAUSE},       {"ESCAPE", VK_ESCAPE},     {"ESC", VK_ESCAPE},
    {"SPACE", VK_SPACE},       {"PRIOR", VK_PRIOR},       {"PAGEUP", VK_PRIOR},
    {"NEXT", VK_NEXT},         {"PAGEDOWN", VK_NEXT},     {"END", VK_END},
    {"HOME", VK_HOME},         {"LEFT", VK_LEFT},         {"UP", VK_UP},
    {"RIGHT", VK_RIGHT},       {"DOWN", VK_DOWN},         {"INSERT", VK_INSERT},
    {"DELETE", VK_DELETE},     {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD},
    {"SUBTRACT", VK_SUBTRACT}, {"DECIMAL", VK_DECIMAL},   {"DIVIDE", VK_DIVIDE},
}};

// Upper-cases byte by byte so names match the table whatever their case; each byte is cast to
// unsigned char because toupper is undefined for negative values.
std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// A whole decimal or 0x-hexadecimal number.
std::optional<int64_t> Number(std::string_view s) {
    // from_chars takes no 0x prefix, so the sign and the prefix are stripped and the base set
    // instead: "-0x10" reads as 16 in base 16, then negated to -16.
    int base = 10;
    bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.remove_prefix(1);
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // Fails on an empty string, on int64 overflow and on any trailing character, so "12a" is
    // refused; "0x" alone is too short for the hex test and fails as a decimal.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return negative ? -v : v;
}

// Narrows Number to int32, refusing values outside its range rather than wrapping them.
std::optional<int32_t> Int32(std::string_view s) {
    auto v = Number(s);
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Splits at runs of whitespace, so extra spaces between operands are ignored.
std::vector<std::string> Words(std::string_view s) {
    std::istringstream in{std::string(s)};
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The shift-state bit that holding this key adds; zero for any other key, so holding a letter
// changes no event's Shift.
uint32_t ModifierBit(uint16_t key) {
    switch (key) {
    case VK_SHIFT:
        return ssShift;
    case VK_CONTROL:
        return ssCtrl;
    case VK_MENU:
        return ssAlt;
    default:
        return 0;
    }
}

// Keeps held_ between calls, so a "keydown SHIFT" in one item marks the events of every item
// parsed after it until a "keyup SHIFT". The order is written order, not frame order.
class TItemParser {
public:
    // The events of one item's action, or a message.
    std::optional<std::string> Parse(int frame, const std::vector<std::string>& words,
                                     std::vector<TRunInput>& out) {
        // A lone while-box has no action to mark, so it is refused before words[1] is read.
        const bool duringBox = words[0] == "while-box";
        if (duringBox && words.size() == 1)
            return std::string("while-box needs an action after it");
        // With while-box every word shifts by one: in "while-box click 5 6" the action is
        // words[1], args is 2 and arg(1) is words[2].
        const std::string action = words[duringBox ? 1 : 0];
        const size_t args = words.size() - (duringBox ? 2 : 1);
        const auto arg = [&](size_t n) -> const std::string& {
            return words[n + (duringBox ? 1 : 0)];
        };
        // Every event takes the item's frame, the while-box mark and the modifiers held at the
        // moment it is added.
        auto add = [&](TEventType type) -> TRunInput& {
            TRunInput in;
            in.Frame = frame;
            in.Event.Type = type;
            in.Event.Shift = held_;
            in.DuringBox = duringBox;
            out.push_back(in);
            return out.back();
        };
        // Window events without operands.
        for (auto [name, type] : {std::pair{"close", TEventType::Close},
                                  {"quit", TEventType::Quit},
                                  {"focus", TEventType::FocusGained},
                                  {"unfocus", TEventType::FocusLost},
                                  {"paint", TEventType::Paint}}) {
            if (action != name)
                continue;
            if (args != 0)
                return action + " takes nothing";
            add(type);
            return std::nullopt;
        }
        if (action == "dblclick") {
            std::optional<int32_t> x, y;
            if (args != 2 || !(x = Int32(arg(1))) || !(y = Int32(arg(2))))
                return "dblclick takes X Y";
            // As a window gives it: the first press and release, the double
            // click, then the second press and release.
            for (TEventType type :
                 {TEventType::MouseDown, TEventType::MouseUp, TEventType::DoubleClick,
                  TEventType::MouseDown, TEventType::MouseUp}) {
                TRunInput& in = add(type);
                in.Event.X = *x;
                in.Event.Y = *y;
                if (type == TEventType::MouseDown)
                    in.Event.Shift |= ssLeft;
            }
            // rbegin()[1] is the second-to-last event, the second MouseDown, which is marked as
            // the press of the double click.
            out.rbegin()[1].Event.Shift |= ssDouble;
            return std::nullopt;
        }
        if (action == "click" || action == "rclick" || action == "mclick") {
            if (args != 0 && args != 2)
                return "a press takes no position or X Y";
            // Without operands the position stays 0, and AtPointer asks the router to use the last
            // pointer position instead.
            std::optional<int32_t> x = 0, y = 0;
            if (args == 2 && (!(x = Int32(arg(1))) || !(y = Int32(arg(2)))))
                return "X and Y must be whole numbers";
            const int32_t button = action == "click"    ? mbLeft
                                   : action == "rclick" ? mbRight
                                                        : mbMiddle;
            for (TEventType type : {TEventType::MouseDown, TEventType::MouseUp}) {
                TRunInput& in = add(type);
                in.Event.Button = button;
                in.Event.X = *x;
                in.Event.Y = *y;
                in.AtPointer = args == 0;
                // Only the press carries the button's bit in Shift; the release does not.
                if (type == TEventType::MouseDown)
                    in.Event.Shift |= button == mbLeft    ? ssLeft
                                      : button == mbRight ? ssRight
                                                          : ssMiddle;
            }
            return std::nullopt;
        }
        if (action == "move") {
            std::optional<int32_t> x, y;
            if (args != 2 || !(x = Int32(arg(1))) || !(y = Int32(arg(2))))
                return "move takes X Y";
            TRunInput& in = add(TEventType::MouseMove);
            in.Event.X = *x;
            in.Event.Y = *y;
            return std::nullopt;
        }
        if (action == "key" || action == "keydown" || action == "keyup") {
            if (args != 1)
                return action + " takes one key name";
            const std::optional<uint16_t> key = KeyCodeByName(arg(1));
            if (!key)
                return "unknown key '" + arg(1) + "'";
            // The held mask changes before the down event is added and again before the up event,
            // so "key SHIFT" gives a KeyDown carrying ssShift and a KeyUp without it.
            if (action != "keyup") {
                held_ |= ModifierBit(*key);
                add(TEventType::KeyDown).Event.Key = *key;
            }
            if (action != "keydown") {
                held_ &= ~ModifierBit(*key);
                add(TEventType::KeyUp).Event.Key = *key;
            }
            return std::nullopt;
        }
        if (action == "wheel") {
            std::optional<int32_t> steps;
            if (args != 1 || !(steps = Int32(arg(1))) || *steps == 0 || *steps < -1000 ||
                *steps > 1000)
                return "wheel takes a number of steps, -1000..1000 and not 0";
            // Each step is 120 units of wheel delta, so "wheel -1" gives -120, which the router
            // turns back into one WheelDown; the bound of 1000 steps keeps the product well within
            // int32.
            add(TEventType::Wheel).Event.WheelDelta = *steps * 120;
            return std::nullopt;
        }
        return "unknown action '" + action + "'";
    }

private:
    uint32_t held_ = 0; // the modifiers whose key is down
};

} // namespace

// Rules are tried in order: a single letter or digit as its own character code ("a" gives 65), the
// name table, the NUMPAD and F ranges, then any number from 1 to 255.
std::optional<uint16_t> KeyCodeByName(std::string_view name) {
    const std::string u = Upper(name);
    // A single digit is the digit key, so "5" gives 53, the code of '5'; code 5 itself must be
    // written as "05" or "0x05".
    if (u.size() == 1 && std::isalnum(static_cast<unsigned char>(u[0])))
        return static_cast<uint16_t>(u[0]);
    for (const TKeyName& k : kKeyNames)
        if (u == k.Name)
            return k.Code;
    // NUMPAD0..NUMPAD9 and F1..F12 count up from their first code.
    for (auto [prefix, first, count] : {std::tuple{"NUMPAD", VK_NUMPAD0, 10}, {"F", VK_F1, 12}}) {
        const std::string_view p = prefix;
        if (u.size() > p.size() && u.compare(0, p.size(), p) == 0) {
            auto n = Number(std::string_view(u).substr(p.size()));
            const int lowest = p == "F" ? 1 : 0;
            if (n && *n >= lowest && *n < lowest + count)
                return static_cast<uint16_t>(first + (*n - lowest));
        }
    }
    if (auto n = Number(u); n && *n > 0 && *n < 256)
        return static_cast<uint16_t>(*n);
    return std::nullopt;
}

bool ParseInputList(std::string_view text, std::vector<TRunInput>& events, std::string* error) {
    std::vector<TRunInput> parsed;
    TItemParser parser;
    int number = 0;
    // start runs up to text.size() inclusive so the part after the last ';' is read too. Empty
    // items, as from ";;" or a trailing ';', are skipped and not counted in the item number.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view item = Trim(text.substr(start, end - start));
        start = end + 1;
        if (item.empty())
            continue;
        ++number;
        auto fail = [&](const std::string& why) {
            if (error)
                *error =
                    "input item " + std::to_string(number) + " (" + std::string(item) + "): " + why;
            return false;
        };
        const size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            return fail("no FRAME: before the action");
        const std::optional<int32_t> frame = Int32(Trim(item.substr(0, colon)));
        // Frame 0 is the program's start, when no input list item is delivered, so items begin at
        // frame 1.
        if (!frame || *frame < 1)
            return fail("the frame must be a whole number from 1");
        const std::vector<std::string> words = Words(item.substr(colon + 1));
        if (words.empty())
            return fail("no action");
        if (auto why = parser.Parse(*frame, words, parsed))
            return fail(*why);
    }
    // stable_sort keeps written order within a frame, both between items and among one item's
    // events, which a plain sort would not.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const TRunInput& a, const TRunInput& b) { return a.Frame < b.Frame; });
    // Events are appended only after every item parsed, so a failing list leaves the caller's
    // events as they were.
    events.insert(events.end(), parsed.begin(), parsed.end());
    return true;
}

bool ParsePngRequest(std::string_view text, TPngRequest& request, std::string* error) {
    const size_t colon = text.find(':');
    const std::optional<int32_t> frame =
        colon == std::string_view::npos ? std::nullopt : Int32(Trim(text.substr(0, colon)));
    // The colon+1 test is reached only when a colon was found, since frame is empty otherwise; it
    // refuses an empty PATH. Frame 0 is allowed here, meaning the picture after the start.
    if (!frame || *frame < 0 || colon + 1 >= text.size()) {
        if (error)
            *error = "a picture is asked for as FRAME:PATH, not '" + std::string(text) + "'";
        return false;
    }
    request.Frame = *frame;
    // The path is kept as written, spaces included.
    request.Path = std::string(text.substr(colon + 1));
    return true;
}
