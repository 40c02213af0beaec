/*
 * Reads and writes a level as JSON and loads one with its target kinds resolved. Plain fields go
 * through Level::DescribeFields with a reading or a writing visitor; the cells are handled apart,
 * as a plain list or as rows of characters with a legend. The size has to be read and checked
 * before the cells, because both cell forms are measured against it. Load copies the record from
 * the resources and then resolves its targets, failing on a missing kind.
 */
#include "core/Level.h"

#include <map>
#include <set>
#include <string_view>

#include "engine/Resources.h"

namespace tapfall {

namespace {
using engine::Json;
using engine::JsonReader;

// Board sides beyond this are a typo, not a level (and would allocate without bound).
constexpr int kMaxSide = 64;

constexpr char kSquareCell = '.';
constexpr char kHoleCell = '#';
// Legend characters the writer hands out, in order.
constexpr std::string_view kLegendPool =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@$%&*+=?!~^";

LevelBlock Hole() {
    LevelBlock b;
    b.type = BlocksTypes::None;
    return b;
}

// DescribeFields visitor that also gathers the names it sees, so the RejectUnknown check
// afterwards accepts the described fields plus "Blocks".
struct FieldReader {
    const JsonReader& r;
    Level& level;
    std::set<std::string>& known;
    template <class M>
    void operator()(const char* name, M Level::*member) {
        known.insert(name);
        // An explicit null keeps the default, as an absent field does (a list the editor left unset).
        if (r.Has(name) && r[name].IsNull()) return;
        r.Optional(name, level.*member);
    }
};

// DescribeFields visitor that leaves out a field whose JSON equals that of a default Level; the
// reader starts from Level{}, so the value comes back. Changing a default in Level therefore
// changes what files without the field mean.
struct FieldWriter {
    const Level& level;
    Json& out;
    Level defaults{};
    template <class M>
    void operator()(const char* name, M Level::*member) {
        Json value = engine::ToJson(level.*member);
        if (value == engine::ToJson(defaults.*member)) return;
        out[name] = std::move(value);
    }
};

std::string SizeText(const Level& level) {
    return std::to_string(level.size.x) + " x " + std::to_string(level.size.y);
}

void ReadPlainBlocks(const JsonReader& r, Level& level) {
    if (int(r.Size()) != level.CellCount())
        r.Fail("has " + std::to_string(r.Size()) + " cells, the board (size " + SizeText(level) + ") needs " +
               std::to_string(level.CellCount()));
    r.Read(level.Blocks);
}

// Cells are appended row by row, so the cell at x, y lands at index y * size.x + x: on a 3 x 2
// board, rows "..A" and "#.." put A at 2 and the hole at 3.
void ReadRowBlocks(const JsonReader& r, Level& level) {
    r.RejectUnknown({"rows", "legend"});
    std::map<char, LevelBlock> legend;
    if (r.Has("legend")) {
        JsonReader l = r["legend"];
        l.Expect(Json::value_t::object, "an object of cell characters");
        for (auto& key : l.Keys()) {
            // Bytes outside ASCII fail here whether char is signed or not: negative ones are below
            // ' ', the others above '~'. One byte per cell is what lets the row length be compared
            // with size.x.
            if (key.size() != 1 || key[0] <= ' ' || key[0] > '~')
                l[key].Fail("a legend key is one printable character, found '" + key + "'");
            if (key[0] == kSquareCell || key[0] == kHoleCell)
                l[key].Fail(std::string("'") + key + "' is built in (. ordinary cell, # no cell)");
            legend[key[0]] = l[key].As<LevelBlock>();
        }
    }
    if (!r.Has("rows")) r.Fail("missing field 'rows'");
    JsonReader rows = r["rows"];
    rows.Expect(Json::value_t::array, "a list of row texts");
    if (int(rows.Size()) != level.size.y)
        rows.Fail("has " + std::to_string(rows.Size()) + " rows, the board (size " + SizeText(level) + ") needs " +
                  std::to_string(level.size.y));
    level.Blocks.clear();
    level.Blocks.reserve(size_t(level.CellCount()));
    for (size_t y = 0; y < rows.Size(); ++y) {
        JsonReader row = rows.At(y);
        std::string text = row.As<std::string>();
        if (int(text.size()) != level.size.x)
            row.Fail("has " + std::to_string(text.size()) + " cells, the board (size " + SizeText(level) + ") needs " +
                     std::to_string(level.size.x));
        for (size_t x = 0; x < text.size(); ++x) {
            char c = text[x];
            if (c == kSquareCell) {
                level.Blocks.emplace_back();
            } else if (c == kHoleCell) {
                level.Blocks.push_back(Hole());
            } else if (auto it = legend.find(c); it != legend.end()) {
                level.Blocks.push_back(it->second);
            } else {
                row.Fail(std::string("cell '") + c + "' at column " + std::to_string(x) + " is not in the legend");
            }
        }
    }
}

// The row form, or null when the cells need more legend characters than there are.
Json WriteRowBlocks(const Level& level) {
    // Grows in order of first appearance: the first cell that is neither '.' nor '#' becomes A,
    // the next different one B, and equal cells share a character.
    std::vector<std::pair<LevelBlock, char>> legend;
    Json rows = Json::array();
    const LevelBlock square{}, hole = Hole();
    for (int y = 0; y < level.size.y; ++y) {
        std::string text;
        for (int x = 0; x < level.size.x; ++x) {
            const LevelBlock& b = level.Block(x, y);
            char c = 0;
            if (b == square) c = kSquareCell;
            else if (b == hole) c = kHoleCell;
            else {
                for (auto& [block, ch] : legend)
                    if (block == b) c = ch;
                if (!c) {
                    // The pool has 73 characters, so a 74th distinct legend cell gives up and the
                    // caller writes the plain list.
                    if (legend.size() == kLegendPool.size()) return nullptr;
                    c = kLegendPool[legend.size()];
                    legend.emplace_back(b, c);
                }
            }
            text.push_back(c);
        }
        rows.push_back(text);
    }
    Json out = Json::object();
    out["rows"] = std::move(rows);
    if (!legend.empty()) {
        Json l = Json::object();
        for (auto& [block, ch] : legend) l[std::string(1, ch)] = engine::ToJson(block);
        out["legend"] = std::move(l);
    }
    return out;
}
}  // namespace

void ReadJson(const JsonReader& r, Level& out) {
    r.Expect(Json::value_t::object, "an object");
    out = Level{};
    std::set<std::string> known{"Blocks"};
    FieldReader reader{r, out, known};
    Level::DescribeFields(reader);
    r.RejectUnknown(known);
    // Checked before CellCount is used to allocate or compare; an accepted board has at most 64 x
    // 64 = 4096 cells.
    if (out.size.x < 1 || out.size.y < 1 || out.size.x > kMaxSide || out.size.y > kMaxSide) {
        JsonReader where = r.Has("size") ? r["size"] : r;
        where.Fail("board size " + SizeText(out) + " is outside 1 x 1 .. " + std::to_string(kMaxSide) + " x " +
                   std::to_string(kMaxSide));
    }
    if (!r.Has("Blocks")) {
        // Without "Blocks" the board is filled with default cells, the case WriteJson leaves out.
        out.Blocks.assign(size_t(out.CellCount()), LevelBlock{});
        return;
    }
    JsonReader blocks = r["Blocks"];
    if (blocks.IsArray()) ReadPlainBlocks(blocks, out);
    else if (blocks.IsObject()) ReadRowBlocks(blocks, out);
    else blocks.Fail("expected a list of cells or {\"rows\": [...], \"legend\": {...}}");
}

Json WriteJson(const Level& level) {
    Json out = Json::object();
    FieldWriter writer{level, out};
    Level::DescribeFields(writer);
    bool allSquares = true;
    for (auto& b : level.Blocks) allSquares = allSquares && b == LevelBlock{};
    if (!(allSquares && int(level.Blocks.size()) == level.CellCount())) {
        // WriteRowBlocks visits each x, y of the size, so it is called only when the cell count
        // matches; otherwise the cells go out as a plain list.
        Json rows = int(level.Blocks.size()) == level.CellCount() ? WriteRowBlocks(level) : Json(nullptr);
        out["Blocks"] = rows.is_null() ? engine::ToJson(level.Blocks) : std::move(rows);
    }
    return out;
}

std::string Level::Path(int number) { return "Levels/Level_" + std::to_string(number); }

void Level::ResolveTargets(engine::Resources& resources, const std::string& file) {
    for (size_t i = 0; i < targets.size(); ++i) {
        TargetKindRef& ref = targets[i].target;
        // An empty path and an unknown one fail separately, each naming the target's index, before
        // the kind is loaded.
        if (ref.Path().empty())
            throw engine::DataError(file, "targets[" + std::to_string(i) + "].target", "no target kind (\"Targets/<Name>\")");
        if (!resources.Exists(ref.Path()))
            throw engine::DataError(file, "targets[" + std::to_string(i) + "].target",
                                    "unknown target kind '" + ref.Path() + "'");
        ref.Resolve(resources.Load<TargetScriptable>(ref.Path()));
    }
}

std::shared_ptr<const Level> Level::Load(engine::Resources& resources, const std::string& resourcePath) {
    // Resolving changes the targets, so it works on a copy and leaves the record returned by the
    // resources as it was.
    auto level = std::make_shared<Level>(*resources.Load<Level>(resourcePath));
    level->ResolveTargets(resources, resourcePath);
    return level;
}

}  // namespace tapfall
