#pragma once
// One level definition ("Levels/Level_<n>"). JSON: a record of the fields below, absent fields at
// their defaults; "Blocks" is either a list of size.x * size.y cell records (row-major, row 0 on top)
// or the compact row form described in resources/README.md. Reading reports a wrong number of cells
// as a data error naming the file and the field.
#include <memory>
#include <string>
#include <vector>

#include "core/LevelBlock.h"
#include "core/StarsArray.h"
#include "core/TSVParseObject.h"
#include "core/Target.h"
#include "engine/Json.h"
#include "engine/Math.h"

namespace tapfall::engine {
class Resources;
}

namespace tapfall {

struct Level {
    int num = 0;  // as the designer entered it; levels are found by path, not by this
    int moves = 20;
    int colors = 4;
    engine::Vec2Int size{6, 6};  // x = columns, y = rows
    StarsArray stars{{100, 200, 300}};
    std::vector<Target> targets;
    std::vector<LevelBlock> Blocks = std::vector<LevelBlock>(36);  // cell (x, y) at x + y * size.x
    std::vector<TSVParseObject> simulationAggregate;

    int CellCount() const { return size.x * size.y; }
    int Index(int x, int y) const { return x + y * size.x; }
    const LevelBlock& Block(int x, int y) const { return Blocks[size_t(Index(x, y))]; }

    // "Levels/Level_12" for 12.
    static std::string Path(int number);
    // The level record with every target kind loaded from its "Targets/..." record. Throws DataError
    // naming the level file and the target's field for a kind that does not exist or does not read.
    static std::shared_ptr<const Level> Load(engine::Resources& resources, const std::string& resourcePath);
    static std::shared_ptr<const Level> Load(engine::Resources& resources, int number) {
        return Load(resources, Path(number));
    }
    // Loads the kind of every target in place (see Load).
    void ResolveTargets(engine::Resources& resources, const std::string& file);

    bool operator==(const Level&) const = default;

    // Every field but Blocks, which has a reader of its own.
    template <class V>
    static void DescribeFields(V& v) {
        v("num", &Level::num);
        v("moves", &Level::moves);
        v("colors", &Level::colors);
        v("size", &Level::size);
        v("stars", &Level::stars);
        v("targets", &Level::targets);
        v("simulationAggregate", &Level::simulationAggregate);
    }
};

void ReadJson(const engine::JsonReader& r, Level& out);
// Writes the compact row form of Blocks when the cells fit a legend, else the plain list; fields at
// their defaults are left out.
engine::Json WriteJson(const Level& level);

}  // namespace tapfall
